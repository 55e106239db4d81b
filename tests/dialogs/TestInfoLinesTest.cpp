/*
 * Checks the text lines that describe a test, and the date, run count, track length and GPS
 * frequency behind them. MakeTest builds a CTLX in memory from a list of laps with round numbers,
 * so the expected distances can be worked out by hand. The cases then change one property of that
 * test, such as its date text, version or reference channel, and look at the single result, at the
 * lines, or at both. A line whose value cannot be given is expected to be missing rather than
 * empty.
 */
#include "dialogs/TestInfoLines.h"

#include "data/CTLX.h"
#include "support/HandBuiltTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// English defaults, as without a language file.
dialogs::STestInfoTexts English(int languageId = 1) {
    // The lookup returns the default text and ignores table and key, so expected lines can be
    // written in plain English. The language id still matters on its own, because it picks the
    // order of day and month.
    dialogs::STestInfoTexts texts;
    texts.lookup = [](std::string_view text, std::string_view, std::string_view) {
        return std::string(text);
    };
    texts.languageId = languageId;
    return texts;
}

struct SLapSpec {
    std::uint32_t durationMs;
    std::int16_t run;
};

// A speed channel at 100 m/s, so that a lap's length in metres is its duration / 10, and two
// GPS channels at 10 and 5 Hz.
std::unique_ptr<CTLX> MakeTest(const std::vector<SLapSpec>& laps, std::int16_t reference = 0) {
    testsupport::HandTest t;
    t.testName = "Morning";
    std::uint32_t total = 0;
    for (const SLapSpec& lap : laps) {
        // The lap number is taken from the size before the push, so laps count from 1.
        t.laps.push_back({lap.durationMs, static_cast<std::int16_t>(t.laps.size() + 1), lap.run});
        total += lap.durationMs;
    }
    testsupport::HandChannel speed;
    speed.name = "Speed";
    speed.category = 3;
    // One sample per 10 ms at 360 km/h, which is 100 m/s.
    speed.samples.assign(total / 10, 360.0F);
    testsupport::HandChannel gps10;
    gps10.name = "GPS Speed";
    gps10.rateCode = 2;
    gps10.samples.assign(total / 100, 1.0F);
    // The copy keeps everything of the 10 Hz channel but name, rate and samples: one sample per
    // 200 ms here against one per 100 ms there.
    testsupport::HandChannel gps5 = gps10;
    gps5.name = "GPS Alt";
    gps5.rateCode = 9;
    gps5.samples.assign(total / 200, 1.0F);
    t.channels = {speed, gps10, gps5};
    t.runs = {{1}};
    t.speedReference = reference;
    // Entry k is the distance at k x 100 ms, 10 m apart at 100 m/s. The two extra entries carry
    // the table past the end of the last lap: 104500 ms gives 1047 entries, the last at 104.6 s.
    t.distanceTable.resize(total / 100 + 2);
    for (std::size_t k = 0; k < t.distanceTable.size(); ++k) {
        t.distanceTable[k] = 10.0F * static_cast<float>(k);
    }
    auto test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(testsupport::FillTest(*test, t));
    // The sources are set after FillTest, since the channel records they belong to are filled from
    // t there.
    test->GetChannelRecords()[1].SetSource(TlxChannelRecord::kSourceGps);
    test->GetChannelRecords()[2].SetSource(TlxChannelRecord::kSourceGps);
    test->GetHeader().SetDateText("9-3-8 14:05:07");
    test->GetTestInfo().SetVehicle("Kart 12");
    test->GetTestInfo().SetDriver("Ann");
    test->GetTestInfo().SetTrack("Lonato");
    test->GetTestInfo().SetNotes("dry");
    test->SetFilePath("/data/Lonato/morning.tlx");
    return test;
}

// Runs 2 to 4, with lap lengths of 1200, 3100, 3150 and 3000 m.
const std::vector<SLapSpec> kFourLaps = {{12000, 2}, {31000, 3}, {31500, 3}, {30000, 4}};

bool HasLineStartingWith(const std::vector<std::string>& lines, std::string_view start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.starts_with(start); });
}

} // namespace

