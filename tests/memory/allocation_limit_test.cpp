// The library out of memory: every allocation of an intake, a delivery and a start-up is failed in
// turn. No std::bad_alloc of the library's may leave a public operation (it returns its refusal),
// memory and the database must agree afterwards, and nothing stored may be lost: once memory is
// back, handing the same input in again, or starting again, gives what it gives on a machine with
// plenty.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "failing_allocator.h"
#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;

constexpr std::int32_t kFlags = kFeaturePersistence | kFeatureContentCaching | kFeatureEnforceCountLimits;

// The host's own code never runs out of memory here: only the library's allocations are failed.
class ExemptHost : public RecordingHost {
public:
    int SendExtensionCommand(const char* extensionId, const char* command, const char* payload) override {
        AllocationsExempt exempt;
        return RecordingHost::SendExtensionCommand(extensionId, command, payload);
    }
    std::string GetDatabaseDirectory() override {
        AllocationsExempt exempt;
        return RecordingHost::GetDatabaseDirectory();
    }
    void PerformAction(const std::string& action, const std::string& text) override {
        AllocationsExempt exempt;
        RecordingHost::PerformAction(action, text);
    }
    void Log(const std::string& line) override {
        AllocationsExempt exempt;
        RecordingHost::Log(line);
    }
    std::string GetAccessToken() override {
        AllocationsExempt exempt;
        return RecordingHost::GetAccessToken();
    }
    std::int32_t GetFeatureFlags() override {
        AllocationsExempt exempt;
        return RecordingHost::GetFeatureFlags();
    }
};

std::string Tour(const std::string& smid) {
    return Response(smid, R"("SM_Type":0,"AGE":["a","b"],"PerSessionCount":-1,"TotalSessionsCount":-1,)"
                          R"("AG":{"hi":{"content":{"url":"u","manifest":"https://cdn/m.json","file":)"
                          R"("https://cdn/hi.png"},"text":"welcome"},"x":{"n":[1,2,3]},"y":{"s":"bye"}},)"
                          R"("EventActionMap":{"sm_init":["hi","x"],"sm_end":["x","y","hi"]})");
}

class AllocationLimitTest : public ::testing::Test {
protected:
    AllocationLimitTest() : dir(std::make_unique<TempDir>()), host(boost::make_shared<ExemptHost>()) {
        host->databaseDirectory = dir->prefix();
        host->flags = kFlags;
    }

    // Points the host at a new, empty folder.
    void UseFreshFolder() {
        sdk.reset();
        dir = std::make_unique<TempDir>();
        host->databaseDirectory = dir->prefix();
    }

    void Start() {
        sdk.reset();
        sdk = std::make_unique<ExperimentationSDK>(host);
        host->Take();
    }

    std::string Database() const { return FindDatabaseFile(*dir); }
    // Whether memory and the database agree on smid: known exactly when stored, once.
    void ExpectAgreement(const std::string& smid) {
        const std::string description = sdk->DescribeExperience(smid);
        const bool known = description.find("\"known\":true") != std::string::npos;
        int rows = 0;
        for (const StoredRow& row : ReadRows(Database()))
            rows += row.smid == smid ? 1 : 0;
        EXPECT_EQ(rows, known ? 1 : 0) << description;
    }

    // Runs call with the n-th allocation failing, for n = 1, 2, ... until one runs out of
    // allocations to fail; before each, prepare sets the scene with memory to spare. Each call
    // must return, never throw.
    template <typename Prepare, typename Call, typename Check>
    int Sweep(Prepare prepare, Call call, Check check) {
        int n = 1;
        for (;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
            prepare();
            FailAllocation(n);
            try {
                call();
            } catch (const std::bad_alloc&) {
                ADD_FAILURE() << "std::bad_alloc left the operation";
            }
            const bool fired = StopFailing();
            check();
            if (!fired) break;
        }
        std::cout << "[  figures ] " << ::testing::UnitTest::GetInstance()->current_test_info()->name()
                  << ": " << n - 1 << " allocations failed in turn\n";
        return n - 1;
    }

    std::unique_ptr<TempDir> dir;
    boost::shared_ptr<ExemptHost> host;
    std::unique_ptr<ExperimentationSDK> sdk;
};

TEST_F(AllocationLimitTest, AnIntakeOutOfMemoryIsRefusedOrWholeAndTheResponseTakesAgain) {
    const std::string tour = Tour("tour");
    Error result = Success;
    const int swept = Sweep(
        [&] {
            UseFreshFolder();
            Start();
        },
        [&] { result = sdk->HandleExpResponse(tour.c_str(), false); },
        [&] {
            ExpectAgreement("tour");
            if (result == Failure &&
                sdk->DescribeExperience("tour").find("\"known\":false") != std::string::npos) {
                EXPECT_EQ(host->Lines("Action: "), Lines{}) << "a refused response delivered something";
            }
            // Memory is back: the same response is taken in, or was already.
            host->Take();
            EXPECT_EQ(sdk->HandleExpResponse(tour.c_str(), false), Success)
                << ::testing::PrintToString(host->Take());
            ExpectAgreement("tour");
        });
    EXPECT_GT(swept, 20);
}

TEST_F(AllocationLimitTest, ADeliveryOutOfMemoryKeepsTheCountAndTheStoreInStep) {
    Start();
    ASSERT_EQ(sdk->HandleExpResponse(Tour("tour").c_str(), false), Success);
    std::string counted;
    const int swept = Sweep(
        [&] {
            Start();
            sdk->SetContext("a");
        },
        [&] { sdk->SetContext("b"); },
        [&] {
            // The session's count in memory and the stored one are the same number.
            const std::string description = sdk->DescribeExperience("tour");
            const auto at = description.find("\"ExpSessionCount\":");
            ASSERT_NE(at, std::string::npos) << description;
            const long long inMemory = std::atoll(description.c_str() + at + 18);
            const auto rows = ReadRows(Database());
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].expSessionCount, inMemory);
        });
    EXPECT_GT(swept, 5);
}

TEST_F(AllocationLimitTest, AStartUpOutOfMemorySkipsWhatItCannotTakeAndLosesNothingStored) {
    Start();
    for (const char* smid : {"one", "two", "three"})
        ASSERT_EQ(sdk->HandleExpResponse(Tour(smid).c_str(), false), Success);
    sdk->SetContext("a");
    sdk->SetContext("b");
    sdk.reset();
    const auto stored = ReadRows(Database());
    ASSERT_EQ(stored.size(), 3u);
    bool constructed = false;
    const int swept = Sweep(
        [&] {
            sdk.reset();
            host->Take();
        },
        [&] {
            constructed = false;
            // Only the constructor's own first allocations may fail it: no
            // object can be made without them. Every stored row is skipped
            // rather than thrown for.
            try {
                sdk = std::make_unique<ExperimentationSDK>(host);
                constructed = true;
            } catch (const std::bad_alloc&) {
                EXPECT_EQ(host->Lines("Log: Data read for SMID").size(), 0u)
                    << "the start-up threw after it had begun the replay";
            }
            host->Take();
        },
        [&] {
            sdk.reset();
            EXPECT_EQ(ReadRows(Database()), stored);
        });
    EXPECT_GT(swept, 20);
    sdk = std::make_unique<ExperimentationSDK>(host);
    EXPECT_EQ(host->Lines("Log: Read3entries from database").size(), 1u);
    (void)constructed;
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
