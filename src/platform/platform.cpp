#include "platform/platform.h"

namespace experimentation {
namespace platform {

bool ToUtcCalendarTime(std::time_t moment, std::tm& calendar) noexcept {
#if defined(_WIN32)
    return gmtime_s(&calendar, &moment) == 0;
#else
    return gmtime_r(&moment, &calendar) != nullptr;
#endif
}

}  // namespace platform
}  // namespace experimentation
