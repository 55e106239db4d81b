// A stored channel choice settled on a test's channels: the exact name, else the measure's keys
// (the last matching one decides, keys without a sensor function take no part), else the first
// channel; without a measure, the stored index. And every per-test key travels with its test.

#include "settings/SettingsFile.h"

#include "base/IMarkup.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"
#include "platform/FileIo.h"
#include "profile/CProfile.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDati.h"
#include "settings/ChannelTestFixture.h"
#include "settings/SettingsKeys.h"
#include "support/TempDir.h"
#include "testdb/TestImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Channel indexes follow FiveChannels(): RPM 0, Water 1, Oil 2, Free 3, Lambda 4. The cases below
// rely on these numbers and on each channel's function and position.
class ResolveChannelTest : public testing::Test {
protected:
    ResolveChannelTest() : m_profile(nullptr, nullptr) {
        m_opened = settingstest::OpenChannelTest(settingstest::FiveChannels(), "/data/Run 3.tlx");
        m_test = &m_opened->test;
        // The profile knows every channel but "Lambda".
        for (const char* name : {"RPM", "Water", "Oil", "Free"}) {
            // No channel has function 1, so the key (1, 1) matches nothing and these measures can
            // only be tied to a channel by name.
            AddMeasure(name, {{1, 1}});
        }
    }

    // A measure with the keys in this order (the profile puts (0, 0) last).
    IMisura* AddMeasure(const std::string& name, const std::vector<SChiaveBase>& keys) {
        // A newly added key goes in front of the others, so adding them backwards gives the wanted
        // order. For "Oil" with (5, 1), (1, 1), the second is already held from the constructor
        // and is not doubled, then (5, 1) goes before it.
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
            m_profile.AddMeasure(name, *key, 0.0F, 100.0F, 1, false, 0.0F, false, 0.0F, "u", false);
        }
        IMisura* measure = m_profile.FindMeasure(name);
        std::vector<SChiaveBase> held;
        measure->GetKeys(held);
        // The cases depend on which key comes last, so a change in how the profile orders keys
        // shows up here and not as a puzzling wrong channel.
        EXPECT_EQ(held, keys) << name;
        return measure;
    }

    CProfile m_profile;
    std::unique_ptr<settingstest::SChannelTest> m_opened;
    // Points into m_opened, which owns the test.
    CTLX* m_test = nullptr;
};

TEST_F(ResolveChannelTest, SettlesAStoredChoiceOnTheTestsChannels) {
    // Adding keys to "Oil" in the table changes this same measure, so the pointer also serves as
    // the expected result.
    IMisura* oil = m_profile.FindMeasure("Oil");
    // The measure and index are the stored choice; channel and measureAfter are what it must
    // settle on.
    struct SCase {
        const char* what;
        IMisura* measure;
        int index;
        const char* channel;
        IMisura* measureAfter;
    };
    // "Oil" wins by name although its key (5, 1) fits RPM and index 4 is Lambda. "Gone" fits Oil
    // by (5, 2) and Water by (7, 0), and the later key decides. For "Unassigned", (0, 0) would fit
    // Free but is skipped, leaving Oil. "Elsewhere" fits nothing and gets RPM, not index 3,
    // because the index counts only without a measure. Indexes 7 and -1 lie outside 0 to 4 and
    // also give RPM.
    const SCase cases[] = {
        {"the exact name wins over matching keys", AddMeasure("Oil", {{5, 1}, {1, 1}}), 4, "Oil",
         oil},
        {"of two matching keys the second decides", AddMeasure("Gone", {{5, 2}, {7, 0}}), 0,
         "Water", m_profile.FindMeasure("Water")},
        {"a key without a sensor function takes no part",
         AddMeasure("Unassigned", {{5, 2}, {0, 0}}), 0, "Oil", oil},
        {"no key matches: the first channel", AddMeasure("Elsewhere", {{11, 1}}), 3, "RPM",
         m_profile.FindMeasure("RPM")},
        {"a channel the profile lacks gives no measure", AddMeasure("Probe", {{9, 3}}), 0, "Lambda",
         nullptr},
        {"no measure: the index", nullptr, 3, "Free", m_profile.FindMeasure("Free")},
        {"no measure, index past the channels", nullptr, 7, "RPM", m_profile.FindMeasure("RPM")},
        {"no measure, no stored index", nullptr, -1, "RPM", m_profile.FindMeasure("RPM")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The call rewrites both variables, so it works on a copy and the table entry stays as it
        // was.
        IMisura* measure = c.measure;
        CTLXMisura* channel = nullptr;
        settings::ResolveChannel(*m_test, m_profile, c.index, measure, channel);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->GetName(), c.channel);
        EXPECT_EQ(measure, c.measureAfter);
        // The index to be stored again must agree with a lookup by name.
        EXPECT_EQ(settings::ChannelIndex(*m_test, channel), m_test->FindChannelByName(c.channel));
    }
}

