// Invalidation for the session and for good, and the validity query.
#include <gtest/gtest.h>

#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;

// Measures how long an invalidation lasts by asking IsExpValidInSession before and after
// Restart(). With a store, a permanent invalidation is written to the row and read back at the
// next start; a session one, or any made without a store, ends with the session. Take() drains the
// host's transcript, so a comparison after it sees just the calls made since.
class InvalidationTest : public SdkFixture {};

TEST_F(InvalidationTest, AnEmptySmidIsRefused) {
    Start(kFeaturePersistence);
    host->Take();
    EXPECT_EQ(sdk->ExpInvalidateInSession(""), Failure);
    EXPECT_EQ(host->Take(), Lines{});
    // The permanent call logs before it refuses, so even this failure leaves a line; the session
    // call above refuses first and stays silent.
    EXPECT_EQ(sdk->ExpInvalidate(""), Failure);
    EXPECT_EQ(host->Take(), Lines{"Log: Invalidating SMIDforever"});
}

TEST_F(InvalidationTest, InSessionLastsUntilTheNextSession) {
    Start(kFeaturePersistence);
    sdk->HandleExpResponse(SimpleResponse("exp").c_str(), false);
    host->Take();
    EXPECT_EQ(sdk->ExpInvalidateInSession("exp"), Success);
    EXPECT_EQ(host->Take(), Lines{"Log: Invalidating SMIDexpin the current session"});
    EXPECT_FALSE(sdk->IsExpValidInSession("exp"));
    Restart();
    EXPECT_TRUE(sdk->IsExpValidInSession("exp"));
}

TEST_F(InvalidationTest, ForeverOutlastsEverySession) {
    Start(kFeaturePersistence);
    sdk->HandleExpResponse(SimpleResponse("exp").c_str(), false);
    host->Take();
    EXPECT_EQ(sdk->ExpInvalidate("exp"), Success);
    EXPECT_EQ(host->Take(),
              (Lines{"Log: Invalidating SMIDexpforever", "Log: Invalidating SMIDexpin the current session"}));
    EXPECT_EQ(Rows()[0].expInvalidated, 1);
    // Two restarts, because one would not show that loading the row leaves its flag set for the
    // session after.
    for (int session = 0; session < 2; ++session) {
        Restart();
        EXPECT_FALSE(sdk->IsExpValidInSession("exp"));
        sdk->SetContext("ctx");
        EXPECT_EQ(host->Lines("Action: "), Lines{});
        host->Take();
    }
}

TEST_F(InvalidationTest, ForeverWithoutAStoreLastsOneSession) {
    Start(0);
    sdk->HandleExpResponse(SimpleResponse("exp").c_str(), false);
    sdk->ExpInvalidate("exp");
    EXPECT_FALSE(sdk->IsExpValidInSession("exp"));
    // No row carries the flag over, so after the restart "exp" is an unknown SMID, which counts as
    // valid while limits are not enforced.
    Restart();
    EXPECT_TRUE(sdk->IsExpValidInSession("exp"));
}

TEST_F(InvalidationTest, AFreshResponseClearsAnEarlierInvalidation) {
    Start(0);
    // An SMID that was never taken in can be invalidated too; its first response then starts it
    // with a clean record.
    EXPECT_EQ(sdk->ExpInvalidateInSession("later"), Success);
    EXPECT_FALSE(sdk->IsExpValidInSession("later"));
    sdk->HandleExpResponse(SimpleResponse("later").c_str(), false);
    EXPECT_TRUE(sdk->IsExpValidInSession("later"));
}

TEST_F(InvalidationTest, AnUnknownSmidIsValidOnlyWithoutEnforcedLimits) {
    Start(0);
    EXPECT_TRUE(sdk->IsExpValidInSession("never-seen"));
    Start(kFeatureEnforceCountLimits);
    EXPECT_FALSE(sdk->IsExpValidInSession("never-seen"));
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
