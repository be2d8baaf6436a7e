#include "store/experience_store.h"

#include <cstddef>
#include <utility>

#include <sqlite3.h>

#include "serialize/number_conversion.h"
#include "store/sqlite_statement.h"
#include "store/statement_texts.h"
#include "store/write_transaction.h"

namespace experimentation {

using ordwin::serialize::RequireMember;
using ordwin::serialize::SaturatingInt32;
using store::BindText;
using store::kCreateTable;
using store::kInsertRow;
using store::OwedRow;
using store::Prepare;
using store::RunToCompletion;
using store::Statement;
using store::WriteTransaction;

namespace {

// Not unique: two rows of one SMID are legal, and every statement of an SMID reaches them all.
constexpr char kCreateIndex[] = "CREATE INDEX IF NOT EXISTS datastore_SMID ON datastore (SMID)";
// Why an update that should have changed a row did not.
constexpr char kNoRowReason[] = "no row of the SMID to update";

// A column name cannot be bound as a parameter, so each settable column has its own fixed text:
// the requested name only selects one of them and never becomes part of a statement.
struct ColumnUpdate {
    const char* column;
    const char* statementText;
};
constexpr ColumnUpdate kColumnUpdates[] = {
    {"Content", "UPDATE datastore SET Content = ?1 WHERE SMID = ?2"},
    {"ExpSessionCount", "UPDATE datastore SET ExpSessionCount = ?1 WHERE SMID = ?2"},
    {"ExpInvalidated", "UPDATE datastore SET ExpInvalidated = ?1 WHERE SMID = ?2"},
};

// The update text for column, or nullptr for a name that is not one of the settable columns
// (compared exactly: the engine would take "content" for Content, the request format does not).
const char* UpdateTextFor(const std::string& column) {
    for (const ColumnUpdate& update : kColumnUpdates) {
        if (column == update.column) return update.statementText;
    }
    return nullptr;
}

// "DELETE ... IN (?,?,...)" with count placeholders.
std::string DeletionText(std::size_t count) {
    static constexpr char kHead[] = "DELETE FROM datastore WHERE SMID IN (";
    std::string text;
    text.reserve(sizeof kHead + 2 * count);
    text += kHead;
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) text += ',';
        text += '?';
    }
    text += ')';
    return text;
}

// Binds count SMIDs starting at first, in list order, and runs the deletion once.
bool DeleteBatch(sqlite3_stmt* deletion, const std::string* first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!BindText(deletion, static_cast<int>(i + 1), first[i])) return false;
    }
    return RunToCompletion(deletion);
}

}  // namespace

JsonObject MakeUpdateRequest(const std::string& fieldName, const std::string& typeName, JsonValue data) {
    JsonObject request;
    request.emplace("FieldName", JsonValue(fieldName));
    request.emplace("Type", JsonValue(typeName));
    request.emplace("Data", std::move(data));
    return request;
}

ExperienceStore::~ExperienceStore() {
    Close();
}

int ExperienceStore::Fail() {
    if (connection_ != nullptr) {
        lastError_ = sqlite3_errmsg(connection_);
    } else {
        lastError_ = closedFor_.empty() ? "no database connection" : closedFor_;
    }
    return 1;
}

int ExperienceStore::Fail(const char* reason) {
    lastError_ = reason;
    return 1;
}

void ExperienceStore::Open(const std::string& path) {
    Close();
    // The result is deliberately not examined: on failure the engine still hands back a handle,
    // which makes every later statement fail and must still be closed.
    sqlite3_open(path.c_str(), &connection_);
    // Two instances of the host on one profile share the file: a statement that meets the other's
    // lock waits for it rather than losing its change at once.
    if (connection_ != nullptr) sqlite3_busy_timeout(connection_, kBusyWaitMilliseconds);
}

void ExperienceStore::CloseFor(const std::string& reason) {
    Close();
    closedFor_ = reason;
}

void ExperienceStore::Close() {
    closedFor_.clear();
    heldUpdates_.clear();
    holdingWrites_ = false;
    indexReady_ = false;
    owed_.Clear();
    if (connection_ == nullptr) return;
    sqlite3_close(connection_);
    connection_ = nullptr;
}

