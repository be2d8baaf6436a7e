// The one fake of the test suite: a host that records every call the library makes, in order, as
// one line each, so that tests compare whole transcripts.
#ifndef EXPERIMENTATION_TESTS_RECORDING_HOST_H
#define EXPERIMENTATION_TESTS_RECORDING_HOST_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "experimentation/ExperimentationSDK.h"

namespace experimentation {
namespace testing {

// Transcript lines:
//   "Log: <line>"
//   "Command: <command> <payload>"        (the extension identifier is checked, not recorded)
//   "Action: <action> | <text>"
//   "GetFeatureFlags", "GetAccessToken", "GetDatabaseDirectory"   (only with recordQueries)
class RecordingHost : public AppInterface {
public:
    RecordingHost();

    int SendExtensionCommand(const char* extensionId, const char* command, const char* payload) override;
    std::string GetDatabaseDirectory() override;
    void PerformAction(const std::string& action, const std::string& text) override;
    void Log(const std::string& line) override;
    std::string GetAccessToken() override;
    std::int32_t GetFeatureFlags() override;

    // Everything recorded since the last Take, and forget it.
    std::vector<std::string> Take();
    // Only the lines that start with prefix, e.g. "Log: " or "Action: ".
    std::vector<std::string> Lines(const std::string& prefix) const;

    std::vector<std::string> transcript;
    std::int32_t flags = 0;
    std::string databaseDirectory;
    std::string accessToken = "token";
    bool recordQueries = false;
    // Every extension identifier seen that was not the library's own.
    std::vector<std::string> foreignExtensionIds;
    // Called after each recorded call, for tests that make the host misbehave.
    std::function<void(const std::string& line)> onCall;

private:
    void Record(std::string line);
};

}  // namespace testing
}  // namespace experimentation

#endif  // EXPERIMENTATION_TESTS_RECORDING_HOST_H
