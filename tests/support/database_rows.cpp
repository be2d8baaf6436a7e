/*
 * Lets tests look at and change a SQLite file through connections of their own, apart from the
 * code under test. The free functions open the file for one call and close it again, while
 * DirectConnection keeps its handle, so a transaction can span several calls. ReadRows returns
 * typed rows and takes a missing file or table as no rows; Query returns each column as optional
 * text and reports SQL it can't prepare as a test failure.
 */
#include "support/database_rows.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace experimentation {
namespace testing {

namespace {

// sqlite3_close refuses while a statement is still unfinalized, so statements have to be destroyed
// before their connection.
struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// Without the create flag, a missing file is not made. SQLite usually hands out a handle even when
// opening fails, and that handle needs closing too, so it is owned whatever the result.
std::unique_ptr<sqlite3, Closer> OpenExisting(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return std::unique_ptr<sqlite3, Closer>(db);
}

}  // namespace

// A NULL content equals only another NULL, not an empty text.
bool StoredRow::operator==(const StoredRow& other) const {
    return smid == other.smid && content == other.content && expSessionCount == other.expSessionCount &&
           expInvalidated == other.expInvalidated;
}

// Used for readable failure messages. A NULL content prints just like the text "NULL", though the
// comparison tells them apart.
std::ostream& operator<<(std::ostream& out, const StoredRow& row) {
    return out << "{" << row.smid << ", " << (row.content ? *row.content : "NULL") << ", "
               << row.expSessionCount << ", " << row.expInvalidated << "}";
}

std::vector<StoredRow> ReadRows(const std::string& file) {
    std::vector<StoredRow> rows;
    // SQLite would open an empty name as a temporary database, so it is turned away first.
    if (file.empty() || !std::filesystem::exists(std::filesystem::u8path(file))) return rows;
    auto db = OpenExisting(file);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(
            db.get(), "SELECT SMID, Content, ExpSessionCount, ExpInvalidated FROM datastore ORDER BY rowid",
            -1, &raw, nullptr) != SQLITE_OK) {
        // A file without the datastore table ends here; a failed prepare leaves no statement to
        // finalize.
        return rows;
    }
    // Declared after db, hence destroyed before it, as closing requires.
    std::unique_ptr<sqlite3_stmt, Finalizer> statement(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        StoredRow row;
        // The text is fetched before its byte count, since fetching may convert the value. Taking
        // the count keeps embedded NUL bytes.
        if (const unsigned char* smid = sqlite3_column_text(raw, 0)) {
            row.smid.assign(reinterpret_cast<const char*>(smid), sqlite3_column_bytes(raw, 0));
        }
        if (const unsigned char* content = sqlite3_column_text(raw, 1)) {
            row.content = std::string(reinterpret_cast<const char*>(content), sqlite3_column_bytes(raw, 1));
        }
        // A NULL counter reads as 0.
        row.expSessionCount = sqlite3_column_int64(raw, 2);
        row.expInvalidated = sqlite3_column_int64(raw, 3);
        rows.push_back(row);
    }
    return rows;
}

void ExecuteSql(const std::string& file, const std::string& sql) {
    sqlite3* raw = nullptr;
    // Unlike OpenExisting, this creates the file if it is absent.
    sqlite3_open(file.c_str(), &raw);
    std::unique_ptr<sqlite3, Closer> db(raw);
    char* message = nullptr;
    if (sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        ADD_FAILURE() << "SQL failed: " << (message ? message : "?") << "\n" << sql;
    }
    // Accepts null, so it also runs after a success, when there is no message.
    sqlite3_free(message);
}

DirectConnection::DirectConnection(const std::string& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &connection_), SQLITE_OK) << file;
}

DirectConnection::~DirectConnection() {
    // A transaction still open at this point is rolled back by SQLite.
    sqlite3_close(connection_);
}

bool DirectConnection::Exec(const std::string& sql) {
    const bool done = sqlite3_exec(connection_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!done) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(connection_);
    return done;
}

std::vector<TextRow> DirectConnection::Query(const std::string& sql) {
    std::vector<TextRow> rows;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(connection_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(connection_);
        return rows;
    }
    const std::unique_ptr<sqlite3_stmt, Finalizer> statement(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        TextRow row;
        for (int c = 0; c < sqlite3_column_count(raw); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
            if (text == nullptr) {
                // Adds an empty optional for NULL, distinct from an empty text.
                row.emplace_back();
            } else {
                row.emplace_back(std::string(text, sqlite3_column_bytes(raw, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Binds values as text and leaves conversion to the column: in an INTEGER column "2" is stored as
// the number 2, while " -3x" stays text. Each row should have four entries, because a reset keeps
// old bindings and a shorter row would repeat values from the one before.
void DirectConnection::Insert(const std::vector<TextRow>& rows) {
    Exec("BEGIN");
    sqlite3_stmt* raw = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(connection_, "INSERT INTO datastore VALUES (?,?,?,?)", -1, &raw, nullptr),
              SQLITE_OK);
    {
        // The inner scope finalizes the statement before the commit.
        const std::unique_ptr<sqlite3_stmt, Finalizer> statement(raw);
        for (const TextRow& row : rows) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                // SQL parameters are numbered from 1, vector entries from 0.
                const int index = static_cast<int>(c + 1);
                if (row[c]) {
                    sqlite3_bind_text(raw, index, row[c]->data(), static_cast<int>(row[c]->size()),
                                      SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_null(raw, index);
                }
            }
            EXPECT_EQ(sqlite3_step(raw), SQLITE_DONE);
            sqlite3_reset(raw);
        }
    }
    Exec("COMMIT");
}

int DirectConnection::VariableLimit() {
    // A negative value asks for the current limit without changing it.
    return sqlite3_limit(connection_, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
}

// Directory order is unspecified, so the folder should hold a single database. If none is found,
// the empty result makes ReadRows return no rows.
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
