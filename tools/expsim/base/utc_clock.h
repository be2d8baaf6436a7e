// The current time, as the library reads it for expiry.
#ifndef EXPSIM_BASE_UTC_CLOCK_H
#define EXPSIM_BASE_UTC_CLOCK_H

#include <string>

namespace expsim {

// The current UTC time formatted with "%Y-%m-%dT%H:%M:%S", the layout of an "Expiry".
std::string CurrentUtcTime();

}  // namespace expsim

#endif  // EXPSIM_BASE_UTC_CLOCK_H
