/*
 * Reads the system clock and writes it as UTC text to the second.
 */
#include "base/utc_clock.h"

#include <chrono>
#include <ctime>

namespace expsim {

std::string CurrentUtcTime() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
#if defined(_WIN32)
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    // Nineteen characters and the terminating null fill it exactly.
    char buffer[20] = {};
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    return buffer;
}

}  // namespace expsim