template <typename SetUp, typename Change>
int ExperienceStore::WriteInTransaction(SetUp setUp, Change change) {
    {
        WriteTransaction transaction(connection_);
        if (!transaction.Begin()) return Fail();
        if (const int failed = setUp()) return failed;
        if (!owed_.WriteAll(connection_)) return Fail();
        if (const int failed = change()) return failed;
        if (!transaction.Commit()) return Fail();
    }
    owed_.Committed();
    return 0;
}

template <typename Change>
int ExperienceStore::WriteInTransaction(Change change) {
    return WriteInTransaction([] { return 0; }, change);
}

int ExperienceStore::RunColumnUpdate(const char* statementText, const std::string& smid, bool isText,
                                     std::string_view text, std::int32_t number) {
    Statement statement = Prepare(connection_, statementText);
    if (!statement) return Fail();
    const bool valueBound = isText ? BindText(statement.get(), 1, text)
                                   : sqlite3_bind_int(statement.get(), 1, number) == SQLITE_OK;
    if (!valueBound || !BindText(statement.get(), 2, smid) || !RunToCompletion(statement.get()))
        return Fail();
    return 0;
}

bool ExperienceStore::Owes(const std::string& smid) const {
    return owed_.Find(smid) != nullptr;
}

std::vector<std::pair<std::string, std::string>> ExperienceStore::SettleOwedRows() {
    std::vector<std::pair<std::string, std::string>> unsettled;
    if (owed_.Empty()) return unsettled;
    const bool committed = connection_ != nullptr && WriteOwedRows() == 0;
    if (!committed && connection_ == nullptr) Fail();
    for (std::string& smid : owed_.Smids()) {
        const std::string* refusal = committed ? owed_.FailureOf(smid) : nullptr;
        std::string reason = refusal != nullptr ? *refusal : committed ? kNoRowReason : lastError_;
        unsettled.emplace_back(std::move(smid), std::move(reason));
    }
    return unsettled;
}

