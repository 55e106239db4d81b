// A unit's number format applied to a value: one checked conversion, else two decimals. Expected
// texts are printf's own answers worked by hand.

#include "base/FormatValue.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <string_view>

using base::FormatValue;

// A format is used only if it holds exactly one accepted conversion; the last group shows rejected
// ones falling back to "%.2f", so %n, %s and a star never reach printf with a lone double as their
// argument.
TEST(FormatValue, OneCheckedConversionElseTwoDecimals) {
    struct SCase {
        // A string_view carries its own length, so the row "%f\0%n" with length 5 shows that text
        // after a zero byte still counts and makes the format invalid.
        std::string_view format;
        double value;
        const char* expected;
    };
    // 6.25 is exact in binary, so "%.1f" meets a true tie and rounds to the even digit, 6.2. For
    // %u the value is first held to the signed range: 3e9 becomes 2147483647, while -1 is then
    // printed as unsigned 4294967295.
    const SCase cases[] = {
        // Floating conversions with flags, width and precision.
        {"%.1f", 6.25, "6.2"},
        {"%+08.2f km/h", 6.5, "+0006.50 km/h"},
        {"%-6.1f|", 6.5, "6.5   |"},
        {"%#.0f", 7.0, "7."},
        {"%F", 1.5, "1.500000"},
        {"%e", 6.5, "6.500000e+00"},
        {"%10.3E|", 6.5, " 6.500E+00|"},
        {"%g", 0.0001, "0.0001"},
        {"%G", 1e-5, "1E-05"},
        {"%lf", 6.5, "6.500000"},
        {"100%% %.0f%%", 42.4, "100% 42%"},
        // Integer conversions take the value truncated toward zero, within 32 bits.
        {"%d", 7.9, "7"},
        {"%d", -7.9, "-7"},
        {"%i rpm", 12345.6, "12345 rpm"},
        {"%05d", 42.0, "00042"},
        {"%ld", 3.99, "3"},
        {"%d", 1e12, "2147483647"},
        {"%d", -1e12, "-2147483648"},
        {"%u", 3e9, "2147483647"},
        {"%u", -1.0, "4294967295"},
        // Everything else prints "%.2f".
        {"", 6.5, "6.50"},
        {"km/h", 6.5, "6.50"},
        {"100%%", 6.5, "6.50"},
        {"%s", 6.5, "6.50"},
        {"%n", 6.5, "6.50"},
        {"%c", 6.5, "6.50"},
        {"%p", 6.5, "6.50"},
        {"%x", 6.5, "6.50"},
        {"%o", 6.5, "6.50"},
        {"%a", 6.5, "6.50"},
        {"%f%f", 6.5, "6.50"},
        {"%d %f", 6.5, "6.50"},
        {"%*d", 6.5, "6.50"},
        {"%.*f", 6.5, "6.50"},
        {"%1$f", 6.5, "6.50"},
        {"%Lf", 6.5, "6.50"},
        {"%hd", 6.5, "6.50"},
        {"%lld", 6.5, "6.50"},
        {"%100f", 6.5, "6.50"},
        {"%.100f", 6.5, "6.50"},
        {"%", 6.5, "6.50"},
        {"%.2f%", 6.5, "6.50"},
        {std::string_view("%f\0%n", 5), 6.5, "6.50"},
        {"%s", -1234.567, "-1234.57"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.format));
        EXPECT_EQ(FormatValue(c.format, c.value), c.expected);
    }
}

TEST(FormatValue, WritesADotUnderAGermanLocale) {
    // A null return means the locale is missing and the current one is unchanged, so nothing needs
    // resetting before the skip.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    EXPECT_EQ(FormatValue("%.2f", 8.25), "8.25");
    // "%s" is rejected, so this covers the fallback path under the same locale; 8.125 is an exact
    // tie and rounds to 8.12.
    EXPECT_EQ(FormatValue("%s", 8.125), "8.12");
    // The locale belongs to the whole process. The checks above are EXPECT, which carry on after a
    // failure, so this reset is still reached.
    std::setlocale(LC_NUMERIC, "C");
}
