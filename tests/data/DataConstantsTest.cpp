// The data model's name pieces and speed texts, and the degree sign as files store it.

#include "data/DataConstants.h"

#include "platform/TextEncoding.h"
#include "support/ConstantGroups.h"

#include <gtest/gtest.h>

#include <string>

TEST(DataConstants, GroupsHaveTheirSizes) {
    const testsupport::ConstantGroup groups[] = {
        // The two slashes are one text.
        {"name pieces", data::kNamePieces, 10, 9},
        {"speed", data::kSpeedTexts, 6},
    };
    // For the name pieces, 10 is the number of constants and 9 the number of different texts.
    testsupport::ExpectGroups(groups);
}

TEST(DataConstants, NamePiecesKeepTheirBlanks) {
    struct Case {
        std::string_view constant;
        const char* expected;
    };
    const Case cases[] = {
        {data::kNameEmpty, ""},
        {data::kNameOpenBracket, " [ "},
        {data::kNameCloseBracket, " ] "},
        {data::kNameColon, " :  "},
        {data::kNameRunLapSlash, "/"},
        {data::kNameLapSplitSlash, "/"},
        {data::kNameDash, " - "},
        {data::kNameRun, "run"},
        {data::kNameLap, "lap"},
        {data::kNameSplit, "split"},
        {data::kStepTimeChannel, "Step_Time"},
        {data::kSpeedChannel, "Speed"},
        {data::kUnitMetresPerMinute, "m/min"},
        {data::kUnitMetresPerSecond, "m/s"},
        {data::kUnitKilometresPerHour, "km/h"},
        {data::kUnitMilesPerHour, "mph"},
        {data::kUnitMinutesPerKilometre, "min/km"},
    };
    for (const Case& c : cases) {
        // The quotes make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE(std::string("'") + c.expected + "'");
        // Compares whole contents, blanks included: the colon piece has one blank before it and
        // two after.
        EXPECT_EQ(c.constant, c.expected);
    }
}

TEST(DataConstants, DegreeSignIsOneByteInFiles) {
    const std::string degree = "\u00B0";
    // Checks first that the compiler stores the literal as UTF-8, two bytes for U+00B0. With
    // another execution character set the conversions below would start from the wrong input.
    EXPECT_EQ(degree, "\xC2\xB0");
    EXPECT_EQ(platform::Utf8ToCp1252(degree), "\xB0");
    // The way back restores both bytes from the single byte B0, so the sign survives a round trip.
    EXPECT_EQ(platform::Cp1252ToUtf8("\xB0"), degree);
}
