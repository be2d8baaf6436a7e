// A host that calls into the SDK from inside one of the SDK's own calls to it: the SDK is in the
// middle of an operation (a machine has just ended, a delivery is under way), so every such call
// is refused with one log line and changes nothing; DescribeExperience, which is read-only, is
// answered.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;

constexpr std::int32_t kFlags = kFeaturePersistence | kFeatureContentCaching | kFeatureEnforceCountLimits;

// Ends on "ctx", delivering two actions, once per session; its "sm_init" action names a file.
std::string Tour() {
    return Response("tour",
                    R"("SM_Type":0,"AGE":["ctx"],"PerSessionCount":1,"TotalSessionsCount":-1,)"
                    R"("AG":{"hi":{"content":{"file":"https://cdn/hi.png"}},"a":{"n":1},"b":{"n":2}},)"
                    R"("EventActionMap":{"sm_init":["hi"],"sm_end":["a","b"],"go":["a"]})");
}

class ReentryTest : public SdkFixture {
protected:
    // Every operation of the SDK, called from inside a host call; each result must be the refusal.
    void CallEveryOperation() {
        const std::string other = SimpleResponse("other");
        const std::vector<std::function<bool()>> refusals = {
            [&] { return sdk->SetContext("ctx") == Failure; },
            [&] { return sdk->HandleExpResponse(other.c_str(), false) == Failure; },
            [&] { return sdk->ReportInternalEvent("tour", "go", "") == Failure; },
            [&] { return sdk->ExpInvalidate("tour") == Failure; },
            [&] { return sdk->ExpInvalidateInSession("tour") == Failure; },
            [&] { return !sdk->IsExpValidInSession("tour"); },
            [&] { return sdk->SMIDListResponse("{}") == Failure; },
            [&] {
                return sdk->FileDownloadCompleteNotification(R"({"href":"u","localPath":"p"})") == Failure;
            },
            [&] { return sdk->SetInvalidateExperience(true) == Failure; },
            [&] { return sdk->SaveUserData() == Failure; },
        };
        for (const auto& refused : refusals)
            refusedAll_ = refused() && refusedAll_;
        described_ = sdk->DescribeExperience("tour");
    }

    bool refusedAll_ = true;
    std::string described_;
};

