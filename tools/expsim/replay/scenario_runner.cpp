#include "replay/scenario_runner.h"

#include <memory>
#include <optional>

#include <boost/make_shared.hpp>
#include <nlohmann/json.hpp>

#include "json/json_text.h"
#include "replay/machine_trace.h"
#include "replay/simulated_host.h"

namespace expsim {

namespace {

using experimentation::Error;
using experimentation::ExperimentationSDK;

std::string ResultName(Error error) {
    switch (error) {
        case experimentation::Success:
            return "Success";
        case experimentation::Failure:
            return "Failure";
    }
    return "Error(" + std::to_string(static_cast<int>(error)) + ")";
}

// One replay: the host, the SDK it drives, and the transcript both write to.
class Replay {
public:
    Replay(const Scenario& scenario, const std::string& databasePrefix, ReplayListener& transcript,
           const RunOptions& options)
        : host_(boost::make_shared<SimulatedHost>(scenario.host, databasePrefix, transcript)),
          transcript_(transcript),
          options_(options) {}

    void Start() {
        transcript_.Step(0, "start", "start", "construct the SDK on the database folder");
        sdk_ = std::make_unique<ExperimentationSDK>(host_);
        CompleteDownloads();
        if (options_.describe) DescribeAll();
        Observe(std::string("[]"), std::nullopt);
    }

    void Run(std::size_t index, const Step& step) {
        transcript_.Step(index, step.name, step.summary, step.note);
        // Nothing runs between two steps: the state after the last one is the state before this.
        const std::string before = settled_;
        const bool offered = step.kind == StepKind::kContext && !contextsPaused_;
        Execute(step);
        CompleteDownloads();
        if (options_.describe && ChangesExperiences(step.kind)) DescribeAll();
        Observe(before, offered ? std::optional<std::string>(step.context) : std::nullopt);
    }

    // The SDK goes before the host pointer, as a host's own shutdown would have it.
    void Stop() { sdk_.reset(); }

private:
    void Execute(const Step& step) {
        switch (step.kind) {
            case StepKind::kResponse:
                transcript_.Result("HandleExpResponse",
                                   ResultName(sdk_->HandleExpResponse(step.payload.c_str(), false)));
                return;
            case StepKind::kContext:
                transcript_.Result("SetContext", ResultName(sdk_->SetContext(step.context)));
                return;
            case StepKind::kEvent:
                transcript_.Result("ReportInternalEvent",
                                   ResultName(sdk_->ReportInternalEvent(step.smid, step.event, step.text)));
                return;
            case StepKind::kDownloadComplete:
                transcript_.Result("FileDownloadCompleteNotification",
                                   ResultName(sdk_->FileDownloadCompleteNotification(step.payload.c_str())));
                return;
            case StepKind::kList:
                transcript_.Result("SMIDListResponse",
                                   ResultName(sdk_->SMIDListResponse(step.payload.c_str())));
                return;
            case StepKind::kInvalidate:
                transcript_.Result("ExpInvalidate", ResultName(sdk_->ExpInvalidate(step.smid)));
                return;
            case StepKind::kInvalidateInSession:
                transcript_.Result("ExpInvalidateInSession",
                                   ResultName(sdk_->ExpInvalidateInSession(step.smid)));
                return;
            case StepKind::kIsValid:
                transcript_.Result("IsExpValidInSession", sdk_->IsExpValidInSession(step.smid));
                return;
            case StepKind::kSetInvalidateExperience:
                transcript_.Result("SetInvalidateExperience",
                                   ResultName(sdk_->SetInvalidateExperience(step.value)));
                contextsPaused_ = step.value;
                return;
            case StepKind::kSave:
                transcript_.Result("SaveUserData", ResultName(sdk_->SaveUserData()));
                return;
            case StepKind::kRestart:
                // The destructor makes no host call; everything printed comes from the new SDK.
                sdk_.reset();
                sdk_ = std::make_unique<ExperimentationSDK>(host_);
                contextsPaused_ = false;
                return;
            case StepKind::kDescribe:
                transcript_.Describe(step.smid, sdk_->DescribeExperience(step.smid));
                return;
        }
    }

    // A real host reports a finished download some time after the library asked for it; here
    // that is right after the library call that asked has returned.
    void CompleteDownloads() {
        for (const RequestedDownload& download : host_->TakeRequestedDownloads()) {
            const std::string notification =
                CompactJson(nlohmann::json{{"href", download.href}, {"localPath", download.localPath}});
            const Error result = sdk_->FileDownloadCompleteNotification(notification.c_str());
            transcript_.Notify("FileDownloadCompleteNotification", notification, ResultName(result));
        }
    }

    void DescribeAll() { transcript_.Describe("", sdk_->DescribeExperience("")); }

    bool Watching() const { return options_.trace || options_.settle; }

    // The step's trace and settled state. DescribeExperience is read-only, so watching changes
    // nothing the library does.
    void Observe(const std::string& before, const std::optional<std::string>& offeredContext) {
        if (!Watching()) return;
        const std::string after = sdk_->DescribeExperience("");
        settled_ = after;
        if (options_.trace) {
            for (const TraceLine& line :
                 TraceChanges(ReadMachines(before), ReadMachines(after), offeredContext))
                transcript_.Trace(line);
        }
        if (options_.settle) transcript_.Settled(after);
    }

    boost::shared_ptr<SimulatedHost> host_;
    std::unique_ptr<ExperimentationSDK> sdk_;
    ReplayListener& transcript_;
    const RunOptions& options_;
    // What the library's SetContext does now: nothing while the user is said to log in or out.
    bool contextsPaused_ = false;
    // DescribeExperience("") after the last step, when watching.
    std::string settled_;
};

}  // namespace

void RunScenario(const Scenario& scenario, const std::string& databasePrefix, ReplayListener& transcript,
                 const RunOptions& options) {
    Replay replay(scenario, databasePrefix, transcript, options);
    replay.Start();
    for (std::size_t i = 0; i < scenario.steps.size(); ++i)
        replay.Run(i + 1, scenario.steps[i]);
    replay.Stop();
}

}  // namespace expsim