// The whole list is compared, so a line added, lost or moved fails here. The runs are 4 - 2 + 1 =
// 3, the durations add up to 104500 ms or 01.44.500, and the track length is (3100 + 3150 + 3000)
// / 3 = 3083.3 m. Firmware and logger texts are taken from the test itself, as only their place
// and label matter. The GPS line needs SetGpsValid first.
TEST(TestInfoLines, ListsEveryLineInOrder) {
    auto test = MakeTest(kFourLaps);
    test->SetGpsValid(1);
    const std::vector<std::string> lines = dialogs::BuildTestInfoLines(*test, English());
    const std::vector<std::string> expected = {
        "Downloaded on:   Sunday 9 March 2008 14:05",
        "Software release: " + test->GetFirmwareText(),
        "Firmware release: " + test->GetLoggerIdText(),
        "ID number: 0",
        "Channels sampled by the logger: 3",
        "Math channels attached: 0",
        "Total number of run in test:  3",
        "Total number of lap in test:  4",
        "Test length:  01.44.500",
        // 1200 + 3100 + 3150 + 3000 m.
        "Total distance in test:  10450.0 m",
        "Channel used to compute distance: Speed",
        "Test vehicle name: Kart 12",
        "Test driver: Ann",
        "Test track: Lonato",
        // 1200 m is far from the mean of 2612.5 m; the other three stay in both passes.
        "Computed track length:  3083.3 m",
        "Test name: Morning",
        "Test notes: dry",
        "Test file full path: /data/Lonato/morning.tlx",
        "Min GPS Frequency: 5 Hz",
    };
    EXPECT_EQ(lines, expected);
}

TEST(TestInfoLines, DownloadDateFollowsLanguageAndShowsUnreadableTextsAsTheyStand) {
    struct SCase {
        const char* text;
        int language;
        const char* expected;
    };
    // Languages 1 and 9 put the day first without padding; 0, 5 and 12 put the month first and pad
    // the day to two digits. Seconds are dropped, not rounded: 23:59:59 shows as 23:59. A day or
    // month out of range, other separators or a missing time make the text unreadable, and it is
    // then returned unchanged.
    const SCase cases[] = {
        {"9-3-8 14:05:07", 1, "Sunday 9 March 2008 14:05"},
        {"9-3-8 14:05:07", 9, "Sunday 9 March 2008 14:05"},
        {"9-3-8 14:05:07", 5, "Sunday March 09 2008 14:05"},
        {"9-3-8 14:05:07", 0, "Sunday March 09 2008 14:05"},
        {"9-3-8 14:05:07", 12, "Sunday March 09 2008 14:05"},
        // Two-digit years: 89 still belongs to this century, 90 to the last.
        {"1-1-89 08:30:00", 1, "Saturday 1 January 2089 08:30"},
        {"1-1-90 08:30:00", 1, "Monday 1 January 1990 08:30"},
        {"29-2-24 23:59:59", 1, "Thursday 29 February 2024 23:59"},
        {"9-13-8 14:05:07", 1, "9-13-8 14:05:07"},
        {"9-0-8 14:05:07", 1, "9-0-8 14:05:07"},
        {"32-3-8 14:05:07", 1, "32-3-8 14:05:07"},
        {"0-3-8 14:05:07", 1, "0-3-8 14:05:07"},
        {"9/3/8 14:05", 1, "9/3/8 14:05"},
        {"9-3-8", 1, "9-3-8"},
        {"", 1, ""},
    };
    auto test = MakeTest(kFourLaps);
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.language));
        test->GetHeader().SetDateText(c.text);
        EXPECT_EQ(dialogs::FormatDownloadDate(*test, English(c.language)), c.expected);
    }
}

TEST(TestInfoLines, DayAndMonthNamesComeFromTheLanguage) {
    auto test = MakeTest(kFourLaps);
    dialogs::STestInfoTexts texts = English(2);
    // Only two keys are answered in Italian and the rest fall back to the default text, so a wrong
    // table or key would show up as "Sunday" or "March".
    texts.lookup = [](std::string_view text, std::string_view table, std::string_view key) {
        if (table == "MSG_TABLE" && key == "MSGAPP_DOMENICA") {
            return std::string("Domenica");
        }
        if (table == "MSG_TABLE" && key == "MSGAPP_MARZO") {
            return std::string("Marzo");
        }
        return std::string(text);
    };
    EXPECT_EQ(dialogs::FormatDownloadDate(*test, texts), "Domenica 9 Marzo 2008 14:05");
}

