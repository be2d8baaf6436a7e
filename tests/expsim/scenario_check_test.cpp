/*
 * Runs the "test" and "run" commands on scenario files and checks exit status, output and error
 * text. Each test writes its files into its own folder, passes their paths to Expsim and compares
 * what comes back in an Invocation. Together they cover expectations that are met, unmet ones with
 * their explanations, malformed ones that must stop everything before a replay starts, and "run",
 * which must ignore expectations.
 */
#include "check/scenario_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/exit_status.h"
#include "expsim_invocation.h"
#include "replay/database_folder.h"

namespace expsim {
namespace {

using testing::Expsim;
using ::testing::HasSubstr;
using testing::Invocation;

// The step is left open on purpose: callers close it with "}" or first add an "expect" member.
// PerSessionCount is 1, so after one completion the tip is no longer valid in that session, which
// later steps rely on.
constexpr const char* kTip =
    R"({"do": "response", "inline": {"SM_ID": "tip", "SM_Version": 1, "SM_Type": 0, "AGE": ["saved"],
        "AG": {"show": {"text": "hi", "content": {"file": "https://cdn.example/tip.png"}}},
        "EventActionMap": {"sm_end": ["show"]}, "PerSessionCount": 1}, "note": "the tip")";

// The leading :: is needed because expsim has a testing namespace of its own, which the plain name
// would find first.
class ScenarioCheckTest : public ::testing::Test {
protected:
    // Takes the steps as JSON text separated by commas, and returns the path as a string because
    // the commands take it and print it back unchanged.
    std::string Write(const std::string& name, const std::string& steps) {
        const std::string path = (folder_.path() / name).string();
        testing::WriteFile(path, "{\"steps\": [" + steps + "]}");
        return path;
    }

    // GoogleTest builds a new fixture for each test, so files of the same name in different tests
    // do not meet.
    DatabaseFolder folder_ = DatabaseFolder::Fresh();
};

TEST_F(ScenarioCheckTest, MetExpectationsPass) {
    // Logs need only come in order, with other lines between; the database folder is <db>.
    const std::string file = Write(
        "pass.json", std::string(kTip) + R"(, "expect": {"result": "Success", "commands": ["DownloadFile"],
            "logs": ["Data read for SMIDtip", "New entry added to the database for the SMID"], "actions": []}},
        {"do": "context", "context": "saved",
         "expect": {"actions": [{"text": "hi", "content": {"file": "<db>/cache/tip.png"}}],
                    "logs": ["Processing SM_End"]}},
        {"do": "is-valid", "smid": "tip", "expect": {"result": false}},
        {"do": "restart", "expect": {"logs": ["Read1entries from database"]}})");
    // The saved context completes the tip and uses up its one showing, which is why is-valid is
    // then expected to be false. The restart expects a single entry to be read back, the tip
    // stored by step 1.
    const Invocation result = Expsim({"test", file});
    EXPECT_EQ(result.status, kExitClean) << result.out;
    EXPECT_EQ(result.out, "PASS " + file + "\n1 passed, 0 failed\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(ScenarioCheckTest, EachUnmetExpectationIsNamedUnderItsStep) {
    // A scenario without expectations counts as passed, and its PASS line must still appear ahead
    // of the failing file.
    const std::string passing = Write("pass.json", kTip + std::string("}"));
    const std::string failing = Write(
        "fail.json", std::string(kTip) + R"(, "expect": {"result": "Failure", "commands": ["CacheExp"]}},
        {"do": "context", "context": "saved", "note": "ends",
         "expect": {"actions": [{"text": "bye"}], "logs": ["Processing SM_End", "Event triggered for SMID:tip"]}},
        {"do": "is-valid", "smid": "tip", "expect": {"result": true}},
        {"do": "context", "context": "saved", "expect": {"actions": []}})");
    const Invocation result = Expsim({"test", passing, failing});
    // An unmet expectation gives kExitWarnings; kExitBadInput is kept for scenarios that cannot be
    // used.
    EXPECT_EQ(result.status, kExitWarnings);
    EXPECT_EQ(result.err, "");
    // Step 4 is left out because its empty action list is met: the session limit stops a second
    // showing. In step 2 both log lines were written, but in the opposite order, so the
    // expectation fails on order alone. Steps are numbered from 1 here, and causes are given where
    // the tip's state explains the mismatch.
    EXPECT_EQ(
        result.out,
        "PASS " + passing + "\n" + "FAIL " + failing + "\n" +
            "  step 1 response (inline)  -- the tip\n"
            "    result: expected \"Failure\", got \"Success\"\n"
            "    commands: expected [\"CacheExp\"], got [\"DownloadFile\"]\n"
            "  step 2 context \"saved\"  -- ends\n"
            "    actions: expected [{\"text\":\"bye\"}], got "
            "[{\"content\":{\"file\":\"<db>/cache/tip.png\"},\"text\":\"hi\"}]\n"
            "      why: tip completed: its \"sm_end\" actions were delivered\n"
            "    logs: expected, in this order, [\"Processing SM_End\",\"Event triggered for SMID:tip\"]; "
            "the step logged [\"Event triggered for SMID:tip\",\"Processing SM_End\"]\n"
            "      why: tip completed: its \"sm_end\" actions were delivered\n"
            "  step 3 is-valid \"tip\"\n"
            "    result: expected true, got false\n"
            "      why: tip: not valid: PerSessionCount reached (1); awaits \"saved\"\n"
            "1 passed, 1 failed\n");
}

