// The library's one door to the operating system. Everything here has a POSIX and a Windows form.
#ifndef EXPERIMENTATION_PLATFORM_PLATFORM_H
#define EXPERIMENTATION_PLATFORM_PLATFORM_H

#include <ctime>

namespace experimentation {
namespace platform {

// The UTC calendar time of moment (gmtime_r on POSIX, gmtime_s on Windows). False when the moment
// cannot be represented.
bool ToUtcCalendarTime(std::time_t moment, std::tm& calendar) noexcept;

}  // namespace platform
}  // namespace experimentation

#endif  // EXPERIMENTATION_PLATFORM_PLATFORM_H
