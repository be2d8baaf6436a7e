/*
 * Turns an experience's response into Graphviz DOT text for its state machine. StateMachineDot
 * reads the name, type and contexts, then appends nodes before the edges that join them; the
 * helpers read the JSON defensively, so a member that is missing or of the wrong type yields an
 * empty result. Texts taken from the response pass through DotString before they enter the graph.
 */
#include "report/state_machine_graph.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "json/json_text.h"

namespace expsim {

namespace {

using nlohmann::json;

// A DOT string literal holding text.
std::string DotString(const std::string& text) {
    // Quotes and backslashes are escaped so that they cannot end the literal or alter it; a real
    // line break becomes the two characters \n, which Graphviz draws as a new line in a label.
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Elements that are not strings are skipped, so ["a", 5, "b"] gives two states, not three.
std::vector<std::string> ExpectedContexts(const json& response) {
    std::vector<std::string> contexts;
    const auto age = response.find("AGE");
    if (age == response.end() || !age->is_array()) return contexts;
    for (const json& context : *age) {
        if (context.is_string()) contexts.push_back(context.get<std::string>());
    }
    return contexts;
}

// "sm_init: greet, tour" for the event's action names, marking the names "AG" lacks; empty when
// the event delivers nothing.
std::string ActionsOf(const json& response, const std::string& event) {
    const auto map = response.find("EventActionMap");
    if (map == response.end() || !map->is_object()) return "";
    const auto list = map->find(event);
    if (list == map->end() || !list->is_array() || list->empty()) return "";
    const auto actions = response.find("AG");
    std::string text = event + ":";
    for (const json& name : *list) {
        const std::string shown = name.is_string() ? name.get<std::string>() : DisplayJson(name);
        const bool known =
            name.is_string() && actions != response.end() && actions->is_object() && actions->contains(shown);
        text += " " + shown + (known ? "" : " (null)") + ",";
    }
    // Drops the comma after the last name. The list was checked to be non-empty, so the last
    // character is always that comma and not the colon.
    text.pop_back();
    return text;
}

}  // namespace

std::string StateMachineDot(const json& response) {
    const auto smid = response.find("SM_ID");
    const std::string name =
        smid != response.end() && smid->is_string() ? smid->get<std::string>() : "experience";
    const auto type = response.find("SM_Type");
    // The fraction is cut off before the comparison: 0.9 counts as type 0 and resets, 1.5 counts
    // as 1 and does not.
    const double smType = type != response.end() && type->is_number() ? std::trunc(type->get<double>()) : 0.0;
    const bool resets = smType == 0.0;
    const std::vector<std::string> contexts = ExpectedContexts(response);

    std::string dot = "digraph " + DotString(name) + " {\n";
    dot += "  rankdir=LR;\n";
    dot += "  labelloc=t;\n";
    dot += fmt::format(
        "  label={};\n",
        DotString(name + (resets ? " (SM_Type 0: any other context goes back to the first state)"
                                 : fmt::format(" (SM_Type {}: other contexts are ignored)", smType))));
    dot += "  node [shape=box, style=rounded];\n";
    // Must come before the edges below, which name s1 whatever the number of contexts; Graphviz
    // would otherwise draw a bare s1 node.
    if (contexts.empty()) {
        dot += "  none [shape=plaintext, label=\"no state machine: \\\"AGE\\\" holds no context\"];\n";
        dot += "}\n";
        return dot;
    }

    dot += "  start [shape=point];\n";
    for (std::size_t i = 0; i < contexts.size(); ++i) {
        dot += fmt::format("  s{} [label={}];\n", i + 1, DotString("awaits " + Quoted(contexts[i])));
    }
    const std::string endActions = ActionsOf(response, "sm_end");
    dot += fmt::format("  final [shape=box, peripheries=2, label={}];\n",
                       DotString(endActions.empty() ? "end" : "end\n" + endActions));

    dot += fmt::format("  start -> s1 [label={}];\n", DotString(ActionsOf(response, "sm_init")));
    for (std::size_t i = 0; i < contexts.size(); ++i) {
        // State names count from 1. For contexts a and b the edges are s1 -> s2 labelled a and s2
        // -> final labelled b.
        const std::string next = i + 1 < contexts.size() ? fmt::format("s{}", i + 2) : "final";
        dot += fmt::format("  s{} -> {} [label={}];\n", i + 1, next, DotString(Quoted(contexts[i])));
    }
    if (resets) {
        // Starts at the second state, since s1 is where a reset leads.
        for (std::size_t i = 1; i < contexts.size(); ++i) {
            dot += fmt::format("  s{} -> s1 [style=dashed, label=\"any other context\"];\n", i + 1);
        }
    }
    // The library puts an ended machine back to its first state in the same call.
    dot += "  final -> s1 [style=dotted, label=\"starts again\"];\n";
    dot += "}\n";
    return dot;
}

}  // namespace expsim
