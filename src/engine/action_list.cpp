#include "engine/action_list.h"

#include "engine/kind_name.h"
#include "protocol/host_texts.h"
#include "protocol/response_keys.h"

namespace experimentation {

using ordwin::serialize::JsonValue;
using ordwin::serialize::ValueType;

std::string ActionListFault(const JsonValue& entry, const std::string& event) {
    const std::string path = "\"" + std::string(keys::kEventActionMap) + "\".\"" + event + "\"";
    if (entry.GetType() != ValueType::Array) {
        return path + texts::kReasonIs + KindName(entry.GetType()) + texts::kReasonNotActionNames;
    }
    const auto& names = entry.GetArray();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].GetType() != ValueType::String) {
            return path + "[" + std::to_string(i) + "]" + texts::kReasonIs + KindName(names[i].GetType()) +
                   texts::kReasonNotString;
        }
    }
    return std::string();
}

}  // namespace experimentation
