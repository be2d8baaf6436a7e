#ifndef EXPERIMENTATION_STORE_STORED_NUMBER_H
#define EXPERIMENTATION_STORE_STORED_NUMBER_H

#include <cstdint>

namespace experimentation {

// A counter column's text as atoi reads it (leading blanks, an optional sign, the digits up to the
// first non-digit; 0 when there are none, or for NULL), saturated at the int32 range instead of
// atoi's undefined behaviour on overflow.
std::int32_t ParseStoredNumber(const char* text) noexcept;

}  // namespace experimentation

#endif  // EXPERIMENTATION_STORE_STORED_NUMBER_H
