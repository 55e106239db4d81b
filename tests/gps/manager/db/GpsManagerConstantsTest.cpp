/*
 * Pins the constant texts of the GPS manager and the folder paths built from the program folder.
 * Group sizes and repeats are checked first, then chosen entries by position, so a reordering that
 * moves one of those entries fails even when the size stays right.
 */
#include "gps/manager/db/GpsManagerConstants.h"
#include "support/ConstantGroups.h"

#include <gtest/gtest.h>

namespace gm = gps::manager;

TEST(GpsManagerConstants, GroupsHaveTheirSizesAndNoTextTwice) {
    // The optional last number counts distinct texts: 9 entries less one degree sign, one "%.6f"
    // and two "%.2f" repeats leave 5.
    const testsupport::ConstantGroup groups[] = {
        {"file names", gm::kFileNames, 12},
        {"filter keys", gm::kFilterKeys, 8},
        // The degree sign twice, "%.6f" twice and "%.2f" three times.
        {"texts and formats", gm::kTextsAndFormats, 9, 5},
        {"track columns", gm::kTrackColumns, 28},
        {"line columns", gm::kLineColumns, 9},
    };
    testsupport::ExpectGroups(groups);
}

TEST(GpsManagerConstants, TheEndsOfEachGroupAreTheDocumentedTexts) {
    EXPECT_EQ(gm::kFileNames.front(), "GPSManager_081211.mdb");
    EXPECT_EQ(gm::kFileNames.back(), "_Unknown");
    EXPECT_EQ(gm::kFilterKeys.front(), "TRACK_TYPE_FILTER");
    EXPECT_EQ(gm::kFilterKeys.back(), "NATION_SELECTED");
    EXPECT_EQ(gm::kTrackColumns.front(), "UL_MPK_Key");
    EXPECT_EQ(gm::kTrackColumns[10], "SZ_MPK_Name");
    EXPECT_EQ(gm::kTrackColumns.back(), "SZ_MPK_CONFIG");
    EXPECT_EQ(gm::kLineColumns.front(), "UL_LINES_Key");
    EXPECT_EQ(gm::kLineColumns.back(), "L_POS_Z_LLH");
    EXPECT_EQ(gm::kTextsAndFormats.back(), "%d");
    EXPECT_EQ(gm::kKmlXmlDeclaration, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    // The degree sign is the Windows-1252 byte, not its UTF-8 form.
    ASSERT_EQ(gm::kDegreeSign1252.size(), 1u);
    // Where char is signed, 0xB0 reads as -80 and would not equal 176, hence the cast.
    EXPECT_EQ(static_cast<unsigned char>(gm::kDegreeSign1252[0]), 0xB0);
    EXPECT_EQ(gm::kTracksSubfolder, "tracks\\");
}

// A trailing slash on the program folder must not be doubled, and an empty folder gives a relative
// path without a leading slash.
TEST(GpsManagerConstants, GpsFoldersStartBelowTheProgramFolder) {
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
        EXPECT_EQ(gm::GpsSettingsFolderStart(c.programFolder), c.settings);
        EXPECT_EQ(gm::GpsDatabaseFolderStart(c.programFolder), c.database);
    }
}
