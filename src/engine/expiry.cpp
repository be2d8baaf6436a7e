#include "engine/expiry.h"

#include <cstddef>
#include <cstring>

#include "platform/platform.h"

namespace experimentation {

namespace {

constexpr char kExpiryLayout[] = "%Y-%m-%dT%H:%M:%S";
// Everything but the last digit of the seconds.
constexpr std::size_t kComparedCharacters = 18;

// Touches the pattern while the library is loaded, before any SDK object exists, so that the
// first experience checked does not pay for compiling it. Correctness does not depend on this:
// the function-local static is built, thread-safely, on whichever use comes first.
[[maybe_unused]] const bool kExpiryPatternCompiledAtLoad = (ExpiryPattern(), true);

}  // namespace

const std::regex& ExpiryPattern() {
    // A function-local static rather than a namespace-scope object: another translation unit's
    // static initialiser may need it before this one's would have run.
    static const std::regex pattern("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}$",
                                    std::regex::ECMAScript);
    return pattern;
}

bool IsWellFormedExpiry(const std::string& expiry) {
    // What ExpiryPattern matches, read character by character: every intake of an experience asks,
    // and the regular-expression engine takes microseconds for it.
    static constexpr char kLayout[] = "dddd-dd-ddTdd:dd:dd";
    if (expiry.size() != sizeof kLayout - 1) return false;
    for (std::size_t i = 0; i < expiry.size(); ++i) {
        const char expected = kLayout[i];
        const char found = expiry[i];
        if (expected == 'd' ? (found < '0' || found > '9') : found != expected) return false;
    }
    return true;
}

std::uint64_t ExpiryKeyOf(const char* text) noexcept {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < kComparedCharacters; ++i) {
        if (text[i] >= '0' && text[i] <= '9') key = key * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    return key;
}

bool FormatExpiryMoment(std::time_t now, char (&text)[kExpiryTextSize]) {
    std::tm calendar{};
    if (!platform::ToUtcCalendarTime(now, calendar)) return false;
    // Zero means the moment needs more than 19 characters (a year past 9999); the buffer then holds
    // nothing usable.
    return std::strftime(text, sizeof text, kExpiryLayout, &calendar) != 0;
}

bool HasReachedExpiry(const char* formattedNow, const std::string& expiry) {
    // strncmp stops at a shorter formatted time (a year before 1000 is written without padding on
    // some platforms) instead of reading past it.
    return std::strncmp(formattedNow, expiry.c_str(), kComparedCharacters) >= 0;
}

bool HasReachedExpiry(const std::string& expiry, std::time_t now) {
    if (!IsWellFormedExpiry(expiry)) return false;
    char formatted[kExpiryTextSize];
    return FormatExpiryMoment(now, formatted) && HasReachedExpiry(formatted, expiry);
}

}  // namespace experimentation
