// expsim test: scenarios as checks for CI, each step held to its "expect".
#ifndef EXPSIM_CHECK_SCENARIO_CHECK_H
#define EXPSIM_CHECK_SCENARIO_CHECK_H

#include <ostream>
#include <string>
#include <vector>

namespace expsim {

struct TestOptions {
    // Where to write JUnit XML of the results as well; empty for nowhere.
    std::string junit;
    // JSON Lines instead of the readable lines: one record per expectation, one per scenario and
    // a last one with the counts.
    bool json = false;
};

// Loads every scenario first (InputError for the first that does not load: nothing runs), opens
// the JUnit file (InputError when it cannot be written), then replays each on a fresh temporary
// database and writes "PASS FILE" or "FAIL FILE" with each unmet expectation under its step and
// why under it, and last the line "N passed, M failed". Returns kExitClean when every scenario
// passed, kExitWarnings when any failed.
int TestScenarios(const std::vector<std::string>& files, std::ostream& out, const TestOptions& options);

}  // namespace expsim

#endif  // EXPSIM_CHECK_SCENARIO_CHECK_H
