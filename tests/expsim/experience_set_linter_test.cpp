/*
 * Lints several responses as one set and checks the findings that concern their relations: a
 * context that another experience takes first, and an SMID used twice. The cases build their texts
 * with Response and compare the findings as lines written by Places. The last test replays the
 * same responses in the library itself, so that the claims in the linter's messages are held
 * against what the library does.
 */
#include "lint/experience_set_linter.h"

#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "library_verdict.h"

namespace expsim {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// A fixed time keeps the findings independent of the clock.
constexpr const char* kNow = "2030-06-15T12:00:00";

// A response of smid whose machine awaits contexts (a JSON array), on two lines: "AGE" on the
// second, from column 2 on.
std::string Response(const std::string& smid, const std::string& contexts, int version = 1) {
    // The layout fixes the places expected below: the SM_ID value starts at 1:11, the version at
    // 1:30 for a one-letter smid, and the first context at 2:10. After "cart" the second context
    // starts at 2:18.
    return "{\"SM_ID\": \"" + smid + "\", \"SM_Version\": " + std::to_string(version) +
           ", \"SM_Type\": 0, \"AG\": {\"t\": {}}, \"EventActionMap\": {\"sm_end\": [\"t\"]},\n \"AGE\": " +
           contexts + "}";
}

// "file line:column code" for each finding of the set, one a line.
std::string Places(const std::vector<LintInput>& inputs, const std::vector<std::vector<Finding>>& findings) {
    std::string text;
    // The outer list runs parallel to the inputs: findings[i] belongs to inputs[i], and a file
    // without findings adds no line.
    for (std::size_t i = 0; i < findings.size(); ++i) {
        for (const Finding& finding : findings[i]) {
            text += inputs[i].name + " " + std::to_string(finding.position.line) + ":" +
                    std::to_string(finding.position.column) + " " + finding.code + "\n";
        }
    }
    return text;
}

struct SetCase {
    const char* name;
    // An input holds a name, its text and an error; a file that could not be read has nullopt for
    // the text and the reason as its error.
    std::vector<LintInput> inputs;
    const char* findings;  // as Places writes them
};

TEST(ExperienceSetLinterTest, ContextsTakenAndDuplicateSmidsAcrossTheFiles) {
    // The SMIDs' sorting decides, not the file order: "a-winter" precedes "spring-sale", so
    // spring.json is warned though it is listed first. In the duplicate case b.json would be
    // warned at "y" if two.json took part, because "a" sorts before "b"; its silence shows that
    // two.json was left out.
    const SetCase rows[] = {
        {"the same last context: the later SMID is warned, whatever the order of the files",
         {{"spring.json", Response("spring-sale", "[\"cart\", \"checkout\"]"), ""},
          {"winter.json", Response("a-winter", "[\"checkout\"]"), ""}},
         "spring.json 2:18 context-taken\n"},
        {"the earlier one's last context in the middle of the later one's",
         {{"a.json", Response("a", "[\"x\"]"), ""}, {"b.json", Response("b", "[\"x\", \"y\"]"), ""}},
         "b.json 2:10 context-taken\n"},
        {"the later one's last context in the middle of the earlier one's: the earlier one is offered it "
         "first",
         {{"a.json", Response("a", "[\"x\", \"y\"]"), ""}, {"b.json", Response("b", "[\"x\"]"), ""}},
         ""},
        {"a refused response takes nothing: the library never holds it",
         {{"a.json", Response("a", "[\"x\"]", 2), ""}, {"b.json", Response("b", "[\"x\"]"), ""}},
         "a.json 1:30 version\n"},
        {"the same SMID twice: the later file is the error, and takes part in nothing",
         {{"one.json", Response("a", "[\"x\"]"), ""},
          {"two.json", Response("a", "[\"y\"]"), ""},
          {"b.json", Response("b", "[\"y\"]"), ""}},
         "two.json 1:11 duplicate-smid\n"},
        {"an unreadable file beside them",
         {{"gone.json", std::nullopt, "No such file or directory"}, {"a.json", Response("a", "[\"x\"]"), ""}},
         "gone.json 1:1 unreadable\n"},
    };
    for (const SetCase& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Places(row.inputs, LintExperienceSet(row.inputs, kNow)), row.findings);
    }
}

TEST(ExperienceSetLinterTest, TheMessagesNameBothExperiencesAndTheContext) {
    const std::vector<LintInput> inputs = {
        {"spring.json", Response("spring-sale", "[\"cart\", \"checkout\"]"), ""},
        {"winter.json", Response("a-winter", "[\"checkout\"]"), ""},
        {"again.json", Response("a-winter", "[\"gift-cards\"]"), ""}};
    const std::vector<std::vector<Finding>> findings = LintExperienceSet(inputs, kNow);
    // Asserted, not expected, because the next line indexes the list.
    ASSERT_EQ(findings[0].size(), 1u);
    EXPECT_EQ(findings[0][0].message,
              "\"checkout\" is also the last context of \"a-winter\" (winter.json), whose SMID sorts first: "
              "whenever both await it, \"a-winter\" ends there and takes it, so \"spring-sale\" does not "
              "complete, even while \"a-winter\" is expired or invalidated");
    ASSERT_EQ(findings[2].size(), 1u);
    EXPECT_EQ(findings[2][0].severity, Severity::kError);
    // The duplicate names the file that had the SMID first, just as the message above names
    // winter.json and not again.json.
    EXPECT_THAT(findings[2][0].message, HasSubstr("\"a-winter\" is also the SM_ID of winter.json"));
}

// What the two findings claim, as the library does it.
TEST(ExperienceSetLinterTest, TheLibraryBearsThemOut) {
    auto host = boost::make_shared<testing::QuietHost>();
    experimentation::ExperimentationSDK sdk(host);
    // spring-sale is handed over first, so a-winter's precedence cannot come from the order of
    // arrival.
    ASSERT_EQ(sdk.HandleExpResponse(Response("spring-sale", "[\"cart\", \"checkout\"]").c_str(), false),
              experimentation::Success);
    ASSERT_EQ(sdk.HandleExpResponse(Response("a-winter", "[\"checkout\"]").c_str(), false),
              experimentation::Success);
    // Invalidated before any context is set, to bear out the end of the linter's message: an
    // invalid experience still takes the context.
    ASSERT_EQ(sdk.ExpInvalidateInSession("a-winter"), experimentation::Success);
    // In each round "cart" brings spring-sale to the point of awaiting "checkout", which then goes
    // to a-winter. Repeating it shows that a-winter does not give way after its first end.
    for (int round = 0; round < 3; ++round) {
        sdk.SetContext("cart");
        sdk.SetContext("checkout");
    }
    // a-winter, invalid as it is, ends on every "checkout"; spring-sale never does.
    EXPECT_THAT(host->logs, Contains("Event triggered for SMID:a-winter"));
    EXPECT_THAT(host->logs, ::testing::Not(Contains("Event triggered for SMID:spring-sale")));

    // A second response for a known SMID succeeds, but is not taken in: only its text is stored.
    host->logs.clear();
    EXPECT_EQ(sdk.HandleExpResponse(Response("a-winter", "[\"gift-cards\"]").c_str(), false),
              experimentation::Success);
    EXPECT_THAT(host->logs, Contains("Database updated with new content"));
    // Cleared again, so that the storing just logged does not count. Had the new text been taken
    // in, its only context would end a-winter here and log an event.
    host->logs.clear();
    sdk.SetContext("gift-cards");
    EXPECT_THAT(host->logs, ::testing::IsEmpty());
}

}  // namespace
}  // namespace expsim
