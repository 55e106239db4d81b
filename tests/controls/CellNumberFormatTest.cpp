// Numbers printed with the formats list owners give: one conversion, converted to what it takes,
// and the fallback for any format that a number cannot safely fill.

#include "controls/CellNumberFormat.h"

#include <gtest/gtest.h>

#include <clocale>

TEST(FormatCellNumber, OneConversionOrTheFallback) {
    struct SCase {
        const char* format;
        double value;
        const char* expected;
    };
    const SCase cases[] = {
        {"", 50, "50%"}, // empty: the fallback
        {"%d%%", 50, "50%"},   {"Lap %d", 7, "Lap 7"}, {"%5.1f km/h", 12.34, " 12.3 km/h"},
        {"%.2f", 50, "50.00"},                  // an integer shown with a floating conversion
        {"%03d", 7.9, "007"},                   // a value shown with an integer one: truncated
        {"%x", 255, "ff"},     {"%ld", 3, "3"}, // length modifiers are ignored
        {"done", 50, "done"},                   // no conversion: the text
        {"%s", 50, "50%"},                      // a text conversion is refused
        {"%n", 50, "50%"},     {"%*d", 50, "50%"},     {"%d %d", 50, "50%"}, // two conversions
        {"%.100f", 50, "50%"}, // precision beyond two digits
        {"%123d", 50, "50%"},  {"%", 50, "50%"},       {"100%%", 50, "100%"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(controls::FormatCellNumber(QString::fromLatin1(c.format), "%d%%", c.value),
                  c.expected);
    }
    EXPECT_EQ(controls::FormatCellNumber(QString(), "%.3f", -0.5), "-0.500");
    EXPECT_EQ(controls::FormatCellNumber(QString(), "%d%%", 1e20), "2147483647%");
}

TEST(FormatCellNumber, IgnoresTheUsersLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (previous == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    EXPECT_EQ(controls::FormatCellNumber(QStringLiteral("%.3f"), "%.3f", 8.25), "8.250");
    std::setlocale(LC_NUMERIC, "C");
}

TEST(CutToCharacters, KeepsWholeCharacters) {
    EXPECT_EQ(controls::CutToCharacters(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(controls::CutToCharacters(QStringLiteral("ab"), 80), QStringLiteral("ab"));
    const QString emoji = QString::fromUtf8("a\xF0\x9F\x98\x80"
                                            "b"); // a, U+1F600, b
    EXPECT_EQ(controls::CutToCharacters(emoji, 2), QString::fromUtf8("a\xF0\x9F\x98\x80"));
    EXPECT_EQ(controls::CutToCharacters(emoji, 0), QString());
}
