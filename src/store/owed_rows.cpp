#include "store/owed_rows.h"

#include <utility>

#include <sqlite3.h>

#include "store/sqlite_statement.h"
#include "store/statement_texts.h"

namespace experimentation {
namespace store {

namespace {

constexpr char kWriteWholeRow[] =
    "UPDATE datastore SET Content = ?1, ExpSessionCount = ?2, ExpInvalidated = ?3 WHERE SMID = ?4";
constexpr char kWriteCounters[] =
    "UPDATE datastore SET ExpSessionCount = ?1, ExpInvalidated = ?2 WHERE SMID = ?3";

// Runs statement once and makes it ready for the next run; the rows it changed, or -1.
int RunAndCount(sqlite3* connection, sqlite3_stmt* statement) {
    const int changed = RunToCompletion(statement) ? sqlite3_changes(connection) : -1;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return changed;
}

bool Run(sqlite3* connection, const char* sql) {
    return sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The statement compiled on first use.
sqlite3_stmt* Prepared(sqlite3* connection, Statement& statement, const char* text) {
    if (!statement) statement = Prepare(connection, text);
    return statement.get();
}

// The statements of the owed rows, each compiled once per transaction when first needed.
struct OwedStatements {
    Statement wholeRow, counters, insertion;
};

// One owed row's write; the rows it changed (0: none, and no text to insert), or -1 when it failed.
int WriteRow(sqlite3* connection, const std::string& smid, const OwedRow& row, OwedStatements& statements) {
    if (!row.content) {
        sqlite3_stmt* update = Prepared(connection, statements.counters, kWriteCounters);
        if (update == nullptr || sqlite3_bind_int(update, 1, row.sessionCount) != SQLITE_OK ||
            sqlite3_bind_int(update, 2, row.invalidated) != SQLITE_OK || !BindText(update, 3, smid)) {
            return -1;
        }
        return RunAndCount(connection, update);
    }
    sqlite3_stmt* update = Prepared(connection, statements.wholeRow, kWriteWholeRow);
    if (update == nullptr || !BindText(update, 1, *row.content) ||
        sqlite3_bind_int(update, 2, row.sessionCount) != SQLITE_OK ||
        sqlite3_bind_int(update, 3, row.invalidated) != SQLITE_OK || !BindText(update, 4, smid)) {
        return -1;
    }
    const int changed = RunAndCount(connection, update);
    if (changed != 0) return changed;
    sqlite3_stmt* insert = Prepared(connection, statements.insertion, kInsertRow);
    if (insert == nullptr || !BindText(insert, 1, smid) || !BindText(insert, 2, *row.content) ||
        sqlite3_bind_int(insert, 3, row.sessionCount) != SQLITE_OK ||
        sqlite3_bind_int(insert, 4, row.invalidated) != SQLITE_OK) {
        return -1;
    }
    return RunAndCount(connection, insert);
}

}  // namespace

OwedRow* OwedRows::Find(const std::string& smid) {
    auto it = rows_.find(smid);
    return it != rows_.end() ? &it->second.row : nullptr;
}

const OwedRow* OwedRows::Find(const std::string& smid) const {
    auto it = rows_.find(smid);
    return it != rows_.end() ? &it->second.row : nullptr;
}

void OwedRows::Owe(const std::string& smid, OwedRow row) {
    rows_[smid] = Entry{std::move(row), false, std::string()};
}

std::vector<std::string> OwedRows::Smids() const {
    std::vector<std::string> smids;
    smids.reserve(rows_.size());
    for (const auto& owed : rows_)
        smids.push_back(owed.first);
    return smids;
}

bool OwedRows::WriteAll(sqlite3* connection) {
    for (auto& owed : rows_)
        owed.second.placed = false;
    if (rows_.empty()) return true;
    // The first insertion into the file may be the write that failed: its table went with it.
    if (!Run(connection, kCreateTable)) return false;
    OwedStatements statements;
    for (auto& [smid, entry] : rows_) {
        if (!Run(connection, "SAVEPOINT owed_row")) return false;
        const int changed = WriteRow(connection, smid, entry.row, statements);
        if (changed >= 0) {
            if (!Run(connection, "RELEASE owed_row")) return false;
            entry.placed = changed > 0;
            entry.failure.clear();
            continue;
        }
        // A row that only this row's write refused (another writer's trigger or constraint) stays
        // owed without holding up the others; when the transaction itself went (the engine rolled
        // it back on a full disk, say), nothing more can be written in it.
        entry.failure = sqlite3_errmsg(connection);
        if (sqlite3_get_autocommit(connection) || !Run(connection, "ROLLBACK TO owed_row") ||
            !Run(connection, "RELEASE owed_row")) {
            return false;
        }
    }
    return true;
}

const std::string* OwedRows::FailureOf(const std::string& smid) const {
    auto it = rows_.find(smid);
    return it != rows_.end() && !it->second.failure.empty() ? &it->second.failure : nullptr;
}

void OwedRows::Committed() {
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (it->second.placed) {
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace store
}  // namespace experimentation