TEST_F(ResolveChannelTest, ATestWithoutChannelsGivesNeitherChannelNorMeasure) {
    const auto opened = settingstest::OpenChannelTest({}, "/data/Empty.tlx");
    const CTLX* empty = &opened->test;
    ASSERT_EQ(empty->GetChannelCount(), 0);
    // The cast gives both list elements the same type; a bare nullptr would not compile here.
    for (IMisura* stored : {m_profile.FindMeasure("Oil"), static_cast<IMisura*>(nullptr)}) {
        IMisura* measure = stored;
        // Starts from a real channel of another test, so a null afterwards shows that the call
        // cleared it.
        CTLXMisura* channel = m_test->GetChannelList()->GetAt(0);
        settings::ResolveChannel(*empty, m_profile, 2, measure, channel);
        EXPECT_EQ(measure, nullptr);
        EXPECT_EQ(channel, nullptr);
    }
    // No channel is stored as -1, whether or not the test has channels. Read back without a
    // measure, -1 leads to the first channel.
    EXPECT_EQ(settings::ChannelIndex(*empty, nullptr), -1);
    EXPECT_EQ(settings::ChannelIndex(*m_test, nullptr), -1);
}

// Writes two measure references, as a page writes its channel choices.
bool WriteTwoMeasures(const std::string& path, const IProfile& profile, IMisura* first,
                      IMisura* second) {
    return settings::WriteSettingsFile(path, [&](IMarkup& markup) {
        profile.WriteMeasureRef(first, markup, "First");
        profile.WriteMeasureRef(second, markup, "Second");
        return true;
    });
}

TEST(SettingsFile, MeasureNamesOutsideAsciiComeBackUnchanged) {
    const testsupport::TempDir dir;
    CProfile profile(nullptr, nullptr);
    const std::string accented = "Temp\xC3\xA9rature"; // e acute: in ISO-8859-1
    const std::string greek = "\xCE\x94P";             // capital delta: not in ISO-8859-1
    for (const std::string& name : {accented, greek}) {
        // References are looked up in the profile when they are read, so both names must exist
        // there.
        profile.AddMeasure(name, {5, 1}, 0.0F, 1.0F, 1, false, 0.0F, false, 0.0F, "u", false);
    }
    const std::string path = dir.File("Run 3.GG");
    ASSERT_TRUE(
        WriteTwoMeasures(path, profile, profile.FindMeasure(accented), profile.FindMeasure(greek)));

    const std::string bytes = testsupport::ReadBytes(path);
    // The e acute is C3 A9 in UTF-8 but the single byte E9 in ISO-8859-1. The delta has no such
    // byte, so the file must carry it in another form that still reads back as the same name.
    EXPECT_NE(bytes.find("<MeasureName>Temp\xE9rature</MeasureName>"), std::string::npos);
    EXPECT_EQ(bytes.find("\xCE\x94"), std::string::npos) << "no UTF-8 in a Latin-1 file";
    IMisura* first = nullptr;
    IMisura* second = nullptr;
    ASSERT_TRUE(settings::ReadSettingsFile(path, [&](IMarkup& markup) {
        first = profile.ReadMeasureRef(markup, "First");
        second = profile.ReadMeasureRef(markup, "Second");
    }));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetName(), accented);
    EXPECT_EQ(second->GetName(), greek);
}

