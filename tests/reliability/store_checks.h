// What the reliability tests ask of a database file after the disk, the host or the process
// misbehaved: that SQLite finds it sound, and what each experience's row holds.
#ifndef EXPERIMENTATION_TESTS_RELIABILITY_STORE_CHECKS_H
#define EXPERIMENTATION_TESTS_RELIABILITY_STORE_CHECKS_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "support/database_rows.h"

namespace experimentation {
namespace testing {

// The text of PRAGMA integrity_check, "ok" for a sound file; "cannot open" or "cannot check" with
// SQLite's message otherwise. Opening rolls back a hot journal that a crash left behind.
inline std::string IntegrityCheck(const std::string& file) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close);
    if (opened != SQLITE_OK) return std::string("cannot open: ") + sqlite3_errmsg(raw);
    std::string result;
    char* message = nullptr;
    const int checked = sqlite3_exec(
        raw, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            auto& text = *static_cast<std::string*>(out);
            if (!text.empty()) text += "\n";
            text += values[0] != nullptr ? values[0] : "NULL";
            return 0;
        },
        &result, &message);
    if (checked != SQLITE_OK) result = std::string("cannot check: ") + (message ? message : "?");
    sqlite3_free(message);
    return result;
}

// The rows of the file grouped by SMID, in rowid order within each.
inline std::map<std::string, std::vector<StoredRow>> RowsBySmid(const std::string& file) {
    std::map<std::string, std::vector<StoredRow>> grouped;
    for (const StoredRow& row : ReadRows(file))
        grouped[row.smid].push_back(row);
    return grouped;
}

}  // namespace testing
}  // namespace experimentation

#endif  // EXPERIMENTATION_TESTS_RELIABILITY_STORE_CHECKS_H
