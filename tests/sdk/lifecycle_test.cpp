// SaveUserData, destruction, download completions, and one host driven through several sessions
// on one database file.
#include <gtest/gtest.h>

#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;

class LifecycleTest : public SdkFixture {};

TEST_F(LifecycleTest, SaveUserDataClosesTheStoreOnce) {
    Start(kFeaturePersistence);
    EXPECT_EQ(sdk->SaveUserData(), Success);
    EXPECT_EQ(sdk->SaveUserData(), Success);
    // Taken in, in memory only.
    host->Take();
    EXPECT_EQ(sdk->HandleExpResponse(SimpleResponse("exp").c_str(), false), Success);
    EXPECT_EQ(host->Lines("Log: New entry added"), Lines{});
    EXPECT_EQ(host->Lines("Action: ").size(), 1u);
    EXPECT_EQ(Rows(), std::vector<StoredRow>{});
}

TEST_F(LifecycleTest, DestructionMakesNoHostCall) {
    host->recordQueries = true;
    Start(kFeaturePersistence | kFeatureContentCaching);
    sdk->HandleExpResponse(SimpleResponse("exp").c_str(), false);
    host->Take();
    sdk.reset();
    EXPECT_EQ(host->Take(), Lines{});
    EXPECT_EQ(host.use_count(), 1);  // both of the SDK's references are gone
}

TEST_F(LifecycleTest, ADownloadCompletionChangesLaterDeliveries) {
    Start(kFeatureContentCaching);
    sdk->HandleExpResponse(
        Response(
            "exp",
            R"("SM_Type":0,"AG":{"show":{"content":{"file":"https://cdn/x.png"},"t":1}},"EventActionMap":{"go":["show"]})")
            .c_str(),
        false);
    host->Take();
    sdk->ReportInternalEvent("exp", "go", "");
    EXPECT_EQ(sdk->FileDownloadCompleteNotification(
                  R"({"href":"https://cdn/x.png","localPath":"C:\\cache\\x.png"})"),
              Success);
    sdk->ReportInternalEvent("exp", "go", "");
    EXPECT_EQ(sdk->FileDownloadCompleteNotification(R"({"href":"https://cdn/x.png","localPath":"/later"})"),
              Success);
    sdk->ReportInternalEvent("exp", "go", "");
    EXPECT_EQ(host->Lines("Action: "),
              (Lines{"Action: {\"content\":{\"file\":\"https://cdn/x.png\"},\"t\":1} | ",
                     "Action: {\"content\":{\"file\":\"C:\\\\cache\\\\x.png\"},\"t\":1} | ",
                     "Action: {\"content\":{\"file\":\"/later\"},\"t\":1} | "}));
}

TEST_F(LifecycleTest, MalformedDownloadNotificationsRecordNothing) {
    struct Case {
        const char* text;
        Error expected;
    } cases[] = {
        {nullptr, Success},
        {"not json", Success},
        {"[]", Success},
        {R"({"href":"u"})", Success},
        {R"({"localPath":"p"})", Failure},
        {R"({"href":1,"localPath":"p"})", Failure},
        {R"({"href":"u","localPath":null})", Failure},
    };
    Start(0);
    sdk->HandleExpResponse(
        Response("exp", R"("SM_Type":0,"AG":{"s":{"content":{"file":"u"}}},"EventActionMap":{"go":["s"]})")
            .c_str(),
        false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        EXPECT_EQ(sdk->FileDownloadCompleteNotification(c.text), c.expected);
    }
    host->Take();
    sdk->ReportInternalEvent("exp", "go", "");
    EXPECT_EQ(host->Lines("Action: "), Lines{"Action: {\"content\":{\"file\":\"u\"}} | "});
}

// One host through several sessions: completions counted once per session and limited over
// sessions, an invalidation for good, a withdrawal, and the rows after each restart.
TEST_F(LifecycleTest, SeveralSessionsOnOneDatabase) {
    const std::int32_t flags = kFeaturePersistence | kFeatureEnforceCountLimits | kFeatureContentCaching;
    Start(flags);
    const std::string tip = SimpleResponse("tip", "home", R"(,"PerSessionCount":1,"TotalSessionsCount":2)");
    const std::string tour = SimpleResponse("tour", "settings");
    const std::string promo = SimpleResponse("promo", "store");
    sdk->HandleExpResponse(tip.c_str(), false);
    sdk->HandleExpResponse(tour.c_str(), false);
    sdk->HandleExpResponse(promo.c_str(), false);

    auto completions = [&](const std::string& context, int times) {
        host->Take();
        for (int i = 0; i < times; ++i)
            sdk->SetContext(context);
        return host->Lines("Action: ").size();
    };

    // Session 1: the tip completes once, the tour twice.
    EXPECT_EQ(completions("home", 2), 1u);
    EXPECT_EQ(completions("settings", 2), 2u);
    EXPECT_EQ(Rows(),
              (std::vector<StoredRow>{{"tip", tip, 1, 0}, {"tour", tour, 1, 0}, {"promo", promo, 0, 0}}));

    // Session 2: the tip completes its second and last session; the promo is invalidated for good.
    Restart();
    EXPECT_EQ(completions("home", 1), 1u);
    sdk->ExpInvalidate("promo");
    EXPECT_EQ(completions("store", 1), 0u);
    EXPECT_EQ(Rows(),
              (std::vector<StoredRow>{{"tip", tip, 2, 0}, {"tour", tour, 1, 0}, {"promo", promo, 0, 1}}));

    // Session 3: the tip has used its sessions; the service withdraws the tour.
    Restart();
    EXPECT_EQ(completions("home", 1), 0u);
    EXPECT_EQ(completions("store", 1), 0u);
    EXPECT_EQ(completions("settings", 1), 1u);
    sdk->SMIDListResponse(R"({"tip":{},"promo":{}})");
    EXPECT_EQ(Rows(), (std::vector<StoredRow>{{"tip", tip, 2, 0}, {"promo", promo, 0, 1}}));

    // Session 4: only the two remaining rows load; SaveUserData ends the writes.
    const Lines startup = Restart();
    EXPECT_EQ(startup.back(), "Log: Read2entries from database");
    EXPECT_EQ(completions("settings", 1), 0u);
    EXPECT_EQ(sdk->SaveUserData(), Success);
    sdk->ExpInvalidate("tip");
    EXPECT_EQ(Rows(), (std::vector<StoredRow>{{"tip", tip, 2, 0}, {"promo", promo, 0, 1}}));
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
