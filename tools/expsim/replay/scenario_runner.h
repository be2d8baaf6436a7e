// Replaying a scenario against the real library.
#ifndef EXPSIM_REPLAY_SCENARIO_RUNNER_H
#define EXPSIM_REPLAY_SCENARIO_RUNNER_H

#include <string>

#include "replay/replay_listener.h"
#include "scenario/scenario.h"

namespace expsim {

struct RunOptions {
    // After every step that can change an experience (and after the first construction), print
    // the library's description of every known experience.
    bool describe = false;
    // After every step, the changes of the state machines (ReplayListener::Trace).
    bool trace = false;
    // After every step, the description of every known experience (ReplayListener::Settled).
    bool settle = false;
};

// Constructs the SDK on a simulated host whose database prefix is databasePrefix, runs every
// step in order and tells listener everything. The SDK is destroyed before this returns. An
// exception that leaves the library leaves this function too.
void RunScenario(const Scenario& scenario, const std::string& databasePrefix, ReplayListener& listener,
                 const RunOptions& options);

}  // namespace expsim

#endif  // EXPSIM_REPLAY_SCENARIO_RUNNER_H
