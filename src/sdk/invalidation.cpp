// The host ending an experience itself, for the session or for good, and asking whether one may
// still be shown.
#include "engine/experience_registry.h"
#include "experimentation/ExperimentationSDK.h"
#include "sdk/diagnostics_book.h"
#include "store/experience_store.h"

namespace experimentation {

Error ExperimentationSDK::ExpInvalidateInSession(const std::string& smid) {
    if (!host || smid.empty()) return Failure;
    host->Log("Invalidating SMID" + smid + "in the current session");
    experiences->InvalidateInSession(smid);
    diagnostics->Note(smid).invalidatedInSession = true;
    return Success;
}

Error ExperimentationSDK::ExpInvalidate(const std::string& smid) {
    if (!host) return Failure;
    host->Log("Invalidating SMID" + smid + "forever");
    const Error result = ExpInvalidateInSession(smid);
    if (result != Success) return result;
    // Restored as Invalidated by every later start-up.
    if (store) {
        store->UpdateField(smid, MakeUpdateRequest("ExpInvalidated", "INTEGER", JsonValue(1.0)));
        diagnostics->Note(smid).invalidatedForGood = true;
    }
    return Success;
}

bool ExperimentationSDK::IsExpValidInSession(const std::string& smid) {
    if (!host) return false;
    return experiences->IsValid(smid);
}

}  // namespace experimentation
