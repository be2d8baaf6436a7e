// The start-up load: stored rows restored through the intake path, their counters first.
#include <gtest/gtest.h>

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
