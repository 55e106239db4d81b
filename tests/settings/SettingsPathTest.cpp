// The per-test settings file: the test path less its extension, a dot and the view's key.

#include "settings/SettingsPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SettingsPath, ExtensionGivesWayToTheKey) {
    struct Case {
        const char* key;
        const char* testPath;
        const char* expected;
    };
    const Case cases[] = {
        {"GG", "/data/Run 3.tlx", "/data/Run 3.GG"},
        {"GG", "D:\\DATA\\Run 3.tlx", "D:\\DATA\\Run 3.GG"},
        {"Engine", "/data/x.tlx", "/data/x.Engine"},
        // Whatever the extension's length, four characters go.
        {"GG", "a.tl", ".GG"},
        // Four characters exactly leave nothing of the name before the dot.
        {"FL", ".tlx", ".FL"},
        // Multi-byte characters count as one: the e grave is two bytes.
        {"BASIC", "/d/Mugello \xC3\xA8.tlx", "/d/Mugello \xC3\xA8.BASIC"},
        // A path that ends in multi-byte characters loses four characters, not four bytes.
        {"FL",
         "/d/Pr\xC3\xBC"
         "f\xE2\x82\xAC",
         "/d/P.FL"},
        {"\xC3\xA8", "/d/a.tlx", "/d/a.\xC3\xA8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testPath);
        std::string result = "left over";
        EXPECT_EQ(&settings::MakeSettingsPath(result, c.key, c.testPath), &result);
        EXPECT_EQ(result, c.expected);
    }
}

TEST(SettingsPath, PathShorterThanFourCharactersGivesNoFile) {
    // "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC" is three characters in nine bytes.
    for (const char* path : {"abc", "", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"}) {
        SCOPED_TRACE(path);
        std::string result = "left over";
        (void)settings::MakeSettingsPath(result, "GG", path);
        EXPECT_TRUE(result.empty());
    }
}

} // namespace
