#include "stored_experiences.h"

#include <cstdio>
#include <cstdlib>

namespace experimentation {
namespace bench {

namespace {

[[noreturn]] void Fail(sqlite3* connection, const char* what) {
    std::fprintf(stderr, "benchmark setup failed: %s: %s\n", what, sqlite3_errmsg(connection));
    std::abort();
}

}  // namespace

Connection::Connection(const std::string& file) {
    if (sqlite3_open(file.c_str(), &connection_) != SQLITE_OK) Fail(connection_, "open");
}

Connection::~Connection() {
    sqlite3_close(connection_);
}

void Connection::Run(const char* sql) const {
    if (sqlite3_exec(connection_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(connection_, sql);
}

PreparedStatement::PreparedStatement(const Connection& connection, const char* sql) {
    if (sqlite3_prepare_v2(connection.get(), sql, -1, &statement_, nullptr) != SQLITE_OK) {
        Fail(connection.get(), sql);
    }
}

PreparedStatement::~PreparedStatement() {
    sqlite3_finalize(statement_);
}

void PreparedStatement::BindText(int index, const std::string& text) const {
    if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) !=
        SQLITE_OK) {
        Fail(sqlite3_db_handle(statement_), "bind text");
    }
}

void PreparedStatement::BindInt(int index, int value) const {
    if (sqlite3_bind_int(statement_, index, value) != SQLITE_OK)
        Fail(sqlite3_db_handle(statement_), "bind int");
}

void PreparedStatement::RunAndReset() const {
    if (sqlite3_step(statement_) != SQLITE_DONE) Fail(sqlite3_db_handle(statement_), "step");
    sqlite3_reset(statement_);
}

void StoreExperiences(const std::string& file, const std::vector<StoredExperience>& experiences) {
    Connection connection(file);
    connection.Run(kCreateTable);
    connection.Run("BEGIN");
    {
        PreparedStatement insertion(connection, kInsertRow);
        for (const StoredExperience& experience : experiences) {
            insertion.BindText(1, experience.smid);
            insertion.BindText(2, experience.content);
            insertion.BindInt(3, 0);
            insertion.BindInt(4, 0);
            insertion.RunAndReset();
        }
    }
    connection.Run("COMMIT");
}

}  // namespace bench
}  // namespace experimentation
