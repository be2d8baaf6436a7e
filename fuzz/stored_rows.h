// The rows of the table datastore as the fuzz targets compare them: SMID and content, read with
// their full byte length.
#ifndef EXPERIMENTATION_FUZZ_STORED_ROWS_H
#define EXPERIMENTATION_FUZZ_STORED_ROWS_H

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>

namespace experimentation {
namespace fuzz {

struct StoredRow {
    std::string smid;
    std::string content;
    bool operator==(const StoredRow& other) const { return smid == other.smid && content == other.content; }
};

// Every row in rowid order; none when the file or the table is missing.
inline std::vector<StoredRow> ReadStoredRows(const std::filesystem::path& file) {
    std::vector<StoredRow> rows;
    if (file.empty()) return rows;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(raw, "SELECT SMID, Content FROM datastore ORDER BY rowid", -1, &statement,
                           nullptr) != SQLITE_OK) {
        return rows;
    }
    auto text = [statement](int column) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return bytes != nullptr
                   ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                   : std::string();
    };
    while (sqlite3_step(statement) == SQLITE_ROW)
        rows.push_back({text(0), text(1)});
    sqlite3_finalize(statement);
    return rows;
}

}  // namespace fuzz
}  // namespace experimentation

#endif  // EXPERIMENTATION_FUZZ_STORED_ROWS_H
