#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextEncoding, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(TextEncoding, HighRangeUsesTheWindowsTable) {
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    const Case cases[] = {
        {0x80, "\xE2\x82\xAC"}, // euro sign
        {0x8A, "\xC5\xA0"},     // S caron
        {0x96, "\xE2\x80\x93"}, // en dash
        {0x9F, "\xC5\xB8"},     // Y diaeresis
        {0xB0, "\xC2\xB0"},     // degree sign
        {0xE8, "\xC3\xA8"},     // e grave
        {0x81, "\xC2\x81"},     // undefined: kept as its C1 control
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(Cp1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), std::string(1, static_cast<char>(c.byte)));
    }
}

TEST(TextEncoding, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1252("a\xE6\x97\xA5"
                           "b"),
              "a?b");                                 // CJK ideograph
    EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80"), "?"); // emoji
    EXPECT_EQ(Utf8ToCp1252("x\xC3"), "x?");           // truncated sequence
    EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??");        // overlong form
    EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "???");   // surrogate
}

TEST(TextEncoding, FixedFieldsStopAtTheirWidth) {
    const char field[4] = {'a', static_cast<char>(0xB0), 'C', 'D'};
    EXPECT_EQ(FixedFieldToUtf8(field, 4), "a\xC2\xB0"
                                          "CD");
    const char shortField[4] = {'a', 0, 'x', 'y'};
    EXPECT_EQ(FixedFieldToUtf8(shortField, 4), "a");

    char out[5];
    Utf8ToFixedField("\xC2\xB0"
                     "Celsius",
                     out, 5);
    EXPECT_EQ(std::string(out, 5), std::string("\xB0"
                                               "Cel\0",
                                               5));
    Utf8ToFixedField("ab", out, 5, false);
    EXPECT_EQ(std::string(out, 5), std::string("ab\0\0\0", 5));
    Utf8ToFixedField("abcdefg", out, 5, false);
    EXPECT_EQ(std::string(out, 5), "abcde");
}

TEST(TextEncoding, TruncateNeverSplitsACharacter) {
    EXPECT_EQ(TruncateUtf8("ab\xC3\xA8", 3), "ab");
    EXPECT_EQ(TruncateUtf8("ab\xC3\xA8", 4), "ab\xC3\xA8");
    EXPECT_EQ(TruncateUtf8("\xE2\x82\xAC\xE2\x82\xAC", 5), "\xE2\x82\xAC");
}

TEST(TextEncoding, CharacterSlicesCountCodePointsNotBytes) {
    struct Case {
        const char* text;
        std::size_t first, count;
        const char* slice;
        std::size_t characters;
    };
    // "\xC3\xA8" is e grave (2 bytes), "\xE2\x82\xAC" the euro sign (3), "\xF0\x9F\x8F\x81" a
    // chequered flag (4); a stray continuation byte counts as one character.
    const Case cases[] = {
        {"abcdef", 2, 3, "cde", 6},
        {"a\xC3\xA8\xE2\x82\xAC\xF0\x9F\x8F\x81z", 1, 3, "\xC3\xA8\xE2\x82\xAC\xF0\x9F\x8F\x81", 5},
        {"a\xC3\xA8\xE2\x82\xAC\xF0\x9F\x8F\x81z", 3, 10, "\xF0\x9F\x8F\x81z", 5},
        {"ab\x80"
         "cd",
         2, 2,
         "\x80"
         "c",
         5},
        {"abc", 5, 2, "", 3},
        {"", 0, 4, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CountUtf8Characters(c.text), c.characters);
        EXPECT_EQ(Utf8Characters(c.text, c.first, c.count), c.slice);
    }
}

TEST(TextEncoding, Utf8ValidityRejectsMalformedSequences) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xA8\xE2\x82\xAC\xF0\x9F\x98\x80", true}, // 2-, 3- and 4-byte characters
        {"\xE8", false},                                // a Windows-1252 byte
        {"\xC3", false},                                // cut short
        {"\xC0\xAF", false},                            // overlong
        {"\xED\xA0\x80", false},                        // surrogate
        {"\x80", false},                                // stray continuation byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::IsValidUtf8(c.text), c.valid);
    }
}
