// The engine's one reading of the time, behind a seam so that tests can set it.
#ifndef EXPERIMENTATION_ENGINE_CLOCK_H
#define EXPERIMENTATION_ENGINE_CLOCK_H

#include <ctime>
#include <functional>

namespace experimentation {

// Returns the current moment as seconds since the epoch.
using Clock = std::function<std::time_t()>;

// The system clock, which the shipped library reads.
std::time_t SystemClockNow();

}  // namespace experimentation

#endif  // EXPERIMENTATION_ENGINE_CLOCK_H
