#include "intake/experience_definition.h"

#include <utility>

#include "protocol/response_keys.h"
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
    return SaturatingInt32(response.at(keys::kSmVersion).GetNumber());
}

ExperienceLimits LimitsOf(const JsonObject& response) {
    ExperienceLimits limits;
    for (const CountLimitField& limit : kCountLimitFields)
        limits.*limit.field = LimitOf(response, limit.key);
    const JsonValue* expiry = FindMember(response, keys::kExpiry);
    if (expiry != nullptr && expiry->GetType() == ValueType::String) limits.Expiry = expiry->GetString();
    return limits;
}

JsonValue TakeMachineDefinition(JsonObject& response) {
    JsonValue definition(ValueType::Object);
    const JsonValue* smType = FindMember(response, keys::kSmType);
    definition.GetObject()[keys::kSmType] = smType != nullptr ? *smType : JsonValue();
    definition.GetObject()[keys::kAge] = TakeMemberOrNull(response, keys::kAge);
    return definition;
}

EventActionMaps TakeEventActionMaps(JsonObject& response) {
    EventActionMaps maps;
    maps.AG = std::move(response.at(keys::kAg).GetObject());
    maps.EventActionMap = std::move(response.at(keys::kEventActionMap).GetObject());
    return maps;
}

}  // namespace experimentation
