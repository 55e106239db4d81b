// The base services' folder names and manual pattern.

#include "base/BaseConstants.h"

#include "support/ConstantGroups.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(BaseConstants, FolderNamesAreTheStoredTexts) {
    const testsupport::ConstantGroup groups[] = {{"folders", base::kProgramSubfolders, 5}};
    testsupport::ExpectGroups(groups);
    const char* expected[] = {"\\DATA", "\\TRACKS", "\\PROFILES", "\\HELP", "\\DATABASE"};
    for (std::size_t i = 0; i < base::kProgramSubfolders.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(base::kProgramSubfolders[i], expected[i]);
    }
}

TEST(BaseConstants, ManualPatternNamesAManualFile) {
    const std::string pattern(base::kManualFilePattern);
    char name[128];
    std::snprintf(name, sizeof name, pattern.c_str(), "QZ2Analysis", 3, "ENG");
    // The product name is right-aligned in 19 characters.
    EXPECT_STREQ(name, "        QZ2Analysis_3_ENG.pdf");
}
