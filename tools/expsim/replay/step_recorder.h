// A replay recorded step by step, for the commands that look at it afterwards (test, report).
#ifndef EXPSIM_REPLAY_STEP_RECORDER_H
#define EXPSIM_REPLAY_STEP_RECORDER_H

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "replay/replay_listener.h"

namespace expsim {

struct RecordedCommand {
    std::string extension;
    std::string name;
    std::string payload;
};

struct RecordedAction {
    std::string action;
    std::string text;
};

// One call of the step, in the order of all its calls. kind is "log" (text: the line), "command"
// (name: the command, text: its payload), "action" (text: the action's JSON text, detail: its
// accompanying text), "notify" (name: the operation, text: its argument, detail: its result),
// "result" (name: the operation, text: the result as shown) or "describe" (name: the SMID asked
// about, text: the description).
struct RecordedCall {
    std::string kind;
    std::string name;
    std::string text;
    std::string detail;
};

struct RecordedStep {
    std::size_t index = 0;
    std::string name;
    std::string summary;
    std::string note;
    std::vector<std::string> logs;
    std::vector<RecordedCommand> commands;
    std::vector<RecordedAction> actions;
    std::vector<TraceLine> traces;
    std::vector<RecordedCall> calls;
    // The result of the operation the step called; null for steps without one.
    nlohmann::json result;
    // DescribeExperience("") after the step, when the replay settles.
    std::string settled;
};

class StepRecorder : public ReplayListener {
public:
    void Step(std::size_t index, const std::string& name, const std::string& summary,
              const std::string& note) override;
    void Log(const std::string& line) override;
    void Command(const std::string& extension, const std::string& command,
                 const std::string& payload) override;
    void Action(const std::string& action, const std::string& text) override;
    void Query(const std::string& query, const std::string& answer) override;
    void Notify(const std::string& operation, const std::string& argument,
                const std::string& result) override;
    void Result(const std::string& operation, const nlohmann::json& result) override;
    void Describe(const std::string& smid, const std::string& description) override;
    void Trace(const TraceLine& line) override;
    void Settled(const std::string& descriptions) override;

    // Step 0 (the first construction) first, then one per scenario step.
    const std::vector<RecordedStep>& steps() const { return steps_; }

private:
    RecordedStep& Current();

    std::vector<RecordedStep> steps_;
};

}  // namespace expsim

#endif  // EXPSIM_REPLAY_STEP_RECORDER_H
