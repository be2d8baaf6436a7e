// The one reading of an event's entry in an "EventActionMap": the list of action names that both
// the intake's check of a definition and every delivery of the event's actions go through, so
// that what a definition passes is exactly what its deliveries can read.
#ifndef EXPERIMENTATION_ENGINE_ACTION_LIST_H
#define EXPERIMENTATION_ENGINE_ACTION_LIST_H

#include <cstddef>
#include <string>

#include "serialize/json_value.h"

namespace experimentation {

// Checks the entry of event in eventActionMap as a whole, then hands each name to visit(name), in
// list order. Returns why the entry is no array of strings, with its path
// ("\"EventActionMap\".\"sm_end\"[2] is a number, not a string"), having visited nothing; empty
// when every name was visited or the map has no entry for event.
template <typename Visit>
std::string WalkActionList(const ordwin::serialize::JsonObject& eventActionMap, const std::string& event,
                           Visit&& visit);

// The reason of WalkActionList for an entry that is no array of strings; empty when it is one.
std::string ActionListFault(const ordwin::serialize::JsonValue& entry, const std::string& event);

template <typename Visit>
std::string WalkActionList(const ordwin::serialize::JsonObject& eventActionMap, const std::string& event,
                           Visit&& visit) {
    const ordwin::serialize::JsonValue* entry = ordwin::serialize::FindMember(eventActionMap, event);
    if (entry == nullptr) return std::string();
    std::string fault = ActionListFault(*entry, event);
    if (!fault.empty()) return fault;
    for (const ordwin::serialize::JsonValue& name : entry->GetArray())
        visit(name.GetString());
    return std::string();
}

}  // namespace experimentation

#endif  // EXPERIMENTATION_ENGINE_ACTION_LIST_H
