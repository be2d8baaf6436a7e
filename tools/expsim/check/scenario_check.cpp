#include "check/scenario_check.h"

#include "base/exit_status.h"
#include "json/json_text.h"
#include "replay/database_folder.h"
#include "replay/scenario_runner.h"
#include "scenario/scenario_reader.h"

namespace expsim {

namespace {

using nlohmann::json;

std::string Text(const json& value) {
    return DisplayJson(value);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The value with every string's database folder written <db>.
void WriteFolderAsPlaceholder(json& value, const std::string& folder) {
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        ReplaceAll(text, folder, "<db>");
        value = text;
    } else if (value.is_structured()) {
        for (auto& element : value)
            WriteFolderAsPlaceholder(element, folder);
    }
}

// Whether every line of expected is a whole line of logs, in this order.
bool InOrder(const std::vector<std::string>& expected, const std::vector<std::string>& logs) {
    std::size_t at = 0;
    for (const std::string& line : expected) {
        while (at < logs.size() && logs[at] != line)
            ++at;
        if (at == logs.size()) return false;
        ++at;
    }
    return true;
}

}  // namespace

std::vector<std::string> UnmetExpectations(const Step& step, const RecordedStep& recorded,
                                           const std::string& databaseFolder) {
    std::vector<std::string> unmet;
    if (!step.expect) return unmet;
    const Expectations& expect = *step.expect;
    if (expect.actions) {
        json delivered = json::array();
        for (const RecordedAction& action : recorded.actions) {
            // The library writes every action as JSON; anything else is compared as its text.
            json value = ReadJson(action.action).value_or(json(action.action));
            WriteFolderAsPlaceholder(value, databaseFolder);
            delivered.push_back(std::move(value));
        }
        const json wanted(*expect.actions);
        if (delivered != wanted)
            unmet.push_back("actions: expected " + Text(wanted) + ", got " + Text(delivered));
    }
    if (expect.result && recorded.result != *expect.result) {
        unmet.push_back("result: expected " + Text(*expect.result) + ", got " +
                        (recorded.result.is_null() ? std::string("none") : Text(recorded.result)));
    }
    if (expect.logs) {
        std::vector<std::string> logs = recorded.logs;
        for (std::string& line : logs)
            ReplaceAll(line, databaseFolder, "<db>");
        if (!InOrder(*expect.logs, logs)) {
            unmet.push_back("logs: expected, in this order, " + Text(*expect.logs) + "; the step logged " +
                            Text(logs));
        }
    }
    if (expect.commands) {
        std::vector<std::string> names;
        for (const RecordedCommand& command : recorded.commands)
            names.push_back(command.name);
        if (names != *expect.commands) {
            unmet.push_back("commands: expected " + Text(*expect.commands) + ", got " + Text(names));
        }
    }
    return unmet;
}

int TestScenarios(const std::vector<std::string>& files, std::ostream& out) {
    // A scenario that does not load is bad input: nothing runs, not even the good ones.
    std::vector<Scenario> scenarios;
    for (const std::string& file : files)
        scenarios.push_back(LoadScenario(file));

    std::size_t passed = 0;
    std::size_t failed = 0;
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        const Scenario& scenario = scenarios[i];
        const DatabaseFolder folder = DatabaseFolder::Fresh();
        StepRecorder recorder;
        RunScenario(scenario, folder.Prefix(), recorder, RunOptions());
        std::string report;
        for (std::size_t s = 0; s < scenario.steps.size(); ++s) {
            const Step& step = scenario.steps[s];
            const std::vector<std::string> unmet =
                UnmetExpectations(step, recorder.steps().at(s + 1), folder.path().string());
            if (unmet.empty()) continue;
            report += "  step " + std::to_string(s + 1) + " " + step.summary +
                      (step.note.empty() ? "" : "  -- " + step.note) + "\n";
            for (const std::string& line : unmet)
                report += "    " + line + "\n";
        }
        if (report.empty()) {
            ++passed;
            out << "PASS " << files[i] << '\n';
        } else {
            ++failed;
            out << "FAIL " << files[i] << '\n' << report;
        }
        out << std::flush;
    }
    out << passed << " passed, " << failed << " failed\n" << std::flush;
    return failed == 0 ? kExitClean : kExitWarnings;
}

}  // namespace expsim
