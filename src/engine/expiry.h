// The expiry moment of an experience: its layout and the test of whether a moment has reached it.
#ifndef EXPERIMENTATION_ENGINE_EXPIRY_H
#define EXPERIMENTATION_ENGINE_EXPIRY_H

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <regex>
#include <string>

namespace experimentation {

// "^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}$" (ECMAScript), the layout that
// "%Y-%m-%dT%H:%M:%S" produces. Compiled once per process and only read afterwards, so it may be
// used from any thread.
const std::regex& ExpiryPattern();

// Whether the whole of expiry matches ExpiryPattern (checked without running the pattern).
bool IsWellFormedExpiry(const std::string& expiry);

// The layout's 19 characters and the terminator.
constexpr std::size_t kExpiryTextSize = 20;

// Writes now, in UTC, in the layout into text; false when it cannot be written there (a year past
// 9999), text then holding nothing usable.
bool FormatExpiryMoment(std::time_t now, char (&text)[kExpiryTextSize]);

// The first 18 characters of a moment in the layout (all but the last digit of the seconds) as one
// number, their digits in order: two such moments compare as their numbers do, so that a check of
// the expiry is one comparison. REQUIRES: the 19 characters of text are in the layout
// (IsWellFormedExpiry).
std::uint64_t ExpiryKeyOf(const char* text) noexcept;
// The key of no expiry: no moment reaches it.
constexpr std::uint64_t kNoExpiry = UINT64_MAX;

// Whether the moment formatted by FormatExpiryMoment has reached the ten-second interval that holds
// expiry. REQUIRES: IsWellFormedExpiry(expiry).
bool HasReachedExpiry(const char* formattedNow, const std::string& expiry);

// Whether now, in UTC, has reached the ten-second interval that holds expiry: the first 18
// characters of both are compared, so the last digit of the seconds does not count. False for a
// malformed expiry, and for a moment that cannot be written in the layout.
bool HasReachedExpiry(const std::string& expiry, std::time_t now);

}  // namespace experimentation

#endif  // EXPERIMENTATION_ENGINE_EXPIRY_H
