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

// The statement compiled on first use.
sqlite3_stmt* Prepared(sqlite3* connection, Statement& statement, const char* text) {
    if (!statement) statement = Prepare(connection, text);
    return statement.get();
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
    rows_[smid] = Entry{std::move(row), false};
}

bool OwedRows::WriteAll(sqlite3* connection) {
    for (auto& owed : rows_)
        owed.second.placed = false;
    if (rows_.empty()) return true;
    // The first insertion into the file may be the write that failed: its table went with it.
    if (sqlite3_exec(connection, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    Statement wholeRow, counters, insertion;
    for (auto& [smid, entry] : rows_) {
        const OwedRow& row = entry.row;
        int changed = 0;
        if (row.content) {
            sqlite3_stmt* update = Prepared(connection, wholeRow, kWriteWholeRow);
            if (update == nullptr || !BindText(update, 1, *row.content) ||
                sqlite3_bind_int(update, 2, row.sessionCount) != SQLITE_OK ||
                sqlite3_bind_int(update, 3, row.invalidated) != SQLITE_OK || !BindText(update, 4, smid)) {
                return false;
            }
            changed = RunAndCount(connection, update);
            if (changed == 0) {
                sqlite3_stmt* insert = Prepared(connection, insertion, kInsertRow);
                if (insert == nullptr || !BindText(insert, 1, smid) || !BindText(insert, 2, *row.content) ||
                    sqlite3_bind_int(insert, 3, row.sessionCount) != SQLITE_OK ||
                    sqlite3_bind_int(insert, 4, row.invalidated) != SQLITE_OK) {
                    return false;
                }
                changed = RunAndCount(connection, insert);
            }
        } else {
            sqlite3_stmt* update = Prepared(connection, counters, kWriteCounters);
            if (update == nullptr || sqlite3_bind_int(update, 1, row.sessionCount) != SQLITE_OK ||
                sqlite3_bind_int(update, 2, row.invalidated) != SQLITE_OK || !BindText(update, 3, smid)) {
                return false;
            }
            changed = RunAndCount(connection, update);
        }
        if (changed < 0) return false;
        entry.placed = changed > 0;
    }
    return true;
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
