// Formats from files and databases checked before printf: one conversion for a double with text
// around it, else the caller's default. Run under the sanitizers, a format that slipped through
// would show as a read or write out of bounds.

#include "platform/PrintfFormat.h"

#include "platform/SoftAssert.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <string_view>

using platform::FormatDouble;

TEST(PrintfFormat, HostileFormatsGiveTheDefault) {
    struct SCase {
        std::string_view format;
        const char* expected;
    };
    // 6.5 through the default "%.3f" is "6.500"; every other text is printf's own answer.
    const SCase cases[] = {
        {"%s", "6.500"}, // would read a text from the double's place
        {"%n", "6.500"}, // would write through a pointer
        {"%d", "6.500"}, // an integer conversion given a double
        {"%x", "6.500"},
        {"%c", "6.500"},
        {"%p", "6.500"},
        {"%f%f", "6.500"}, // the second conversion has no argument
        {"%f %s", "6.500"},
        {"%99999.99999f", "6.500"},
        {"%100f", "6.500"},
        {"%.100f", "6.500"},
        {"%*f", "6.500"},
        {"%.*f", "6.500"},
        {"%1$f", "6.500"},
        {"%", "6.500"},
        {"%.2f%", "6.500"},
        {"abc", "6.500"},
        {"", "6.500"},
        {"100%%", "6.500"},
        {std::string_view("%f\0%n", 5), "6.500"}, // printf would stop at the zero byte
        // Good ones.
        {"%.2f%%", "6.50%"},
        {"%.4f", "6.5000"},
        {"%+08.2f km", "+0006.50 km"},
        {"%g%%", "6.5%"},
        {"%e", "6.500000e+00"},
        {"%10.3E|", " 6.500E+00|"},
        {"%G", "6.5"},
        {"Lap %-6.1f|", "Lap 6.5   |"},
        {"100%% %f", "100% 6.500000"},
        {"%lf", "6.500000"},
        {"%Lf", "6.500000"}, // length modifiers are dropped
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.format));
        EXPECT_EQ(FormatDouble(c.format, 6.5, "%.3f"), c.expected);
    }
}

TEST(PrintfFormat, WidthAndPrecisionUpToTwoDigits) {
    const std::string wide = FormatDouble("%99.2f", 6.5, "%.3f");
    EXPECT_EQ(wide.size(), 99U);
    EXPECT_EQ(wide.substr(95), "6.50");
    const std::string precise = FormatDouble("%.99f", 0.5, "%.3f");
    EXPECT_EQ(precise, "0.5" + std::string(98, '0'));
}

TEST(PrintfFormat, TheDefaultMayCarryText) {
    EXPECT_EQ(FormatDouble("%s", -0.25, "%.2f bar"), "-0.25 bar");
    EXPECT_EQ(FormatDouble("%s", 1e300, "%.0e"), "1e+300");
}

TEST(PrintfFormat, ABrokenDefaultIsReportedAndGivesNoText) {
    int reports = 0;
    const platform::ScopedSoftAssertHandler quiet(
        [&reports](const char*, const char*, int) { ++reports; });
    EXPECT_EQ(FormatDouble("%s", 6.5, "%d"), "");
    EXPECT_EQ(FormatDouble("abc", 6.5, "none"), "");
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(FormatDouble("%.1f", 6.5, "%d"), "6.5"); // the default is read only when needed
    EXPECT_EQ(reports, 2);
}

TEST(PrintfFormat, WritesADotUnderAGermanLocale) {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    EXPECT_EQ(FormatDouble("%.2f", 8.25, "%.1f"), "8.25");
    EXPECT_EQ(FormatDouble("%s", 8.25, "%.1f"), "8.2");
    std::setlocale(LC_NUMERIC, "C");
}
