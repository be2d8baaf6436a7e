// The parts of an experience response that the engine keeps: the state machine's definition, the
// limits and expiry, and the action maps. Each is made from a response that the checks of
// response_validation.h have passed.
#ifndef EXPERIMENTATION_INTAKE_EXPERIENCE_DEFINITION_H
#define EXPERIMENTATION_INTAKE_EXPERIENCE_DEFINITION_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/action_list.h"
#include "engine/experience_registry.h"
#include "intake/response_reading.h"

namespace experimentation {

// The one "SM_Version" that this library runs; any other is refused as not compatible.
constexpr std::int32_t kSupportedSmVersion = 1;

// "SM_Version" truncated toward zero and saturated at the int32 range, as its log line shows it.
// REQUIRES: FindVersionFault(response) is empty.
std::int32_t SmVersionOf(const ResponseRead& response);

// "TotalSessionsCount" and "PerSessionCount" (kNoLimit when absent or not a number) and "Expiry"
// (empty when absent or not a string).
ExperienceLimits LimitsOf(const ResponseRead& response);

// "SM_Type" truncated toward zero and saturated. REQUIRES: FindDefinitionFault(response) is empty.
std::int32_t SmTypeOf(const ResponseRead& response);
// The string elements of "AGE", in order, moved out of the response; none when "AGE" is absent or
// no array.
std::vector<std::string> TakeContexts(ResponseRead& response);

// "AG" and "EventActionMap": the actions' texts, from text (the response's own, that response was
// read from), each event's actions by their place in AG, and the content references of the
// actions. The maps' texts view response's buffer; with inResponse, the actions' own bytes are
// left in text, which the maps' response views (the caller keeps text for them), else they are
// copied too. REQUIRES: FindDefinitionFault(response) is empty.
EventActionMaps TakeEventActionMaps(ResponseRead& response, const char* text, bool inResponse = false);

}  // namespace experimentation

#endif  // EXPERIMENTATION_INTAKE_EXPERIENCE_DEFINITION_H
