#include "playground_session.h"

#include <map>
#include <utility>

#include "replay/taken_responses.h"
#include "report/chain_drawing.h"
#include "scenario/scenario_reader.h"

namespace playground {

using nlohmann::json;

// The transcript as expsim prints it, and each step's settled state for the page.
class PlaygroundSession::Listener : public expsim::ReplayListener {
public:
    explicit Listener(std::ostream& out) : transcript_(out, expsim::TranscriptOptions()) {}

    expsim::Transcript& transcript() { return transcript_; }
    json TakeSteps() { return std::exchange(steps_, json::array()); }
    const json& settled() const { return settled_; }

    void Step(std::size_t index, const std::string& name, const std::string& summary,
              const std::string& note) override {
        index_ = index;
        transcript_.Step(index, name, summary, note);
    }
    void Log(const std::string& line) override { transcript_.Log(line); }
    void Command(const std::string& extension, const std::string& command,
                 const std::string& payload) override {
        transcript_.Command(extension, command, payload);
    }
    void Action(const std::string& action, const std::string& text) override {
        transcript_.Action(action, text);
    }
    void Query(const std::string& query, const std::string& answer) override {
        transcript_.Query(query, answer);
    }
    void Notify(const std::string& operation, const std::string& argument,
                const std::string& result) override {
        transcript_.Notify(operation, argument, result);
    }
    void Result(const std::string& operation, const json& result) override {
        transcript_.Result(operation, result);
    }
    void Describe(const std::string& smid, const std::string& description) override {
        transcript_.Describe(smid, description);
    }
    void Trace(const expsim::TraceLine& line) override { transcript_.Trace(line); }
    void Settled(const std::string& descriptions) override {
        settled_ = json::parse(descriptions, nullptr, false);
        if (!settled_.is_array()) settled_ = json::array();
        steps_.push_back({{"index", index_}, {"settled", settled_}});
    }

private:
    expsim::Transcript transcript_;
    std::size_t index_ = 0;
    json steps_ = json::array();
    json settled_ = json::array();
};

PlaygroundSession::PlaygroundSession(const std::string& scenarioFile, const std::string& name,
                                     const std::string& databaseFolder, bool start, std::size_t done,
                                     bool runSteps, Progress& progress)
    : file_(scenarioFile), scenario_(expsim::LoadScenario(scenarioFile)), done_(start ? 0 : done) {
    listener_ = std::make_unique<Listener>(out_);
    options_.settle = true;
    std::string prefix = databaseFolder;
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    replay_ = std::make_unique<expsim::Replay>(scenario_.host, prefix, *listener_, options_);
    if (start) {
        listener_->transcript().Begin(name, scenario_.description, prefix.substr(0, prefix.size() - 1));
        replay_->Start();
    }
    if (runSteps) {
        Run(progress);
    } else {
        Take(progress);
    }
}

PlaygroundSession::~PlaygroundSession() {
    replay_->Stop();
}

void PlaygroundSession::Advance(Progress& progress) {
    scenario_.steps = expsim::LoadScenario(file_).steps;
    Run(progress);
}

void PlaygroundSession::Run(Progress& progress) {
    for (; done_ < scenario_.steps.size(); ++done_)
        replay_->Run(done_ + 1, scenario_.steps[done_]);
    Take(progress);
}

void PlaygroundSession::Take(Progress& progress) {
    progress.transcript = out_.str();
    out_.str(std::string());
    progress.steps = listener_->TakeSteps();
}

json PlaygroundSession::Answer(const Progress& progress) const {
    return {{"transcript", progress.transcript}, {"steps", progress.steps}, {"machines", Machines()}};
}

json PlaygroundSession::Machines() const {
    // The events of each experience, from the first response of it the steps handed in.
    std::map<std::string, json> maps;
    for (std::size_t i = 0; i < done_ && i < scenario_.steps.size(); ++i) {
        const expsim::Step& step = scenario_.steps[i];
        if (step.kind != expsim::StepKind::kResponse) continue;
        const json response = json::parse(step.payload, nullptr, false);
        if (!response.is_object() || !response.contains("SM_ID") || !response["SM_ID"].is_string()) continue;
        maps.emplace(response["SM_ID"].get<std::string>(), response.value("EventActionMap", json()));
    }
    json machines = json::array();
    for (const json& description : listener_->settled()) {
        if (!description.is_object()) continue;
        expsim::ChainMachine machine;
        machine.smid = description.value("smid", "");
        const json state = description.value("stateMachine", json());
        std::optional<std::size_t> next;
        if (state.is_object()) {
            machine.contexts = expsim::ActionNames(state.value("contexts", json()));
            machine.smType = state.value("SmType", 0);
            next = state.value("next", std::size_t{0});
        }
        const auto found = maps.find(machine.smid);
        if (found != maps.end() && found->second.is_object()) {
            for (const auto& entry : found->second.items()) {
                if (entry.key() == "sm_init") {
                    machine.initActions = expsim::ActionNames(entry.value());
                } else if (entry.key() == "sm_end") {
                    machine.endActions = expsim::ActionNames(entry.value());
                } else {
                    machine.events.emplace_back(entry.key(), expsim::ActionNames(entry.value()));
                }
            }
        }
        machines.push_back({{"smid", machine.smid}, {"svg", expsim::ChainSvg(machine, next)}});
    }
    return machines;
}

}  // namespace playground
