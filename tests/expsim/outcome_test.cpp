/*
 * Replays small scenarios and compares the one-line summary that ReplayOutcome gives for each
 * experience. Steps are written as JSON text, wrapped into a scenario file in a fresh folder,
 * loaded, recorded by RecordScenario and then interpreted from the recorded steps. The expected
 * sentences pin down both the completions and the reason given when an experience did not
 * complete.
 */
#include "replay/outcome.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "expsim_invocation.h"
#include "replay/database_folder.h"
#include "replay/recorded_replay.h"
#include "scenario/scenario_reader.h"

namespace expsim {
namespace {

using ::testing::HasSubstr;

// A response step for an experience with one context "c" unless contexts says otherwise.
std::string Tip(const std::string& smid, const std::string& members,
                const std::string& contexts = "[\"c\"]") {
    // The arguments are pasted in as raw JSON: contexts must be a whole array, and members must be
    // empty or start with a comma, because it follows the EventActionMap directly. The closing
    // braces end both the inline response and its step, so further steps are appended after a
    // comma.
    return R"({"do": "response", "inline": {"SM_ID": ")" + smid +
           R"(", "SM_Version": 1, "SM_Type": 1, "AGE": )" + contexts +
           R"(, "AG": {"t": {"text": "hi"}}, "EventActionMap": {"sm_end": ["t"]})" + members + "}}";
}

// The summary of every experience of the replayed steps, "smid: summary" one a line.
std::string Summaries(const std::string& steps) {
    const DatabaseFolder folder = DatabaseFolder::Fresh();
    testing::WriteFile(folder.path() / "s.json", "{\"steps\": [" + steps + "]}");
    const Scenario scenario = LoadScenario(folder.path() / "s.json");
    const RecordedReplay recorded = RecordScenario(scenario);
    // The outcome is worked out from the recorded steps alone, after the replay has finished.
    const ReplayOutcome replay(recorded.recorder.steps());
    std::string text;
    // Experiences are written in the order that Experiences() gives, and the expected texts depend
    // on that order.
    for (const ExperienceOutcome& outcome : replay.Experiences())
        text += outcome.smid + ": " + outcome.Summary() + "\n";
    return text;
}

TEST(OutcomeTest, EachExperienceSaysWhenItCompletedOrWhatFirstStoppedIt) {
    // Steps count from 1 and a restart is a step as well: in the first row the response is step 1,
    // the contexts are steps 2 and 3, the restart is step 4, and the last context completes at
    // step 5 in session 2. In the rows with two experiences, "a" and "b" await the same context
    // and "a" takes it, so the summary of "b" must name "a" as the cause.
    const struct {
        const char* name;
        std::string steps;
        const char* summaries;
    } rows[] = {
        {"completions over two sessions", Tip("a", "") + R"(, {"do": "context", "context": "c"},
            {"do": "context", "context": "c"}, {"do": "restart"}, {"do": "context", "context": "c"})",
         "a: completed at step 2 (session 1), step 3 (session 1) and step 5 (session 2)\n"},
        {"its last context taken by one that sorts first",
         Tip("a", "") + ", " + Tip("b", "", R"(["x", "c"])") + R"(, {"do": "context", "context": "x"},
            {"do": "context", "context": "c"})",
         "a: completed at step 4 (session 1)\n"
         "b: never completed: at step 4 its last context \"c\" was taken by a, which ended first\n"},
        {"an earlier context taken",
         Tip("a", "") + ", " + Tip("b", "", R"(["c", "d"])") + R"(, {"do": "context", "context": "c"})",
         "a: completed at step 3 (session 1)\n"
         "b: never completed: at step 3 it did not advance: \"c\" was taken by a, which ended first\n"},
        {"the per-session limit",
         Tip("a", R"(, "PerSessionCount": 1)") + R"(, {"do": "context", "context": "c"},
            {"do": "context", "context": "c"})",
         "a: completed at step 2 (session 1); at step 3 it ended, but was not valid: PerSessionCount "
         "reached (1)\n"},
        {"expired",
         Tip("a", R"(, "Expiry": "2001-01-01T00:00:00")") + R"(, {"do": "context", "context": "c"})",
         "a: never completed: at step 2 it ended, but was not valid: expired (Expiry 2001-01-01T00:00:00)\n"},
        {"invalidated for good", Tip("a", "") + R"(, {"do": "invalidate", "smid": "a"},
            {"do": "context", "context": "c"})",
         "a: never completed: at step 3 it ended, but was not valid: invalidated for good (ExpInvalidate)\n"},
        {"an sm_end that delivers nothing",
         R"({"do": "response", "inline": {"SM_ID": "a", "SM_Version": 1, "SM_Type": 1, "AGE": ["c"], "AG": {},
            "EventActionMap": {"sm_end": []}}}, {"do": "context", "context": "c"})",
         "a: never completed: at step 2 it ended, but its \"sm_end\" delivered nothing, so the completion "
         "was not counted\n"},
        {"never got there", Tip("a", "", R"(["c", "d"])") + R"(, {"do": "context", "context": "c"})",
         "a: never completed: its machine awaits \"d\" (context 2 of 2)\n"},
        {"no state machine", Tip("a", "", "[]"),
         "a: never completed: no state machine: it never completes\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The comparison is exact, so a change of wording in a summary has to be made here too.
        EXPECT_EQ(Summaries(row.steps), row.summaries);
    }
}

}  // namespace
}  // namespace expsim
