/*
 * Runs whole scenarios through the run command and checks what it prints, either as readable lines
 * or as JSON records parsed one by one. Expectations name steps by number: 0 is the construction
 * and 1 the first entry of "steps", so inserting a step into a shared scenario shifts the numbers
 * in the tests that use it. Folder names differ between runs, so Normalised rewrites them before a
 * comparison that would include them. The golden test replays the checked-in examples, while the
 * fixture's tests write one of two literal scenarios to a file first.
 */
#include "replay/scenario_runner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/exit_status.h"
#include "base/files.h"
#include "expsim_invocation.h"
#include "replay/database_folder.h"

namespace expsim {
namespace {

using testing::ExamplesFolder;
using testing::Expsim;
using ::testing::HasSubstr;
using testing::Invocation;
using ::testing::Not;
using testing::WriteFile;

// The search resumes behind the inserted text, so a replacement that contains the searched text,
// such as "a" by "aa", still ends. The searched text must not be empty, or the loop would find a
// match at every position it reaches and never finish.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The transcript with the run's own folders written the same way every time.
std::string Normalised(std::string transcript, const DatabaseFolder& folder) {
    // The database folder goes first: if it lay inside the source tree, removing the source prefix
    // beforehand would leave a path that no longer matches.
    ReplaceAll(transcript, folder.path().string(), "<db>");
    ReplaceAll(transcript, std::string(EXPSIM_SOURCE_DIR) + "/", "");
    return transcript;
}

// The newline is dropped from each line, and one at the very end adds no empty line: "a\nb\n"
// gives two lines and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Each example's transcript is checked in beside it as expected-transcript.txt; with
// EXPSIM_UPDATE_GOLDEN=1 in the environment the test writes it instead.
TEST(ScenarioRunnerTest, ExamplesReplayAsTheirGoldenTranscripts) {
    for (const char* example : {"onboarding", "session-tip", "promotion"}) {
        SCOPED_TRACE(example);
        // A new folder for each example keeps one example's stored experiences out of the next
        // one's transcript.
        const DatabaseFolder folder = DatabaseFolder::Fresh();
        const std::filesystem::path scenario = ExamplesFolder() / example / "scenario.json";
        const Invocation result =
            Expsim({"run", "--no-color", "--db", folder.path().string(), scenario.string()});
        // A failed assertion leaves the whole test, so the examples after a failing one are not
        // replayed.
        ASSERT_EQ(result.status, kExitClean) << result.err;
        EXPECT_EQ(result.err, "");
        const std::string transcript = Normalised(result.out, folder);
        const std::filesystem::path golden = ExamplesFolder() / example / "expected-transcript.txt";
        // Only the variable's presence counts, not its value. The loop then goes on to the next
        // example, so one run rewrites all three files and compares none of them.
        if (std::getenv("EXPSIM_UPDATE_GOLDEN") != nullptr) {
            WriteFile(golden, transcript);
            continue;
        }
        EXPECT_EQ(transcript, ReadTextFile(golden));
    }
}

// The steps are numbered 1 to 6. The context "saved" comes once before the download is reported in
// step 3 and once after it, so the two actions differ in their file. The tip ends twice, which
// stays under its PerSessionCount of 5, and step 5 therefore finds it still valid.
constexpr const char* kTipScenario = R"({
  "host": {"features": ["persistence", "content-caching", "enforce-count-limits"], "completeDownloads": false},
  "steps": [
    {"do": "response", "inline": {"SM_ID": "tip", "SM_Version": 1, "SM_Type": 0, "AGE": ["saved"],
      "AG": {"show": {"content": {"file": "https://cdn.example/tip.png?v=2"}}},
      "EventActionMap": {"sm_init": ["show"], "sm_end": ["show"]}, "PerSessionCount": 5}},
    {"do": "context", "context": "saved"},
    {"do": "download-complete", "href": "https://cdn.example/tip.png?v=2", "localPath": "/cache/tip.png"},
    {"do": "context", "context": "saved"},
    {"do": "is-valid", "smid": "tip"},
    {"do": "describe", "smid": "tip"}
  ]
})";

