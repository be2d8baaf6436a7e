// DescribeExperience: each field's values, and the promise that describing changes nothing.
#include <functional>

#include <gtest/gtest.h>

#include "serialize/json_reader.h"
#include "serialize/json_writer.h"
#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using ordwin::serialize::JsonValue;

// Describe and Field ask the SDK afresh on each call, so a value reflects the state at that
// moment. Field answers in JSON text, so an expected string carries its own quotes ("\"a\"") while
// null, true and numbers stand bare.
class DescribeTest : public SdkFixture {
protected:
    // The description of smid, parsed; fails the test when it is not an object.
    JsonValue Describe(const std::string& smid) {
        JsonValue value;
        // An EXPECT, since ASSERT_TRUE can only be used in a function returning void; after a
        // failure the caller goes on with whatever value holds.
        EXPECT_TRUE(ordwin::serialize::ReadJsonObject(sdk->DescribeExperience(smid).c_str(), value));
        return value;
    }
    // One member of a description, by a dotted path, written back as JSON text.
    std::string Field(const std::string& smid, const std::string& path) {
        JsonValue value = Describe(smid);
        const JsonValue* at = &value;
        std::string::size_type start = 0;
        // For "stateMachine.next" the first pass finds the dot at 12, looks up "stateMachine" and
        // moves start to 13; the second finds no dot, looks up "next" and leaves the loop.
        while (start <= path.size()) {
            const auto dot = path.find('.', start);
            const std::string key =
                path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            // at points into value, which lives until the text is written. Each step but the last
            // must land on an object, so a path must not go through a member that may be null: the
            // "no machine" case below asks for "stateMachine" itself.
            const JsonValue* next = ordwin::serialize::FindMember(at->GetObject(), key);
            // Not valid JSON, so a missing member can never pass for one that is present and null.
            if (next == nullptr) return "<absent>";
            at = next;
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        std::string text;
        ordwin::serialize::WriteJson(*at, text, false);
        return text;
    }
};

// The whole text is compared, so a new, renamed or reordered member fails here. The 3 in "AGE" is
// left out of the contexts, which makes "settings" number 1, and the absent "TotalSessionsCount"
// shows as -1.
TEST_F(DescribeTest, AFreshExperienceInFull) {
    Start(kFeaturePersistence | kFeatureEnforceCountLimits);
    sdk->HandleExpResponse(
        Response(
            "tour",
            R"("SM_Type":1,"AGE":["home",3,"settings"],"AG":{},"EventActionMap":{},"PerSessionCount":2,"Expiry":"2999-01-01T00:00:00")")
            .c_str(),
        false);
    // Moves the machine past its first context, so that next is 1 and awaiting "settings" while
    // both counters are still 0.
    sdk->SetContext("home");
    EXPECT_EQ(
        sdk->DescribeExperience("tour"),
        "{\"counters\":{\"ExpSessionCount\":0,\"InSessionCount\":0},"
        "\"expiry\":{\"Expiry\":\"2999-01-01T00:00:00\",\"passed\":false,\"wellFormed\":true},"
        "\"fromStore\":false,\"hasRecord\":true,"
        "\"invalidation\":{\"active\":false,\"forGood\":false,\"inSession\":false,\"limit\":null},"
        "\"known\":true,"
        "\"lastRefusal\":null,\"limits\":{\"PerSessionCount\":2,\"TotalSessionsCount\":-1,\"enforced\":true},"
        "\"smid\":\"tour\",\"stateMachine\":{\"SmType\":1,\"awaiting\":\"settings\",\"contexts\":[\"home\","
        "\"settings\"],\"lastContextTakenBy\":null,\"next\":1},\"verdict\":{\"failedRule\":null,\"valid\":"
        "true},"
        "\"withdrawn\":false}");
}

// Two experiences ending on the same context: the one whose SMID sorts first takes it whenever it
// awaits it, expired or invalidated as it may be, and the other never ends there.
TEST_F(DescribeTest, AnExperienceWhoseLastContextAnotherTakesSaysWhich) {
    // Limits are enforced here, so the responses set both counts to -1; no count limit can then
    // show up as the failed rule in place of the taken context.
    Start(kFeatureEnforceCountLimits);
    const std::string unlimited = R"(,"PerSessionCount":-1,"TotalSessionsCount":-1)";
    // With "checkout" as its only context, a-winter awaits it from the start. It expired in 2000,
    // which does not stop it from taking the context.
    sdk->HandleExpResponse(
        SimpleResponse("a-winter", "checkout", unlimited + R"(,"Expiry":"2000-01-01T00:00:00")").c_str(),
        false);
    sdk->HandleExpResponse(
        Response("spring-sale",
                 R"("SM_Type":1,"AGE":["cart","checkout"],"AG":{},"EventActionMap":{})" + unlimited)
            .c_str(),
        false);
    sdk->HandleExpResponse(
        Response("z-tip",
                 R"("SM_Type":1,"AGE":["basket","checkout"],"AG":{},"EventActionMap":{})" + unlimited)
            .c_str(),
        false);
    EXPECT_EQ(Field("a-winter", "stateMachine.lastContextTakenBy"), "null");
    EXPECT_EQ(Field("spring-sale", "stateMachine.lastContextTakenBy"), "\"a-winter\"");
    EXPECT_EQ(Field("z-tip", "stateMachine.lastContextTakenBy"), "\"a-winter\"");
    // a-winter awaits "checkout" now: spring-sale is valid, and would not end there.
    EXPECT_EQ(Field("spring-sale", "verdict"), "{\"failedRule\":\"lastContextTaken\",\"valid\":true}");
    // This takes spring-sale from 0 to 1, so it now awaits "checkout" as a-winter does. Had it
    // been given the context it would have ended; that it still stands at 1 shows it was passed
    // over.
    sdk->SetContext("cart");
    sdk->SetContext("checkout");
    EXPECT_EQ(Field("spring-sale", "stateMachine.next"), "1") << "checkout went to a-winter";
}

// The rule holds only while the taker awaits that context: a taker still short of it lets it pass.
TEST_F(DescribeTest, TheTakenContextRuleFollowsWhereTheTakerStands) {
    // "a" sorts before "b" and shares its last context but needs "x" first. lastContextTakenBy
    // names "a" from the beginning, because it depends on the contexts and the order; failedRule
    // also depends on where "a" stands.
    Start(0);
    sdk->HandleExpResponse(
        Response("a", R"("SM_Type":1,"AGE":["x","checkout"],"AG":{},"EventActionMap":{})").c_str(), false);
    sdk->HandleExpResponse(
        Response("b", R"("SM_Type":1,"AGE":["checkout"],"AG":{},"EventActionMap":{})").c_str(), false);
    EXPECT_EQ(Field("b", "stateMachine.lastContextTakenBy"), "\"a\"");
    EXPECT_EQ(Field("b", "verdict.failedRule"), "null");
    // Now "a" stands at 1 and awaits "checkout", so the next "checkout" would go to it and the
    // rule applies to "b".
    sdk->SetContext("x");
    EXPECT_EQ(Field("b", "verdict.failedRule"), "\"lastContextTaken\"");
    // Back at 0, "a" awaits "x" again, which lifts the rule from "b" until the next "x".
    sdk->SetContext("checkout");  // a ends and starts again; b never sees it
    EXPECT_EQ(Field("a", "stateMachine.next"), "0");
    EXPECT_EQ(Field("b", "verdict.failedRule"), "null");
}

// Each case takes in one response, runs its steps and compares only the fields it lists. The
// response must use the SMID "e", since that is the one described.
TEST_F(DescribeTest, EachFieldFollowsWhatHappened) {
    // The limit cases differ in their steps. Reaching or exceeding a limit leaves
    // invalidation.active false, or names the count as the failed rule; only after
    // IsExpValidInSession is the experience invalidated, and failedRule then says "invalidated"
    // instead of "TotalSessionsCount". Describing must not cause that change itself. A malformed
    // expiry counts as not passed, so the experience stays valid.
    struct Case {
        const char* name;
        std::int32_t flags;
        std::string response;
        std::function<void(ExperimentationSDK&)> steps;
        std::vector<std::pair<std::string, std::string>> expected;  // path -> JSON text
    } cases[] = {
        {"limit reached",
         kFeatureEnforceCountLimits,
         SimpleResponse("e", "ctx", R"(,"PerSessionCount":1)"),
         [](ExperimentationSDK& sdk) { sdk.SetContext("ctx"); },
         {{"counters.InSessionCount", "1"},
          {"counters.ExpSessionCount", "1"},
          {"verdict.failedRule", "\"PerSessionCount\""},
          {"verdict.valid", "false"},
          {"invalidation.active", "false"},
          {"invalidation.limit", "\"PerSessionCount\""}}},
        {"total limit",
         kFeatureEnforceCountLimits,
         SimpleResponse("e", "ctx", R"(,"TotalSessionsCount":0)"),
         [](ExperimentationSDK&) {},
         {{"verdict.failedRule", "\"TotalSessionsCount\""}, {"limits.TotalSessionsCount", "0"}}},
        {"invalidated by its limit",
         kFeatureEnforceCountLimits,
         SimpleResponse("e", "ctx", R"(,"TotalSessionsCount":0)"),
         [](ExperimentationSDK& sdk) { sdk.IsExpValidInSession("e"); },
         {{"verdict.failedRule", "\"invalidated\""},
          {"invalidation.active", "true"},
          {"invalidation.inSession", "false"},
          {"invalidation.limit", "\"TotalSessionsCount\""}}},
        {"limits not enforced",
         0,
         SimpleResponse("e", "ctx", R"(,"PerSessionCount":0)"),
         [](ExperimentationSDK&) {},
         {{"verdict.valid", "true"}, {"limits.enforced", "false"}}},
        {"expiry passed",
         0,
         SimpleResponse("e", "ctx", R"(,"Expiry":"2000-01-01T00:00:00")"),
         [](ExperimentationSDK&) {},
         {{"expiry.passed", "true"}, {"expiry.wellFormed", "true"}, {"verdict.failedRule", "\"expired\""}}},
        {"expiry past 2038",
         0,
         SimpleResponse("e", "ctx", R"(,"Expiry":"2040-01-01T00:00:00")"),
         [](ExperimentationSDK&) {},
         {{"expiry.passed", "false"}, {"expiry.wellFormed", "true"}, {"verdict.valid", "true"}}},
        {"expiry malformed",
         0,
         SimpleResponse("e", "ctx", R"(,"Expiry":"2000-1-1T00:00:00")"),
         [](ExperimentationSDK&) {},
         {{"expiry.passed", "false"}, {"expiry.wellFormed", "false"}, {"verdict.valid", "true"}}},
        {"invalidated in session",
         0,
         SimpleResponse("e"),
         [](ExperimentationSDK& sdk) { sdk.ExpInvalidateInSession("e"); },
         {{"invalidation.active", "true"},
          {"invalidation.inSession", "true"},
          {"invalidation.forGood", "false"},
          {"verdict.failedRule", "\"invalidated\""}}},
        {"halfway",
         0,
         Response("e", R"("SM_Type":0,"AGE":["a","b","c"],"AG":{},"EventActionMap":{})"),
         [](ExperimentationSDK& sdk) {
             // Two of three contexts are consumed, so next is 2, the index of "c", which is
             // awaited.
             sdk.SetContext("a");
             sdk.SetContext("b");
         },
         {{"stateMachine.next", "2"}, {"stateMachine.awaiting", "\"c\""}, {"stateMachine.SmType", "0"}}},
        {"no machine",
         0,
         Response("e", R"("SM_Type":0,"AG":{},"EventActionMap":{})"),
         [](ExperimentationSDK&) {},
         {{"stateMachine", "null"}}},
        {"withdrawn",
         kFeaturePersistence,
         SimpleResponse("e"),
         [](ExperimentationSDK& sdk) { sdk.SMIDListResponse("{}"); },
         {{"withdrawn", "true"}, {"known", "true"}}},
        {"listed again",
         kFeaturePersistence,
         SimpleResponse("e"),
         [](ExperimentationSDK& sdk) {
             // An empty list withdraws "e" but leaves it known; a later list that names it clears
             // the mark.
             sdk.SMIDListResponse("{}");
             sdk.SMIDListResponse(R"({"e":1})");
         },
         {{"withdrawn", "false"}}},
        {"refused update",
         0,
         SimpleResponse("e"),
         [](ExperimentationSDK& sdk) {
             // The "AG" array makes the SDK refuse this update, yet "e" stays known from the
             // response accepted before. The reason itself contains quotes, hence the doubled
             // escapes in the expected JSON text.
             sdk.HandleExpResponse(R"({"SM_ID":"e","SM_Version":1,"SM_Type":0,"AG":[]})", false);
         },
         {{"lastRefusal", "\"\\\"AG\\\" is an array, not an object\""}, {"known", "true"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the SMID "e" and some persist it, so each needs its own directory or it
        // could start from an earlier case's record.
        UseFreshDirectory();
        Start(c.flags);
        // A failure here ends the whole test, so the cases after it do not run.
        ASSERT_EQ(sdk->HandleExpResponse(c.response.c_str(), false), Success);
        c.steps(*sdk);
        for (const auto& field : c.expected) {
            SCOPED_TRACE(field.first);
            // Every field is read through a new description, so a description that altered the
            // state could also spoil the fields listed after it.
            EXPECT_EQ(Field("e", field.first), field.second);
        }
    }
}

// The reason for a refusal is kept even for an SMID with no record. Compare "refused update"
// above, where an earlier accepted response keeps the experience known.
TEST_F(DescribeTest, ARefusedFirstResponseLeavesItUnknownWithTheReason) {
    Start(0);
    sdk->HandleExpResponse(R"({"SM_ID":"e","SM_Version":3})", false);
    EXPECT_EQ(Field("e", "known"), "false");
    EXPECT_EQ(Field("e", "hasRecord"), "false");
    EXPECT_EQ(Field("e", "lastRefusal"), "\"SM Version 3 not compatible\"");
}

// ExpInvalidate also invalidates for the current session, and that part ends with the session.
// After the restart inSession is false, and active is true through the stored forGood alone.
TEST_F(DescribeTest, AnInvalidationForGoodIsSeenAfterARestart) {
    Start(kFeaturePersistence);
    sdk->HandleExpResponse(SimpleResponse("e").c_str(), false);
    sdk->ExpInvalidate("e");
    Restart();
    EXPECT_EQ(Field("e", "fromStore"), "true");
    EXPECT_EQ(Field("e", "invalidation.forGood"), "true");
    EXPECT_EQ(Field("e", "invalidation.inSession"), "false");
    EXPECT_EQ(Field("e", "invalidation.active"), "true");
}

TEST_F(DescribeTest, TheEmptySmidDescribesEveryKnownExperienceInOrder) {
    Start(0);
    // Taken in as "b" then "a", so the order of the result must come from the SMIDs and not from
    // arrival.
    sdk->HandleExpResponse(SimpleResponse("b").c_str(), false);
    sdk->HandleExpResponse(SimpleResponse("a").c_str(), false);
    // An invalidation alone does not make an SMID known: the array must still hold two entries.
    sdk->ExpInvalidateInSession("not-known");
    JsonValue all;
    // The empty SMID gives an array, which Describe cannot take because it expects an object.
    std::istringstream stream(sdk->DescribeExperience(""));
    ordwin::serialize::ReadError error;
    ASSERT_TRUE(ordwin::serialize::ReadJson(all, stream, error, 500, 0));
    ASSERT_EQ(all.GetArray().size(), 2u);
    EXPECT_EQ(all.GetArray()[0].GetObject().at("smid").GetString(), "a");
    EXPECT_EQ(all.GetArray()[1].GetObject().at("smid").GetString(), "b");
}

// Without a host the two forms still differ: an empty object for one SMID, an empty array for all
// of them.
TEST_F(DescribeTest, WithoutAHostTheDescriptionIsEmpty) {
    ExperimentationSDK inert{boost::shared_ptr<AppInterface>()};
    EXPECT_EQ(inert.DescribeExperience("x"), "{}");
    EXPECT_EQ(inert.DescribeExperience(""), "[]");
}

// The same session run twice, once with descriptions of everything between every two operations:
// the host sees the same calls byte for byte and the database ends the same.
TEST_F(DescribeTest, DescribingChangesNothingAnyOperationObserves) {
    // Runs the whole scenario from an empty directory and returns what the host saw together with
    // the rows left in the database. The two runs may differ only in whether peek describes
    // anything.
    auto session = [&](bool describe) {
        UseFreshDirectory();
        // Drops lines left from before, which would otherwise appear in only one of the
        // transcripts.
        host->Take();
        std::vector<std::string> transcript;
        auto collect = [&](std::vector<std::string> lines) {
            transcript.insert(transcript.end(), lines.begin(), lines.end());
        };
        // With queries recorded, a description that merely asked the host something would show up
        // as a difference too.
        host->recordQueries = true;
        const std::int32_t flags = kFeaturePersistence | kFeatureEnforceCountLimits | kFeatureContentCaching;
        auto peek = [&] {
            if (!describe) return;
            // Covers the array form, two known experiences, one never taken in and one whose
            // response was refused.
            for (const char* smid : {"", "tip", "tour", "never-seen", "bad"})
                sdk->DescribeExperience(smid);
        };
        // The steps give descriptions varied state to disturb: a completion, a second one past the
        // limit of 1, a refusal, an invalidation for good, a withdrawal and a restart. They run in
        // order, and Start must come first because the others use sdk.
        std::vector<std::function<void()>> steps = {
            [&] { Start(flags); },
            [&] {
                sdk->HandleExpResponse(
                    SimpleResponse("tip", "home", R"(,"PerSessionCount":1,"TotalSessionsCount":1)").c_str(),
                    false);
            },
            [&] { sdk->HandleExpResponse(SimpleResponse("tour", "settings").c_str(), false); },
            [&] { sdk->HandleExpResponse(R"({"SM_ID":"bad","SM_Version":1})", false); },
            [&] { sdk->IsExpValidInSession("never-seen"); },
            [&] { sdk->SetContext("home"); },
            [&] { sdk->SetContext("home"); },
            [&] { sdk->ExpInvalidate("tour"); },
            [&] { sdk->SMIDListResponse(R"({"tip":1})"); },
            [&] { collect(Restart()); },
            [&] { sdk->SetContext("home"); },
            [&] { sdk->SetContext("settings"); },
            [&] { sdk->ReportInternalEvent("tip", "sm_end", "x"); },
            [&] { sdk->SaveUserData(); },
        };
        for (auto& step : steps) {
            step();
            // Taken both before and after peek, so lines caused by a description land in the
            // transcript. In the plain run the second Take adds nothing.
            collect(host->Take());
            peek();
            collect(host->Take());
        }
        // Closing comes before Rows is read, because a session may still store something as it
        // closes, and the lines it logs then belong to the transcript.
        sdk.reset();
        collect(host->Take());
        return std::make_pair(transcript, Rows());
    };
    const auto plain = session(false);
    const auto described = session(true);
    EXPECT_EQ(plain.first, described.first);
    EXPECT_EQ(plain.second, described.second);
    // Guards against two transcripts that are equal only because little or nothing was recorded.
    EXPECT_GT(plain.first.size(), 20u);
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
