// The start-up load: stored rows restored through the intake path, their counters first.
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;

class StartupLoadTest : public SdkFixture {
protected:
    // A database holding the table, made by taking in one experience and withdrawing it.
    void PrepareEmptyTable() {
        Start(kFeaturePersistence);
        sdk->HandleExpResponse(SimpleResponse("seed").c_str(), false);
        sdk->SMIDListResponse("{}");
        sdk.reset();
    }
    void Insert(const std::string& smid, const std::string& content, int sessions, int invalidated) {
        ExecuteSql(DatabaseFile(), "INSERT INTO datastore VALUES ('" + smid + "', '" + content + "', " +
                                       std::to_string(sessions) + ", " + std::to_string(invalidated) + ")");
    }
};

TEST_F(StartupLoadTest, ReplaysEachRowAfterRestoringItsCounters) {
    PrepareEmptyTable();
    Insert("exp", SimpleResponse("exp"), 3, 1);
    host->flags = kFeaturePersistence | kFeatureEnforceCountLimits;
    const Lines startup = Restart();
    EXPECT_EQ(startup, (Lines{"Log: Data read for SMIDexp", "Log: Data read from DB?true",
                              "Log: New entry?true", "Log: Processing SM_Init for the SMID",
                              "Action: {\"say\":\"hi exp\"} | ", "Log: Read1entries from database"}));
    EXPECT_FALSE(sdk->IsExpValidInSession("exp"));
}

TEST_F(StartupLoadTest, RefusedRowsAreSkippedAndStillCounted) {
    PrepareEmptyTable();
    Insert("old", R"({"SM_ID":"old","SM_Version":2})", 0, 0);
    Insert("bad", "not json", 0, 0);
    ExecuteSql(DatabaseFile(), "INSERT INTO datastore VALUES ('null', NULL, NULL, NULL)");
    Insert("good", SimpleResponse("good"), 0, 0);
    const Lines startup = Restart();
    EXPECT_EQ(startup,
              (Lines{"Log: Data read for SMIDold", "Log: SM Version 2 not compatible",
                     "Log: Error decoding response data read", "Log: Data received from Korvel is empty",
                     "Log: Data read for SMIDgood", "Log: Data read from DB?true", "Log: New entry?true",
                     "Log: Processing SM_Init for the SMID", "Action: {\"say\":\"hi good\"} | ",
                     "Log: Read4entries from database"}));
    // A refused row is not known in this run, so no list withdraws it.
    sdk->SMIDListResponse("{}");
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(StartupLoadTest, TwoRowsForOneSmidLeaveTheSecondWinning) {
    PrepareEmptyTable();
    const std::string first = SimpleResponse("exp", "one");
    const std::string second = SimpleResponse("exp", "two");
    Insert("exp", first, 1, 0);
    Insert("exp", second, 7, 0);
    const Lines startup = Restart();
    EXPECT_EQ(startup.back(), "Log: Read2entries from database");
    EXPECT_EQ(Rows(), (std::vector<StoredRow>{{"exp", second, 1, 0}, {"exp", second, 7, 0}}));
    // The first row's definition runs; the second row's counters hold.
    sdk->SetContext("one");
    EXPECT_EQ(Rows()[0].expSessionCount, 8);
}

// Many rows of one SMID (a file that earlier versions or another writer filled) take the last
// row's text in one statement over all of them: each row is written once, however many there are.
TEST_F(StartupLoadTest, ManyRowsOfOneSmidAreBroughtToOneTextByOneStatement) {
    constexpr int kRows = 60;
    PrepareEmptyTable();
    for (int i = 0; i < kRows; ++i)
        Insert("exp", SimpleResponse("exp", "ctx-" + std::to_string(i)), i, 0);
    ExecuteSql(DatabaseFile(),
               "CREATE TABLE updated (n INTEGER); CREATE TRIGGER count_updates AFTER UPDATE ON datastore "
               "BEGIN INSERT INTO updated VALUES (1); END");
    const Lines startup = Restart();
    EXPECT_EQ(startup.back(), "Log: Read60entries from database");
    const std::string last = SimpleResponse("exp", "ctx-" + std::to_string(kRows - 1));
    const std::vector<StoredRow> rows = Rows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
    for (const StoredRow& row : rows)
        EXPECT_EQ(row.content, last);
    std::vector<std::string> counted;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &db), SQLITE_OK);
        sqlite3_exec(
            db, "SELECT count(*) FROM updated",
            [](void* out, int, char** values, char**) {
                static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
                return 0;
            },
            &counted, nullptr);
        sqlite3_close(db);
    }
    EXPECT_EQ(counted, std::vector<std::string>{std::to_string(kRows)});
}