class ScenarioRunnerFileTest : public ::testing::Test {
protected:
    // The file name is fixed, so a second call in the same test gives the same path again.
    std::string WriteScenario(const std::string& text) {
        WriteFile(files_.path() / "scenario.json", text);
        return (files_.path() / "scenario.json").string();
    }

    // Holds the scenario file; tests that pass "--db" make a separate folder for the database.
    DatabaseFolder files_ = DatabaseFolder::Fresh();
};

TEST_F(ScenarioRunnerFileTest, WithoutSelfCompletedDownloadsTheScenarioReportsThem) {
    const DatabaseFolder folder = DatabaseFolder::Fresh();
    const Invocation result =
        Expsim({"run", "--no-color", "--db", folder.path().string(), WriteScenario(kTipScenario)});
    ASSERT_EQ(result.status, kExitClean) << result.err;
    const std::string transcript = Normalised(result.out, folder);
    EXPECT_THAT(transcript, Not(HasSubstr("notify")));
    // In step 2 the file has not been reported as downloaded, so the action still carries the url.
    // After the report in step 3, the same action in step 4 carries the local path.
    EXPECT_THAT(transcript,
                HasSubstr("[ 2] action   {\"content\":{\"file\":\"https://cdn.example/tip.png?v=2\"}}\n"));
    EXPECT_THAT(transcript, HasSubstr("[ 3] result   FileDownloadCompleteNotification -> Success\n"));
    EXPECT_THAT(transcript, HasSubstr("[ 4] action   {\"content\":{\"file\":\"/cache/tip.png\"}}\n"));
    EXPECT_THAT(transcript, HasSubstr("[ 5] result   IsExpValidInSession -> true\n"));
}

TEST_F(ScenarioRunnerFileTest, SelfCompletedDownloadsNameTheCacheFolder) {
    std::string scenario = kTipScenario;
    // The searched text has to match the literal's spacing exactly; otherwise the scenario would
    // run unchanged and no notification would appear.
    ReplaceAll(scenario, "\"completeDownloads\": false", "\"completeDownloads\": true");
    const DatabaseFolder folder = DatabaseFolder::Fresh();
    const Invocation result =
        Expsim({"run", "--no-color", "--db", folder.path().string(), WriteScenario(scenario)});
    ASSERT_EQ(result.status, kExitClean) << result.err;
    // The query and fragment of the url do not reach the local name.
    EXPECT_THAT(
        Normalised(result.out, folder),
        HasSubstr("[ 1] notify   FileDownloadCompleteNotification "
                  "{\"href\":\"https://cdn.example/tip.png?v=2\",\"localPath\":\"<db>/cache/tip.png\"} -> "
                  "Success\n"));
}

