// Reported events and context changes: which actions reach the host, what counts as a completion,
// and how the limits and the login switch hold them back.
#include <gtest/gtest.h>

#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;

class EventProcessingTest : public SdkFixture {
protected:
    // Discards the lines of the intake, so the next Take holds only the operation under test. The
    // ASSERT leaves only this helper: after a failure the calling test still goes on.
    void TakeIn(const std::string& response) {
        ASSERT_EQ(sdk->HandleExpResponse(response.c_str(), false), Success);
        host->Take();
    }
};

// Actions arrive in the order the event lists them, each written as JSON, so the string "two"
// keeps its quotes, followed by the reported text.
TEST_F(EventProcessingTest, AReportedEventDeliversItsActionsWithTheText) {
    Start(kFeatureEnforceCountLimits);
    TakeIn(
        Response("exp", R"("SM_Type":0,"AG":{"a":{"n":1},"b":"two"},"EventActionMap":{"click":["a","b"]})"));
    EXPECT_EQ(sdk->ReportInternalEvent("exp", "click", "ctx text"), Success);
    EXPECT_EQ(host->Take(), (Lines{"Log: Internal Event reported for SMID: expIE: click",
                                   "Log: Processing event for reported event", "Action: {\"n\":1} | ctx text",
                                   "Action: \"two\" | ctx text"}));
    // No validity check: an invalidated experience still delivers.
    sdk->ExpInvalidateInSession("exp");
    host->Take();
    sdk->ReportInternalEvent("exp", "click", "");
    EXPECT_EQ(host->Lines("Action: ").size(), 2u);
}

TEST_F(EventProcessingTest, AnEventWithoutActionsLogsOnlyItsFirstLine) {
    Start(0);
    TakeIn(SimpleResponse("exp"));
    // An SMID without that event, an unknown one and an empty one are all treated alike: success
    // and a single line.
    for (const auto& smid : {"exp", "unknown", ""}) {
        SCOPED_TRACE(smid);
        EXPECT_EQ(sdk->ReportInternalEvent(smid, "nothing", "t"), Success);
        EXPECT_EQ(host->Take(),
                  Lines{"Log: Internal Event reported for SMID: " + std::string(smid) + "IE: nothing"});
    }
}

// The bad lists do not stop the response from being accepted; they are found when the event
// occurs. The list is checked before anything is delivered, so the valid "a" at index 0 is held
// back by the number at index 1.
TEST_F(EventProcessingTest, AMalformedActionListDeliversNothingAndFails) {
    Start(kFeaturePersistence);
    TakeIn(Response(
        "exp",
        R"("SM_Type":0,"AGE":["ctx"],"AG":{"a":1},"EventActionMap":{"click":["a",2],"sm_end":{"a":1}})"));
    EXPECT_EQ(sdk->ReportInternalEvent("exp", "click", ""), Failure);
    EXPECT_EQ(host->Take(),
              (Lines{"Log: Internal Event reported for SMID: expIE: click",
                     "Log: No actions delivered for SMID exp: \"EventActionMap\".\"click\"[1] is a "
                     "number, not a string"}));
    EXPECT_EQ(sdk->SetContext("ctx"), Failure);
    EXPECT_EQ(host->Take(),
              (Lines{"Log: Event triggered for SMID:exp",
                     "Log: No actions delivered for SMID exp: \"EventActionMap\".\"sm_end\" is an "
                     "object, not an array of action names"}));
    // The machine ended, but the failed "sm_end" does not count as a completion.
    EXPECT_EQ(Rows()[0].expSessionCount, 0);
}

TEST_F(EventProcessingTest, AnEndingMachineDeliversSmEndAndCountsOnce) {
    Start(kFeaturePersistence);
    TakeIn(SimpleResponse("exp"));
    // A context the machine does not await succeeds without a line.
    EXPECT_EQ(sdk->SetContext("other"), Success);
    EXPECT_EQ(host->Take(), Lines{});
    EXPECT_EQ(sdk->SetContext("ctx"), Success);
    EXPECT_EQ(host->Take(), (Lines{"Log: Event triggered for SMID:exp", "Log: Processing SM_End",
                                   "Action: {\"say\":\"bye exp\"} | "}));
    EXPECT_EQ(Rows()[0].expSessionCount, 1);
    // The machine has started over, so "ctx" completes it a second time in the same session.
    sdk->SetContext("ctx");
    EXPECT_EQ(Rows()[0].expSessionCount, 1);  // one session, however many completions
}

