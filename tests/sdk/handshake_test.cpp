// Construction: the "InitExp" configuration, the order of the host queries, the database file
// name, and the inert object built without a host.
#include <locale>
#include <string>

#include <gtest/gtest.h>

#include "sdk/database_name.h"
#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

class HandshakeTest : public SdkFixture {
protected:
    // The values differ from one another, so one sent under the wrong key shows in the payload.
    // The quote in the token checks the escaping, and the reserved text must not turn up at all.
    HandshakeTest() {
        host->guid = "G";
        host->appId = "A";
        host->clientDomain = "domain";
        host->korvelUrl = "https://korvel";
        host->proxyUrl = "proxy";
        host->userName = "user";
        host->passWord = "secret";
        host->reserved = "never read";
        host->productLanguage = "en-US";
        host->productVersion = "1.2.3";
        host->databaseNameSuffix = "db";
        host->accessToken = "tok\"en";
        host->recordQueries = true;
    }
};

// Without kFeatureServiceEndpoints both korvelUrl and clientDomain are sent as "debugMode"; the
// other values do not depend on the flags. In byte order capitals come first, so "ProductLanguage"
// precedes "clientDomain".
TEST_F(HandshakeTest, SendsTheConfigurationWithKeysInByteOrder) {
    struct Case {
        std::int32_t flags;
        const char* korvelUrl;
        const char* clientDomain;
    } cases[] = {
        {0, "debugMode", "debugMode"},
        {kFeatureServiceEndpoints, "https://korvel", "domain"},
        {kFeatureServiceEndpoints | kFeatureContentCaching, "https://korvel", "domain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        Start(c.flags);
        const std::string payload =
            std::string("{\"AcessToken\":\"tok\\\"en\",\"AppId\":\"A\",\"GUID\":\"G\",") +
            "\"ProductLanguage\":\"en-US\",\"clientDomain\":\"" + c.clientDomain + "\",\"korvelUrl\":\"" +
            c.korvelUrl +
            "\",\"passWord\":\"secret\",\"productVersion\":\"1.2.3\","
            "\"proxyUrl\":\"proxy\",\"userName\":\"user\"}";
        // The exact sequence is compared, so an added, dropped or moved query fails. The database
        // directory is asked for even when persistence is off.
        EXPECT_EQ(host->Take(), (std::vector<std::string>{"GetFeatureFlags", "GetFeatureFlags",
                                                          "GetAccessToken", "Command: InitExp " + payload,
                                                          "GetDatabaseDirectory", "GetFeatureFlags"}));
        EXPECT_TRUE(host->foreignExtensionIds.empty());
    }
}

TEST_F(HandshakeTest, WithoutPersistenceNoDatabaseFileIsMade) {
    Start(0);
    // Closed first, so that a file made only at the end of the session would be noticed as well.
    sdk.reset();
    EXPECT_EQ(DatabaseFile(), "");
}

TEST_F(HandshakeTest, WithPersistenceAFreshFileLoadsNothingAndLogsNothing) {
    Start(kFeaturePersistence);
    EXPECT_TRUE(host->Lines("Log: ").empty());
    // The hash of the GUID in decimal, then the application id and the suffix, joined by
    // underscores.
    EXPECT_EQ(DatabaseFile(), dir.file(std::to_string(Fnv1a64("G")) + "_A_db"));
}

// An empty GUID is allowed and gives the FNV-1a offset basis, 14695981039346656037. The directory
// is prepended as it stands, so it must bring its own trailing slash.
TEST(DatabaseNameTest, HashesTheGuidIntoTheName) {
    struct Case {
        const char* guid;
        const char* expected;
    } cases[] = {
        {"", "dir/14695981039346656037_app_suffix"},
        {"a", "dir/12638187200555641996_app_suffix"},
        {"b", "dir/12638190499090526629_app_suffix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guid);
        EXPECT_EQ(ComposeDatabaseFileName("dir/", c.guid, "app", "suffix"), c.expected);
    }
}

// The number is formatted with the global locale, so a host that groups digits gets a different
// file name for the same GUID: 12638187200555641996 becomes 12,638,187,200,555,641,996. Changing
// the formatting would make such a host look for another file.
TEST(DatabaseNameTest, DigitsFollowTheProcessLocale) {
    struct Grouping : std::numpunct<char> {
        char do_thousands_sep() const override { return ','; }
        // A character of value 3, not the digit '3': groups of three.
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale owns the facet and deletes it, so there is no delete here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Grouping));
    const std::string name = ComposeDatabaseFileName("", "a", "app", "s");
    // Restored before the check, so neither a failure message nor a later test sees the grouping.
    std::locale::global(previous);
    EXPECT_EQ(name, "12,638,187,200,555,641,996_app_s");
}

// Several calls get well-formed input, so their refusal comes from the missing host; a null
// response is refused in the same way.
TEST(InertSdkTest, AnObjectWithoutAHostRefusesEverything) {
    ExperimentationSDK sdk{boost::shared_ptr<AppInterface>()};
    EXPECT_EQ(sdk.HandleExpResponse("{}", false), Failure);
    EXPECT_EQ(sdk.HandleExpResponse(nullptr, true), Failure);
    EXPECT_EQ(sdk.SetContext("x"), Failure);
    EXPECT_EQ(sdk.ReportInternalEvent("a", "b", "c"), Failure);
    EXPECT_EQ(sdk.ExpInvalidate("a"), Failure);
    EXPECT_EQ(sdk.ExpInvalidateInSession("a"), Failure);
    EXPECT_FALSE(sdk.IsExpValidInSession("a"));
    EXPECT_EQ(sdk.SMIDListResponse("{}"), Failure);
    EXPECT_EQ(sdk.FileDownloadCompleteNotification("{\"href\":\"u\",\"localPath\":\"p\"}"), Failure);
    EXPECT_EQ(sdk.SetInvalidateExperience(true), Failure);
    EXPECT_EQ(sdk.SaveUserData(), Failure);
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
