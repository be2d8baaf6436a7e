/*
 * Runs the report command through Expsim and checks the HTML page as plain text: by counting
 * pieces of it, requiring or forbidding them, and comparing the positions at which they stand.
 * With "-o -" the page arrives in result.out; the last test has it written to files instead.
 * Scenarios are either literals that the fixture writes into its own folder or files from the
 * source tree. Each test asserts a clean exit status before it looks at a page, because the text
 * of a failed run would prove nothing.
 */
#include "report/scenario_report.h"

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/exit_status.h"
#include "base/files.h"
#include "expsim_invocation.h"
#include "replay/database_folder.h"

namespace expsim {
namespace {

using testing::Expsim;
using ::testing::HasSubstr;
using testing::Invocation;
using ::testing::Not;

// The search resumes one character after the last hit, so overlapping occurrences count: "aaa"
// holds "aa" twice. An empty part would be counted text.size() + 1 times.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Every text a scenario or a response can carry, each trying to be markup.
constexpr const char* kHostile = R"({
  "description": "<b>\"quoted\" & 'single'</b>",
  "host": {"appId": "<App>", "productVersion": "1.0<br>"},
  "steps": [
    {"do": "response", "note": "<img src=x onerror=alert(1)>",
     "inline": {"SM_ID": "x</title><script>alert(0)</script>", "SM_Version": 1, "SM_Type": 0,
                "AGE": ["<i>ctx</i>"],
                "AG": {"a": {"text": "</script><script>alert(1)</script>"}, "b": {"html": "<svg onload=alert(2)>"},
                       "c": {"raw": "bell\u0007"}},
                "EventActionMap": {"sm_init": ["a", "b", "c"], "sm_end": ["b"]}}},
    {"do": "event", "smid": "x</title><script>alert(0)</script>", "name": "<e>", "text": "\"><script>"},
    {"do": "context", "context": "<i>ctx</i>"}
  ]
})";

// gtest constructs the fixture anew for each test, so scenario files and reports written under
// folder_ by one test are not there for the next.
class ScenarioReportTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        testing::WriteFile(folder_.path() / name, text);
        return (folder_.path() / name).string();
    }

    DatabaseFolder folder_ = DatabaseFolder::Fresh();
};