TEST(SettingsFile, AFailedWriteLeavesTheOldFileAsItWas) {
    const testsupport::TempDir dir;
    CProfile profile(nullptr, nullptr);
    profile.AddMeasure("Oil", {5, 2}, 0.0F, 1.0F, 1, false, 0.0F, false, 0.0F, "u", false);
    IMisura* oil = profile.FindMeasure("Oil");
    const std::string path = dir.File("Run 3.Engine");
    ASSERT_TRUE(WriteTwoMeasures(path, profile, oil, oil));
    const std::string before = testsupport::ReadBytes(path);
    {
        // While this object lives, writes to exactly this path fail. The attempt uses null
        // measures, so its content would differ from the first write and even a partial
        // replacement would show in the bytes.
        const platform::ScopedWriteFault diskFull([&](const std::string& p) { return p == path; });
        EXPECT_FALSE(WriteTwoMeasures(path, profile, nullptr, nullptr));
    }
    EXPECT_EQ(testsupport::ReadBytes(path), before);

    // A regular file where the folder should be.
    testsupport::WriteBytes(dir.File("blocker"), "not a folder");
    EXPECT_FALSE(WriteTwoMeasures(dir.File("blocker/Run 3.Engine"), profile, oil, oil));
    // An empty path, as MakeSettingsPath gives for a test path that is too short, is refused as
    // well.
    EXPECT_FALSE(WriteTwoMeasures("", profile, oil, oil));
    EXPECT_EQ(testsupport::ReadBytes(dir.File("blocker")), "not a folder");
}

TEST(SettingsFile, OnlyAnExistingFileIsRead) {
    const testsupport::TempDir dir;
    // A declaration with no element after it, an element left open, and a folder with a settings
    // file's name: each exists on disk but gives nothing to read.
    testsupport::WriteBytes(dir.File("declaration only.GG"),
                            std::string(settings::kSettingsFileDeclaration) + "\r\n");
    testsupport::WriteBytes(dir.File("broken.GG"), "<Status><Open></Status>");
    std::filesystem::create_directory(dir.File("folder.GG"));
    for (const std::string& path :
         {dir.File("missing.GG"), dir.File("folder.GG"), dir.File("declaration only.GG"),
          dir.File("broken.GG"), std::string()}) {
        SCOPED_TRACE(path);
        // False from the reader is not enough: the callback must not run either, or a page would
        // take values from a file that was refused.
        bool read = false;
        EXPECT_FALSE(settings::ReadSettingsFile(path, [&](IMarkup&) { read = true; }));
        EXPECT_FALSE(read);
    }
    EXPECT_FALSE(settings::SettingsFileExists(dir.File("missing.GG")));
    EXPECT_FALSE(settings::SettingsFileExists(dir.File("folder.GG")));
    EXPECT_FALSE(settings::SettingsFileExists(""));
    // Existence looks at the file alone, not its content, so a file the reader refuses still
    // counts.
    EXPECT_TRUE(settings::SettingsFileExists(dir.File("broken.GG")));
}

TEST(SettingsKeys, EveryPerTestFileTravelsWithItsTest) {
    const auto suffixes = testdb::CompanionSuffixes();
    // Keys and suffixes must match exactly. A key added to kPerTestKeys alone fails here, while
    // extra companion suffixes are allowed.
    for (const std::string_view key : settings::kPerTestKeys) {
        SCOPED_TRACE(std::string(key));
        EXPECT_NE(std::find(suffixes.begin(), suffixes.end(), key), suffixes.end());
    }
}

} // namespace
