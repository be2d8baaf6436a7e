#include "support/recording_host.h"

#include <utility>

namespace experimentation {
namespace testing {

namespace {
constexpr const char* kExtensionId = "com.zentu.experimentation.extension";
}

RecordingHost::RecordingHost() {
    guid = "guid";
    appId = "app";
    databaseNameSuffix = "suffix";
}

void RecordingHost::Record(std::string line) {
    transcript.push_back(line);
    if (onCall) onCall(line);
}

int RecordingHost::SendExtensionCommand(const char* extensionId, const char* command, const char* payload) {
    if (std::string(extensionId) != kExtensionId) foreignExtensionIds.emplace_back(extensionId);
    Record(std::string("Command: ") + command + " " + payload);
    return 0;
}

std::string RecordingHost::GetDatabaseDirectory() {
    if (recordQueries) Record("GetDatabaseDirectory");
    return databaseDirectory;
}

void RecordingHost::PerformAction(const std::string& action, const std::string& text) {
    Record("Action: " + action + " | " + text);
}

void RecordingHost::Log(const std::string& line) {
    Record("Log: " + line);
}

std::string RecordingHost::GetAccessToken() {
    if (recordQueries) Record("GetAccessToken");
    return accessToken;
}

std::int32_t RecordingHost::GetFeatureFlags() {
    if (recordQueries) Record("GetFeatureFlags");
    return flags;
}

std::vector<std::string> RecordingHost::Take() {
    std::vector<std::string> taken;
    taken.swap(transcript);
    return taken;
}

std::vector<std::string> RecordingHost::Lines(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const auto& line : transcript) {
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    }
    return lines;
}

}  // namespace testing
}  // namespace experimentation
