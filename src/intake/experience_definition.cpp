#include "intake/experience_definition.h"

#include <utility>

#include "serialize/number_conversion.h"

namespace experimentation {

using ordwin::serialize::FindMember;
using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;
using ordwin::serialize::SaturatingInt32;
using ordwin::serialize::ValueType;

namespace {

std::int32_t LimitOf(const JsonObject& response, const char* key) {
    const JsonValue* member = FindMember(response, key);
    if (member == nullptr || member->GetType() != ValueType::Number) return kNoLimit;
    return SaturatingInt32(member->GetNumber());
}

// The member's value moved out of object (the member stays, Null), or Null when it is absent.
JsonValue TakeMemberOrNull(JsonObject& object, const char* key) {
    auto member = object.find(key);
    return member != object.end() ? std::move(member->second) : JsonValue();
}

}  // namespace

std::int32_t SmVersionOf(const JsonObject& response) {
    return SaturatingInt32(response.at("SM_Version").GetNumber());
}

ExperienceLimits LimitsOf(const JsonObject& response) {
    ExperienceLimits limits;
    limits.TotalSessionsCount = LimitOf(response, "TotalSessionsCount");
    limits.PerSessionCount = LimitOf(response, "PerSessionCount");
    const JsonValue* expiry = FindMember(response, "Expiry");
    if (expiry != nullptr && expiry->GetType() == ValueType::String) limits.Expiry = expiry->GetString();
    return limits;
}

JsonValue TakeMachineDefinition(JsonObject& response) {
    JsonValue definition(ValueType::Object);
    const JsonValue* smType = FindMember(response, "SM_Type");
    definition.GetObject()["SM_Type"] = smType != nullptr ? *smType : JsonValue();
    definition.GetObject()["AGE"] = TakeMemberOrNull(response, "AGE");
    return definition;
}

EventActionMaps TakeEventActionMaps(JsonObject& response) {
    EventActionMaps maps;
    maps.AG = std::move(response.at("AG").GetObject());
    maps.EventActionMap = std::move(response.at("EventActionMap").GetObject());
    return maps;
}

}  // namespace experimentation
