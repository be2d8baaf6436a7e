/*
 * Drives one Replay from Start to Stop; index 0 belongs to the construction, so the first scenario
 * step is reported as 1.
 */
#include "replay/scenario_runner.h"

#include "replay/replay.h"

namespace expsim {

void RunScenario(const Scenario& scenario, const std::string& databasePrefix, ReplayListener& transcript,
                 const RunOptions& options) {
    Replay replay(scenario.host, databasePrefix, transcript, options);
    replay.Start();
    for (std::size_t i = 0; i < scenario.steps.size(); ++i)
        replay.Run(i + 1, scenario.steps[i]);
    replay.Stop();
}

}  // namespace expsim
