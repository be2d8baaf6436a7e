#include "intake/response_validation.h"

#include "content/content_references.h"
#include "engine/action_list.h"
#include "engine/experience_registry.h"
#include "engine/kind_name.h"
#include "protocol/host_texts.h"
#include "protocol/response_keys.h"

namespace experimentation {

using ordwin::serialize::FindMember;
using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;
using ordwin::serialize::ValueType;

namespace {

// "\"key\" is missing" or "\"key\" is <kind>, not <expected>"; empty when the member has the kind.
std::string FindKindFault(const JsonObject& object, const std::string& key, ValueType expected) {
    const JsonValue* member = FindMember(object, key);
    if (member == nullptr) return "\"" + key + "\"" + texts::kReasonMissing;
    if (member->GetType() != expected) {
        return "\"" + key + "\"" + texts::kReasonIs + KindName(member->GetType()) + texts::kReasonNot +
               KindName(expected);
    }
    return std::string();
}

}  // namespace

std::string FindIdentityFault(const JsonObject& response) {
    std::string fault = FindKindFault(response, keys::kSmId, ValueType::String);
    // The stored table hands an SMID back only up to its first NUL: the start-up load would give
    // the counters of "a\0b" to "a", and the experience would lose them at every restart.
    if (fault.empty() && response.at(keys::kSmId).GetString().find('\0') != std::string::npos) {
        fault = texts::kReasonNulInSmid;
    }
    // An empty SMID would run a machine whose end reads as "no machine ended": it could never
    // complete, and, sorting first, it would take every context it ends on from the others.
    if (fault.empty() && response.at(keys::kSmId).GetString().empty()) fault = texts::kReasonEmptySmid;
    return fault;
}

std::string FindVersionFault(const JsonObject& response) {
    return FindKindFault(response, keys::kSmVersion, ValueType::Number);
}

std::string FindActionListFault(const JsonObject& eventActionMap, const std::string& event) {
    return WalkActionList(eventActionMap, event, [](const std::string&) {});
}

std::string FindDefinitionFault(const JsonObject& response) {
    std::string fault = FindKindFault(response, keys::kSmType, ValueType::Number);
    if (fault.empty()) fault = FindKindFault(response, keys::kAg, ValueType::Object);
    if (fault.empty()) fault = FindKindFault(response, keys::kEventActionMap, ValueType::Object);
    if (fault.empty())
        fault = FindActionListFault(response.at(keys::kEventActionMap).GetObject(), keys::kInitEvent);
    if (fault.empty()) fault = FindContentReferenceFault(response.at(keys::kAg));
    return fault;
}

}  // namespace experimentation
