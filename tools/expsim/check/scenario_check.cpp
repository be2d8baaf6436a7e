/*
 * Runs a list of scenarios as tests and reports them as readable lines or JSON Lines, with JUnit
 * XML on request. All scenarios are loaded and the JUnit file is opened before the first replay,
 * so bad input stops the run before anything is executed. Each scenario is then replayed, checked
 * and reported in turn, and its results are kept for the JUnit text and the closing counts.
 */
#include "check/scenario_check.h"

#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/exit_status.h"
#include "base/files.h"
#include "check/expectations.h"
#include "check/junit_report.h"
#include "replay/outcome.h"
#include "replay/recorded_replay.h"
#include "scenario/scenario_reader.h"

namespace expsim {

namespace {

using Record = nlohmann::ordered_json;

// An indent of -1 keeps the record on one line, as JSON Lines needs. Bytes that are no UTF-8 are
// written as the replacement character; the default handler would throw on them.
void Emit(std::ostream& out, const Record& record) {
    out << record.dump(-1, ' ', false, Record::error_handler_t::replace) << '\n';
}

ScenarioResults Replay(const Scenario& scenario, const std::string& file) {
    // The recording and the folder path come from the same replay, as the path is what gets
    // replaced in the recorded texts.
    const RecordedReplay replay = RecordScenario(scenario);
    const ReplayOutcome outcome(replay.recorder.steps());
    return {file,
            CheckExpectations(scenario, replay.recorder.steps(), outcome, replay.folder.path().string())};
}

void WriteReadable(std::ostream& out, const ScenarioResults& results) {
    if (results.Passed()) {
        out << "PASS " << results.file << '\n';
        return;
    }
    out << "FAIL " << results.file << '\n';
    // Steps are numbered from 1, so 0 makes the first failure print its heading. Two failures in
    // step 3, say actions and logs, share one heading because results arrive in step order.
    std::size_t step = 0;
    for (const ExpectationResult& result : results.expectations) {
        if (result.passed) continue;
        if (result.step != step) {
            step = result.step;
            out << "  step " << result.step << ' ' << result.summary
                << (result.note.empty() ? "" : "  -- " + result.note) << '\n';
        }
        out << "    " << result.message << '\n';
        for (const std::string& why : result.why)
            out << "      why: " << why << '\n';
    }
}

void WriteRecords(std::ostream& out, const ScenarioResults& results) {
    for (const ExpectationResult& result : results.expectations) {
        Emit(out, Record{{"type", "expectation"},
                         {"scenario", results.file},
                         {"step", result.step},
                         {"summary", result.summary},
                         {"note", result.note},
                         {"expect", result.member},
                         {"passed", result.passed},
                         {"message", result.message},
                         {"why", result.why}});
    }
    // Comes after the scenario's expectations, so a reader of the stream knows that they are
    // complete.
    Emit(out, Record{{"type", "scenario"}, {"scenario", results.file}, {"passed", results.Passed()}});
}

}  // namespace

int TestScenarios(const std::vector<std::string>& files, std::ostream& out, const TestOptions& options) {
    // A scenario that does not load is bad input: nothing runs, not even the good ones.
    std::vector<Scenario> scenarios;
    // Keeps the order of files, which lets the replay loop pair scenarios[i] with files[i].
    for (const std::string& file : files)
        scenarios.push_back(LoadScenario(file));
    std::optional<std::ofstream> junit;
    if (!options.junit.empty()) junit = CreateOutputFile(options.junit, "the JUnit XML");

    std::vector<ScenarioResults> all;
    std::size_t passed = 0;
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        all.push_back(Replay(scenarios[i], files[i]));
        if (all.back().Passed()) ++passed;
        if (options.json) {
            WriteRecords(out, all.back());
        } else {
            WriteReadable(out, all.back());
        }
        // Shows each scenario's outcome as soon as it is known, even when a later replay throws.
        out << std::flush;
    }
    const std::size_t failed = all.size() - passed;
    // Written only now because the totals open the XML.
    if (junit) FinishOutputFile(*junit, options.junit, "the JUnit XML", JunitXml(all));
    if (options.json) {
        Emit(out, Record{{"type", "summary"}, {"passed", passed}, {"failed", failed}});
    } else {
        out << passed << " passed, " << failed << " failed\n";
    }
    out << std::flush;
    // A failed expectation is no error of the tool, so it has its own status, apart from bad
    // input.
    return failed == 0 ? kExitClean : kExitWarnings;
}

}  // namespace expsim