// The replay calls the host only once every row has been read and the read is over: another
// connection to the file (a second instance of the host, a second SDK object) writes while the
// host is busy with a callback of the replay, instead of waiting for the whole replay and losing
// its change.
TEST_F(StartupLoadTest, AnotherConnectionWritesWhileTheReplayIsInTheHost) {
    PrepareEmptyTable();
    for (const char* smid : {"a", "b", "c"})
        Insert(smid, SimpleResponse(smid), 0, 0);
    // A second SDK object on the same file, with an experience of its own.
    auto otherHost = boost::make_shared<RecordingHost>();
    otherHost->databaseDirectory = host->databaseDirectory;
    otherHost->flags = kFeaturePersistence | kFeatureEnforceCountLimits;
    auto other = std::make_unique<ExperimentationSDK>(otherHost);
    ASSERT_EQ(other->HandleExpResponse(SimpleResponse("mine", "mine-ctx").c_str(), false), Success);
    otherHost->Take();

    sqlite3* direct = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &direct), SQLITE_OK);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(direct, &sqlite3_close);
    std::vector<int> directWrites;
    int objectWrites = 0;
    host->onCall = [&](const std::string& line) {
        if (line.rfind("Action: ", 0) != 0) return;
        // No wait at all: a lock held by the replay refuses this write at once.
        directWrites.push_back(sqlite3_exec(direct,
                                            "UPDATE datastore SET ExpInvalidated = 0 WHERE SMID = 'nothing'",
                                            nullptr, nullptr, nullptr));
        if (objectWrites++ == 0) other->SetContext("mine-ctx");
    };
    Restart();
    host->onCall = nullptr;
    // One for each of the four rows' "sm_init" action, "mine" among them.
    EXPECT_EQ(directWrites, std::vector<int>(4, SQLITE_OK));
    EXPECT_EQ(otherHost->Lines("Log: Database write failed"), Lines{});
    other.reset();
    const std::vector<StoredRow> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].smid, "mine");
    EXPECT_EQ(rows[3].expSessionCount, 1);
}

TEST_F(StartupLoadTest, CounterTextIsReadAsAtoiReadsIt) {
    PrepareEmptyTable();
    ExecuteSql(DatabaseFile(), "INSERT INTO datastore VALUES ('exp', '" + SimpleResponse("exp") +
                                   "', ' 12abc', '0x1'), ('big', '" + SimpleResponse("big", "b") +
                                   "', '99999999999', 'yes')");
    host->flags = kFeaturePersistence | kFeatureEnforceCountLimits;
    Restart();
    // "0x1" reads as 0 and "yes" as 0: neither is invalidated; the limits are absent (-1).
    EXPECT_TRUE(sdk->IsExpValidInSession("exp"));
    EXPECT_TRUE(sdk->IsExpValidInSession("big"));
    sdk->SetContext("ctx");
    sdk->SetContext("b");
    EXPECT_EQ(Rows()[0].expSessionCount, 13);
    EXPECT_EQ(Rows()[1].expSessionCount, 2147483647);
}

TEST_F(StartupLoadTest, AnUnreadableDatabaseLoadsNothingQuietly) {
    {
        std::FILE* file = std::fopen(dir.file("garbage").c_str(), "wb");
        std::fputs("this is not a database, just some text that is long enough to look like a header", file);
        std::fclose(file);
    }
    host->databaseDirectory = dir.file("garbage") + "/";  // a path under a file: cannot be opened
    Start(kFeaturePersistence);
    EXPECT_EQ(host->Lines("Log: "), Lines{});
    EXPECT_EQ(sdk->HandleExpResponse(SimpleResponse("exp").c_str(), false), Success);
    EXPECT_EQ(host->Lines("Action: ").size(), 1u);
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
