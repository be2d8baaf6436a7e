// The fault-injecting VFS itself: a failure it reports must reach SQLite, and a power cut must
// really throw away what was not synced; otherwise every store fault test would pass vacuously.
#include "fault_vfs.h"

#include <string>

#include <gtest/gtest.h>

#include "store_checks.h"
#include "support/temp_dir.h"

namespace experimentation {
namespace testing {
namespace {

// A connection of the test's own, opened through whatever VFS is the default.
class Connection {
public:
    explicit Connection(const std::string& path) { opened = sqlite3_open(path.c_str(), &db_); }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    int Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    int ExtendedError() const { return sqlite3_extended_errcode(db_); }
    // The first column of the first row the query gives, or "" when it gives none.
    std::string Scalar(const std::string& sql) {
        std::string value;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
        if (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(statement, 0))
                value = reinterpret_cast<const char*>(text);
        }
        sqlite3_finalize(statement);
        return value;
    }

    int opened = SQLITE_OK;

private:
    sqlite3* db_ = nullptr;
};

constexpr char kTable[] = "CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('first');";

TEST(FaultVfsTest, AFailedCallReachesTheStatementOnceAndThenHeals) {
    TempDir dir;
    const std::string path = dir.file("t.db");
    FaultVfs vfs;
    Connection db(path);
    ASSERT_EQ(db.Exec(kTable), SQLITE_OK);

    vfs.FailCall(VfsCall::Write, 0, SQLITE_FULL);
    EXPECT_EQ(db.Exec("INSERT INTO t VALUES ('second')"), SQLITE_FULL);
    EXPECT_TRUE(vfs.Fired());
    EXPECT_EQ(db.Exec("INSERT INTO t VALUES ('third')"), SQLITE_OK);
    EXPECT_EQ(vfs.Injected(), 1);

    vfs.FailCall(VfsCall::Sync, 0, 0, /*persistent=*/true);
    EXPECT_NE(db.Exec("INSERT INTO t VALUES ('fourth')"), SQLITE_OK);
    EXPECT_EQ(db.ExtendedError(), SQLITE_IOERR_FSYNC);
    EXPECT_NE(db.Exec("INSERT INTO t VALUES ('fifth')"), SQLITE_OK);
    vfs.Heal();
    EXPECT_EQ(db.Exec("INSERT INTO t VALUES ('sixth')"), SQLITE_OK);
    EXPECT_GT(vfs.Calls(VfsCall::Sync), 0);
}

TEST(FaultVfsTest, APowerCutLosesWhatWasNotSyncedAndKeepsWhatWas) {
    TempDir dir;
    const std::string path = dir.file("t.db");
    FaultVfs vfs;
    {
        Connection db(path);
        ASSERT_EQ(db.Exec(kTable), SQLITE_OK);
        // Without syncs nothing of these rows is durable.
        ASSERT_EQ(db.Exec("PRAGMA synchronous=OFF; INSERT INTO t VALUES ('cached');"), SQLITE_OK);
        vfs.CutPowerAt(0);
        EXPECT_NE(db.Exec("INSERT INTO t VALUES ('never')"), SQLITE_OK);
        EXPECT_TRUE(vfs.PoweredOff());
    }
    vfs.Heal();
    EXPECT_EQ(IntegrityCheck(path), "ok");
    EXPECT_EQ(Connection(path).Scalar("SELECT group_concat(v) FROM t"), "first");
}

TEST(FaultVfsTest, AReadOnlyMediumServesReadsAndRefusesWrites) {
    TempDir dir;
    const std::string path = dir.file("t.db");
    FaultVfs vfs;
    { ASSERT_EQ(Connection(path).Exec(kTable), SQLITE_OK); }
    vfs.SetReadOnlyMedium(true);
    Connection db(path);
    EXPECT_EQ(db.Exec("SELECT * FROM t"), SQLITE_OK);
    EXPECT_EQ(db.Exec("INSERT INTO t VALUES ('x')"), SQLITE_READONLY);
    EXPECT_EQ(Connection(dir.file("absent.db")).opened, SQLITE_CANTOPEN);
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
