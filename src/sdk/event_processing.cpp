// The host's activity turned into actions: reported events, context changes and the completions
// they count.
#include "engine/experience_registry.h"
#include "engine/state_machine.h"
#include "experimentation/ExperimentationSDK.h"
#include "protocol/host_texts.h"
#include "sdk/event_actions.h"
#include "sdk/sdk_parts.h"
#include "store/experience_store.h"

namespace experimentation {

using ordwin::serialize::JsonValue;

Error ExperimentationSDK::ReportInternalEvent(const std::string& smid, const std::string& event,
                                              const std::string& text) {
    return RunOperation(host, "ReportInternalEvent", Failure, [&] {
        host->Log(texts::kLogEventReported + smid + texts::kLogEventName + event);
        const EventDelivery delivery =
            DeliverEventActions(*experiences, *host, smid, event, texts::kLogProcessingEvent,
                                [&](const JsonValue& action) { DeliverAction(smid, action, text); });
        return delivery == EventDelivery::Refused ? Failure : Success;
    });
}

Error ExperimentationSDK::SetContext(const std::string& context) {
    return RunOperation(host, "SetContext", Failure, [&] {
        if (InvalidateExperience) {
            host->Log(texts::kLogContextsSwitchedOff);
            return Success;
        }
        const std::string ended = stateMachines->ApplyContext(context);
        if (ended.empty()) return Success;
        return ProcessSmEnd(ended);
    });
}

Error ExperimentationSDK::ProcessSmEnd(const std::string& smid) {
    host->Log(texts::kLogMachineEnded + smid);
    if (!experiences->IsValid(smid)) {
        host->Log(texts::kLogNotValid);
        return Success;
    }
    const EventDelivery delivery =
        DeliverEventActions(*experiences, *host, smid, keys::kEndEvent, texts::kLogProcessingEnd,
                            [&](const JsonValue& action) { DeliverAction(smid, action, std::string()); });
    if (delivery == EventDelivery::Refused) return Failure;
    // Only a completion that delivered something counts against the limits.
    if (delivery == EventDelivery::Delivered) UpdateExpSessionCount(smid);
    return Success;
}

int ExperimentationSDK::UpdateExpSessionCount(const std::string& smid) {
    int result = 0;
    if (experiences->GetInSessionCount(smid) == 0) {
        // Written before the record counts it; both then hold the same number.
        const double next = static_cast<double>(experiences->GetExpSessionCount(smid)) + 1.0;
        result = UpdateStoredField(smid, "ExpSessionCount", "INTEGER", JsonValue(next));
        if (result != 0) ReportStoreFailure(*host, *store, smid);
    }
    experiences->IncrementCounts(smid);
    return result;
}

Error ExperimentationSDK::SetInvalidateExperience(bool value) {
    return RunOperation(host, "SetInvalidateExperience", Failure, [&] {
        InvalidateExperience = value;
        return Success;
    });
}

}  // namespace experimentation
