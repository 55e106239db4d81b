/*
 * Checks the reading of a file dialog's filter text, pairs of description and patterns split by
 * bars, and the matching of names against such patterns.
 */
#include "platform/FileFilter.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFilter, SplitsDescriptionsAndPatterns) {
    // The second pair holds two patterns: they split at the semicolon, and the blank after it is
    // dropped.
    const auto filters =
        platform::ParseFileFilter("JPEG Files (*.jpg)|*.jpg|BMP Files (*.bmp)|*.bmp; *.dib||");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].description, "JPEG Files (*.jpg)");
    EXPECT_EQ(filters[0].patterns, std::vector<std::string>{"*.jpg"});
    EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.bmp", "*.dib"}));
    EXPECT_EQ(platform::ParseFileFilter("Tests (*.tlx)|*.TLX|").size(), 1u);
}

TEST(FileFilter, MalformedTextsGiveNoFilter) {
    // One bad pair spoils the whole text: in "Tests|*.tlx|x|" the first pair is complete, yet no
    // filter comes back.
    for (const char* text : {"", "|", "||", "Tests (*.tlx)", "Tests (*.tlx)|", "Tests|*.tlx|x|",
                             "|*.tlx||", "Tests||", "Tests|*.tlx||more"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(platform::ParseFileFilter(text).empty());
    }
}

TEST(FileFilter, PatternsMatchIgnoringLetterCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // "*.*" matches a name without a dot. For "abcabd" the star has to try again: "abd" first
    // fails at the c and fits three letters later.
    const Case cases[] = {
        {"a.tlx", "*.TLX", true},
        {"B.TLX", "*.tlx", true},
        {"c.txt", "*.tlx", false},
        {"run.tlx.bak", "*.tlx", false},
        {"x", "*.*", true},
        {"a.b.c", "*.c", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"", "*", true},
        {"abcabd", "*abd", true},
        {"track.MP", "*.mp", true},
        {"tlx", "*.tlx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
        EXPECT_EQ(platform::MatchesFilePattern(c.name, c.pattern), c.matches);
    }
}

} // namespace
