/*
 * Checks FormatNumberDirectly against the C library's "%g", which serves as the reference for the
 * exact bytes. The function may decline a number by returning 0, so the tests split the work: one
 * table must be converted, one must be declined, and the sweeps compare whatever gets converted.
 * The sweeps accept a refusal silently, so only the first table would notice a function that
 * declines too much.
 */
#include "serialize/number_text.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace experimentation {
namespace ordwin {
namespace serialize {
namespace {

std::string Printed(double number) {
    char text[kNumberTextSize];
    // Without a precision, "%g" rounds to six significant digits and drops trailing zeros.
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

// The direct conversion either declines or writes exactly the bytes of "%g".
void ExpectSameAsPrintf(double number) {
    char text[kNumberTextSize];
    const std::size_t length = FormatNumberDirectly(number, text);
    if (length == 0) return;
    // The string is built from the returned length, so a missing terminator shows up only in the
    // strlen check below.
    EXPECT_EQ(std::string(text, length), Printed(number)) << "for " << number;
    EXPECT_EQ(std::strlen(text), length) << "terminated after the text";
}

TEST(FormatNumberDirectlyTest, WritesTheCommonNumbersExactlyAsPrintf) {
    struct Case {
        double number;
        const char* expected;
    };
    // Negative zero keeps its sign, and longer numbers are cut to six significant digits: 123456.4
    // gives "123456".
    const Case cases[] = {
        {0.0, "0"},           {-0.0, "-0"},
        {1.0, "1"},           {-7.0, "-7"},
        {2.5, "2.5"},         {0.5, "0.5"},
        {0.95, "0.95"},       {12.0, "12"},
        {640.0, "640"},       {100000.0, "100000"},
        {999999.0, "999999"}, {0.0001, "0.0001"},
        {0.00123, "0.00123"}, {3.14159265, "3.14159"},
        {123456.4, "123456"}, {1.5, "1.5"},
        {-0.25, "-0.25"},     {0.1, "0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        char text[kNumberTextSize];
        const std::size_t length = FormatNumberDirectly(c.number, text);
        ASSERT_NE(length, 0u);
        EXPECT_EQ(std::string(text, length), c.expected);
        EXPECT_EQ(Printed(c.number), c.expected) << "the table itself agrees with printf";
    }
}

TEST(FormatNumberDirectlyTest, DeclinesWhatOnlyPrintfCanWrite) {
    // "%g" turns to exponent form below 1e-4 and from 1e6 on, judged after rounding: 999999.5
    // becomes "1e+06". 100000.5 would stay in plain form, but lies exactly halfway between two
    // six-digit numbers.
    const double declined[] = {1e6,
                               999999.5,
                               1234567.0,
                               0.00001,
                               1e20,
                               -2.5e-300,
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min(),
                               100000.5,
                               0.0000999999};
    for (double number : declined) {
        SCOPED_TRACE(Printed(number));
        char text[kNumberTextSize];
        EXPECT_EQ(FormatNumberDirectly(number, text), 0u);
    }
}

TEST(FormatNumberDirectlyTest, AgreesWithPrintfAcrossMagnitudesAndRoundings) {
    for (int i = -20000; i <= 20000; ++i) {
        ExpectSameAsPrintf(i);
        ExpectSameAsPrintf(i / 100.0);
        ExpectSameAsPrintf(i / 1000.0);
        // The largest product is 20000 * 49.99 = 999800, just under the limit of plain notation.
        ExpectSameAsPrintf(i * 49.99);
    }
    // Six-digit boundaries and the halves just around them.
    for (double base : {1e-4, 1e-3, 0.01, 0.1, 1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 999999.0}) {
        for (double step : {-1e-12, -5e-7, -1e-7, 0.0, 1e-7, 5e-7, 1e-12}) {
            ExpectSameAsPrintf(base * (1 + step));
            // With base 1, 9.999995 sits about halfway between 9.99999 and 10, so rounding up
            // carries into a new leading digit; 1.000005 below tests a half without that carry.
            ExpectSameAsPrintf(base * 9.999995 * (1 + step));
            ExpectSameAsPrintf(base * 1.000005 * (1 + step));
        }
    }
    // The fixed seed repeats the same generator sequence on each run.
    std::mt19937_64 generator(20240601);
    std::uniform_real_distribution<double> exponent(-6, 7);
    std::uniform_real_distribution<double> mantissa(1, 10);
    for (int i = 0; i < 200000; ++i) {
        // The cast truncates toward zero, so draws between -1 and 1 all give exponent 0. The range
        // reaches past both ends of plain notation.
        const double number = mantissa(generator) * std::pow(10.0, static_cast<int>(exponent(generator)));
        ExpectSameAsPrintf(i % 2 == 0 ? number : -number);
    }
}

}  // namespace
}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
