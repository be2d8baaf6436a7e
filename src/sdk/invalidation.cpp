// The host ending an experience itself, for the session or for good, and asking whether one may
// still be shown.
#include "engine/experience_registry.h"
#include "experimentation/ExperimentationSDK.h"
#include "protocol/host_texts.h"
#include "sdk/sdk_parts.h"
#include "store/experience_store.h"

namespace experimentation {

using ordwin::serialize::JsonValue;

Error ExperimentationSDK::ExpInvalidateInSession(const std::string& smid) {
    return RunOperation(host, "ExpInvalidateInSession", Failure, [&] {
        if (smid.empty()) return Failure;
        host->Log(texts::kLogInvalidating + smid + texts::kLogInSession);
        experiences->InvalidateInSession(smid);
        SessionOf(host).Notes().Note(smid).invalidatedInSession = true;
        return Success;
    });
}

Error ExperimentationSDK::ExpInvalidate(const std::string& smid) {
    return RunOperation(host, "ExpInvalidate", Failure, [&] {
        host->Log(texts::kLogInvalidating + smid + texts::kLogForever);
        const Error result = ExpInvalidateInSession(smid);
        if (result != Success) return result;
        // Restored as Invalidated by every later start-up.
        if (store) {
            if (UpdateStoredField(smid, "ExpInvalidated", "INTEGER", JsonValue(1.0)) != 0) {
                ReportStoreFailure(*host, *store, smid);
            }
            SessionOf(host).Notes().Note(smid).invalidatedForGood = true;
        }
        return Success;
    });
}

bool ExperimentationSDK::IsExpValidInSession(const std::string& smid) {
    return RunOperation(host, "IsExpValidInSession", false, [&] { return experiences->IsValid(smid); });
}

}  // namespace experimentation
