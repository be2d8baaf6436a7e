#include "serialize/number_text.h"

#include <cmath>
#include <cstdint>

namespace experimentation {
namespace ordwin {
namespace serialize {

namespace {

constexpr int kSignificantDigits = 6;
// "%g" writes a number in fixed notation when its decimal exponent is at least -4 and below 6.
constexpr int kLowestFixedExponent = -4;
constexpr int kHighestFixedExponent = kSignificantDigits - 1;
// 10^-4 .. 10^5, indexed by exponent + 4, and 10^0 .. 10^9 for scaling to six digits.
constexpr double kPowersFromLowest[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5};
constexpr double kExactPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr std::int64_t kSmallestSixDigits = 100000;
constexpr std::int64_t kBeyondSixDigits = 1000000;
// A scaled value is off its exact decimal product by far less than this (below 1e-9 for values
// under 1e6); a fraction within it of one half could round either way.
constexpr double kTieMargin = 1e-6;

// The six significant digits of magnitude in fixed notation, as "%g" writes them, or 0 when the
// direct conversion cannot vouch for the text.
std::size_t FormatFixed(double magnitude, bool negative, char (&text)[kNumberTextSize]) {
    if (!(magnitude >= kPowersFromLowest[0]) || magnitude >= 999999.5) return 0;
    int exponent = kHighestFixedExponent;
    while (magnitude < kPowersFromLowest[exponent - kLowestFixedExponent])
        --exponent;
    const double scaled = magnitude * kExactPowers[kHighestFixedExponent - exponent];
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < kTieMargin) return 0;
    const std::int64_t digits = static_cast<std::int64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    // A rounding that carried into a seventh digit, or an exponent one too high, changes the layout.
    if (digits < kSmallestSixDigits || digits >= kBeyondSixDigits) return 0;

    char figures[kSignificantDigits];
    std::int64_t rest = digits;
    for (int i = kSignificantDigits - 1; i >= 0; --i) {
        figures[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    int used = kSignificantDigits;
    const int integerDigits = exponent >= 0 ? exponent + 1 : 0;
    while (used > integerDigits && figures[used - 1] == '0')
        --used;

    std::size_t length = 0;
    if (negative) text[length++] = '-';
    if (exponent < 0) {
        text[length++] = '0';
        text[length++] = '.';
        for (int i = exponent + 1; i < 0; ++i)
            text[length++] = '0';
        for (int i = 0; i < used; ++i)
            text[length++] = figures[i];
    } else {
        for (int i = 0; i < used; ++i) {
            if (i == integerDigits) text[length++] = '.';
            text[length++] = figures[i];
        }
    }
    text[length] = '\0';
    return length;
}

}  // namespace

std::size_t FormatNumberDirectly(double number, char (&text)[kNumberTextSize]) {
    if (number == 0) {
        const char* zero = std::signbit(number) ? "-0" : "0";
        std::size_t length = 0;
        for (; zero[length] != '\0'; ++length)
            text[length] = zero[length];
        text[length] = '\0';
        return length;
    }
    return FormatFixed(std::fabs(number), number < 0, text);
}

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