TEST_F(ReentryTest, ACallFromInsideAnyHostCallIsRefusedAndChangesNothing) {
    const struct {
        const char* name;
        bool tourTakenIn;    // the tour is taken in before the operation
        const char* prefix;  // the host call, by its transcript line, that calls back in
        std::function<void(ExperimentationSDK&)> operation;
    } kCases[] = {
        {"PerformAction of an \"sm_end\" action", true, "Action: {\"n\":1}",
         [](ExperimentationSDK& sdk) { sdk.SetContext("ctx"); }},
        {"PerformAction of a reported event", true, "Action: {\"n\":1}",
         [](ExperimentationSDK& sdk) { sdk.ReportInternalEvent("tour", "go", ""); }},
        {"Log of a new experience", false, "Log: New entry?true",
         [](ExperimentationSDK& sdk) { sdk.HandleExpResponse(Tour().c_str(), false); }},
        {"SendExtensionCommand of a download", false, "Command: DownloadFile",
         [](ExperimentationSDK& sdk) { sdk.HandleExpResponse(Tour().c_str(), false); }},
        {"GetFeatureFlags of a new experience", false, "GetFeatureFlags",
         [](ExperimentationSDK& sdk) { sdk.HandleExpResponse(Tour().c_str(), false); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The operation as it goes without calls back, then with them, each on a fresh database.
        struct Run {
            Lines transcript;
            std::string description;
            std::vector<StoredRow> rows;
        } runs[2];
        for (int withCallsBack = 0; withCallsBack < 2; ++withCallsBack) {
            UseFreshDirectory();
            host->recordQueries = true;
            Start(kFlags);
            if (c.tourTakenIn) {
                ASSERT_EQ(sdk->HandleExpResponse(Tour().c_str(), false), Success);
            }
            host->Take();
            refusedAll_ = true;
            bool calledBack = false;
            if (withCallsBack) {
                host->onCall = [&](const std::string& line) {
                    if (calledBack || line.rfind(c.prefix, 0) != 0) return;
                    calledBack = true;
                    CallEveryOperation();
                };
            }
            c.operation(*sdk);
            host->onCall = nullptr;
            for (std::string& line : host->Take()) {
                if (line.rfind("Log: Call refused, made from inside a host call: ", 0) == 0) {
                    EXPECT_TRUE(withCallsBack);
                    continue;
                }
                runs[withCallsBack].transcript.push_back(std::move(line));
            }
            runs[withCallsBack].description = sdk->DescribeExperience("");
            runs[withCallsBack].rows = Rows();
            if (withCallsBack) {
                ASSERT_TRUE(calledBack);
                EXPECT_TRUE(refusedAll_);
                EXPECT_EQ(described_.front(), '{')
                    << "DescribeExperience is answered from inside a host call";
            }
        }
        EXPECT_EQ(runs[1].transcript, runs[0].transcript);
        EXPECT_EQ(runs[1].description, runs[0].description);
        EXPECT_EQ(runs[1].rows, runs[0].rows);
    }
}

TEST_F(ReentryTest, EachRefusalNamesItsOperation) {
    Start(kFlags);
    ASSERT_EQ(sdk->HandleExpResponse(Tour().c_str(), false), Success);
    host->onCall = [&](const std::string& line) {
        if (line.rfind("Action: {\"n\":1}", 0) == 0) CallEveryOperation();
    };
    host->Take();
    sdk->ReportInternalEvent("tour", "go", "");
    host->onCall = nullptr;
    const Lines prefix = {"Log: Internal Event reported for SMID: tourIE: go",
                          "Log: Processing event for reported event", "Action: {\"n\":1} | "};
    const std::string refused = "Log: Call refused, made from inside a host call: ";
    Lines expected = prefix;
    for (const char* operation :
         {"SetContext", "HandleExpResponse", "ReportInternalEvent", "ExpInvalidate", "ExpInvalidateInSession",
          "IsExpValidInSession", "SMIDListResponse", "FileDownloadCompleteNotification",
          "SetInvalidateExperience", "SaveUserData"})
        expected.push_back(refused + operation);
    // The refusals come while the host is still inside PerformAction, whose line is recorded
    // before it calls back.
    EXPECT_EQ(host->Take(), expected);
}

// A host whose every log line calls back in: the refusal's own line would call back in again, and
// again; the calls made from inside it are refused without a line of their own.
TEST_F(ReentryTest, AHostWhoseLogCallsBackInIsRefusedWithoutEnd) {
    Start(kFlags);
    int callsBack = 0;
    host->onCall = [&](const std::string& line) {
        if (line.rfind("Log: ", 0) == 0 && ++callsBack < 1000) sdk->SetContext("elsewhere");
    };
    EXPECT_EQ(sdk->HandleExpResponse(Tour().c_str(), false), Success);
    host->onCall = nullptr;
    EXPECT_LT(callsBack, 100);
    EXPECT_EQ(host->Lines("Log: Call refused").size(), host->Lines("Log: ").size() / 2);
}

// The fault that made the guard: a host that set the context again from inside the "sm_end"
// delivery completed a once-per-session experience several times over.
TEST_F(ReentryTest, AContextSetFromInsideTheEndDeliveryCompletesNothingMore) {
    Start(kFlags);
    ASSERT_EQ(sdk->HandleExpResponse(Tour().c_str(), false), Success);
    host->Take();
    host->onCall = [&](const std::string& line) {
        if (line.rfind("Action: ", 0) == 0) sdk->SetContext("ctx");
    };
    EXPECT_EQ(sdk->SetContext("ctx"), Success);
    host->onCall = nullptr;
    EXPECT_EQ(host->Lines("Action: "), (Lines{"Action: {\"n\":1} | ", "Action: {\"n\":2} | "}));
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].expSessionCount, 1);
    EXPECT_FALSE(sdk->IsExpValidInSession("tour"));
    EXPECT_EQ(sdk->SetContext("ctx"), Success);
    EXPECT_EQ(host->Lines("Action: ").size(), 2u);
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
