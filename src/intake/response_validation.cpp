#include "intake/response_validation.h"

#include "content/content_cache.h"

namespace experimentation {

using ordwin::serialize::FindMember;
using ordwin::serialize::ValueType;

namespace {

const char* KindName(ValueType type) {
    switch (type) {
        case ValueType::Object:
            return "an object";
        case ValueType::Array:
            return "an array";
        case ValueType::String:
            return "a string";
        case ValueType::Number:
            return "a number";
        case ValueType::Boolean:
            return "a boolean";
        case ValueType::Null:
            break;
    }
    return "null";
}

// "\"key\" is missing" or "\"key\" is <kind>, not <expected>"; empty when the member has the kind.
std::string FindKindFault(const JsonObject& object, const std::string& key, ValueType expected) {
    const JsonValue* member = FindMember(object, key);
    if (member == nullptr) return "\"" + key + "\" is missing";
    if (member->GetType() != expected) {
        return "\"" + key + "\" is " + KindName(member->GetType()) + ", not " + KindName(expected);
    }
    return std::string();
}

}  // namespace

std::string FindIdentityFault(const JsonObject& response) {
    std::string fault = FindKindFault(response, "SM_ID", ValueType::String);
    // The stored table hands an SMID back only up to its first NUL: the start-up load would give
    // the counters of "a\0b" to "a", and the experience would lose them at every restart.
    if (fault.empty() && response.at("SM_ID").GetString().find('\0') != std::string::npos) {
        fault = "\"SM_ID\" holds a NUL character";
    }
    return fault;
}

std::string FindVersionFault(const JsonObject& response) {
    return FindKindFault(response, "SM_Version", ValueType::Number);
}

std::string FindActionListFault(const JsonObject& eventActionMap, const std::string& event) {
    const JsonValue* entry = FindMember(eventActionMap, event);
    if (entry == nullptr) return std::string();
    const std::string path = "\"EventActionMap\".\"" + event + "\"";
    if (entry->GetType() != ValueType::Array) {
        return path + " is " + KindName(entry->GetType()) + ", not an array of action names";
    }
    const auto& names = entry->GetArray();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].GetType() != ValueType::String) {
            return path + "[" + std::to_string(i) + "] is " + KindName(names[i].GetType()) + ", not a string";
        }
    }
    return std::string();
}

std::string FindDefinitionFault(const JsonObject& response) {
    std::string fault = FindKindFault(response, "SM_Type", ValueType::Number);
    if (fault.empty()) fault = FindKindFault(response, "AG", ValueType::Object);
    if (fault.empty()) fault = FindKindFault(response, "EventActionMap", ValueType::Object);
    if (fault.empty()) fault = FindActionListFault(response.at("EventActionMap").GetObject(), "sm_init");
    if (fault.empty()) fault = FindContentReferenceFault(response.at("AG"));
    return fault;
}

}  // namespace experimentation
