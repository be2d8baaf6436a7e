/*
 * Answers the library's host calls from the settings and reports them to the listener inside
 * Noted, which keeps the callback's name when an exception passes and rethrows it. Downloads take
 * a second path: SendExtensionCommand only queues the request and returns, and
 * TakeRequestedDownloads hands the queue over later.
 */
#include "replay/simulated_host.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "json/json_reader.h"

namespace expsim {

namespace {

// Constructing a std::string from a null pointer is undefined, so null arguments become empty text
// before any string is built.
const char* OrEmpty(const char* text) {
    return text == nullptr ? "" : text;
}

}  // namespace

SimulatedHost::SimulatedHost(const HostSettings& settings, std::string databasePrefix,
                             ReplayListener& listener)
    : settings_(settings), databasePrefix_(std::move(databasePrefix)), listener_(listener) {
    guid = settings.guid;
    appId = settings.appId;
    clientDomain = settings.clientDomain;
    korvelUrl = settings.korvelUrl;
    proxyUrl = settings.proxyUrl;
    userName = settings.userName;
    passWord = settings.passWord;
    productLanguage = settings.productLanguage;
    productVersion = settings.productVersion;
    databaseNameSuffix = settings.databaseNameSuffix;
}

int SimulatedHost::SendExtensionCommand(const char* extensionId, const char* command, const char* payload) {
    return Noted("SendExtensionCommand", [&] {
        const std::string name = OrEmpty(command);
        const std::string text = OrEmpty(payload);
        listener_.Command(OrEmpty(extensionId), name, text);
        // The listener has been told by now, and the answer is 0 whether or not a download gets
        // queued.
        if (name != "DownloadFile" || !settings_.completeDownloads) return 0;
        const std::optional<nlohmann::json> request = ReadJson(text);
        // The const operator[] needs an existing key and get throws on a non-string, so both are
        // checked first; a payload that fails a check queues nothing.
        if (request && request->is_object() && request->contains("href") && (*request)["href"].is_string()) {
            const std::string href = (*request)["href"].get<std::string>();
            downloads_.push_back({href, LocalPathFor(databasePrefix_, href)});
        }
        return 0;
    });
}

std::string SimulatedHost::GetDatabaseDirectory() {
    return Noted("GetDatabaseDirectory", [&] {
        listener_.Query("GetDatabaseDirectory", databasePrefix_);
        return databasePrefix_;
    });
}

void SimulatedHost::PerformAction(const std::string& action, const std::string& text) {
    Noted("PerformAction", [&] { listener_.Action(action, text); });
}

void SimulatedHost::Log(const std::string& line) {
    Noted("Log", [&] { listener_.Log(line); });
}

std::string SimulatedHost::GetAccessToken() {
    return Noted("GetAccessToken", [&] {
        listener_.Query("GetAccessToken", settings_.accessToken);
        return settings_.accessToken;
    });
}

std::int32_t SimulatedHost::GetFeatureFlags() {
    return Noted("GetFeatureFlags", [&] {
        listener_.Query("GetFeatureFlags", std::to_string(settings_.featureFlags));
        return settings_.featureFlags;
    });
}

std::vector<RequestedDownload> SimulatedHost::TakeRequestedDownloads() {
    // Leaves an empty queue behind, so each download is handed out once and requests that arrive
    // while the caller works through the list wait for the next call.
    return std::exchange(downloads_, {});
}

std::string SimulatedHost::TakeFailedCallback() {
    return std::exchange(failedCallback_, std::string());
}

std::string LocalPathFor(const std::string& databasePrefix, const std::string& href) {
    // The query goes first because it may hold slashes: with prefix "db/", "a/b.json?v=1/2"
    // becomes "a/b.json" and then "db/cache/b.json".
    std::string url = href.substr(0, href.find_first_of("?#"));
    const std::size_t slash = url.find_last_of('/');
    std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    if (name.empty()) name = "download";
    return databasePrefix + "cache/" + name;
}

}  // namespace expsim
