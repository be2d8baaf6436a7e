#include "sdk/handshake.h"

#include "protocol/host_texts.h"
#include "serialize/json_value.h"
#include "serialize/json_writer.h"

namespace experimentation {

using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;
using ordwin::serialize::WriteJson;

std::string BuildInitConfiguration(AppInterface& host) {
    JsonObject configuration;
    configuration[texts::kConfigGuid] = JsonValue(host.guid);
    configuration[texts::kConfigAppId] = JsonValue(host.appId);
    configuration[texts::kConfigProxyUrl] = JsonValue(host.proxyUrl);
    configuration[texts::kConfigUserName] = JsonValue(host.userName);
    configuration[texts::kConfigPassWord] = JsonValue(host.passWord);
    configuration[texts::kConfigProductLanguage] = JsonValue(host.productLanguage);
    configuration[texts::kConfigProductVersion] = JsonValue(host.productVersion);
    const bool endpoints = (host.GetFeatureFlags() & kFeatureServiceEndpoints) != 0;
    configuration[texts::kConfigKorvelUrl] =
        JsonValue(endpoints ? host.korvelUrl : std::string(texts::kDebugModeEndpoint));
    configuration[texts::kConfigClientDomain] =
        JsonValue(endpoints ? host.clientDomain : std::string(texts::kDebugModeEndpoint));
    configuration[texts::kConfigAccessToken] = JsonValue(host.GetAccessToken());

    std::string text;
    WriteJson(JsonValue(configuration), text, false);
    return text;
}

}  // namespace experimentation
