#include "support/database_rows.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace experimentation {
namespace testing {

namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

std::unique_ptr<sqlite3, Closer> OpenExisting(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return std::unique_ptr<sqlite3, Closer>(db);
}

}  // namespace

bool StoredRow::operator==(const StoredRow& other) const {
    return smid == other.smid && content == other.content && expSessionCount == other.expSessionCount &&
           expInvalidated == other.expInvalidated;
}

std::ostream& operator<<(std::ostream& out, const StoredRow& row) {
    return out << "{" << row.smid << ", " << (row.content ? *row.content : "NULL") << ", "
               << row.expSessionCount << ", " << row.expInvalidated << "}";
}

std::vector<StoredRow> ReadRows(const std::string& file) {
    std::vector<StoredRow> rows;
    if (file.empty() || !std::filesystem::exists(std::filesystem::u8path(file))) return rows;
    auto db = OpenExisting(file);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(
            db.get(), "SELECT SMID, Content, ExpSessionCount, ExpInvalidated FROM datastore ORDER BY rowid",
            -1, &raw, nullptr) != SQLITE_OK) {
        return rows;
    }
    std::unique_ptr<sqlite3_stmt, Finalizer> statement(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        StoredRow row;
        if (const unsigned char* smid = sqlite3_column_text(raw, 0)) {
            row.smid.assign(reinterpret_cast<const char*>(smid), sqlite3_column_bytes(raw, 0));
        }
        if (const unsigned char* content = sqlite3_column_text(raw, 1)) {
            row.content = std::string(reinterpret_cast<const char*>(content), sqlite3_column_bytes(raw, 1));
        }
        row.expSessionCount = sqlite3_column_int64(raw, 2);
        row.expInvalidated = sqlite3_column_int64(raw, 3);
        rows.push_back(row);
    }
    return rows;
}

void ExecuteSql(const std::string& file, const std::string& sql) {
    sqlite3* raw = nullptr;
    sqlite3_open(file.c_str(), &raw);
    std::unique_ptr<sqlite3, Closer> db(raw);
    char* message = nullptr;
    if (sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        ADD_FAILURE() << "SQL failed: " << (message ? message : "?") << "\n" << sql;
    }
    sqlite3_free(message);
}

std::string FindDatabaseFile(const TempDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const auto name = entry.path().filename().u8string();
        if (entry.is_regular_file() && name.find("-journal") == std::string::npos &&
            name.find("-wal") == std::string::npos) {
            return entry.path().u8string();
        }
    }
    return std::string();
}

}  // namespace testing
}  // namespace experimentation
