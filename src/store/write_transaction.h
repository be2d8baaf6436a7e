// WriteTransaction: one explicit write transaction of the store, rolled back when it goes without a
// successful Commit, so that a failure on any path leaves the connection back in autocommit with
// nothing changed.
#ifndef EXPERIMENTATION_STORE_WRITE_TRANSACTION_H
#define EXPERIMENTATION_STORE_WRITE_TRANSACTION_H

#include <sqlite3.h>

namespace experimentation {
namespace store {

class WriteTransaction {
public:
    explicit WriteTransaction(sqlite3* connection) : connection_(connection) {}
    ~WriteTransaction() {
        // The engine may already have rolled back on its own (a full disk, say); a second
        // ROLLBACK would only fail.
        if (begun_ && !sqlite3_get_autocommit(connection_)) {
            sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Takes the write lock at once. A competing writer is then met before anything is read or
    // changed, where the busy wait can wait for it: a statement that took its read lock first and
    // then met the other's write lock would be refused at once, as waiting could deadlock.
    bool Begin() {
        begun_ = sqlite3_exec(connection_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        return begun_;
    }
    // A failed COMMIT (a reader still holding its lock) leaves the transaction open for the
    // destructor to roll back.
    bool Commit() {
        if (sqlite3_exec(connection_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        begun_ = false;
        return true;
    }

private:
    sqlite3* connection_;
    bool begun_ = false;
};

}  // namespace store
}  // namespace experimentation

#endif  // EXPERIMENTATION_STORE_WRITE_TRANSACTION_H
