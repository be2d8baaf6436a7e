// The experience responses that a replay's library took in, for what is said about them
// afterwards (their actions and events).
#ifndef EXPSIM_REPLAY_TAKEN_RESPONSES_H
#define EXPSIM_REPLAY_TAKEN_RESPONSES_H

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "replay/step_recorder.h"
#include "scenario/scenario.h"

namespace expsim {

// By SMID, the first response step of that SMID whose HandleExpResponse succeeded: the
// definition the library runs (a later text of a known experience only replaces the stored one).
// steps is the replay of scenario as StepRecorder recorded it (step 0 first).
std::map<std::string, nlohmann::json> TakenResponses(const Scenario& scenario,
                                                     const std::vector<RecordedStep>& steps);

// The action names of an entry of "EventActionMap", as the host receives them ("null" for a name
// that is no string).
std::vector<std::string> ActionNames(const nlohmann::json& list);

}  // namespace expsim

#endif  // EXPSIM_REPLAY_TAKEN_RESPONSES_H
