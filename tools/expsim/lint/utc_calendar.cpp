/*
 * Cuts a timestamp of fixed layout into six numbers by column and gathers a phrase for each part
 * that is out of range. The month is tested before the day, because the helpers index twelve-entry
 * tables with it.
 */
#include "lint/utc_calendar.h"

#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace expsim {

namespace {

// Does not check length or characters: the caller must pass text that already has the layout.
int Digits(const std::string& text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Needs a month from 1 to 12. February has 29 days in 2000 and 2024, but 28 in 1900.
int DaysIn(int month, int year) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

const char* MonthName(int month) {
    constexpr const char* kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
    return kNames[month - 1];
}

}  // namespace

std::string ImpossibleUtcMoment(const std::string& text) {
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2);
    const int minute = Digits(text, 14, 2);
    const int second = Digits(text, 17, 2);
    std::vector<std::string> faults;
    // A month outside the range has no length to look up, so its day is only held to 1 to 31.
    if (month < 1 || month > 12) {
        faults.push_back(fmt::format("month {}", month));
        if (day < 1 || day > 31) faults.push_back(fmt::format("day {}", day));
    } else if (day < 1 || day > DaysIn(month, year)) {
        faults.push_back(
            fmt::format("day {} of {} {}, which has {}", day, MonthName(month), year, DaysIn(month, year)));
    }
    if (hour > 23) faults.push_back(fmt::format("hour {}", hour));
    if (minute > 59) faults.push_back(fmt::format("minute {}", minute));
    if (second > 59) faults.push_back(fmt::format("second {}", second));
    // Joining no faults gives the empty string, which is the answer for a possible moment.
    return fmt::format("{}", fmt::join(faults, ", "));
}

}  // namespace expsim
