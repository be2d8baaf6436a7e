/*
 * Runs a scenario on a new temporary folder and returns it with the recorder, so the folder
 * outlives the run.
 */
#include "replay/recorded_replay.h"

#include "replay/scenario_runner.h"

namespace expsim {

RecordedReplay RecordScenario(const Scenario& scenario) {
    RecordedReplay replay{DatabaseFolder::Fresh(), StepRecorder()};
    RunOptions options;
    options.trace = true;
    options.settle = true;
    RunScenario(scenario, replay.folder.Prefix(), replay.recorder, options);
    return replay;
}

}  // namespace expsim
