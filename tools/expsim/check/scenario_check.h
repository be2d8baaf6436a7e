// expsim test: scenarios as checks for CI, each step held to its "expect".
#ifndef EXPSIM_CHECK_SCENARIO_CHECK_H
#define EXPSIM_CHECK_SCENARIO_CHECK_H

#include <ostream>
#include <string>
#include <vector>

#include "replay/step_recorder.h"
#include "scenario/scenario.h"

namespace expsim {

// Every expectation of the scenario that its recorded replay does not meet, one text each:
// "actions: expected [...], got [...]". databaseFolder is written <db> in what is compared.
std::vector<std::string> UnmetExpectations(const Step& step, const RecordedStep& recorded,
                                           const std::string& databaseFolder);

// Loads every scenario first (InputError for the first that does not load: nothing runs), then
// replays each on a fresh temporary database and writes "PASS FILE" or "FAIL FILE" with each
// unmet expectation under its step, and last the line "N passed, M failed". Returns kExitClean
// when every scenario passed, kExitWarnings when any failed.
int TestScenarios(const std::vector<std::string>& files, std::ostream& out);

}  // namespace expsim

#endif  // EXPSIM_CHECK_SCENARIO_CHECK_H
