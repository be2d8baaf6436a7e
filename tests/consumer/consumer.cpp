// Built against the installed package: constructs the SDK through the public header only, checks
// that the handshake reached the host, and that the host's own exceptions come back to it through
// the library unchanged: its own type, and std::bad_alloc, which the library catches for itself
// and must hand on when the host threw it.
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
    void PerformAction(const std::string&, const std::string&) override {}
    void Log(const std::string& line) override {
        if (throwFromLog) throw HostError(line);
        if (throwBadAllocFromLog) throw std::bad_alloc();
    }
    std::string GetAccessToken() override { return "token"; }
    std::int32_t GetFeatureFlags() override { return 0; }

    std::string commands;
    bool throwFromLog = false;
    bool throwBadAllocFromLog = false;
};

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
    }
    if (host->commands != "InitExp") {
        std::fprintf(stderr, "expected the InitExp command, got '%s'\n", host->commands.c_str());
        return 1;
    }
    std::puts("consumer: ok");
    return 0;
}
