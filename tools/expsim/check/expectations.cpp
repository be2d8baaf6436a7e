/*
 * Compares what each step of a replay recorded with that step's "expect" and explains every
 * mismatch. Recorded actions and log lines first get the database folder replaced by a
 * placeholder, so that a scenario can name paths although the folder differs from run to run.
 * Actions, result and command names must be equal, while expected logs need only appear in order
 * among the others. For a mismatch, an index from action to experience, built once from the
 * responses taken in the replay, picks the experiences whose fate on that step is told.
 */
#include "check/expectations.h"

#include <algorithm>
#include <map>
#include <set>

#include "json/json_reader.h"
#include "json/json_text.h"
#include "replay/database_folder.h"
#include "replay/taken_responses.h"

namespace expsim {

namespace {

using nlohmann::json;

// The search goes on behind the inserted text, so a replacement that contains from is not replaced
// again. An empty from is found at every position and would keep the loop inserting, hence the
// early return.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// text with the database folder written <db>, and the separator after it "/", which is how the
// simulated host continues the folder ("<db>/cache/badge.png" on every system).
void WriteFolderAsPlaceholder(std::string& text, const std::string& folder) {
    // The longer form goes first: were the bare folder replaced before it, the system's own
    // separator would stay behind. With the folder /tmp/x, "/tmp/x/cache/badge.png" becomes
    // "<db>/cache/badge.png", and a lone "/tmp/x" becomes "<db>".
    ReplaceAll(text, folder + FolderSeparator(), "<db>/");
    ReplaceAll(text, folder, "<db>");
}

// The value with every string's database folder written <db>.
void WriteFolderAsPlaceholder(json& value, const std::string& folder) {
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        WriteFolderAsPlaceholder(text, folder);
        value = text;
    } else if (value.is_structured()) {
        // Visits array elements and object values at every depth; the keys of objects stay as they
        // are.
        for (auto& element : value)
            WriteFolderAsPlaceholder(element, folder);
    }
}

// Whether every line of expected is a whole line of logs, in this order.
bool InOrder(const std::vector<std::string>& expected, const std::vector<std::string>& logs) {
    // One pass that takes the earliest match for each line. Expected [a, b] is met by [a, x, b]
    // but not by [b, a], and [a, a] needs two such lines, because a matched line is stepped over.
    // An empty expected list is always met.
    std::size_t at = 0;
    for (const std::string& line : expected) {
        while (at < logs.size() && logs[at] != line)
            ++at;
        if (at == logs.size()) return false;
        ++at;
    }
    return true;
}

// An action as it is matched to the experience that holds it: without its content, whose files
// the library replaces by local copies.
json WithoutContent(json action) {
    if (action.is_object()) action.erase("content");
    return action;
}

// Tells which experiences an expectation concerns and what happened to them on its step.
class Explainer {
public:
    Explainer(const Scenario& scenario, const std::vector<RecordedStep>& steps, const ReplayOutcome& outcome)
        : outcome_(outcome) {
        // Indexes each action under the "AG" of a taken response by its value without "content".
        // The same action may belong to several experiences, so the map keeps every owner.
        for (const auto& [smid, response] : TakenResponses(scenario, steps)) {
            const auto actions = response.find("AG");
            if (actions == response.end() || !actions->is_object()) continue;
            for (const auto& action : actions->items())
                owners_.emplace(WithoutContent(action.value()), smid);
        }
    }

    std::vector<std::string> Why(std::size_t step, const Step& scenarioStep,
                                 const std::vector<json>& actions) const {
        // A set, since one experience may own several of the actions. The order of the answer
        // comes from the outcome, not from here.
        std::set<std::string> named;
        if (!scenarioStep.smid.empty()) named.insert(scenarioStep.smid);
        for (const json& action : actions) {
            const auto owners = owners_.equal_range(WithoutContent(action));
            for (auto owner = owners.first; owner != owners.second; ++owner)
                named.insert(owner->second);
        }
        std::vector<std::string> why;
        for (const ExperienceAtStep& experience : outcome_.At(step)) {
            // An experience that completed or was stopped on this step is told even when nothing
            // names it, as it may be the reason another one did not deliver.
            const bool decided = experience.completed || !experience.stopped.empty();
            if (named.count(experience.smid) == 0 && !decided) continue;
            why.push_back(What(experience));
        }
        return why;
    }

private:
    // The most telling fact wins: completion, then the rule that stopped it, then its trace lines
    // joined by "; ". Only when none of these exists does it fall back to the verdict and the
    // context the state machine awaits.
    static std::string What(const ExperienceAtStep& experience) {
        if (experience.completed)
            return experience.smid + " completed: its \"sm_end\" actions were delivered";
        if (!experience.stopped.empty()) return experience.smid + ": " + experience.stopped;
        std::string what;
        for (const TraceLine& line : experience.traces)
            what += (what.empty() ? "" : "; ") + line.Text();
        if (!what.empty()) return what;
        const std::string verdict = experience.Verdict();
        // The verdict without its mark: "valid", "not valid: expired (...)".
        return experience.smid + ": " + verdict.substr(verdict.find(' ') + 1) + "; " + [&] {
            const json& machine = experience.description.value("stateMachine", json());
            if (!machine.is_object()) return std::string("no state machine");
            const json& awaiting = machine.value("awaiting", json());
            return "awaits " + (awaiting.is_string() ? Quoted(awaiting.get<std::string>()) : "nothing");
        }();
    }

