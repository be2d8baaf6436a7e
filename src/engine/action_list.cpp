#include "engine/action_list.h"

#include <algorithm>

#include "engine/kind_name.h"
#include "protocol/host_texts.h"
#include "protocol/response_keys.h"

namespace experimentation {

namespace {

std::string EntryPath(const std::string& event) {
    return "\"" + std::string(keys::kEventActionMap) + "\".\"" + event + "\"";
}

}  // namespace

const EventActions* EventActionMaps::FindEvent(const std::string& event) const {
    const auto found = std::lower_bound(
        EventActionMap.begin(), EventActionMap.end(), event,
        [this](const EventActions& entry, const std::string& wanted) { return Text(entry.name) < wanted; });
    return found != EventActionMap.end() && Text(found->name) == event ? &*found : nullptr;
}

std::string ActionListFault(const std::string& event, ordwin::serialize::ValueType entryKind) {
    return EntryPath(event) + texts::kReasonIs + KindName(entryKind) + texts::kReasonNotActionNames;
}

std::string ActionListFault(const std::string& event, std::size_t index,
                            ordwin::serialize::ValueType elementKind) {
    return EntryPath(event) + "[" + std::to_string(index) + "]" + texts::kReasonIs + KindName(elementKind) +
           texts::kReasonNotString;
}

}  // namespace experimentation
