// Holding the steps of a replayed scenario to their "expect", and saying why one was not met.
#ifndef EXPSIM_CHECK_EXPECTATIONS_H
#define EXPSIM_CHECK_EXPECTATIONS_H

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "replay/outcome.h"
#include "replay/step_recorder.h"
#include "scenario/scenario.h"

namespace expsim {

// One member of a step's "expect", checked.
struct ExpectationResult {
    // The step's number (1 for the first), how the transcript names it, and its note.
    std::size_t step = 0;
    std::string summary;
    std::string note;
    // "actions", "result", "logs" or "commands".
    std::string member;
    bool passed = false;
    // For a failed one: "actions: expected [...], got [...]"; for a passed one: "actions: as
    // expected".
    std::string message;
    // For a failed one, what was expected and what came, as JSON (for logs, every line the step
    // logged); null for a passed one.
    nlohmann::json expected;
    nlohmann::json got;
    // For a failed one, what happened on the step to the experiences it concerns (the step's
    // SMID, those whose actions were expected or delivered, those that completed or were stopped
    // by a rule on the step), as the report says it: "tour-layers: its last context \"share-dialog\" was
    // taken by onboarding-tour, which ended first".
    std::vector<std::string> why;
};

// Every expectation of the scenario held against its replay, in step order and, within a step,
// in the order actions, result, logs, commands. steps is the replay as StepRecorder recorded it,
// traced and settled; databaseFolder is written <db> in what is compared.
std::vector<ExpectationResult> CheckExpectations(const Scenario& scenario,
                                                 const std::vector<RecordedStep>& steps,
                                                 const ReplayOutcome& outcome,
                                                 const std::string& databaseFolder);

}  // namespace expsim

#endif  // EXPSIM_CHECK_EXPECTATIONS_H
