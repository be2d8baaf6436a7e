#include "sdk/host_session.h"

#include <utility>

namespace experimentation {

// Counts the call for its whole duration.
class HostSession::CallScope {
public:
    explicit CallScope(HostSession& session) noexcept : session_(session) { ++session_.callDepth_; }
    ~CallScope() { --session_.callDepth_; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    HostSession& session_;
};

// The host's exception is noted where it leaves the host's operation, by catching and rethrowing it:
// std::uncaught_exceptions() would count it only in the host's copy of the C++ runtime, and a MinGW
// host and experimentation.dll each link their own.
template <typename Call>
auto HostSession::Forward(Call call) -> decltype(call()) {
    CallScope scope(*this);
    try {
        return call();
    } catch (...) {
        hostThrew_ = true;
        throw;
    }
}

HostSession::HostSession(boost::shared_ptr<AppInterface> host) : host_(std::move(host)) {
    guid = host_->guid;
    appId = host_->appId;
    clientDomain = host_->clientDomain;
    korvelUrl = host_->korvelUrl;
    proxyUrl = host_->proxyUrl;
    userName = host_->userName;
    passWord = host_->passWord;
    reserved = host_->reserved;
    productLanguage = host_->productLanguage;
    productVersion = host_->productVersion;
    databaseNameSuffix = host_->databaseNameSuffix;
}

int HostSession::SendExtensionCommand(const char* extensionId, const char* command, const char* payload) {
    return Forward([&] { return host_->SendExtensionCommand(extensionId, command, payload); });
}

std::string HostSession::GetDatabaseDirectory() {
    return Forward([&] { return host_->GetDatabaseDirectory(); });
}

void HostSession::PerformAction(const std::string& action, const std::string& text) {
    Forward([&] { host_->PerformAction(action, text); });
}

void HostSession::Log(const std::string& line) {
    Forward([&] { host_->Log(line); });
}

std::string HostSession::GetAccessToken() {
    return Forward([&] { return host_->GetAccessToken(); });
}

std::int32_t HostSession::GetFeatureFlags() {
    return Forward([&] { return host_->GetFeatureFlags(); });
}

}  // namespace experimentation
