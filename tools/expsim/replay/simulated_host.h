// The host side of a replay: it answers the library from the scenario's settings, writes every
// call to the replay's listener, and remembers the downloads it is asked for.
#ifndef EXPSIM_REPLAY_SIMULATED_HOST_H
#define EXPSIM_REPLAY_SIMULATED_HOST_H

#include <cstdint>
#include <string>
#include <vector>

#include <experimentation/ExperimentationSDK.h>

#include "replay/replay_listener.h"
#include "scenario/scenario.h"

namespace expsim {

// A download the library asked for and the local path the simulated host gives it.
struct RequestedDownload {
    std::string href;
    std::string localPath;
};

class SimulatedHost : public experimentation::AppInterface {
public:
    // databasePrefix is the database folder with its trailing separator. REQUIRES: listener
    // outlives the host.
    SimulatedHost(const HostSettings& settings, std::string databasePrefix, ReplayListener& listener);

    int SendExtensionCommand(const char* extensionId, const char* command, const char* payload) override;
    std::string GetDatabaseDirectory() override;
    void PerformAction(const std::string& action, const std::string& text) override;
    void Log(const std::string& line) override;
    std::string GetAccessToken() override;
    std::int32_t GetFeatureFlags() override;

    // The "DownloadFile" requests received since the last call, in order, and forget them; always
    // empty when the settings leave downloads to the scenario. The host completes them only after
    // the library call that sent them has returned, as a real host's downloads would.
    std::vector<RequestedDownload> TakeRequestedDownloads();

    // The name of the callback ("Log") that an exception last left, and forget it; empty when
    // none did. Such an exception is expsim's own (its listener failed), passed through the library.
    std::string TakeFailedCallback();

private:
    template <typename Call>
    auto Noted(const char* callback, Call&& call) -> decltype(call()) {
        try {
            return call();
        } catch (...) {
            failedCallback_ = callback;
            throw;
        }
    }

    HostSettings settings_;
    std::string databasePrefix_;
    ReplayListener& listener_;
    std::vector<RequestedDownload> downloads_;
    std::string failedCallback_;
};

// Where the simulated host says it stored a download: <prefix>cache/<last segment of href>, the
// query and fragment dropped; "download" when the url ends in a separator.
std::string LocalPathFor(const std::string& databasePrefix, const std::string& href);

}  // namespace expsim

#endif  // EXPSIM_REPLAY_SIMULATED_HOST_H