    // Held by reference, so the outcome must outlive the explainer.
    const ReplayOutcome& outcome_;
    std::multimap<json, std::string> owners_;
};

}  // namespace

std::vector<ExpectationResult> CheckExpectations(const Scenario& scenario,
                                                 const std::vector<RecordedStep>& steps,
                                                 const ReplayOutcome& outcome,
                                                 const std::string& databaseFolder) {
    const Explainer explainer(scenario, steps, outcome);
    std::vector<ExpectationResult> results;
    // The recording has one entry ahead of the scenario's first step, so scenario step s is
    // recorded at s + 1, which is also its number in the results. The second condition keeps that
    // index within the recording.
    for (std::size_t s = 0; s < scenario.steps.size() && s + 1 < steps.size(); ++s) {
        const Step& step = scenario.steps[s];
        if (!step.expect) continue;
        const Expectations& expect = *step.expect;
        const RecordedStep& recorded = steps[s + 1];
        std::vector<json> delivered;
        for (const RecordedAction& action : recorded.actions) {
            // The library writes every action as JSON; anything else is compared as its text.
            json value = ReadJson(action.action).value_or(json(action.action));
            WriteFolderAsPlaceholder(value, databaseFolder);
            delivered.push_back(std::move(value));
        }
        // Adds one result. The values and the reasons are filled in only on failure; a passed
        // result keeps them empty.
        const auto add = [&](const char* member, bool passed, const std::string& failure, json expected,
                             json got, const std::vector<json>& concerned) {
            ExpectationResult result;
            result.step = s + 1;
            result.summary = step.summary;
            result.note = step.note;
            result.member = member;
            result.passed = passed;
            result.message = passed ? std::string(member) + ": as expected" : failure;
            if (!passed) {
                result.expected = std::move(expected);
                result.got = std::move(got);
                result.why = explainer.Why(s + 1, step, concerned);
            }
            results.push_back(std::move(result));
        };
        if (expect.actions) {
            // Built with parentheses, which turn the vector into an array of its actions. Their
            // order counts in the comparison, but the order of members inside an action does not.
            const json wanted(*expect.actions);
            const json got(delivered);
            // Both sides are explained: the owner of an expected action that never came and the
            // owner of one that came instead.
            std::vector<json> concerned = *expect.actions;
            concerned.insert(concerned.end(), delivered.begin(), delivered.end());
            add("actions", got == wanted,
                "actions: expected " + DisplayJson(wanted) + ", got " + DisplayJson(got), wanted, got,
                concerned);
        }
        // No actions are involved here, so the reasons cover the step's own experience and those
        // that completed or were stopped. The same holds for logs and commands.
        if (expect.result) {
            add("result", recorded.result == *expect.result,
                "result: expected " + DisplayJson(*expect.result) + ", got " +
                    (recorded.result.is_null() ? std::string("none") : DisplayJson(recorded.result)),
                *expect.result, recorded.result, {});
        }
        if (expect.logs) {
            // A copy, because the recorded lines must keep the real folder.
            std::vector<std::string> logs = recorded.logs;
            for (std::string& line : logs)
                WriteFolderAsPlaceholder(line, databaseFolder);
            add("logs", InOrder(*expect.logs, logs),
                "logs: expected, in this order, " + DisplayJson(*expect.logs) + "; the step logged " +
                    DisplayJson(logs),
                *expect.logs, logs, {});
        }
        // Only the names and their order are compared, not what the commands carried.
        if (expect.commands) {
            std::vector<std::string> names;
            for (const RecordedCommand& command : recorded.commands)
                names.push_back(command.name);
            add("commands", names == *expect.commands,
                "commands: expected " + DisplayJson(*expect.commands) + ", got " + DisplayJson(names),
                *expect.commands, names, {});
        }
    }
    return results;
}

}  // namespace expsim
