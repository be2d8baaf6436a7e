#include "sdk/host_session.h"

#include <exception>
#include <utility>

namespace experimentation {

// Counts the call for its whole duration, and notes an exception that leaves the host's operation.
class HostSession::CallScope {
public:
    explicit CallScope(HostSession& session) noexcept
        : session_(session), exceptionsBefore_(std::uncaught_exceptions()) {
        ++session_.callDepth_;
    }
    ~CallScope() {
        --session_.callDepth_;
        if (std::uncaught_exceptions() > exceptionsBefore_) session_.hostThrew_ = true;
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    HostSession& session_;
    int exceptionsBefore_;
};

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
    CallScope scope(*this);
    return host_->SendExtensionCommand(extensionId, command, payload);
}

std::string HostSession::GetDatabaseDirectory() {
    CallScope scope(*this);
    return host_->GetDatabaseDirectory();
}

void HostSession::PerformAction(const std::string& action, const std::string& text) {
    CallScope scope(*this);
    host_->PerformAction(action, text);
}

void HostSession::Log(const std::string& line) {
    CallScope scope(*this);
    host_->Log(line);
}

std::string HostSession::GetAccessToken() {
    CallScope scope(*this);
    return host_->GetAccessToken();
}

std::int32_t HostSession::GetFeatureFlags() {
    CallScope scope(*this);
    return host_->GetFeatureFlags();
}

}  // namespace experimentation
