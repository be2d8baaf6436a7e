// Whether a time in the layout of an "Expiry" names a moment that a UTC clock can show.
#ifndef EXPSIM_LINT_UTC_CALENDAR_H
#define EXPSIM_LINT_UTC_CALENDAR_H

#include <string>

namespace expsim {

// Why text, which matches YYYY-MM-DDTHH:MM:SS, is no moment of the Gregorian calendar in UTC
// ("month 13, hour 25", "day 30 of February 2999, which has 28"), or empty when it is one.
// The clock the library reads never shows a leap second, so a second of 60 is no moment either.
std::string ImpossibleUtcMoment(const std::string& text);

}  // namespace expsim

#endif  // EXPSIM_LINT_UTC_CALENDAR_H