TEST_F(ScenarioReportTest, EveryTextFromTheScenarioOrTheLibraryIsEscaped) {
    const Invocation result = Expsim({"report", Write("hostile.json", kHostile), "-o", "-"});
    ASSERT_EQ(result.status, kExitClean) << result.err;
    const std::string& page = result.out;
    // The page's own filter script is its only one.
    EXPECT_EQ(Count(page, "<script"), 1u);
    // The opening tag is counted without its closing bracket, so one with attributes would be
    // found too. A second closing tag would mean that hostile text had ended the page's script
    // early.
    EXPECT_EQ(Count(page, "</script>"), 1u);
    // Each piece is the raw form of something in kHostile. The last one is the spot where the SMID
    // would close the page's title and start a tag of its own.
    for (const char* markup : {"<svg onload", "<img", "<i>", "<b>", "<br>", "<App>", "<e>", "</title><"}) {
        EXPECT_THAT(page, Not(HasSubstr(markup))) << markup;
    }
    // Absence alone would also be satisfied by a page that dropped the texts, so from here on
    // their escaped forms are required.
    EXPECT_THAT(page, HasSubstr("&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_THAT(page, HasSubstr("&lt;svg onload=alert(2)&gt;"));
    // The description holds all five escaped characters: both angle brackets, the ampersand, the
    // double quote and the single quote.
    EXPECT_THAT(page, HasSubstr("&lt;b&gt;&quot;quoted&quot; &amp; &#39;single&#39;&lt;/b&gt;"));
    EXPECT_THAT(page, HasSubstr("&lt;img src=x onerror=alert(1)&gt;"));
    // The SMID also lands inside an attribute; the match runs to the closing quote, so the whole
    // SMID has to be the value.
    EXPECT_THAT(page, HasSubstr("data-smid=\"x&lt;/title&gt;&lt;script&gt;alert(0)&lt;/script&gt;\""));
    EXPECT_THAT(page, HasSubstr("&quot;&gt;&lt;script&gt;"));  // the accompanying text
    EXPECT_THAT(page, Not(HasSubstr("\a")));                   // a control character, shown replaced
}

TEST_F(ScenarioReportTest, ThePageIsSelfContainedAndHoldsEveryStepAndExperience) {
    const std::filesystem::path scenario = testing::ExamplesFolder() / "promotion" / "scenario.json";
    const Invocation result = Expsim({"report", scenario.string(), "-o", "-"});
    ASSERT_EQ(result.status, kExitClean) << result.err;
    const std::string& page = result.out;
    // Each piece is a way for a page to fetch something from elsewhere, so none may occur, not
    // even in an escaped text.
    for (const char* outside : {" src=", "<link", "@import", "url(http", "<img", "<iframe"}) {
        EXPECT_THAT(page, Not(HasSubstr(outside))) << outside;
    }
    // The only links lead to the page's own steps.
    EXPECT_EQ(Count(page, "href=\""), Count(page, "href=\"#step-"));
    // The class is matched without its closing quote, so that a step with a further class, such as
    // "step completion", is counted as well.
    EXPECT_EQ(Count(page, "<article class=\"step"), 15u);  // the construction and 14 steps
    // Step 0 is the construction. The closing quote in the pattern keeps step 10 from passing for
    // step 1.
    for (int step = 0; step <= 14; ++step)
        EXPECT_THAT(page, HasSubstr("data-step=\"" + std::to_string(step) + "\""));
    EXPECT_EQ(Count(page, "<figure class=\"experience\""), 2u);
    EXPECT_THAT(
        page,
        HasSubstr("<figure class=\"experience\" id=\"experience-spring-sale\" data-smid=\"spring-sale\">"));
    EXPECT_THAT(
        page,
        HasSubstr("<figure class=\"experience\" id=\"experience-winter-sale\" data-smid=\"winter-sale\">"));
    // The temporary database is written as the golden transcripts write it.
    EXPECT_THAT(page, HasSubstr("&lt;db&gt;/cache/coupon.png"));
    // The match stops after "0.", so the rest of the version can change without breaking the test.
    EXPECT_THAT(page, HasSubstr("Replayed by expsim 0."));
    // The three bytes are the UTF-8 form of U+2717, a ballot cross.
    EXPECT_THAT(page, HasSubstr("\xe2\x9c\x97 not valid: expired"));
}

// The context clash of tests/expsim/data/clash: the page opens with why the second tour never
// completed, and with its failed expectation before the ones that passed.
TEST_F(ScenarioReportTest, ThePageOpensWithTheOutcomeAndTheFailedExpectationsFirst) {
    const std::filesystem::path scenario =
        std::filesystem::path(EXPSIM_SOURCE_DIR) / "tests/expsim/data/clash/scenario.json";
    const Invocation result = Expsim({"report", scenario.string(), "-o", "-"});
    ASSERT_EQ(result.status, kExitClean) << result.err;
    const std::string& page = result.out;
    const std::size_t outcome = page.find("<section id=\"outcome\">");
    const std::size_t never = page.find(
        "<strong>tour-layers</strong> never completed: at step 7 its last context &quot;share-dialog&quot; "
        "was "
        "taken by onboarding-tour, which ended first");
    const std::size_t failed = page.find("<li class=\"expectation failed\" data-step=\"7\"");
    const std::size_t passed = page.find("<li class=\"expectation passed\"");
    const std::size_t host = page.find("<section id=\"host\">");
    // For a missing text find returns npos, the largest size_t, and outcome < never would then
    // hold by accident, so the sentence has to be found first. A missing failed expectation needs
    // no such check, as npos is not less than passed.
    ASSERT_NE(never, std::string::npos);
    EXPECT_LT(outcome, never);
    EXPECT_LT(never, failed);
    EXPECT_LT(failed, passed);
    EXPECT_LT(passed, host);
    EXPECT_THAT(page, HasSubstr("<article class=\"step completion\" id=\"step-7\""));
}

TEST_F(ScenarioReportTest, ThePageGoesBesideTheScenarioOrWhereItIsToldAndNothingRunsWhenItCannot) {
    const std::string scenario = Write("tour.json", R"({"steps": [{"do": "save"}]})");
    Invocation result = Expsim({"report", scenario});
    ASSERT_EQ(result.status, kExitClean) << result.err;
    // Without "-o" the report takes the scenario's folder and name with the extension changed:
    // tour.json gives tour.html. Standard output then carries only the line that names the file.
    const std::string beside = (folder_.path() / "tour.html").string();
    EXPECT_EQ(result.out, "expsim: report written to " + beside + "\n");
    EXPECT_THAT(ReadTextFile(beside), ::testing::StartsWith("<!DOCTYPE html>"));

    const std::string named = (folder_.path() / "named.html").string();
    EXPECT_EQ(Expsim({"report", scenario, "-o", named}).status, kExitClean);
    EXPECT_TRUE(std::filesystem::exists(named));

    // The parent folder does not exist, so the report cannot be created there.
    const std::string nowhere = (folder_.path() / "no-such-folder" / "r.html").string();
    result = Expsim({"report", scenario, "-o", nowhere});
    EXPECT_EQ(result.status, kExitBadInput);
    // Empty output shows that neither a page nor the "report written" line came before the
    // failure.
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, HasSubstr("expsim: " + nowhere + ": cannot write the report"));
}

}  // namespace
}  // namespace expsim