int ExperienceStore::InsertExperience(const std::string& smid, std::string_view content,
                                      std::int32_t sessionCount, std::int32_t invalidated) {
    if (connection_ == nullptr) return Fail();
    if (owed_.Find(smid) != nullptr) {
        owed_.Owe(smid, OwedRow{std::string(content), sessionCount, invalidated});
        return WriteOwedRowsWith(smid);
    }
    auto createTable = [&] {
        if (sqlite3_exec(connection_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) return Fail();
        // The index only speeds the lookups up: a row is stored without it.
        if (!indexReady_ && sqlite3_exec(connection_, kCreateIndex, nullptr, nullptr, nullptr) == SQLITE_OK) {
            indexReady_ = true;
        }
        return 0;
    };
    auto insertRow = [&] {
        Statement insertion = Prepare(connection_, kInsertRow);
        if (!insertion || !BindText(insertion.get(), 1, smid) || !BindText(insertion.get(), 2, content) ||
            sqlite3_bind_int(insertion.get(), 3, sessionCount) != SQLITE_OK ||
            sqlite3_bind_int(insertion.get(), 4, invalidated) != SQLITE_OK ||
            !RunToCompletion(insertion.get())) {
            return Fail();
        }
        return 0;
    };
    const int result = WriteInTransaction(createTable, insertRow);
    if (result == 0) return 0;
    // The index would have been rolled back with the row.
    indexReady_ = false;
    owed_.Owe(smid, OwedRow{std::string(content), sessionCount, invalidated});
    return result;
}

int ExperienceStore::UpdateField(const std::string& smid, const JsonObject& request, const HeldRow& held) {
    if (connection_ == nullptr) return Fail();
    // Every read of the request, and so every exception it can raise, comes before any statement.
    const std::string& fieldName = RequireMember(request, "FieldName").GetString();
    const std::string& typeName = RequireMember(request, "Type").GetString();
    const bool isText = typeName == "TEXT";
    if (!isText && typeName != "INTEGER") return Fail("unknown field type");
    const JsonValue& data = RequireMember(request, "Data");
    const std::string_view text = isText ? std::string_view(data.GetString()) : std::string_view();
    const std::int32_t number = isText ? 0 : SaturatingInt32(data.GetNumber());
    const char* statementText = UpdateTextFor(fieldName);
    if (statementText == nullptr) return Fail("unknown column");
    if (holdingWrites_) {
        QueuedValue& queued = heldUpdates_[{smid, statementText}];
        queued.isText = isText;
        queued.text.assign(text.data(), text.size());
        queued.number = number;
        return 0;
    }
    // The row the file should hold, with this change.
    auto applyTo = [&](OwedRow& row) {
        if (isText) {
            row.content = std::string(text);
        } else if (fieldName == "ExpSessionCount") {
            row.sessionCount = number;
        } else {
            row.invalidated = number;
        }
    };
    if (OwedRow* owed = owed_.Find(smid)) {
        applyTo(*owed);
        return WriteOwedRowsWith(smid);
    }
    // Bound straight from the request: a new response text is not copied on its way to the table.
    bool changed = false;
    int result = RunUpdate(statementText, smid, isText, text, number, &changed);
    if (result == 0 && !changed && held.rowExpected) result = Fail(kNoRowReason);
    if (result != 0 && held.rowExpected) {
        OwedRow row{std::nullopt, held.sessionCount, held.invalidated};
        applyTo(row);
        owed_.Owe(smid, std::move(row));
    }
    return result;
}

int ExperienceStore::RunUpdate(const char* statementText, const std::string& smid, bool isText,
                               std::string_view text, std::int32_t number, bool* changed) {
    return WriteInTransaction([&] {
        if (const int failed = RunColumnUpdate(statementText, smid, isText, text, number)) return failed;
        if (changed != nullptr) *changed = sqlite3_changes(connection_) > 0;
        return 0;
    });
}

int ExperienceStore::WriteOwedRows() {
    return WriteInTransaction([] { return 0; });
}

int ExperienceStore::WriteOwedRowsWith(const std::string& smid) {
    if (WriteOwedRows() != 0) return 1;
    if (owed_.Find(smid) == nullptr) return 0;
    // Still owed: refused on its own, or the file has no row of it and there is no text to make one.
    if (const std::string* failure = owed_.FailureOf(smid)) return Fail(failure->c_str());
    return Fail(kNoRowReason);
}

void ExperienceStore::HoldWrites() {
    holdingWrites_ = true;
}

int ExperienceStore::ReleaseWrites(bool apply) {
    holdingWrites_ = false;
    std::map<std::pair<std::string, const char*>, QueuedValue> held;
    held.swap(heldUpdates_);
    if (!apply || held.empty()) return 0;
    if (connection_ == nullptr) return Fail();
    return WriteInTransaction([&] {
        for (const auto& [target, value] : held) {
            if (const int failed =
                    RunColumnUpdate(target.second, target.first, value.isText, value.text, value.number)) {
                return failed;
            }
        }
        return 0;
    });
}

int ExperienceStore::EnsureLookupIndex() {
    if (connection_ == nullptr) return Fail();
    if (indexReady_) return 0;
    if (sqlite3_exec(connection_, kCreateIndex, nullptr, nullptr, nullptr) != SQLITE_OK) return Fail();
    indexReady_ = true;
    return 0;
}

int ExperienceStore::DeleteExperiences(const std::vector<std::string>& smids) {
    if (connection_ == nullptr) return Fail();
    if (smids.empty()) return Fail("no SMID to delete");
    // Withdrawn: a row owed for one of them is not to be written again.
    for (const std::string& smid : smids)
        owed_.Forget(smid);
    const int limit = sqlite3_limit(connection_, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    const std::size_t batchSize = limit > 0 ? static_cast<std::size_t>(limit) : 1;

    // More SMIDs than one statement can bind go in several statements, made one change by the
    // transaction, so that a failure part way deletes nothing.
    return WriteInTransaction([&] {
        std::size_t done = 0;
        if (smids.size() >= batchSize) {
            Statement fullBatch = Prepare(connection_, DeletionText(batchSize).c_str());
            if (!fullBatch) return Fail();
            for (; smids.size() - done >= batchSize; done += batchSize) {
                if (!DeleteBatch(fullBatch.get(), smids.data() + done, batchSize)) return Fail();
                sqlite3_reset(fullBatch.get());
            }
        }
        if (done < smids.size()) {
            Statement lastBatch = Prepare(connection_, DeletionText(smids.size() - done).c_str());
            if (!lastBatch || !DeleteBatch(lastBatch.get(), smids.data() + done, smids.size() - done)) {
                return Fail();
            }
        }
        return 0;
    });
}

}  // namespace experimentation
