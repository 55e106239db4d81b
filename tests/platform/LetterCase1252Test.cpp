#include "platform/LetterCase1252.h"

#include <gtest/gtest.h>

TEST(LetterCase1252, FoldsTheLettersOfWindows1252Only) {
    struct Case {
        const char* a;
        const char* b;
        int order; // sign of the comparison
    };
    const Case cases[] = {
        {"ferrari", "FERRARI", 0},
        {"Müller Kart", "MÜLLER KART", 0},
        {"o'brien", "O'Brien", 0},
        {"ÀÉÎÕÜØÞ", "àéîõüøþ", 0},
        {"ŠŒŽŸ", "šœžÿ", 0},
        // × and ÷ are no letters; ß and ÿ have no capital in the repertoire.
        {"×", "÷", -1},
        {"ß", "SS", 1},
        {"ı", "I", 1},
        {"Ā", "ā", -1}, // outside Windows-1252: compared exactly
        {"abc", "abcd", -1},
        {"b", "A", 1},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        const int order = platform::CompareIgnoringCase1252(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        const int reverse = platform::CompareIgnoringCase1252(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.order);
    }
    EXPECT_TRUE(platform::EqualsIgnoringCase1252("Ÿ", "ÿ"));
}
