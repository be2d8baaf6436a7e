// Download completions, and the one path by which an action reaches the host.
#include "content/content_cache.h"
#include "experimentation/ExperimentationSDK.h"
#include "sdk/sdk_parts.h"

namespace experimentation {

using ordwin::serialize::JsonValue;

Error ExperimentationSDK::FileDownloadCompleteNotification(const char* notification) {
    return RunOperation(host, "FileDownloadCompleteNotification", Failure,
                        [&] { return contentCache->RecordDownload(notification) == 0 ? Success : Failure; });
}

// The SMID is not passed on: the host sees an experience's identity only if its action carries it.
// The action is the stored one: its text is written with the content resolved, the action itself
// left as it is.
int ExperimentationSDK::DeliverAction(const std::string&, const JsonValue& action, const std::string& text) {
    std::string actionText;
    contentCache->ResolveContent(action, actionText);
    host->PerformAction(actionText, text);
    return 0;
}

}  // namespace experimentation
