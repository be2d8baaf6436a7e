#include "playground_session.h"

#include <utility>

#include "base/utf8.h"
#include "json/json_reader.h"
#include "json/json_text.h"
#include "report/chain_drawing.h"
#include "scenario/scenario_reader.h"

namespace playground {

using nlohmann::json;

// The transcript as expsim prints it, and what the step just run returned.
class PlaygroundSession::Listener : public expsim::ReplayListener {
public:
    explicit Listener(std::ostream& out) : transcript_(out, expsim::TranscriptOptions()) {}

    expsim::Transcript& transcript() { return transcript_; }
    // Whether the operation of the step just run returned "Success"; false before it returns.
    bool TookStep() { return std::exchange(result_, json()) == "Success"; }

    void Step(std::size_t index, const std::string& name, const std::string& summary,
              const std::string& note) override {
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
        result_ = result;
    }
    void Describe(const std::string& smid, const std::string& description) override {
        transcript_.Describe(smid, description);
    }
    void Trace(const expsim::TraceLine& line) override { transcript_.Trace(line); }

private:
    expsim::Transcript transcript_;
    json result_;
};

PlaygroundSession::PlaygroundSession(const std::string& scenarioFile, const std::string& name,
                                     const std::string& databaseFolder, bool start, std::size_t done,
                                     bool runSteps, Progress& progress)
    : file_(scenarioFile), scenario_(expsim::LoadScenario(scenarioFile)), done_(start ? 0 : done) {
    listener_ = std::make_unique<Listener>(out_);
    std::string prefix = databaseFolder;
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    replay_ = std::make_unique<expsim::Replay>(scenario_.host, prefix, *listener_, options_);
    // What an earlier page's library made of its steps is not known here: each response is taken
    // to have been taken in.
    for (std::size_t i = 0; i < done_ && i < scenario_.steps.size(); ++i)
        NoteEvents(scenario_.steps[i], true);
    if (start) {
        listener_->transcript().Begin(name, scenario_.description, prefix.substr(0, prefix.size() - 1));
        replay_->Start();
        steps_.push_back(0);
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
    for (; done_ < scenario_.steps.size(); ++done_) {
        replay_->Run(done_ + 1, scenario_.steps[done_]);
        steps_.push_back(done_ + 1);
        NoteEvents(scenario_.steps[done_], listener_->TookStep());
    }
    Take(progress);
}

void PlaygroundSession::Take(Progress& progress) {
    progress.transcript = out_.str();
    out_.str(std::string());
    progress.steps = std::exchange(steps_, {});
    // As the library wrote it. The page is shown only the last step's, so it is asked for only then.
    if (!progress.steps.empty()) settled_ = replay_->Describe();
}

std::string PlaygroundSession::Answer(const Progress& progress) const {
    // The library writes its descriptions as JSON, read here as it reads it; anything else is shown
    // as no experience. Text that is UTF-8 is JSON the page reads too, so it goes in as it is; bytes
    // that are not (an SMID passed through) are written out for people.
    std::optional<json> read = expsim::ReadJson(settled_);
    const bool described = read && read->is_array();
    const json settled = described ? std::move(*read) : json::array();
    const std::string settledText = !described ? std::string("[]")
                                    : expsim::FirstNonUtf8Byte(settled_) == std::string::npos
                                        ? settled_
                                        : expsim::DisplayJson(settled);
    std::string answer = "{\"transcript\":" + expsim::Quoted(progress.transcript) + ",\"steps\":[";
    for (std::size_t i = 0; i < progress.steps.size(); ++i)
        answer += (i == 0 ? "" : ",") + std::to_string(progress.steps[i]);
    answer += "],\"settled\":" + settledText;
    answer += ",\"machines\":" + Machines(settled) + "}";
    return answer;
}

void PlaygroundSession::NoteEvents(const expsim::Step& step, bool taken) {
    if (step.kind == expsim::StepKind::kRestart) {
        // The new SDK replays what the store holds; without persistence it starts with nothing.
        if ((scenario_.host.featureFlags & experimentation::kFeaturePersistence) != 0) {
            eventMaps_ = storedMaps_;
        } else {
            eventMaps_.clear();
            storedMaps_.clear();
        }
        return;
    }
    if (step.kind != expsim::StepKind::kResponse || !taken) return;
    const std::optional<json> response = expsim::ReadJson(step.payload);
    if (!response || !response->is_object()) return;
    const auto smid = response->find("SM_ID");
    if (smid == response->end() || !smid->is_string()) return;
    const json map = response->value("EventActionMap", json());
    // A later text of a known experience only replaces its stored text: the running definition
    // stays the first one taken in until the next start.
    storedMaps_[smid->get<std::string>()] = map;
    eventMaps_.emplace(smid->get<std::string>(), map);
}

std::string PlaygroundSession::Machines(const json& settled) const {
    static const json kNoMap;
    std::string machines = "[";
    for (const json& description : settled) {
        if (!description.is_object()) continue;
        const std::string smid = description.value("smid", "");
        const auto found = eventMaps_.find(smid);
        const expsim::ChainMachine machine =
            expsim::DescribedMachine(smid, description, found != eventMaps_.end() ? found->second : kNoMap);
        const json& state = expsim::MemberOrNull(description, "stateMachine");
        std::optional<std::size_t> next;
        if (state.is_object()) next = state.value("next", std::size_t{0});
        if (machines.size() > 1) machines += ',';
        machines += "{\"smid\":" + expsim::Quoted(machine.smid) +
                    ",\"svg\":" + expsim::Quoted(expsim::ChainSvg(machine, next)) + "}";
    }
    return machines + "]";
}

}  // namespace playground