// The count is highest run - lowest run + 1, not the number of different runs: {1, 5} gives 5. Run
// 0 is left out before that, so {0, 2, 0, 2} gives 2 - 2 + 1 = 1, and with nothing but run 0 there
// is no count.
TEST(TestInfoLines, RunCountSpansTheLapsRunNumbers) {
    struct SCase {
        const char* what;
        std::vector<std::int16_t> runs;
        std::optional<int> expected;
    };
    const SCase cases[] = {
        {"runs 2 to 4", {2, 3, 3, 4}, 3},      {"a gap counts", {1, 5}, 5},
        {"run 0 is ignored", {0, 2, 0, 2}, 1}, {"every run 0", {0, 0, 0}, std::nullopt},
        {"one lap of run 1", {1}, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SLapSpec> laps;
        for (const std::int16_t run : c.runs) {
            laps.push_back({10000, run});
        }
        auto test = MakeTest(laps);
        EXPECT_EQ(dialogs::CountRuns(*test), c.expected);
        // The line has to be present exactly when there is a count.
        EXPECT_EQ(HasLineStartingWith(dialogs::BuildTestInfoLines(*test, English()),
                                      "Total number of run"),
                  c.expected.has_value());
    }
}

TEST(TestInfoLines, WithoutAReferenceChannelTheDistanceLinesAreLeftOut) {
    // The test has channels 0 to 2, so these are one below the range, one past it and far beyond
    // it. The vehicle's track name does not depend on distance and must stay.
    for (const std::int16_t reference : {-1, 3, 200}) {
        SCOPED_TRACE(reference);
        auto test = MakeTest(kFourLaps, reference);
        const auto lines = dialogs::BuildTestInfoLines(*test, English());
        EXPECT_FALSE(HasLineStartingWith(lines, "Total distance in test"));
        EXPECT_FALSE(HasLineStartingWith(lines, "Channel used to compute distance"));
        EXPECT_FALSE(HasLineStartingWith(lines, "Computed track length"));
        EXPECT_TRUE(HasLineStartingWith(lines, "Test track: Lonato"));
    }
}

// The reference channel is valid here, so it is the lack of laps that leaves no length to average.
// The lap count line stays and shows 0, unlike the run line, which disappears.
TEST(TestInfoLines, ATestWithoutLapsShowsNoRunsAndNoTrackLength) {
    auto test = MakeTest({});
    EXPECT_EQ(dialogs::ComputeTrackLength(*test), std::nullopt);
    const auto lines = dialogs::BuildTestInfoLines(*test, English());
    EXPECT_FALSE(HasLineStartingWith(lines, "Total number of run"));
    EXPECT_FALSE(HasLineStartingWith(lines, "Computed track length"));
    EXPECT_TRUE(HasLineStartingWith(lines, "Total number of lap in test:  0"));
}

// The stored number is 4242 throughout; only the version changes. At 451 the line is still
// written, but with 0 in place of the number.
TEST(TestInfoLines, IdNumberOnlyFromVersion452) {
    auto test = MakeTest(kFourLaps);
    test->GetHeader().SetLoggerIdNumber(4242);
    test->GetHeader().SetVersion(451);
    EXPECT_TRUE(HasLineStartingWith(dialogs::BuildTestInfoLines(*test, English()), "ID number: 0"));
    test->GetHeader().SetVersion(452);
    EXPECT_TRUE(
        HasLineStartingWith(dialogs::BuildTestInfoLines(*test, English()), "ID number: 4242"));
}

TEST(TestInfoLines, GpsFrequencyNeedsValidGpsAndGpsChannels) {
    auto test = MakeTest(kFourLaps);
    // The lower of the two GPS rates, 10 and 5 Hz, is returned although GPS has not been marked
    // valid; that flag decides only whether the line is shown.
    EXPECT_EQ(dialogs::MinGpsFrequency(*test), 5);
    EXPECT_FALSE(
        HasLineStartingWith(dialogs::BuildTestInfoLines(*test, English()), "Min GPS Frequency"));
    test->SetGpsValid(1);
    // Now the flag is set but no channel has GPS as its source, so the frequency is 0 and the line
    // is left out for the other reason.
    test->GetChannelRecords()[1].SetSource(TlxChannelRecord::kSourceLogger);
    test->GetChannelRecords()[2].SetSource(TlxChannelRecord::kSourceLogger);
    EXPECT_EQ(dialogs::MinGpsFrequency(*test), 0);
    EXPECT_FALSE(
        HasLineStartingWith(dialogs::BuildTestInfoLines(*test, English()), "Min GPS Frequency"));
}
