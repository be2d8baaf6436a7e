// The checks that an experience response passes before anything of it is taken in, so that a
// response is either taken in whole or refused with nothing changed. Each gives the reason that
// follows "Response refused ..." in the host's log, empty when the response passes it.
#ifndef EXPERIMENTATION_INTAKE_RESPONSE_VALIDATION_H
#define EXPERIMENTATION_INTAKE_RESPONSE_VALIDATION_H

#include <string>

#include "intake/response_reading.h"

namespace experimentation {

// "SM_ID" missing, not a string, holding a NUL character (which the store cannot give back), or
// empty.
std::string FindIdentityFault(const ResponseRead& response);
// "SM_Version" missing or not a number.
std::string FindVersionFault(const ResponseRead& response);
// "SM_Type" not a number, "AG" or "EventActionMap" not an object, the "sm_init" entry not an array
// of strings, a content reference that cannot be read (the first in the order of the actions'
// names).
std::string FindDefinitionFault(const ResponseRead& response);
// One event's entry not an array of strings: the fault that refuses a response for its "sm_init",
// and that an entry of any other event holds as its own. Empty for an array of strings.
std::string FindEventEntryFault(const ReadEvent& event);

}  // namespace experimentation

#endif  // EXPERIMENTATION_INTAKE_RESPONSE_VALIDATION_H