TEST_F(ScenarioRunnerFileTest, KeptDatabaseIsLoadedByTheNextRunAndFreshOneIsRemoved) {
    const std::string scenario = WriteScenario(kTipScenario);
    // Declared here so that the folder outlives both runs; the second run has to find what the
    // first one stored.
    const DatabaseFolder kept = DatabaseFolder::Fresh();
    ASSERT_EQ(Expsim({"run", "--db", kept.path().string(), scenario}).status, kExitClean);
    const Invocation second = Expsim({"run", "--db", kept.path().string(), scenario});
    ASSERT_EQ(second.status, kExitClean) << second.err;
    // The one entry is "tip", and it is read in step 0, before any step of the scenario. The text
    // is matched as the library writes it, without spaces.
    EXPECT_THAT(second.out, HasSubstr("[ 0] log      Read1entries from database\n"));
    // The second response for a known experience only replaces its stored text.
    EXPECT_THAT(second.out, HasSubstr("[ 1] log      Database updated with new content\n"));

    // Without "--db" the run makes a folder of its own, so it must not see the entry stored in
    // kept.
    const Invocation fresh = Expsim({"run", scenario});
    ASSERT_EQ(fresh.status, kExitClean) << fresh.err;
    EXPECT_THAT(fresh.out, Not(HasSubstr("Read1entries")));
    const std::string heading = "# database folder ";
    const std::size_t at = fresh.out.find(heading);
    ASSERT_NE(at, std::string::npos);
    // The path is what lies between the heading and the end of its line. With the heading at 0,
    // its 18 characters and a newline at 30, that is 12 characters from position 18.
    const std::string path =
        fresh.out.substr(at + heading.size(), fresh.out.find('\n', at) - at - heading.size());
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

TEST_F(ScenarioRunnerFileTest, JsonLinesCarryEveryCallWithItsStep) {
    const Invocation text = Expsim({"run", "--no-color", WriteScenario(kTipScenario)});
    const Invocation json = Expsim({"run", "--json", WriteScenario(kTipScenario)});
    ASSERT_EQ(json.status, kExitClean) << json.err;
    const std::vector<std::string> lines = Lines(json.out);
    // The same calls as the readable form, less its heading lines.
    EXPECT_EQ(lines.size(), Lines(text.out).size() - 1);
    // The next line reads the first element, so an empty list has to stop the test here.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(nlohmann::json::parse(lines[0])["type"], "run");
    bool sawAction = false;
    bool sawValidity = false;
    // Starts at 1 because the first record describes the run, not a call made in a step.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const nlohmann::json record = nlohmann::json::parse(lines[i]);
        // nlohmann parses a whole number without a sign as unsigned, so a negative or fractional
        // step would fail.
        EXPECT_TRUE(record["step"].is_number_unsigned());
        EXPECT_TRUE(record["type"].is_string());
        if (record["type"] == "action" && record["step"] == 4) {
            // The action is itself JSON text carried as a string, so it is compared as a string,
            // with its inner quotes escaped only for C++.
            EXPECT_EQ(record["action"], "{\"content\":{\"file\":\"/cache/tip.png\"}}");
            EXPECT_EQ(record["text"], "");
            sawAction = true;
        }
        // Operations with an Error give its name; the validity query gives a boolean.
        if (record["type"] == "result") {
            EXPECT_TRUE(record["operation"] == "IsExpValidInSession" ? record["result"] == true
                                                                     : record["result"] == "Success")
                << record;
            sawValidity = sawValidity || record["operation"] == "IsExpValidInSession";
        }
    }
    // The checks on the action and the validity query sit behind conditions and would pass
    // unnoticed if no such record came; the two flags rule that out.
    EXPECT_TRUE(sawAction);
    EXPECT_TRUE(sawValidity);
}

