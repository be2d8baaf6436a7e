// Database files laid out as the library's store writes them, filled directly through SQLite so
// that a benchmark's setup costs one commit however many rows it needs.
#ifndef EXPERIMENTATION_BENCH_STORED_EXPERIENCES_H
#define EXPERIMENTATION_BENCH_STORED_EXPERIENCES_H

#include <string>
#include <vector>

#include <sqlite3.h>

namespace experimentation {
namespace bench {

// The store's table, created exactly as the library creates it.
constexpr char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS datastore (SMID TEXT,Content TEXT,ExpSessionCount INTEGER,ExpInvalidated "
    "INTEGER)";
// The store's lookup index, created exactly as the library creates it.
constexpr char kCreateIndex[] = "CREATE INDEX IF NOT EXISTS datastore_SMID ON datastore (SMID)";
constexpr char kInsertRow[] =
    "INSERT INTO datastore (SMID,Content,ExpSessionCount,ExpInvalidated) VALUES (?1,?2,?3,?4)";

struct StoredExperience {
    std::string smid;
    std::string content;
};

// Creates the table in file if needed and adds one row (smid, content, 0, 0) for each experience,
// all in one transaction. Aborts the process when SQLite refuses: a benchmark without its input
// would measure nothing.
void StoreExperiences(const std::string& file, const std::vector<StoredExperience>& experiences);

// One SQLite connection, closed when it goes. Aborts when the file cannot be opened.
class Connection {
public:
    explicit Connection(const std::string& file);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* get() const { return connection_; }
    // Runs sql, which returns no rows; aborts when it fails.
    void Run(const char* sql) const;

private:
    sqlite3* connection_ = nullptr;
};

// One prepared statement, finalized when it goes. Aborts when the text does not compile.
class PreparedStatement {
public:
    PreparedStatement(const Connection& connection, const char* sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    sqlite3_stmt* get() const { return statement_; }
    void BindText(int index, const std::string& text) const;
    void BindInt(int index, int value) const;
    // One step that must complete, then a reset for the next run.
    void RunAndReset() const;

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace bench
}  // namespace experimentation

#endif  // EXPERIMENTATION_BENCH_STORED_EXPERIENCES_H
