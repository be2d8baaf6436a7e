/*
 * Drives an ExperimentationSDK through the steps of a replay and hands what comes of them to the
 * transcript. Start constructs the SDK and must precede Run, which uses it without a check. Run
 * announces a step, executes it, completes the downloads it asked for and only then observes the
 * state. The SDK's methods are called through Library, which turns an exception into a
 * LibraryFault. Two members link the steps: settled_ holds the last observed description, and
 * contextsPaused_ tells whether an offered context counts as processed.
 */
#include "replay/replay.h"

#include <utility>

#include <boost/make_shared.hpp>
#include <nlohmann/json.hpp>

#include "json/json_text.h"
#include "replay/library_fault.h"
#include "replay/machine_trace.h"
#include "replay/simulated_host.h"

namespace expsim {

namespace {

using experimentation::Error;
using experimentation::ExperimentationSDK;

// A value outside the two named ones still gets a text, such as "Error(7)".
std::string ResultName(Error error) {
    switch (error) {
        case experimentation::Success:
            return "Success";
        case experimentation::Failure:
            return "Failure";
    }
    return "Error(" + std::to_string(static_cast<int>(error)) + ")";
}

}  // namespace

// The host and the transcript share one listener, so callbacks and step results end up in the same
// place.
Replay::Replay(const HostSettings& host, const std::string& databasePrefix, ReplayListener& listener,
               const RunOptions& options)
    : host_(boost::make_shared<SimulatedHost>(host, databasePrefix, listener)),
      transcript_(listener),
      options_(options) {}

// Passes the result of the call through unchanged. On an exception it asks the host which of its
// callbacks failed, so that the fault can name the callback as well as the operation.
template <typename Call>
auto Replay::Library(const char* operation, Call&& call) -> decltype(call()) {
    try {
        return call();
    } catch (const std::exception& failure) {
        throw LibraryFault(operation, failure.what(), host_->TakeFailedCallback());
    } catch (...) {
        // Something thrown that is not a std::exception has no message to pass on.
        throw LibraryFault(operation, "an exception of unknown type", host_->TakeFailedCallback());
    }
}

void Replay::Start() {
    transcript_.Step(0, "start", "start", "construct the SDK on the database folder");
    sdk_ = Library("the constructor", [&] { return std::make_unique<ExperimentationSDK>(host_); });
    // The constructor may already have asked for downloads, so they are completed before the first
    // observation.
    CompleteDownloads();
    if (options_.describe) DescribeAll();
    // An empty list as the earlier state makes each machine found now count as started.
    Observe(std::string("[]"), std::nullopt);
}

void Replay::Run(std::size_t index, const Step& step) {
    transcript_.Step(index, step.name, step.summary, step.note);
    // Nothing runs between two steps: the state after the last one is the state before this.
    const std::string before = settled_;
    // While contexts are paused, a context step is not treated as offered. The trace then comes
    // from comparing the two states, not from walking the machines.
    const bool offered = step.kind == StepKind::kContext && !contextsPaused_;
    Execute(step);
    // Comes before the observation, so that the state recorded for this step includes the effect
    // of its downloads.
    CompleteDownloads();
    if (options_.describe && ChangesExperiences(step.kind)) DescribeAll();
    Observe(before, offered ? std::optional<std::string>(step.context) : std::nullopt);
}

// The destructor is noexcept: whatever failed in it would end the process, not reach a handler.
void Replay::Stop() {
    sdk_.reset();
}

// For operations that return an Error: the name goes both to a possible LibraryFault and to the
// transcript's result line.
template <typename Call>
void Replay::RunOperation(const char* operation, Call&& call) {
    transcript_.Result(operation, ResultName(Library(operation, std::forward<Call>(call))));
}

void Replay::Execute(const Step& step) {
    switch (step.kind) {
        case StepKind::kResponse:
            RunOperation("HandleExpResponse",
                         [&] { return sdk_->HandleExpResponse(step.payload.c_str(), false); });
            return;
        case StepKind::kContext:
            RunOperation("SetContext", [&] { return sdk_->SetContext(step.context); });
            return;
        case StepKind::kEvent:
            RunOperation("ReportInternalEvent",
                         [&] { return sdk_->ReportInternalEvent(step.smid, step.event, step.text); });
            return;
        case StepKind::kDownloadComplete:
            RunOperation("FileDownloadCompleteNotification",
                         [&] { return sdk_->FileDownloadCompleteNotification(step.payload.c_str()); });
            return;
        case StepKind::kList:
            RunOperation("SMIDListResponse", [&] { return sdk_->SMIDListResponse(step.payload.c_str()); });
            return;
        case StepKind::kInvalidate:
            RunOperation("ExpInvalidate", [&] { return sdk_->ExpInvalidate(step.smid); });
            return;
        case StepKind::kInvalidateInSession:
            RunOperation("ExpInvalidateInSession", [&] { return sdk_->ExpInvalidateInSession(step.smid); });
            return;
        case StepKind::kIsValid:
            // This result is not an Error, so it goes to the transcript directly instead of
            // through RunOperation.
            transcript_.Result("IsExpValidInSession", Library("IsExpValidInSession", [&] {
                                   return sdk_->IsExpValidInSession(step.smid);
                               }));
            return;
        case StepKind::kSetInvalidateExperience:
            RunOperation("SetInvalidateExperience",
                         [&] { return sdk_->SetInvalidateExperience(step.value); });
            // Follows the switch just given to the library, for Run to consult at later context
            // steps. Being set after the call, it stays as it was when the call throws.
            contextsPaused_ = step.value;
            return;
        case StepKind::kSave:
            RunOperation("SaveUserData", [&] { return sdk_->SaveUserData(); });
            return;
        case StepKind::kRestart:
            // The destructor makes no host call; everything printed comes from the new SDK.
            sdk_.reset();
            // The old SDK is reset first because a plain assignment would construct the new one
            // while the old one still existed on the same database folder. The host is kept, so
            // its settings carry over.
            sdk_ = Library("the constructor", [&] { return std::make_unique<ExperimentationSDK>(host_); });
            // The pause ends with the SDK object it was set on.
            contextsPaused_ = false;
            return;
        case StepKind::kDescribe:
            transcript_.Describe(step.smid, Library("DescribeExperience",
                                                    [&] { return sdk_->DescribeExperience(step.smid); }));
            return;
    }
}

// A real host reports a finished download some time after the library asked for it; here
// that is right after the library call that asked has returned.
void Replay::CompleteDownloads() {
    for (const RequestedDownload& download : host_->TakeRequestedDownloads()) {
        // Held in a variable because c_str() must stay valid during the call, and the transcript
        // records the same text afterwards.
        const std::string notification =
            CompactJson(nlohmann::json{{"href", download.href}, {"localPath", download.localPath}});
        // A throw here is reported under the notification's name, not under that of the step that
        // asked for the download.
        const Error result = Library("FileDownloadCompleteNotification", [&] {
            return sdk_->FileDownloadCompleteNotification(notification.c_str());
        });
        transcript_.Notify("FileDownloadCompleteNotification", notification, ResultName(result));
    }
}

// The empty SMID asks for the descriptions of all experiences, the form that ReadMachines parses.
std::string Replay::Describe() {
    return Library("DescribeExperience", [&] { return sdk_->DescribeExperience(""); });
}

void Replay::DescribeAll() {
    transcript_.Describe("", Describe());
}

// The step's trace and settled state. DescribeExperience is read-only, so watching changes
// nothing the library does.
void Replay::Observe(const std::string& before, const std::optional<std::string>& offeredContext) {
    // When nothing is watched, the extra DescribeExperience call is saved and settled_ is left
    // alone.
    if (!Watching()) return;
    const std::string after = Describe();
    // Becomes the earlier state of the next Run, which copies it before executing its step.
    settled_ = after;
    if (options_.trace) {
        for (const TraceLine& line : TraceChanges(ReadMachines(before), ReadMachines(after), offeredContext))
            transcript_.Trace(line);
    }
    if (options_.settle) transcript_.Settled(after);
}

}  // namespace expsim
