// The checks that an experience response passes before anything of it is taken in, so that a
// response is either taken in whole or refused with nothing changed.
#ifndef EXPERIMENTATION_INTAKE_RESPONSE_VALIDATION_H
#define EXPERIMENTATION_INTAKE_RESPONSE_VALIDATION_H

#include <string>

#include "serialize/json_value.h"

namespace experimentation {

// Why the member that names the experience cannot be read: "SM_ID" missing, not a string, or
// holding a NUL character, which the store cannot give back. Empty when it can.
std::string FindIdentityFault(const ordwin::serialize::JsonObject& response);
// The same for "SM_Version", which must be a number.
std::string FindVersionFault(const ordwin::serialize::JsonObject& response);
// Why the definition cannot be taken in: "SM_Type" not a number, "AG" or "EventActionMap" not an
// object, the "sm_init" entry not an array of strings, a content reference that is not a string.
// Empty when it can.
std::string FindDefinitionFault(const ordwin::serialize::JsonObject& response);
// Why the entry of event in an EventActionMap is not a list of action names; empty when it is or
// when there is no entry.
std::string FindActionListFault(const ordwin::serialize::JsonObject& eventActionMap,
                                const std::string& event);

}  // namespace experimentation

#endif  // EXPERIMENTATION_INTAKE_RESPONSE_VALIDATION_H
