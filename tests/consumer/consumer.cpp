// Built against the installed package, through the public header only: a whole session (the
// handshake, an experience taken in, its contexts to completion, an event, its description, a save),
// in which the host's own exceptions come back to it through the library unchanged: its own type,
// from Log and from PerformAction, and std::bad_alloc, which the library catches for itself and
// must hand on when the host threw it.
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include <boost/make_shared.hpp>

#include "experimentation/ExperimentationSDK.h"

namespace {

// The host's own exception type: it must cross the library boundary unchanged.
struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Host : public experimentation::AppInterface {
public:
    int SendExtensionCommand(const char*, const char* command, const char*) override {
        commands += command;
        return 0;
    }
    std::string GetDatabaseDirectory() override { return ""; }
    void PerformAction(const std::string& action, const std::string&) override {
        actions += action;
        if (throwFromAction) throw HostError(action);
    }
    void Log(const std::string& line) override {
        if (throwFromLog) throw HostError(line);
        if (throwBadAllocFromLog) throw std::bad_alloc();
    }
    std::string GetAccessToken() override { return "token"; }
    std::int32_t GetFeatureFlags() override { return 0; }

    std::string commands;
    std::string actions;
    bool throwFromLog = false;
    bool throwFromAction = false;
    bool throwBadAllocFromLog = false;
};

const char kResponse[] =
    "{\"SM_ID\":\"tour\",\"SM_Version\":1,\"SM_Type\":1,\"AGE\":[\"home\",\"editor\"],\"PerSessionCount\":2,"
    "\"AG\":{\"hello\":{\"say\":\"hi\"},\"bye\":{\"say\":\"bye\"}},"
    "\"EventActionMap\":{\"sm_init\":[\"hello\"],\"sm_end\":[\"bye\"],\"go\":[\"hello\"]}}";

bool Fail(const char* what) {
    std::fprintf(stderr, "consumer: %s\n", what);
    return false;
}

// The experience's life, with the host's exception from PerformAction on the way.
bool RunExperience(experimentation::ExperimentationSDK& sdk, Host& host) {
    using experimentation::Success;
    if (sdk.HandleExpResponse(kResponse, false) != Success) return Fail("the response was refused");
    if (host.actions != "{\"say\":\"hi\"}") return Fail("no sm_init action");
    host.actions.clear();
    if (sdk.SetContext("home") != Success || sdk.SetContext("editor") != Success) {
        return Fail("a context was refused");
    }
    if (host.actions != "{\"say\":\"bye\"}") return Fail("no sm_end action");
    host.throwFromAction = true;
    try {
        sdk.ReportInternalEvent("tour", "go", "");
        return Fail("the host's exception from PerformAction did not reach the host");
    } catch (const HostError& error) {
        if (std::string(error.what()) != "{\"say\":\"hi\"}") return Fail("the host's exception changed");
    }
    host.throwFromAction = false;
    if (!sdk.IsExpValidInSession("tour")) return Fail("the experience is not valid");
    if (sdk.DescribeExperience("tour").find("\"smid\":\"tour\"") == std::string::npos) {
        return Fail("the description names no experience");
    }
    return sdk.SaveUserData() == Success || Fail("the save was refused");
}

}  // namespace

int main() {
    auto host = boost::make_shared<Host>();
    {
        experimentation::ExperimentationSDK sdk(host);
        if (sdk.SetInvalidateExperience(false) != experimentation::Success) return 1;
        host->throwFromLog = true;
        try {
            sdk.HandleExpResponse(nullptr, false);
            std::fputs("the host's exception did not reach the host\n", stderr);
            return 1;
        } catch (const HostError& error) {
            if (std::string(error.what()) != "Data received from Korvel is empty") return 1;
        }
        host->throwFromLog = false;
        host->throwBadAllocFromLog = true;
        try {
            sdk.HandleExpResponse(nullptr, false);
            std::fputs("the host's std::bad_alloc did not reach the host\n", stderr);
            return 1;
        } catch (const std::bad_alloc&) {
        }
        host->throwBadAllocFromLog = false;
        if (sdk.SetContext("x") != experimentation::Success) return 1;
        if (!RunExperience(sdk, *host)) return 1;
    }
    if (host->commands != "InitExp") {
        std::fprintf(stderr, "expected the InitExp command, got '%s'\n", host->commands.c_str());
        return 1;
    }
    std::puts("consumer: ok");
    return 0;
}