TEST_F(ScenarioCheckTest, BadExpectationsAreBadInputAndNothingRuns) {
    const std::string good = Write("good.json", kTip + std::string("}"));
    const struct {
        const char* name;
        std::string step;
        const char* place;
        const char* reason;
    } rows[] = {
        {"not an object", R"({"do": "save", "expect": []})", "$.steps[0].expect", "must be an object"},
        {"an unknown member", R"({"do": "save", "expect": {"action": []}})", "$.steps[0].expect.action",
         "unknown field in \"expect\""},
        {"actions not an array", R"({"do": "save", "expect": {"actions": {}}})", "$.steps[0].expect.actions",
         "must be an array"},
        {"a result that no step gives", R"({"do": "save", "expect": {"result": "OK"}})",
         "$.steps[0].expect.result", "must be \"Success\" or \"Failure\""},
        {"a validity that is a name", R"({"do": "is-valid", "smid": "a", "expect": {"result": "true"}})",
         "$.steps[0].expect.result", "gives true or false"},
        {"a result of a step without one", R"({"do": "restart", "expect": {"result": "Success"}})",
         "$.steps[0].expect.result", "a \"restart\" step has no result"},
        {"a log that is no text", R"({"do": "save", "expect": {"logs": ["a", 2]}})",
         "$.steps[0].expect.logs[1]", "must be a string"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string bad = Write("bad.json", row.step);
        // The good scenario is named first, so the empty output below shows that the files are
        // checked before the first of them runs.
        const Invocation result = Expsim({"test", good, bad});
        EXPECT_EQ(result.status, kExitBadInput);
        EXPECT_EQ(result.out, "");
        // One newline means one complaint. It names the file and then a JSON path, whose step
        // index counts from 0, unlike the step numbers in the report.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_THAT(result.err, HasSubstr("expsim: " + bad + ": " + row.place));
        EXPECT_THAT(result.err, HasSubstr(row.reason));
    }
}

TEST_F(ScenarioCheckTest, RunShowsNothingOfTheExpectations) {
    const std::string plain = Write("plain.json", kTip + std::string("}"));
    const std::string expecting =
        Write("expecting.json", kTip + std::string(R"(, "expect": {"result": "Failure"}})"));
    // The transcript below its heading, with the run's database folder written <db>.
    const auto transcript = [](const std::string& scenario) {
        // A database for each run keeps the tip stored by one from changing what the other prints.
        const DatabaseFolder database = DatabaseFolder::Fresh();
        const Invocation result = Expsim({"run", "--no-color", "--db", database.path().string(), scenario});
        // The expectation in expecting.json is not met, yet "run" has to end cleanly.
        EXPECT_EQ(result.status, kExitClean) << result.err;
        // Drops the heading above the first entry. If "[ 0]" were missing, substr would throw
        // std::out_of_range and the test would fail.
        std::string text = result.out.substr(result.out.find("[ 0]"));
        const std::string folder = database.path().string();
        // The search resumes where the replacement was put; each pass takes out one occurrence of
        // the folder, so the loop ends.
        for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
            text.replace(at, folder.size(), "<db>");
        return text;
    };
    EXPECT_EQ(transcript(expecting), transcript(plain));
}

}  // namespace
}  // namespace expsim
