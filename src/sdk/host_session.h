// HostSession: the host as one SDK object holds it. The SDK's host member, and the content cache's
// copy of it, point to this object, which passes every call on to the host's own object.
//
// The seven data members of ExperimentationSDK are a binary contract with every host compiled
// against its header, so what the SDK came to need beyond them lives here, in the object that its
// host member owns: the gate that lets one call in at a time and the count of host calls under way,
// which tells a call back from inside one of them, and the notes that only DescribeExperience reads.
#ifndef EXPERIMENTATION_SDK_HOST_SESSION_H
#define EXPERIMENTATION_SDK_HOST_SESSION_H

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "experimentation/AppInterface.h"
#include "intake/listed_experiences.h"
#include "intake/response_reading.h"
#include "protocol/call_gate.h"
#include "sdk/diagnostics_book.h"

namespace experimentation {

class HostSession final : public AppInterface {
public:
    // Copies the host's eleven settings, which the SDK reads once, at construction.
    explicit HostSession(boost::shared_ptr<AppInterface> host);

    int SendExtensionCommand(const char* extensionId, const char* command, const char* payload) override;
    std::string GetDatabaseDirectory() override;
    void PerformAction(const std::string& action, const std::string& text) override;
    void Log(const std::string& line) override;
    std::string GetAccessToken() override;
    std::int32_t GetFeatureFlags() override;

    // Whether a call to the host is under way: an SDK operation called now comes from inside it.
    bool InHostCall() const noexcept { return callDepth_ > 0; }
    // Whether an exception has left one of the host's operations since the last ForgetHostThrow:
    // an exception that reaches the SDK's boundary then is the host's own, and passes unchanged.
    bool HostThrew() const noexcept { return hostThrew_; }
    void ForgetHostThrow() noexcept { hostThrew_ = false; }

    // The gate of every public operation (protocol/call_gate.h).
    CallGate& Gate() noexcept { return gate_; }
    // The one line of a call refused because another thread's call is in progress: handed to the
    // host's own object on the calling thread, without touching the state of the call in progress.
    void LogFromAnotherThread(const std::string& line) { host_->Log(line); }

    DiagnosticsBook& Notes() noexcept { return notes_; }
    const DiagnosticsBook& Notes() const noexcept { return notes_; }
    // Where HandleExpResponse reads each response: its lists keep their storage from one response
    // to the next. One call at a time passes the gate, so one response is read at a time.
    ResponseRead& ResponseScratch() noexcept { return responseScratch_; }
    // KnownExperiences in byte order, for the list responses.
    KnownOrder& Known() noexcept { return known_; }
    // The stored row whose text the start-up hands to HandleExpResponse, which the registry may
    // keep rather than copy when the row is taken in as a new experience; nullptr for none.
    void LendRow(std::string* row) noexcept { lentRow_ = row; }
    // The lent row when response is its text; nullptr otherwise.
    std::string* LentRow(const char* response) const noexcept {
        return lentRow_ != nullptr && lentRow_->c_str() == response ? lentRow_ : nullptr;
    }

private:
    class CallScope;
    // Makes call, a call of the host's, within a CallScope, noting an exception that leaves it.
    template <typename Call>
    auto Forward(Call call) -> decltype(call());

    boost::shared_ptr<AppInterface> host_;
    CallGate gate_;
    // Read and written only by the call that holds the gate.
    int callDepth_ = 0;
    bool hostThrew_ = false;
    DiagnosticsBook notes_;
    ResponseRead responseScratch_;
    KnownOrder known_;
    std::string* lentRow_ = nullptr;
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_SDK_HOST_SESSION_H
