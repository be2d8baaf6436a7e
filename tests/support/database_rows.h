// Direct access to a database file for tests: read the stored rows, or run SQL to prepare one.
#ifndef EXPERIMENTATION_TESTS_DATABASE_ROWS_H
#define EXPERIMENTATION_TESTS_DATABASE_ROWS_H

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

struct sqlite3;

namespace experimentation {
namespace testing {

struct StoredRow {
    std::string smid;
    std::optional<std::string> content;
    long long expSessionCount = 0;
    long long expInvalidated = 0;
    bool operator==(const StoredRow& other) const;
};
std::ostream& operator<<(std::ostream& out, const StoredRow& row);

// Every row of datastore in rowid order; empty when the file or the table does not exist.
std::vector<StoredRow> ReadRows(const std::string& file);
// Runs the statements; fails the current test on an error.
void ExecuteSql(const std::string& file, const std::string& sql);

// One row as text, in the table's column order; a NULL value is nullopt.
using TextRow = std::vector<std::optional<std::string>>;

// A connection of the test's own to a database file, held open (to hold a lock, say): rows are
// prepared and inspected through it, never through the code under test. A failed statement fails
// the current test.
class DirectConnection {
public:
    explicit DirectConnection(const std::string& file);
    ~DirectConnection();
    DirectConnection(const DirectConnection&) = delete;
    DirectConnection& operator=(const DirectConnection&) = delete;

    bool Exec(const std::string& sql);
    // Every row the query gives, each value as its text.
    std::vector<TextRow> Query(const std::string& sql);
    // Appends rows to datastore in one transaction, so that tens of thousands of them take no time.
    void Insert(const std::vector<TextRow>& rows);
    int VariableLimit();

private:
    sqlite3* connection_ = nullptr;
};
// The one file in dir (the database the SDK made); empty when there is none.
std::string FindDatabaseFile(const TempDir& dir);

}  // namespace testing
}  // namespace experimentation

#endif  // EXPERIMENTATION_TESTS_DATABASE_ROWS_H
