// The application shell's texts and the first values of the GPS folders.

#include "app/core/AppConstants.h"

#include <gtest/gtest.h>

#include <string>

TEST(AppConstants, TextsAreTheStoredOnes) {
    struct Case {
        std::string_view constant;
        const char* expected;
    };
    const Case cases[] = {
        {app::kSingleInstanceMutexBase, "CAnalyzerApp-{214EDA02-8687-48c2-804A-579272C23557}"},
        {app::kHandOverSection, "GENERAL"},
        {app::kHandOverCountKey, "NFILES"},
        {app::kHandOverPathStem, "PATH"},
        {app::kHandOverNameStem, "NAME"},
        {app::kHandOverNoteStem, "NOTE"},
        {app::kRecentFilesListName, "FileRD.kjs"},
        {app::kVersionFileName, "VEKsftwv.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.constant, c.expected);
    }
}

TEST(AppConstants, UpdateKeywordsFollowTheirCommandTypes) {
    EXPECT_EQ(app::UpdateKeyword(app::UpdateCommand::None), "NONE");
    EXPECT_EQ(app::UpdateKeyword(app::UpdateCommand::Help), "HELP");
    EXPECT_EQ(static_cast<int>(app::UpdateCommand::Help), 1);
}

TEST(AppConstants, GpsFoldersStartBelowTheProgramFolder) {
    struct Case {
        const char* programFolder;
        const char* settings;
        const char* database;
    };
    const Case cases[] = {
        {"/data/QZ2Analysis", "/data/QZ2Analysis/COMMON/INI/", "/data/QZ2Analysis/COMMON/DB/"},
        {"/data/QZ2Analysis/", "/data/QZ2Analysis/COMMON/INI/", "/data/QZ2Analysis/COMMON/DB/"},
        {"", "COMMON/INI/", "COMMON/DB/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programFolder);
        EXPECT_EQ(app::GpsSettingsFolderStart(c.programFolder), c.settings);
        EXPECT_EQ(app::GpsDatabaseFolderStart(c.programFolder), c.database);
    }
}
