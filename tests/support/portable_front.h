// The SDK-level suites run twice: once against the C++ class, once against the portable layer over
// the C interface, through PortableFront, which has the class's name (sdk_fixture.h makes
// ExperimentationSDK name it in that build), constructor and members. The suites' recording host
// stays what it is; an adapter hands the portable layer's calls on to it. Any difference between the
// two fronts in what the host receives, what is stored or what an operation returns fails a test in
// one of the two runs.
#ifndef EXPERIMENTATION_TESTS_PORTABLE_FRONT_H
#define EXPERIMENTATION_TESTS_PORTABLE_FRONT_H

#include <cstdint>
#include <string>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "experimentation/ExperimentationSDK.h"
#include "experimentation/experimentation.hpp"

namespace experimentation {
namespace testing {

class PortableFront {
public:
    explicit PortableFront(boost::shared_ptr<AppInterface> host) : sdk_(Adapt(host)) {}

    Error ExpInvalidate(const std::string& smid) { return Convert(sdk_.ExpInvalidate(smid)); }
    Error ExpInvalidateInSession(const std::string& smid) {
        return Convert(sdk_.ExpInvalidateInSession(smid));
    }
    Error FileDownloadCompleteNotification(const char* notification) {
        return Convert(sdk_.FileDownloadCompleteNotification(notification));
    }
    Error HandleExpResponse(const char* response, bool fromStore) {
        return Convert(sdk_.HandleExpResponse(response, fromStore));
    }
    bool IsExpValidInSession(const std::string& smid) { return sdk_.IsExpValidInSession(smid); }
    Error ReportInternalEvent(const std::string& smid, const std::string& event, const std::string& text) {
        return Convert(sdk_.ReportInternalEvent(smid, event, text));
    }
    Error SMIDListResponse(const char* list) { return Convert(sdk_.SMIDListResponse(list)); }
    Error SaveUserData() { return Convert(sdk_.SaveUserData()); }
    Error SetContext(const std::string& context) { return Convert(sdk_.SetContext(context)); }
    Error SetInvalidateExperience(bool value) { return Convert(sdk_.SetInvalidateExperience(value)); }
    std::string DescribeExperience(const std::string& smid) { return sdk_.DescribeExperience(smid); }

private:
    // A portable host that passes every call on to the suites' host, with its eleven settings.
    class Forwarding final : public portable::AppInterface {
    public:
        explicit Forwarding(boost::shared_ptr<experimentation::AppInterface> host) : host_(host) {
            guid = host->guid;
            appId = host->appId;
            clientDomain = host->clientDomain;
            korvelUrl = host->korvelUrl;
            proxyUrl = host->proxyUrl;
            userName = host->userName;
            passWord = host->passWord;
            reserved = host->reserved;
            productLanguage = host->productLanguage;
            productVersion = host->productVersion;
            databaseNameSuffix = host->databaseNameSuffix;
        }
        int SendExtensionCommand(const char* extensionId, const char* command, const char* payload) override {
            return host_->SendExtensionCommand(extensionId, command, payload);
        }
        std::string GetDatabaseDirectory() override { return host_->GetDatabaseDirectory(); }
        void PerformAction(const std::string& action, const std::string& text) override {
            host_->PerformAction(action, text);
        }
        void Log(const std::string& line) override { host_->Log(line); }
        std::string GetAccessToken() override { return host_->GetAccessToken(); }
        std::int32_t GetFeatureFlags() override { return host_->GetFeatureFlags(); }

    private:
        boost::shared_ptr<experimentation::AppInterface> host_;
    };

    static boost::shared_ptr<portable::AppInterface> Adapt(const boost::shared_ptr<AppInterface>& host) {
        if (!host) return boost::shared_ptr<portable::AppInterface>();
        return boost::make_shared<Forwarding>(host);
    }
    static Error Convert(portable::Error error) { return error == portable::Success ? Success : Failure; }

    portable::ExperimentationSDK sdk_;
};

}  // namespace testing
}  // namespace experimentation

#endif  // EXPERIMENTATION_TESTS_PORTABLE_FRONT_H