// Two completions reach the limit of 2 and still deliver. At the third the machine ends, but the
// validity check stops its actions; the stored count is 1 because all of it happened in one
// session.
TEST_F(EventProcessingTest, PerSessionLimitHoldsBackTheThirdCompletion) {
    Start(kFeaturePersistence | kFeatureEnforceCountLimits);
    TakeIn(SimpleResponse("exp", "ctx", R"(,"PerSessionCount":2)"));
    sdk->SetContext("ctx");
    sdk->SetContext("ctx");
    EXPECT_EQ(host->Lines("Action: ").size(), 2u);
    // Clears the first two completions, so that the next Take shows the third alone.
    host->Take();
    sdk->SetContext("ctx");
    EXPECT_EQ(host->Take(),
              (Lines{"Log: Event triggered for SMID:exp", "Log: Experience is not valid for this session"}));
    EXPECT_EQ(Rows()[0].expSessionCount, 1);
    EXPECT_FALSE(sdk->IsExpValidInSession("exp"));
}

TEST_F(EventProcessingTest, TheFirstCompletionOfASessionStoresTheNextCount) {
    Start(kFeaturePersistence);
    TakeIn(SimpleResponse("exp"));
    // Changed in the file before the restart, so the new session loads 4 and its first completion
    // stores 5.
    ExecuteSql(DatabaseFile(), "UPDATE datastore SET ExpSessionCount = 4");
    Restart();
    sdk->SetContext("ctx");
    EXPECT_EQ(Rows()[0].expSessionCount, 5);
    // Changed behind the running session's back: if the second completion wrote the count again,
    // the 0 would be overwritten.
    ExecuteSql(DatabaseFile(), "UPDATE datastore SET ExpSessionCount = 0");
    sdk->SetContext("ctx");
    EXPECT_EQ(Rows()[0].expSessionCount, 0);  // written once, on the first completion only
}

// Only an "sm_end" entry makes an ending count. Three endings against a limit of 1 therefore log
// the same single line each time, with no refusal.
TEST_F(EventProcessingTest, AnExperienceWithoutSmEndNeverCountsAndNeverHitsItsLimit) {
    Start(kFeaturePersistence | kFeatureEnforceCountLimits);
    TakeIn(Response("exp", R"("SM_Type":0,"AGE":["ctx"],"AG":{},"EventActionMap":{},"PerSessionCount":1)"));
    for (int i = 0; i < 3; ++i) {
        sdk->SetContext("ctx");
        EXPECT_EQ(host->Take(), Lines{"Log: Event triggered for SMID:exp"});
    }
    EXPECT_EQ(Rows()[0].expSessionCount, 0);
}

// Invalidation does not stop the machine from ending, only what follows: no actions and no count.
// Reported events, by contrast, deliver without this check.
TEST_F(EventProcessingTest, AnInvalidatedExperienceEndsWithoutActions) {
    Start(kFeaturePersistence);
    TakeIn(SimpleResponse("exp"));
    sdk->ExpInvalidateInSession("exp");
    host->Take();
    sdk->SetContext("ctx");
    EXPECT_EQ(host->Take(),
              (Lines{"Log: Event triggered for SMID:exp", "Log: Experience is not valid for this session"}));
    EXPECT_EQ(Rows()[0].expSessionCount, 0);
}

TEST_F(EventProcessingTest, TheLoginSwitchFreezesTheMachines) {
    Start(0);
    TakeIn(Response("exp", R"("SM_Type":0,"AGE":["a","b"],"AG":{"x":1},"EventActionMap":{"sm_end":["x"]})"));
    // Leaves the machine awaiting "b". Were it reset by the switch, it would await "a" and the
    // last "b" below would deliver nothing.
    sdk->SetContext("a");
    EXPECT_EQ(sdk->SetInvalidateExperience(true), Success);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sdk->SetContext("b"), Success);
        EXPECT_EQ(
            host->Take(),
            Lines{"Log: Not processing any event since the user has logged in/out during the sesssion"});
    }
    sdk->SetInvalidateExperience(false);
    sdk->SetContext("b");  // continues from where it stood: after "a"
    EXPECT_EQ(host->Lines("Action: "), Lines{"Action: 1 | "});
}

TEST_F(EventProcessingTest, OnlyTheFirstMachineInSmidOrderEnds) {
    Start(0);
    // Taken in before "a", so that arrival order and SMID order disagree and the result shows
    // which one decides.
    TakeIn(SimpleResponse("b", "x"));
    TakeIn(SimpleResponse("a", "x"));
    sdk->SetContext("x");
    EXPECT_EQ(host->Lines("Log: Event triggered"), Lines{"Log: Event triggered for SMID:a"});
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
