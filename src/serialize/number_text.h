// The text of a JSON number as the library writes it, "%g" of the double, without the formatted-
// output library where that can be done exactly.
#ifndef EXPERIMENTATION_SERIALIZE_NUMBER_TEXT_H
#define EXPERIMENTATION_SERIALIZE_NUMBER_TEXT_H

#include <cstddef>

namespace experimentation {
namespace ordwin {
namespace serialize {

// Room for any "%g" text of a double, with its terminator.
constexpr std::size_t kNumberTextSize = 100;

// Writes into text the bytes "%g" writes for number under the classic locale (six significant
// digits in fixed notation, trailing zeros and point removed), NUL-terminated, and returns their
// count. Returns 0, text unspecified, for a number whose text it cannot vouch for (exponent
// notation, a last digit that the rounding could change): the caller then asks "%g" itself.
// REQUIRES: number is finite.
//
// Most numbers of a definition (counts, sizes, short fractions) take this way, which is many
// times faster than the formatted-output library.
std::size_t FormatNumberDirectly(double number, char (&text)[kNumberTextSize]);

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#endif  // EXPERIMENTATION_SERIALIZE_NUMBER_TEXT_H
