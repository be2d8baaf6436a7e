// HostSession: the host as one SDK object holds it. The SDK's host member, and the content cache's
// copy of it, point to this object, which passes every call on to the host's own object.
//
// The seven data members of ExperimentationSDK are a binary contract with every host compiled
// against its header, so what the SDK came to need beyond them lives here, in the object that its
// host member owns: the re-entry guard, which has to see every host call anyway, and the notes that
// only DescribeExperience reads.
#ifndef EXPERIMENTATION_SDK_HOST_SESSION_H
#define EXPERIMENTATION_SDK_HOST_SESSION_H

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "experimentation/AppInterface.h"
#include "intake/listed_experiences.h"
#include "intake/response_reading.h"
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
    // Whether the SDK is logging that it refused a call from inside a host call: a host whose Log
    // calls back in again is then refused without another line, rather than without end.
    bool LoggingRefusal() const noexcept { return loggingRefusal_; }
    void SetLoggingRefusal(bool logging) noexcept { loggingRefusal_ = logging; }
    void ForgetHostThrow() noexcept { hostThrew_ = false; }

    DiagnosticsBook& Notes() noexcept { return notes_; }
    const DiagnosticsBook& Notes() const noexcept { return notes_; }
    // Where HandleExpResponse reads each response: its lists keep their storage from one response
    // to the next. A call back into the SDK from inside a host call is refused, so one response is
    // read at a time.
    ResponseRead& ResponseScratch() noexcept { return responseScratch_; }
    // KnownExperiences in byte order, for the list responses.
    KnownOrder& Known() noexcept { return known_; }

private:
    class CallScope;

    boost::shared_ptr<AppInterface> host_;
    int callDepth_ = 0;
    bool hostThrew_ = false;
    bool loggingRefusal_ = false;
    DiagnosticsBook notes_;
    ResponseRead responseScratch_;
    KnownOrder known_;
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_SDK_HOST_SESSION_H
