// What a recorded replay came to, for the people who ask why an experience did not show: at each
// step what happened to each experience (completed, or stopped by a rule, and why), and over the
// whole replay each experience's completions and the first step where a rule stopped it.
#ifndef EXPSIM_REPLAY_OUTCOME_H
#define EXPSIM_REPLAY_OUTCOME_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "replay/step_recorder.h"
#include "replay/trace_line.h"

namespace expsim {

// One experience after one step.
struct ExperienceAtStep {
    std::string smid;
    // The library's description after the step (DescribeExperience).
    nlohmann::json description;
    // Its machine ended on the step, its "sm_end" actions were delivered and the completion counted.
    bool completed = false;
    // Why it did not complete, or not advance, on the step although the step's context was the
    // one it awaited: "its last context \"x\" was taken by y, which ended first", "it ended, but
    // was not valid: PerSessionCount reached (1)". Empty when nothing stopped it.
    std::string stopped;
    // Valid after the step, and otherwise the rule that fails, in words.
    bool valid = false;
    std::string failedRule;
    // How its machine moved on the step.
    std::vector<TraceLine> traces;

    // One line for people: "completed", the reason it stopped, or whether it is valid now.
    std::string Verdict() const;
};

struct Completion {
    std::size_t step = 0;
    // The session it happened in: 1 until the first restart, then 2, and so on.
    std::size_t session = 1;
};

// One experience over the whole replay.
struct ExperienceOutcome {
    std::string smid;
    std::vector<Completion> completions;
    // The first step at which a rule stopped it, and why (ExperienceAtStep::stopped).
    std::optional<std::size_t> stoppedAt;
    std::string stopped;
    // Where it stands after the last step, in words: "awaits \"share-dialog\" (3 of 3)", "no
    // state machine: it never completes".
    std::string standing;

    // "completed at step 6 (session 1)", or for one that never completed why: "never completed:
    // at step 6 its last context ... was taken by ...".
    std::string Summary() const;
};

class ReplayOutcome {
public:
    // REQUIRES: the replay was recorded traced and settled (RunOptions trace and settle).
    explicit ReplayOutcome(const std::vector<RecordedStep>& steps);

    // The experiences known after step index, in the library's order (ascending SMID).
    const std::vector<ExperienceAtStep>& At(std::size_t step) const { return steps_.at(step); }
    // Every experience known at any step, in ascending SMID.
    const std::vector<ExperienceOutcome>& Experiences() const { return experiences_; }
    // The session step index ran in (a restart begins the next one).
    std::size_t SessionOf(std::size_t step) const { return sessions_.at(step); }

private:
    std::vector<std::vector<ExperienceAtStep>> steps_;
    std::vector<ExperienceOutcome> experiences_;
    std::vector<std::size_t> sessions_;
};

// The rule of a description's verdict in words: "PerSessionCount reached (1)", "expired (Expiry
// 2001-01-01T00:00:00)", "invalidated for good (ExpInvalidate)"; empty for a valid one.
std::string FailedRuleText(const nlohmann::json& description);

}  // namespace expsim

#endif  // EXPSIM_REPLAY_OUTCOME_H
