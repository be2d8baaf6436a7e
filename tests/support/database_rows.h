// Direct access to a database file for tests: read the stored rows, or run SQL to prepare one.
#ifndef EXPERIMENTATION_TESTS_DATABASE_ROWS_H
#define EXPERIMENTATION_TESTS_DATABASE_ROWS_H

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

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
// The one file in dir (the database the SDK made); empty when there is none.
std::string FindDatabaseFile(const TempDir& dir);

}  // namespace testing
}  // namespace experimentation

#endif  // EXPERIMENTATION_TESTS_DATABASE_ROWS_H
