// A scenario replayed the way the commands that look at it afterwards (test, report) need it.
#ifndef EXPSIM_REPLAY_RECORDED_REPLAY_H
#define EXPSIM_REPLAY_RECORDED_REPLAY_H

#include "replay/database_folder.h"
#include "replay/step_recorder.h"
#include "scenario/scenario.h"

namespace expsim {

// Every step recorded, with the machines' trace and the descriptions once each step has settled,
// on a fresh database folder of its own that lives as long as the record (its path appears in the
// recorded texts).
struct RecordedReplay {
    DatabaseFolder folder;
    StepRecorder recorder;
};

RecordedReplay RecordScenario(const Scenario& scenario);

}  // namespace expsim

#endif  // EXPSIM_REPLAY_RECORDED_REPLAY_H