TEST_F(ScenarioRunnerFileTest, DescribeFollowsEveryStepThatCanChangeAnExperience) {
    const Invocation result = Expsim({"run", "--json", "--describe", WriteScenario(kTipScenario)});
    ASSERT_EQ(result.status, kExitClean) << result.err;
    std::vector<std::size_t> describedAfter;
    for (const std::string& line : Lines(result.out)) {
        const nlohmann::json record = nlohmann::json::parse(line);
        if (record["type"] != "describe") continue;
        // Whatever the library says, it says it in JSON.
        EXPECT_FALSE(
            nlohmann::json::parse(record["description"].get<std::string>(), nullptr, false).is_discarded())
            << record["description"];
        // An empty smid marks the descriptions that "--describe" adds. The one from the describe
        // step names "tip" and is left out.
        if (record["smid"] == "") describedAfter.push_back(record["step"]);
    }
    // Not after the validity query (5); step 6 is the describe step itself, with its smid.
    EXPECT_EQ(describedAfter, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace expsim

namespace expsim {
namespace {

// The steps are numbered 1 to 11. Both machines wait for "checkout", but spring-sale needs "cart"
// before it. Step 6 sends "home" while spring-sale stands at 0, so there is nothing to reset and
// no trace. Step 8 falls between the two set-invalidate-experience steps and is ignored, so the
// same "cart" moves the machine only in step 10.
constexpr const char* kTakenScenario = R"({
  "steps": [
    {"do": "response", "inline": {"SM_ID": "spring-sale", "SM_Version": 1, "SM_Type": 0, "AGE": ["cart", "checkout"],
                                  "AG": {"c": {}}, "EventActionMap": {"sm_end": ["c"]}}},
    {"do": "response", "inline": {"SM_ID": "a-winter", "SM_Version": 1, "SM_Type": 1, "AGE": ["checkout"],
                                  "AG": {}, "EventActionMap": {}, "Expiry": "2001-01-01T00:00:00"}},
    {"do": "context", "context": "cart"},
    {"do": "context", "context": "checkout"},
    {"do": "context", "context": "cart"},
    {"do": "context", "context": "home"},
    {"do": "set-invalidate-experience", "value": true},
    {"do": "context", "context": "cart"},
    {"do": "set-invalidate-experience", "value": false},
    {"do": "context", "context": "cart"},
    {"do": "restart"}
  ]
})";

TEST_F(ScenarioRunnerFileTest, TraceTellsHowEachMachineMoved) {
    const Invocation result = Expsim({"run", "--no-color", "--trace", WriteScenario(kTakenScenario)});
    ASSERT_EQ(result.status, kExitClean) << result.err;
    std::string traces;
    for (const std::string& line : Lines(result.out)) {
        // The bracket before the word ties the match to the kind of the line, so a line that
        // merely mentions a trace is not collected.
        if (line.find("] trace ") != std::string::npos) traces += line + "\n";
    }
    // An expired a-winter still ends on "checkout", and so takes it from spring-sale, which "cart"
    // then sends back (SM_Type 0) without advancing it; nothing moves while contexts are paused;
    // the restart puts the machine that stood at 1 back to 0.
    EXPECT_EQ(traces,
              "[ 1] trace    spring-sale starts at 0\n"
              "[ 2] trace    a-winter starts at 0\n"
              "[ 3] trace    spring-sale 0\u21921\n"
              "[ 4] trace    a-winter ended\n"
              "[ 4] trace    spring-sale: \"checkout\" taken by a-winter (ended first)\n"
              "[ 5] trace    spring-sale reset to 0\n"
              "[10] trace    spring-sale 0\u21921\n"
              "[11] trace    spring-sale reset to 0\n");
}

TEST_F(ScenarioRunnerFileTest, TraceInJsonLines) {
    const Invocation result = Expsim({"run", "--json", "--trace", WriteScenario(kTakenScenario)});
    ASSERT_EQ(result.status, kExitClean) << result.err;
    std::vector<nlohmann::json> taken;
    for (const std::string& line : Lines(result.out)) {
        const nlohmann::json record = nlohmann::json::parse(line);
        // The type is tested first because "change" is read only from trace records: on a const
        // json, operator[] requires the key to exist.
        if (record["type"] == "trace" && record["change"] == "taken") taken.push_back(record);
    }
    ASSERT_EQ(taken.size(), 1u);
    // Objects compare by members, whatever their order, so an extra or missing member fails too.
    // "from" and "to" are both 1: "cart" in step 3 brought spring-sale to 1, and losing "checkout"
    // does not move it. The reset comes as a trace of its own in step 5.
    EXPECT_EQ(taken[0],
              (nlohmann::json{{"step", 4},
                              {"type", "trace"},
                              {"smid", "spring-sale"},
                              {"change", "taken"},
                              {"from", 1},
                              {"to", 1},
                              {"context", "checkout"},
                              {"by", "a-winter"},
                              {"trace", "spring-sale: \"checkout\" taken by a-winter (ended first)"}}));
}

}  // namespace
}  // namespace expsim
