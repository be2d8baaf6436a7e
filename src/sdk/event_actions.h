// The one way an event's actions reach the host: "sm_init" when an experience is taken in, "sm_end"
// when its machine ends, and the events the host reports.
#ifndef EXPERIMENTATION_SDK_EVENT_ACTIONS_H
#define EXPERIMENTATION_SDK_EVENT_ACTIONS_H

#include <string>

#include "engine/experience_registry.h"
#include "experimentation/AppInterface.h"
#include "protocol/host_texts.h"

namespace experimentation {

enum class EventDelivery {
    None,       // the event has no actions: nothing logged, nothing delivered
    Delivered,  // announced once, then every action delivered
    Refused,    // its entry is no list of action names: one line says why, nothing delivered
};

// Logs announcement once, before the first of the event's actions, and hands each action to
// deliver(const JsonValue&) in order (the SDK's DeliverAction, which the caller passes in).
template <typename Deliver>
EventDelivery DeliverEventActions(ExperienceRegistry& experiences, AppInterface& host,
                                  const std::string& smid, const std::string& event, const char* announcement,
                                  Deliver&& deliver) {
    bool announced = false;
    const std::string fault = experiences.ProcessEvent(smid, event, [&](const JsonValue& action) {
        if (!announced) host.Log(announcement);
        announced = true;
        deliver(action);
    });
    if (!fault.empty()) {
        host.Log(texts::kLogNoActionsDelivered + smid + texts::kLogReasonSeparator + fault);
        return EventDelivery::Refused;
    }
    return announced ? EventDelivery::Delivered : EventDelivery::None;
}

}  // namespace experimentation

#endif  // EXPERIMENTATION_SDK_EVENT_ACTIONS_H
