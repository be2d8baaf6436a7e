// A database write that fails is no Failure of the operation, but the host is told: one line after
// the operation's own, with the SMID and what the engine said, so that a host can see that the
// profile is not being saved. A lock another instance holds for longer than the wait is such a
// failure too.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "fault_vfs.h"
#include "store_checks.h"
#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;

constexpr std::int32_t kFlags = kFeaturePersistence | kFeatureEnforceCountLimits;

class WriteFailureReportTest : public SdkFixture {
protected:
    // A session with one stored experience, "old", ready to complete on "old-ctx".
    void StartWithOneStored() {
        Start(kFlags);
        ASSERT_EQ(sdk->HandleExpResponse(SimpleResponse("old", "old-ctx", kUnlimited).c_str(), false),
                  Success);
        host->Take();
    }

    // The SDK's connection goes through the VFS: it is closed while the VFS is still there.
    void TearDown() override { sdk.reset(); }

    static constexpr char kUnlimited[] = R"(,"PerSessionCount":-1,"TotalSessionsCount":-1)";
    FaultVfs vfs_;
};

struct Write {
    const char* name;
    std::function<Error(ExperimentationSDK&)> call;
    Lines expected;  // the operation's lines; the failure line comes last
};

const std::vector<Write>& Writes() {
    static const std::vector<Write> writes = {
        {"a new experience",
         [](ExperimentationSDK& sdk) { return sdk.HandleExpResponse(SimpleResponse("new").c_str(), false); },
         {"Log: Data read for SMIDnew", "Log: Data read from DB?false", "Log: New entry?true",
          "Log: Fresh config data added", "Log: New entry added to the database for the SMID",
          "Log: Database write failed for SMID new: ", "Log: Processing SM_Init for the SMID",
          "Action: {\"say\":\"hi new\"} | "}},
        {"a known experience's new text",
         [](ExperimentationSDK& sdk) {
             return sdk.HandleExpResponse(SimpleResponse("old", "old-ctx", ",\"rev\":2").c_str(), false);
         },
         {"Log: Data read for SMIDold", "Log: Data read from DB?false", "Log: New entry?false",
          "Log: Database updated with new content", "Log: Database write failed for SMID old: "}},
        {"a completion",
         [](ExperimentationSDK& sdk) { return sdk.SetContext("old-ctx"); },
         {"Log: Event triggered for SMID:old", "Log: Processing SM_End", "Action: {\"say\":\"bye old\"} | ",
          "Log: Database write failed for SMID old: "}},
        {"an invalidation for good",
         [](ExperimentationSDK& sdk) { return sdk.ExpInvalidate("old"); },
         {"Log: Invalidating SMIDoldforever", "Log: Invalidating SMIDoldin the current session",
          "Log: Database write failed for SMID old: "}},
        {"a withdrawal",
         [](ExperimentationSDK& sdk) { return sdk.SMIDListResponse("{}"); },
         {"Log: Deleting URL content called for SMID: old", "Log: Database write failed: "}},
    };
    return writes;
}

// The transcript with each failure line cut after its fixed part (and its SMID), and the reasons
// those lines gave.
Lines FixedParts(const Lines& transcript, std::vector<std::string>& reasons) {
    const std::string forSmid = "Log: Database write failed for SMID ";
    const std::string withoutSmid = "Log: Database write failed: ";
    Lines fixed;
    for (const std::string& line : transcript) {
        std::string::size_type cut = std::string::npos;
        if (line.rfind(forSmid, 0) == 0) {
            cut = line.find(": ", forSmid.size()) + 2;
        } else if (line.rfind(withoutSmid, 0) == 0) {
            cut = withoutSmid.size();
        }
        if (cut == std::string::npos) {
            fixed.push_back(line);
            continue;
        }
        fixed.push_back(line.substr(0, cut));
        reasons.push_back(line.substr(cut));
    }
    return fixed;
}

TEST_F(WriteFailureReportTest, AWriteToAMediumThatCannotBeWrittenIsReported) {
    for (const Write& write : Writes()) {
        SCOPED_TRACE(write.name);
        UseFreshDirectory();
        StartWithOneStored();
        vfs_.SetReadOnlyMedium(true);
        EXPECT_EQ(write.call(*sdk), Success);
        vfs_.SetReadOnlyMedium(false);
        std::vector<std::string> reasons;
        EXPECT_EQ(FixedParts(host->Take(), reasons), write.expected);
        // What the engine says of such a medium ("unable to open database file": it cannot make its
        // journal there).
        ASSERT_EQ(reasons.size(), 1u);
        EXPECT_FALSE(reasons[0].empty());
    }
}

// Another instance of the host holds the write lock for longer than the second the library waits:
// the write is dropped, and said to be.
TEST_F(WriteFailureReportTest, ALockHeldPastTheWaitIsReportedWithTheSmid) {
    StartWithOneStored();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &other), SQLITE_OK);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> holder(other, &sqlite3_close);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sdk->SetContext("old-ctx"), Success);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    EXPECT_EQ(host->Lines("Log: Database write failed"),
              Lines{"Log: Database write failed for SMID old: database is locked"});
    // The completion, counted in memory, is stored as the session closes, the lock gone by then.
    sdk.reset();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].expSessionCount, 1);
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
