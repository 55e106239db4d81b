/*
 * Checks two text helpers that work on bytes, whatever the encoding, and a soft assertion that
 * reports a failed condition to a handler and then lets the caller recover instead of ending the
 * program.
 */
#include "platform/AsciiText.h"
#include "platform/SoftAssert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AsciiText, TrimBlanksCutsOnlyTheEndsOfTheSet) {
    struct Case {
        std::string text, set, expected;
    };
    // The degree sign's literal is split before the C, because a hex escape would take that letter
    // as one more digit.
    const std::vector<Case> cases = {
        {"  a b \t\r\n", std::string(platform::kAsciiBlanks), "a b"},
        {"\v\fx\f", std::string(platform::kAsciiBlanks), "x"},
        {" \t ", std::string(platform::kAsciiBlanks), ""},
        {"", std::string(platform::kAsciiBlanks), ""},
        {"\"quoted\"", "\"", "quoted"},
        {" \xC2\xB0"
         "C ",
         std::string(platform::kAsciiBlanks),
         "\xC2\xB0"
         "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::TrimBlanks(c.text, c.set), c.expected);
    }
}

TEST(AsciiText, LowerFoldsAsciiLettersOnly) {
    EXPECT_EQ(platform::AsciiLower("ABC xyz-09_Z"), "abc xyz-09_z");
    // Windows-1252 and UTF-8 bytes are not letters here, whatever the locale says.
    EXPECT_EQ(platform::AsciiLower("\xC9\xC3\x89"), "\xC9\xC3\x89");
}

// The macro's second argument is the recovery: for 7 it returns -1 from this function, so the
// division is not reached.
int CheckedHalf(int value) {
    ANALYSIS_ASSERT(value % 2 == 0, return -1);
    return value / 2;
}

TEST(SoftAssert, ReportsThePlaceAndRunsTheRecovery) {
    std::vector<std::string> seen;
    platform::ScopedSoftAssertHandler handler([&](const char* condition, const char* file,
                                                  int line) {
        // Packs the report into one string: "@1" says the line number was positive, "f" that the
        // file name is this source's.
        seen.push_back(std::string(condition) + "@" + std::to_string(line > 0) +
                       (std::string(file).find("AsciiTextTest") != std::string::npos ? "f" : ""));
    });
    const std::uint64_t before = platform::SoftAssertCount();
    EXPECT_EQ(CheckedHalf(8), 4);
    EXPECT_EQ(CheckedHalf(7), -1);
    EXPECT_EQ(platform::SoftAssertCount(), before + 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "value % 2 == 0@1f");
}

} // namespace
