// The export dialog's rules: extensions, rate lists, the validation text, the chooser's filter
// rows and the stored choices.

#include "ExportTestFiles.h"

#include "dialogs/ExportRules.h"
#include "platform/SystemLocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialogs;

// The rule cuts a fixed three characters and appends the format's extension; it does not look for
// a dot. "/data/Run3.c" therefore loses "3.c" and comes out as "/data/Runtxt", and "ab", shorter
// than three, is dropped whole. Callers have to pass a path whose extension is three long to keep
// the name intact. Csv, LapSim and Motec share "csv".
TEST(ExportRules, ExtensionReplacesTheLastThreeCharacters) {
    const struct {
        const char* path;
        ExportFormat format;
        const char* expected;
    } cases[] = {
        {"/data/Run3.xls", ExportFormat::Csv, "/data/Run3.csv"},
        {"/data/Run3.csv", ExportFormat::Excel, "/data/Run3.xls"},
        {"/data/Run3.xls", ExportFormat::LapSim, "/data/Run3.csv"},
        {"/data/Run3.xls", ExportFormat::Motec, "/data/Run3.csv"},
        {"/data/Run3.xls", ExportFormat::Text, "/data/Run3.txt"},
        {"/data/Run3.tlx", ExportFormat::Excel, "/data/Run3.xls"},
        {"/data/Run3.c", ExportFormat::Text, "/data/Runtxt"}, // not three long: cut all the same
        {"ab", ExportFormat::Excel, "xls"},
        {"", ExportFormat::Csv, "csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WithFormatExtension(c.path, c.format), c.expected);
    }
}

// The list opens with the highest rate itself, even one outside the usual steps (7 gives 7, 5, 4,
// 2, 1), and goes on with the lower steps. A highest rate of 1 is listed once, and 0 gives an
// empty list.
TEST(ExportRules, RateChoicesFollowTheHighestRate) {
    EXPECT_EQ(RateChoices(100), (std::vector<int>{100, 50, 20, 10, 8, 5, 4, 2, 1}));
    EXPECT_EQ(RateChoices(1000),
              (std::vector<int>{1000, 500, 200, 100, 50, 20, 10, 8, 5, 4, 2, 1}));
    EXPECT_EQ(RateChoices(7), (std::vector<int>{7, 5, 4, 2, 1}));
    EXPECT_EQ(RateChoices(1), (std::vector<int>{1}));
    EXPECT_TRUE(RateChoices(0).empty());

    // Choice 0 and the indexes outside the list (-1, 99) all come back as the highest rate with
    // its 10 ms period. Other choices get a period of 1000 / rate: 20 Hz gives 50 ms, 8 Hz gives
    // 125 ms.
    const SChannelRate highest{100, 10};
    const std::vector<int> choices = RateChoices(100);
    EXPECT_EQ(RateOfChoice(highest, choices, 0).periodMs, 10U);
    EXPECT_EQ(RateOfChoice(highest, choices, -1).rateHz, 100);
    EXPECT_EQ(RateOfChoice(highest, choices, 2).rateHz, 20);
    EXPECT_EQ(RateOfChoice(highest, choices, 2).periodMs, 50U);
    EXPECT_EQ(RateOfChoice(highest, choices, 4).periodMs, 125U); // 8 Hz
    EXPECT_EQ(RateOfChoice(highest, choices, 99).rateHz, 100);
}

TEST(ExportRules, HighestRateTakesThePeriodOfItsFirstChannel) {
    testsupport::TlxFixture f = exporttest::ExportFixture();
    // The rate is changed before COpenedTest is built, because its constructor writes the fixture
    // to disk and opens that file; a later change to f would not reach the test.
    f.channels[0].rateCode = 2; // 10 Hz
    exporttest::COpenedTest t(f);
    const std::vector<int> both{0, 1};
    const SChannelRate highest = HighestRate(t.Test(), both);
    EXPECT_EQ(highest.rateHz, 100);
    EXPECT_EQ(highest.periodMs, 10U);
    const std::vector<int> slow{0};
    EXPECT_EQ(HighestRate(t.Test(), slow).periodMs, 100U);
    // With no channel selected the rate is 0, the value for which RateChoices returns an empty
    // list.
    EXPECT_EQ(HighestRate(t.Test(), {}).rateHz, 0);
    EXPECT_EQ(InitialExportPath(t.Test()), t.Folder() + "/Run3.xls");
}

// Messages come in a fixed order: name or path, then lap, then channel. The first two end in a
// tab, the channel message does not, so a lone lap error still carries its tab. Name and path
// exclude each other: an existing folder without a file name gives the name message, while a
// missing folder gives the path message even when the name is empty too. A bare "out.xls" has no
// folder and fails as a path.
TEST(ExportRules, ValidationNamesEveryMissingItem) {
    const testsupport::TempDir dir;
    const std::string name = "Enter a name for your output file.";
    const std::string path = "Specify a valid path for your output file.";
    const std::string lap = "Select at least one lap.";
    const std::string channel = "Select at least one channel.";
    const struct {
        std::string path;
        bool lap;
        bool channel;
        std::string expected;
    } cases[] = {
        {dir.File("out.xls"), true, true, ""},
        {dir.Path() + "/", true, true, name + "\t"},
        {dir.File("missing/out.xls"), true, true, path + "\t"},
        {"out.xls", true, true, path + "\t"},
        {dir.File("out.xls"), false, true, lap + "\t"},
        {dir.File("out.xls"), true, false, channel},
        {dir.Path() + "/", false, false, name + "\t" + lap + "\t" + channel},
        {dir.File("missing/"), false, false, path + "\t" + lap + "\t" + channel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExportValidationText(c.path, c.lap, c.channel), c.expected);
    }
}

TEST(ExportRules, StoredChoices) {
    EXPECT_EQ(StoredFormat(-1), ExportFormat::Excel);
    EXPECT_EQ(StoredFormat(3), ExportFormat::Csv);
    EXPECT_EQ(StoredFormat(9), ExportFormat::Excel);
    // A stored separator of -1 means no choice yet, so the locale decides; 0 and 1 are real
    // choices and win over it, as the German locale with a dot shows.
    const int german = platform::LocaleIdFromPosixName("de_DE.UTF-8");
    const int italianSwiss = platform::LocaleIdFromPosixName("it_CH.UTF-8");
    EXPECT_EQ(StoredSeparator(-1, german), DecimalSeparator::Comma);
    EXPECT_EQ(StoredSeparator(-1, italianSwiss), DecimalSeparator::Comma);
    EXPECT_EQ(StoredSeparator(-1, platform::kLocaleIdEnglishUs), DecimalSeparator::Dot);
    EXPECT_EQ(StoredSeparator(0, german), DecimalSeparator::Dot);
    EXPECT_EQ(StoredSeparator(1, platform::kLocaleIdEnglishUs), DecimalSeparator::Comma);
    EXPECT_STREQ(ChooserFilter(ExportFormat::Motec).text, "VEK - MoTeC file (*.csv)");
    EXPECT_STREQ(ChooserFilter(ExportFormat::Text).defaultExtension, "txt");
}
