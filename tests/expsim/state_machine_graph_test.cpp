/*
 * Gives small parsed responses to StateMachineDot and checks the Graphviz text that comes back.
 * The first test compares the whole text, which fixes the order of statements and their spacing.
 * The others look for single pieces and print the whole text when one is missing or unwanted.
 */
#include "report/state_machine_graph.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace expsim {
namespace {

using nlohmann::json;

TEST(StateMachineGraphTest, ResettingMachineWithItsActions) {
    // A number in "AGE" is skipped; "ghost" is listed but missing from "AG", so it comes as null.
    const json response = json::parse(R"({
      "SM_ID": "tour", "SM_Version": 1, "SM_Type": 0, "AGE": ["home", 5, "editor", "share"],
      "AG": {"greet": {}, "done": {}},
      "EventActionMap": {"sm_init": ["greet"], "sm_end": ["done", "ghost"]}
    })");
    // States are numbered over the kept strings, so skipping the 5 leaves no gap: "home", "editor"
    // and "share" become s1 to s3. Only s2 and s3 have dashed edges, as s1 is already the first
    // state.
    EXPECT_EQ(StateMachineDot(response),
              "digraph \"tour\" {\n"
              "  rankdir=LR;\n"
              "  labelloc=t;\n"
              "  label=\"tour (SM_Type 0: any other context goes back to the first state)\";\n"
              "  node [shape=box, style=rounded];\n"
              "  start [shape=point];\n"
              "  s1 [label=\"awaits \\\"home\\\"\"];\n"
              "  s2 [label=\"awaits \\\"editor\\\"\"];\n"
              "  s3 [label=\"awaits \\\"share\\\"\"];\n"
              "  final [shape=box, peripheries=2, label=\"end\\nsm_end: done, ghost (null)\"];\n"
              "  start -> s1 [label=\"sm_init: greet\"];\n"
              "  s1 -> s2 [label=\"\\\"home\\\"\"];\n"
              "  s2 -> s3 [label=\"\\\"editor\\\"\"];\n"
              "  s3 -> final [label=\"\\\"share\\\"\"];\n"
              "  s2 -> s1 [style=dashed, label=\"any other context\"];\n"
              "  s3 -> s1 [style=dashed, label=\"any other context\"];\n"
              "  final -> s1 [style=dotted, label=\"starts again\"];\n"
              "}\n");
}

TEST(StateMachineGraphTest, MachineThatIgnoresOtherContextsHasNoResetEdges) {
    const json response = json::parse(R"({
      "SM_ID": "tip", "SM_Type": 2.9, "AGE": ["a", "b"], "AG": {}, "EventActionMap": {}
    })");
    const std::string dot = StateMachineDot(response);
    // The type 2.9 is read as 2, its fraction cut off.
    EXPECT_NE(dot.find("(SM_Type 2: other contexts are ignored)"), std::string::npos) << dot;
    EXPECT_EQ(dot.find("dashed"), std::string::npos) << dot;
    // With no "sm_init" or "sm_end" in the map, the start edge keeps an empty label and the final
    // state says only "end".
    EXPECT_NE(dot.find("  start -> s1 [label=\"\"];\n"), std::string::npos) << dot;
    EXPECT_NE(dot.find("  final [shape=box, peripheries=2, label=\"end\"];\n"), std::string::npos) << dot;
}

TEST(StateMachineGraphTest, ContextsAreEscapedForDot) {
    const json response = json::parse(R"({"SM_ID": "q\"id", "SM_Type": 1, "AGE": ["say \"hi\"\\now"],
                                          "AG": {}, "EventActionMap": {}})");
    const std::string dot = StateMachineDot(response);
    EXPECT_NE(dot.find("digraph \"q\\\"id\" {"), std::string::npos) << dot;
    // JSON quoting first, then DOT quoting: every quote and backslash is escaped once more.
    EXPECT_NE(dot.find(R"(s1 [label="awaits \"say \\\"hi\\\"\\\\now\""];)"), std::string::npos) << dot;
}

TEST(StateMachineGraphTest, ResponseWithoutStatesSaysSo) {
    const json response =
        json::parse(R"({"SM_ID": "x", "SM_Type": 0, "AGE": [1], "AG": {}, "EventActionMap": {}})");
    const std::string dot = StateMachineDot(response);
    EXPECT_NE(dot.find("no state machine"), std::string::npos) << dot;
    // The only entry of "AGE" is a number, so no state remains and no edge may be drawn, not even
    // from the start.
    EXPECT_EQ(dot.find("->"), std::string::npos) << dot;
}

}  // namespace
}  // namespace expsim
