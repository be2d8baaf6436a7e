// The parts of an experience response that the engine keeps: the state machine's definition, the
// limits and expiry, and the action maps. Each is read from a response that the checks of
// response_validation.h have passed.
#ifndef EXPERIMENTATION_INTAKE_EXPERIENCE_DEFINITION_H
#define EXPERIMENTATION_INTAKE_EXPERIENCE_DEFINITION_H

#include <cstdint>

#include "engine/experience_registry.h"
#include "serialize/json_value.h"

namespace experimentation {

// The one "SM_Version" that this library runs; any other is refused as not compatible.
constexpr std::int32_t kSupportedSmVersion = 1;

// "SM_Version" truncated toward zero and saturated at the int32 range, as its log line shows it.
// REQUIRES: FindVersionFault(response) is empty.
std::int32_t SmVersionOf(const ordwin::serialize::JsonObject& response);

// "TotalSessionsCount" and "PerSessionCount" (kNoLimit when absent or not a number) and "Expiry"
// (empty when absent or not a string).
ExperienceLimits LimitsOf(const ordwin::serialize::JsonObject& response);

// {"SM_Type": ..., "AGE": ...} for StateMachineRegistry::Register: "SM_Type" copied, "AGE" moved
// out of the response (a member absent from it reads as Null).
ordwin::serialize::JsonValue TakeMachineDefinition(ordwin::serialize::JsonObject& response);

// "AG" and "EventActionMap", moved out of the response.
// REQUIRES: FindDefinitionFault(response) is empty.
EventActionMaps TakeEventActionMaps(ordwin::serialize::JsonObject& response);

}  // namespace experimentation

#endif  // EXPERIMENTATION_INTAKE_EXPERIENCE_DEFINITION_H
