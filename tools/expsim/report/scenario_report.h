// expsim report: one self-contained HTML page of a replayed scenario, for reviewing an experience
// by looking rather than reading.
#ifndef EXPSIM_REPORT_SCENARIO_REPORT_H
#define EXPSIM_REPORT_SCENARIO_REPORT_H

#include <string>
#include <vector>

#include "replay/step_recorder.h"
#include "scenario/scenario.h"

namespace expsim {

// The page for the scenario named scenarioName, whose replay (traced and settled) steps recorded:
// a header (description, host settings, library version), each experience's state machine drawn
// as inline SVG, and the timeline of every step with its calls beside each machine's position
// after it, its validity and its trace. No part of it comes from anywhere else: no script, style
// sheet, font or picture is fetched, and the little script it carries only filters the steps.
// Every text from the scenario or the library is escaped; databaseFolder is written <db>.
std::string ScenarioReportHtml(const Scenario& scenario, const std::string& scenarioName,
                               const std::vector<RecordedStep>& steps, const std::string& databaseFolder);

// Replays the scenario in file on a fresh temporary database and writes its page to output ("-"
// for out; empty for the scenario's own name with ".html", beside it). Returns the path written,
// or "-". Throws InputError for a scenario that does not load or a file that cannot be written.
std::string WriteScenarioReport(const std::string& file, const std::string& output, std::ostream& out);

}  // namespace expsim

#endif  // EXPSIM_REPORT_SCENARIO_REPORT_H
