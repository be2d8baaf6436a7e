// The host's activity turned into actions: reported events, context changes and the completions
// they count.
#include <vector>

#include "engine/experience_registry.h"
#include "engine/state_machine.h"
#include "experimentation/ExperimentationSDK.h"
#include "intake/response_validation.h"
#include "store/experience_store.h"

namespace experimentation {

namespace {

// Why the experience's action list for event cannot be read; empty when it can (or is absent).
std::string ActionListFault(const ExperienceRegistry& experiences, const std::string& smid,
                            const std::string& event) {
    const ExperienceRecord* record = experiences.Find(smid);
    if (record == nullptr) return std::string();
    return FindActionListFault(record->maps.EventActionMap, event);
}

}  // namespace

Error ExperimentationSDK::ReportInternalEvent(const std::string& smid, const std::string& event,
                                              const std::string& text) {
    if (!host) return Failure;
    host->Log("Internal Event reported for SMID: " + smid + "IE: " + event);
    const std::string fault = ActionListFault(*experiences, smid, event);
    if (!fault.empty()) {
        host->Log("No actions delivered for SMID " + smid + ": " + fault);
        return Failure;
    }
    std::vector<JsonValue> actions;
    experiences->ProcessEvent(smid, event, actions);
    if (actions.empty()) return Success;
    host->Log("Processing event for reported event");
    for (auto& action : actions)
        DeliverAction(smid, action, text);
    return Success;
}

Error ExperimentationSDK::SetContext(const std::string& context) {
    if (!host) return Failure;
    if (InvalidateExperience) {
        host->Log("Not processing any event since the user has logged in/out during the sesssion");
        return Success;
    }
    const std::string ended = stateMachines->ApplyContext(context);
    if (ended.empty()) return Success;
    return ProcessSmEnd(ended);
}

Error ExperimentationSDK::ProcessSmEnd(const std::string& smid) {
    host->Log("Event triggered for SMID:" + smid);
    if (!experiences->IsValid(smid)) {
        host->Log("Experience is not valid for this session");
        return Success;
    }
    const std::string fault = ActionListFault(*experiences, smid, "sm_end");
    if (!fault.empty()) {
        host->Log("No actions delivered for SMID " + smid + ": " + fault);
        return Failure;
    }
    std::vector<JsonValue> actions;
    experiences->ProcessEvent(smid, "sm_end", actions);
    // Only a completion that delivered something counts against the limits.
    if (actions.empty()) return Success;
    host->Log("Processing SM_End");
    for (auto& action : actions)
        DeliverAction(smid, action, std::string());
    UpdateExpSessionCount(smid);
    return Success;
}

int ExperimentationSDK::UpdateExpSessionCount(const std::string& smid) {
    int result = 0;
    if (experiences->GetInSessionCount(smid) == 0) {
        // Written before the record counts it; both then hold the same number.
        const double next = static_cast<double>(experiences->GetExpSessionCount(smid)) + 1.0;
        result = UpdateStoredField(smid, "ExpSessionCount", "INTEGER", JsonValue(next));
    }
    experiences->IncrementCounts(smid);
    return result;
}

int ExperimentationSDK::UpdateStoredField(const std::string& smid, const std::string& fieldName,
                                          const std::string& typeName, const JsonValue& data) {
    if (!store) return 0;
    return store->UpdateField(smid, MakeUpdateRequest(fieldName, typeName, data));
}

Error ExperimentationSDK::SetInvalidateExperience(bool value) {
    if (!host) return Failure;
    InvalidateExperience = value;
    return Success;
}

}  // namespace experimentation
