// Two instances of the host on one profile: two processes run sessions on the same database file at
// the same time, each completing its own experience once per session. Every completion must be
// stored: a write that meets the other's lock waits for it instead of being dropped.
#include <gtest/gtest.h>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "store_checks.h"
#include "support/sdk_fixture.h"
#endif

namespace experimentation {
namespace testing {
namespace {

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

constexpr int kSessions = 40;

std::string Definition(const std::string& smid) {
    return SimpleResponse(smid, smid + "-ctx", ",\"PerSessionCount\":-1,\"TotalSessionsCount\":-1");
}

// One instance of the host: kSessions sessions, each taking its experience in, completing it
// once and closing. Exits with the number of writes it was told had failed.
[[noreturn]] void RunInstance(const std::string& folder, const std::string& smid) {
    int failedWrites = 0;
    auto host = boost::make_shared<RecordingHost>();
    host->databaseDirectory = folder;
    host->flags = kFeaturePersistence | kFeatureEnforceCountLimits;
    for (int session = 0; session < kSessions; ++session) {
        {
            ExperimentationSDK sdk(host);
            sdk.HandleExpResponse(Definition(smid).c_str(), false);
            sdk.SetContext(smid + "-ctx");
            sdk.SaveUserData();
        }
        for (const std::string& line : host->Lines("Log: Database write failed")) {
            std::fprintf(stderr, "%s: %s\n", smid.c_str(), line.c_str());
            ++failedWrites;
        }
        host->Take();
    }
    std::_Exit(failedWrites > 100 ? 100 : failedWrites);
}

TEST(SharedProfileTest, TwoInstancesOnOneDatabaseLoseNoCompletion) {
    // In memory: the lock's wait is what is tested; a commit's fsync on a disk that the rest of the
    // machine keeps busy can outlast it. (Without the wait, about a third of the writes fail there.)
    TempDir dir(MemoryBackedTempBase());
    std::vector<pid_t> children;
    for (const char* smid : {"first", "second"}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) RunInstance(dir.prefix(), smid);
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "writes that failed in one instance";
    }
    const std::string file = FindDatabaseFile(dir);
    EXPECT_EQ(IntegrityCheck(file), "ok");
    const auto rows = RowsBySmid(file);
    ASSERT_EQ(rows.size(), 2u);
    for (const char* smid : {"first", "second"}) {
        SCOPED_TRACE(smid);
        ASSERT_EQ(rows.at(smid).size(), 1u);
        EXPECT_EQ(rows.at(smid)[0].expSessionCount, kSessions);
    }
}

#else

TEST(SharedProfileTest, TwoInstancesOnOneDatabaseLoseNoCompletion) {
    GTEST_SKIP() << "needs fork";
}

#endif

}  // namespace
}  // namespace testing
}  // namespace experimentation
