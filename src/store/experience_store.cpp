#include "store/experience_store.h"

#include <cstddef>

#include <sqlite3.h>

#include "serialize/number_conversion.h"
#include "store/sqlite_statement.h"

namespace experimentation {

using ordwin::serialize::RequireMember;
using ordwin::serialize::SaturatingInt32;
using store::BindText;
using store::Prepare;
using store::RunToCompletion;
using store::Statement;

namespace {

// The table exists only once an experience has been stored; its column order is part of the file
// format, since the start-up load takes the values by position.
constexpr char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS datastore (SMID TEXT,Content TEXT,ExpSessionCount INTEGER,ExpInvalidated "
    "INTEGER)";
constexpr char kInsertRow[] =
    "INSERT INTO datastore (SMID,Content,ExpSessionCount,ExpInvalidated) VALUES (?1,?2,?3,?4)";
constexpr char kSelectAll[] = "SELECT * FROM datastore";
// Table names compare without regard to case: "DataStore" would answer kSelectAll too.
constexpr char kCountTables[] = "SELECT count(*) FROM sqlite_master WHERE name = 'datastore' COLLATE NOCASE";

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

// An explicit write transaction, rolled back when it goes without a successful Commit, so that a
// failure on any path leaves the connection back in autocommit with nothing changed.
class WriteTransaction {
public:
    explicit WriteTransaction(sqlite3* connection) : connection_(connection) {}
    ~WriteTransaction() {
        // The engine may already have rolled back on its own (a full disk, say); a second
        // ROLLBACK would only fail.
        if (begun_ && !sqlite3_get_autocommit(connection_)) {
            sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Takes the write lock at once, so that a competing writer is met before anything is deleted.
    bool Begin() {
        begun_ = sqlite3_exec(connection_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        return begun_;
    }
    // A failed COMMIT (a reader still holding its lock) leaves the transaction open for the
    // destructor to roll back.
    bool Commit() {
        if (sqlite3_exec(connection_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        begun_ = false;
        return true;
    }

private:
    sqlite3* connection_;
    bool begun_ = false;
};

}  // namespace

JsonObject MakeUpdateRequest(const std::string& fieldName, const std::string& typeName,
                             const JsonValue& data) {
    JsonObject request;
    request.emplace("FieldName", JsonValue(fieldName));
    request.emplace("Type", JsonValue(typeName));
    request.emplace("Data", data);
    return request;
}

ExperienceStore::~ExperienceStore() {
    Close();
}

void ExperienceStore::Open(const std::string& path) {
    Close();
    // The result is deliberately not examined: on failure the engine still hands back a handle,
    // which makes every later statement fail and must still be closed.
    sqlite3_open(path.c_str(), &connection_);
}

void ExperienceStore::Close() {
    if (connection_ == nullptr) return;
    sqlite3_close(connection_);
    connection_ = nullptr;
}

int ExperienceStore::InsertExperience(const std::string& smid, const std::string& content,
                                      std::int32_t sessionCount, std::int32_t invalidated) {
    if (connection_ == nullptr) return 1;
    if (sqlite3_exec(connection_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    Statement insertion = Prepare(connection_, kInsertRow);
    if (!insertion) return 1;
    if (!BindText(insertion.get(), 1, smid) || !BindText(insertion.get(), 2, content) ||
        sqlite3_bind_int(insertion.get(), 3, sessionCount) != SQLITE_OK ||
        sqlite3_bind_int(insertion.get(), 4, invalidated) != SQLITE_OK) {
        return 1;
    }
    return RunToCompletion(insertion.get()) ? 0 : 1;
}

int ExperienceStore::UpdateField(const std::string& smid, const JsonObject& request) {
    if (connection_ == nullptr) return 1;
    // Every read of the request, and so every exception it can raise, comes before any statement.
    const std::string& fieldName = RequireMember(request, "FieldName").GetString();
    const std::string& typeName = RequireMember(request, "Type").GetString();
    const bool isText = typeName == "TEXT";
    if (!isText && typeName != "INTEGER") return 1;
    const JsonValue& data = RequireMember(request, "Data");
    const std::string* text = isText ? &data.GetString() : nullptr;
    const std::int32_t number = isText ? 0 : SaturatingInt32(data.GetNumber());

    const char* statementText = UpdateTextFor(fieldName);
    if (statementText == nullptr) return 1;
    Statement update = Prepare(connection_, statementText);
    if (!update) return 1;
    const bool valueBound =
        isText ? BindText(update.get(), 1, *text) : sqlite3_bind_int(update.get(), 1, number) == SQLITE_OK;
    if (!valueBound || !BindText(update.get(), 2, smid)) return 1;
    return RunToCompletion(update.get()) ? 0 : 1;
}

int ExperienceStore::DeleteExperiences(const std::vector<std::string>& smids) {
    if (connection_ == nullptr || smids.empty()) return 1;
    const int limit = sqlite3_limit(connection_, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    const std::size_t batchSize = limit > 0 ? static_cast<std::size_t>(limit) : 1;

    // The usual case: one statement, in the engine's own transaction.
    if (smids.size() <= batchSize) {
        Statement deletion = Prepare(connection_, DeletionText(smids.size()));
        return deletion && DeleteBatch(deletion.get(), smids.data(), smids.size()) ? 0 : 1;
    }

    // More SMIDs than one statement can bind: several statements, made one change by a
    // transaction, so that a failure part way deletes nothing.
    WriteTransaction transaction(connection_);
    if (!transaction.Begin()) return 1;
    {
        Statement fullBatch = Prepare(connection_, DeletionText(batchSize));
        if (!fullBatch) return 1;
        std::size_t done = 0;
        for (; smids.size() - done >= batchSize; done += batchSize) {
            if (!DeleteBatch(fullBatch.get(), smids.data() + done, batchSize)) return 1;
            sqlite3_reset(fullBatch.get());
        }
        if (done < smids.size()) {
            Statement lastBatch = Prepare(connection_, DeletionText(smids.size() - done));
            if (!lastBatch || !DeleteBatch(lastBatch.get(), smids.data() + done, smids.size() - done)) {
                return 1;
            }
        }
    }
    return transaction.Commit() ? 0 : 1;
}

int ExperienceStore::ReadAll(char*** rows, int* rowCount, int* columnCount) {
    *rows = nullptr;
    *rowCount = 0;
    *columnCount = 0;
    if (connection_ == nullptr) return 1;
    return sqlite3_get_table(connection_, kSelectAll, rows, rowCount, columnCount, nullptr) == SQLITE_OK ? 0
                                                                                                         : 1;
}

bool ExperienceStore::HoldsNoTable() {
    if (connection_ == nullptr) return false;
    Statement count = Prepare(connection_, kCountTables);
    return count && sqlite3_step(count.get()) == SQLITE_ROW && sqlite3_column_int(count.get(), 0) == 0;
}

void ExperienceStore::FreeRows(char** rows) {
    if (rows != nullptr) sqlite3_free_table(rows);
}

}  // namespace experimentation
