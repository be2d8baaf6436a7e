#include "sdk/handshake.h"

#include "serialize/json_value.h"
#include "serialize/json_writer.h"

namespace experimentation {

using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;
using ordwin::serialize::WriteJson;

std::string BuildInitConfiguration(AppInterface& host) {
    JsonObject configuration;
    configuration["GUID"] = JsonValue(host.guid);
    configuration["AppId"] = JsonValue(host.appId);
    configuration["proxyUrl"] = JsonValue(host.proxyUrl);
    configuration["userName"] = JsonValue(host.userName);
    configuration["passWord"] = JsonValue(host.passWord);
    configuration["ProductLanguage"] = JsonValue(host.productLanguage);
    configuration["productVersion"] = JsonValue(host.productVersion);
    const bool endpoints = (host.GetFeatureFlags() & kFeatureServiceEndpoints) != 0;
    configuration["korvelUrl"] = JsonValue(endpoints ? host.korvelUrl : std::string("debugMode"));
    configuration["clientDomain"] = JsonValue(endpoints ? host.clientDomain : std::string("debugMode"));
    configuration["AcessToken"] = JsonValue(host.GetAccessToken());

    std::string text;
    WriteJson(JsonValue(configuration), text, false);
    return text;
}

}  // namespace experimentation
