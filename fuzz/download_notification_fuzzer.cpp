// FileDownloadCompleteNotification on any text. Its result must follow the documented rule (a
// "localPath" without a string "href", or one that is not a string, is refused) and the next
// delivered action must carry the local path exactly when the notification named its file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/make_shared.hpp>

#include "experimentation/ExperimentationSDK.h"
#include "fuzz_host.h"
#include "serialize/json_reader.h"

namespace {

using experimentation::fuzz::Require;
using experimentation::ordwin::serialize::FindMember;
using experimentation::ordwin::serialize::JsonValue;
using experimentation::ordwin::serialize::ValueType;

constexpr char kFile[] = "https://cdn/x.png";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static experimentation::fuzz::FuzzFolder folder;
    auto host = boost::make_shared<experimentation::fuzz::FuzzHost>(folder.Prefix());
    host->flags = 0;
    auto sdk = std::make_unique<experimentation::ExperimentationSDK>(host);
    sdk->HandleExpResponse(
        R"({"SM_ID":"x","SM_Version":1,"SM_Type":0,"AG":{"show":{"content":{"file":"https://cdn/x.png"}}},)"
        R"("EventActionMap":{"go":["show"]}})",
        false);
    const std::string notification(reinterpret_cast<const char*>(data), size);

    // What the notification says, read independently of the content cache.
    bool refused = false;
    std::string expectedFile = kFile;
    JsonValue value;
    if (experimentation::ordwin::serialize::ReadJsonObject(notification.c_str(), value)) {
        const JsonValue* href = FindMember(value.GetObject(), "href");
        const JsonValue* localPath = FindMember(value.GetObject(), "localPath");
        if (localPath != nullptr) {
            refused = href == nullptr || href->GetType() != ValueType::String ||
                      localPath->GetType() != ValueType::String;
            if (!refused && href->GetString() == kFile) expectedFile = localPath->GetString();
        }
    }
    const experimentation::Error result = sdk->FileDownloadCompleteNotification(notification.c_str());
    Require((result == experimentation::Failure) == refused, "the result does not follow the rule");

    sdk->ReportInternalEvent("x", "go", "");
    Require(host->actions.size() == 1, "the event delivered no action");
    JsonValue action;
    Require(experimentation::fuzz::ReadsBack(host->actions[0], action), "an unreadable action");
    const JsonValue& file = action.GetObject().at("content").GetObject().at("file");
    Require(file.GetString() == expectedFile, "the action carries " + file.GetString());
    host->destroying = true;
    sdk.reset();
    return 0;
}
