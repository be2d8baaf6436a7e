#include "engine/clock.h"

namespace experimentation {

std::time_t SystemClockNow() {
    return std::time(nullptr);
}

}  // namespace experimentation
