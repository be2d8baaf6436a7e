#ifndef EXPERIMENTATION_SERIALIZE_NUMBER_CONVERSION_H
#define EXPERIMENTATION_SERIALIZE_NUMBER_CONVERSION_H

#include <cmath>
#include <cstdint>
#include <limits>

namespace experimentation {
namespace ordwin {
namespace serialize {

// A JSON number as a 32-bit integer: truncated toward zero and saturated at the int32 range
// (1e20 gives 2147483647), so that no input reaches the undefined behaviour of an out-of-range
// conversion. NaN, which the reader never produces, gives 0.
inline std::int32_t SaturatingInt32(double number) noexcept {
    if (std::isnan(number)) return 0;
    if (number >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (number <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(number);
}

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#endif  // EXPERIMENTATION_SERIALIZE_NUMBER_CONVERSION_H
