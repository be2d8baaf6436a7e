// Prepared SQLite statements held so that no path out of an operation can leave one unfinalized: a
// statement left open would make sqlite3_close refuse and leak the connection.
#ifndef EXPERIMENTATION_STORE_SQLITE_STATEMENT_H
#define EXPERIMENTATION_STORE_SQLITE_STATEMENT_H

#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <sqlite3.h>

namespace experimentation {
namespace store {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};

// Owns one prepared statement; finalizes it when it goes.
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The statement compiled from text (NUL-terminated; no allocation), or a null Statement when the engine
// refuses it (no table, a connection that failed to open, ...).
inline Statement Prepare(sqlite3* connection, const char* text) {
    sqlite3_stmt* raw = nullptr;
    // The length with the terminator spares the engine a copy of the text.
    const std::size_t size = std::strlen(text) + 1;
    if (size >= static_cast<std::size_t>(INT_MAX)) return Statement();
    if (sqlite3_prepare_v2(connection, text, static_cast<int>(size), &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return Statement();
    }
    return Statement(raw);
}

// Binds text as parameter index (from 1) with its full byte length, so embedded quotes or bytes
// of any value reach the table untouched. REQUIRES: text outlives the statement's run.
inline bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // sqlite3_bind_text takes an int length; a negative one would mean "up to the first NUL".
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) ==
           SQLITE_OK;
}

// Runs a statement that returns no rows; true when the engine reports it completed.
inline bool RunToCompletion(sqlite3_stmt* statement) {
    return sqlite3_step(statement) == SQLITE_DONE;
}

}  // namespace store
}  // namespace experimentation

#endif  // EXPERIMENTATION_STORE_SQLITE_STATEMENT_H
