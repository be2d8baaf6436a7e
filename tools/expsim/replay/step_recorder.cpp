/*
 * Turns a replay's listener calls into one RecordedStep per Step call, with later calls added to
 * the newest step through Current. Logs, commands, actions and results are stored twice: in their
 * own field, and in calls, which keeps the order across kinds. Traces and settled descriptions
 * stay out of calls, and queries are dropped.
 */
#include "replay/step_recorder.h"

namespace expsim {

// The reference points into steps_ and may dangle once another step is pushed, so callers fetch it
// anew each time.
RecordedStep& StepRecorder::Current() {
    // Calls before the first step would belong to the construction.
    if (steps_.empty()) steps_.emplace_back();
    return steps_.back();
}

void StepRecorder::Step(std::size_t index, const std::string& name, const std::string& summary,
                        const std::string& note) {
    RecordedStep step;
    step.index = index;
    step.name = name;
    step.summary = summary;
    step.note = note;
    steps_.push_back(std::move(step));
}

void StepRecorder::Log(const std::string& line) {
    Current().logs.push_back(line);
    Current().calls.push_back({"log", "", line, ""});
}

void StepRecorder::Command(const std::string& extension, const std::string& command,
                           const std::string& payload) {
    Current().commands.push_back({extension, command, payload});
    Current().calls.push_back({"command", command, payload, ""});
}

void StepRecorder::Action(const std::string& action, const std::string& text) {
    Current().actions.push_back({action, text});
    Current().calls.push_back({"action", "", action, text});
}

void StepRecorder::Query(const std::string&, const std::string&) {}

void StepRecorder::Notify(const std::string& operation, const std::string& argument,
                          const std::string& result) {
    Current().calls.push_back({"notify", operation, argument, result});
}

void StepRecorder::Result(const std::string& operation, const nlohmann::json& result) {
    // A second result in the same step would replace this one, while calls keeps both.
    Current().result = result;
    // Strings are stored bare, as Success without quotes; a boolean goes through dump and becomes
    // "true" or "false".
    Current().calls.push_back(
        {"result", operation, result.is_string() ? result.get<std::string>() : result.dump(), ""});
}

void StepRecorder::Describe(const std::string& smid, const std::string& description) {
    Current().calls.push_back({"describe", smid, description, ""});
}

void StepRecorder::Trace(const TraceLine& line) {
    Current().traces.push_back(line);
}

void StepRecorder::Settled(const std::string& descriptions) {
    Current().settled = descriptions;
}

}  // namespace expsim
