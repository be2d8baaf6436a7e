// Download completions, and the one path by which an action reaches the host.
#include "content/content_cache.h"
#include "experimentation/ExperimentationSDK.h"
#include "sdk/sdk_parts.h"
#include "serialize/json_writer.h"

namespace experimentation {

using ordwin::serialize::JsonValue;

Error ExperimentationSDK::FileDownloadCompleteNotification(const char* notification) {
    return RunOperation(host, "FileDownloadCompleteNotification", Failure,
                        [&] { return contentCache->RecordDownload(notification) == 0 ? Success : Failure; });
}

// The SMID is not passed on: the host sees an experience's identity only if its action carries it.
int ExperimentationSDK::DeliverAction(const std::string&, JsonValue& action, const std::string& text) {
    contentCache->ResolveContent(action);
    std::string actionText;
    ordwin::serialize::WriteJson(action, actionText, false);
    host->PerformAction(actionText, text);
    return 0;
}

}  // namespace experimentation
