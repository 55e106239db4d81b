// Loading tests into the document from generated test files: the tests-database row and the
// lookup names, the track map, the measures, automatic lap disabling, the best lap, the hints,
// the cursor and the layout windows; duplicates, files that do not open, delta mode and the
// kart logger's calculated channels.

#include "app/CAnalyzerDoc.h"
#include "app/DocLoadFixture.h"

#include "data/CTLX.h"
#include "platform/lang/LanguageLibrary.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "data/TlxErrors.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "support/TlxFixture.h"
#include "support/WriterChild.h"
#include "support/app/DocumentHarness.h"
#include "support/app/LoadTestSupport.h"
#include "testdb/CDBFileTLX.h"
#include "testdb/IRSDb.h"
#include "testdb/TestDbRows.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::SLoadLap;
using testsupport::SLoadRow;
using testsupport::SLoadTestSpec;

// Adds the tests database and a few lookups to the base fixture, which supplies the harness, the
// document and the log of received hints. The database is optional: tests that do not look at rows
// leave it unopened.
class DocLoad : public DocLoadFixture {
protected:
    std::vector<int> Hints() const {
        std::vector<int> hints;
        for (const testsupport::SReceivedHint& r : log) {
            hints.push_back(static_cast<int>(r.hint));
        }
        return hints;
    }
    // The file name and folder set beforehand select the row, and the query fills the rest of the
    // same struct. Any result other than exactly one row gives nullopt. The database must be open,
    // since db is dereferenced unchecked.
    std::optional<STestRow> Row(const std::string& fileName) {
        STestRow row;
        row.fileName = fileName;
        row.folder = Data();
        if (db->GetRSDbProve()->Query(&row, -5, nullptr) != 1) {
            return std::nullopt;
        }
        return row;
    }
    // The harness host records its calls as text with the argument included, so the name and value
    // must match exactly, as in "SetTestsLoaded 1".
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(h.host.calls.begin(), h.host.calls.end(), what));
    }

    // Being a member of the derived fixture, the database is destroyed before anything that the
    // base fixture holds.
    std::unique_ptr<CDBFileTLX> db;
};

// Run 2 lap 7 is the best of the test; its row, names and map come from the database.
SLoadTestSpec TwoRunSpec() {
    // Each lap is given as run, lap in run, milliseconds and kind. The best one, 61234 ms, is the
    // last entry, so tests that use this spec expect index 3 as the shown lap.
    SLoadTestSpec spec;
    spec.testName = "Imola morning";
    spec.notes = "Dry track";
    spec.driver = "Own driver";
    spec.track = "Own track";
    spec.vehicle = "Own vehicle";
    spec.laps = {{1, 1, 70000, 0}, {1, 2, 65000, 0}, {2, 6, 64000, 0}, {2, 7, 61234, 0}};
    return spec;
}

// The row of a.tlx holds codes only: track 3, driver 4 and vehicle 5, each resolved through its
// lookup table. Its map name is empty, so the map has to come from the other test's row, which
// shares track 3 and names imola.mp.
TEST_F(DocLoad, ALoadRefreshesTheRowCopiesTheNamesAndGivesTheTestTheMap) {
    const std::string path = testsupport::WriteLoadTest(h, "a.tlx", TwoRunSpec());
    SLoadRow row{7, "Old name", "a.tlx", Data(), 3, 4, 5, "Old comment", ""};
    SLoadRow other{8, "Other", "other.tlx", "/elsewhere/", 3, 0, 0, "", "imola.mp"};
    db = testsupport::OpenLoadDatabase(
        h, {testsupport::TestRowSql(row), testsupport::TestRowSql(other),
            testsupport::LookupRowSql("TAB_PILOTI", 4, "Mario Rossi"),
            testsupport::LookupRowSql("TAB_PISTE", 3, "Imola"),
            testsupport::LookupRowSql("TAB_VEICOLI", 5, std::string(45, 'V'))});

    ASSERT_EQ(doc->LoadTest(path, Notify::Yes), 1);

    ASSERT_EQ(doc->GetTestCount(), 1);
    CTLX* test = doc->GetTest(0);
    // The row is read again from the database, so these checks see what the load stored there and
    // not a copy held by the document.
    const std::optional<STestRow> after = Row("a.tlx");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->lapCount, 4);
    // The best lap is stored as one number, run x 1000000 + lap: run 2, lap 7 gives 2000007.
    EXPECT_EQ(after->bestLap, 2000007);
    EXPECT_EQ(after->bestTime, 61234);
    EXPECT_EQ(after->comment, "Dry track");
    EXPECT_EQ(after->testName, "Imola morning");
    EXPECT_EQ(test->GetTestInfo().GetDriver(), "Mario Rossi");
    EXPECT_EQ(test->GetTestInfo().GetTrack(), "Imola");
    // The lookup name has 45 characters and the test info keeps the first 39 of them.
    EXPECT_EQ(test->GetTestInfo().GetVehicle(), std::string(39, 'V'));
    // The first map of the track's rows that loads, written into the rows of the track.
    EXPECT_TRUE(doc->GetMapManager().IsValid());
    EXPECT_TRUE(test->HasMapSplits());
    // This row had no map name before the load, so the name found here was written by it.
    EXPECT_EQ(Row("a.tlx")->mapName, "imola.mp");
    // The best lap shown, the cursor in the middle, the layout's windows asked for.
    const auto& shown = doc->GetPlotState().ShownSegments;
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown.front()->GetFirstLap(), 3);
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 0.5F);
    const std::vector<int> hints = Hints();
    ASSERT_FALSE(hints.empty());
    EXPECT_NE(std::find(hints.begin(), hints.end(), static_cast<int>(ViewHint::TestLoaded)),
              hints.end());
    EXPECT_EQ(
        std::count(hints.begin(), hints.end(), static_cast<int>(ViewHint::LayoutWindowsOpening)),
        1);
    EXPECT_EQ(Count("SetTestsLoaded 1"), 1);
    // Depth 0 means that each wait cursor begun during the load was also ended.
    EXPECT_EQ(h.host.waitCursorDepth, 0);
    // Replacing the names and attaching the map must not mark the test as modified, although its
    // texts now differ from those in the file.
    EXPECT_EQ(test->GetModified(), 0);

    // A second test of the track gets the loaded map's splits; the layout is not opened again.
    log.clear();
    SLoadTestSpec second = TwoRunSpec();
    // No row was prepared for b.tlx. Its map splits can therefore come from the map already
    // loaded, which makes this a different path from the first load.
    second.testName = "Afternoon";
    const std::string path2 = testsupport::WriteLoadTest(h, "b.tlx", second);
    ASSERT_EQ(doc->LoadTest(path2, Notify::Yes), 1);
    EXPECT_TRUE(doc->GetTest(1)->HasMapSplits());
    EXPECT_EQ(Hints().back(), static_cast<int>(ViewHint::TestLoaded));
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const auto& r) { return r.hint == ViewHint::LayoutWindowsOpening; }),
              0);
}

// Both cases end alike: the test keeps the texts of its own file and no map is loaded. In the
// second case a row exists, but codes 41, 42 and 43 match no lookup row. The lending row uses
// track 0, so a load that treated 0 as a real track would wrongly pick up imola.mp.
TEST_F(DocLoad, WithoutARowTheTestKeepsItsTextsAndNoMapIsBorrowed) {
    const std::string path = testsupport::WriteLoadTest(h, "a.tlx", TwoRunSpec());
    // Track 0, the "None" track, has a map that another test lends.
    SLoadRow other{8, "Other", "other.tlx", "/elsewhere/", 0, 0, 0, "", "imola.mp"};
    struct Case {
        const char* what;
        std::vector<std::string> sql;
    };
    const std::vector<Case> cases = {
        {"no row", {testsupport::TestRowSql(other)}},
        {"codes without lookup rows",
         {testsupport::TestRowSql(other),
          testsupport::TestRowSql({7, "N", "a.tlx", Data(), 41, 42, 43, "C", ""})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old database is closed before the new one is opened. With the assignment alone the
        // new one would be opened first, while the old one was still held.
        db.reset();
        db = testsupport::OpenLoadDatabase(h, c.sql);
        ASSERT_EQ(doc->LoadTest(path, Notify::No), 1);
        CTLX* test = doc->GetTest(0);
        EXPECT_EQ(test->GetTestInfo().GetDriver(), "Own driver");
        EXPECT_EQ(test->GetTestInfo().GetTrack(), "Own track");
        EXPECT_EQ(test->GetTestInfo().GetVehicle(), "Own vehicle");
        EXPECT_EQ(test->GetTestInfo().GetTestName(), "Imola morning");
        EXPECT_FALSE(doc->GetMapManager().IsValid());
        // Unloading lets the next case load the same path again; a file that is still open would
        // be refused as a duplicate.
        EXPECT_TRUE(doc->UnloadTest(test));
    }
}

TEST_F(DocLoad, TheChannelsAreRegisteredWithTheProfileAndReleasedAtUnload) {
    SLoadTestSpec spec = TwoRunSpec();
    testsupport::FixtureChannel oil;
    oil.name = "Oil";
    oil.unit = "bar";
    oil.sensorCode = 0;
    // The four scale values all differ, so a mix-up between limits and alarms would fail the
    // checks below.
    oil.rangeLow = 1.5F;
    oil.rangeHigh = 9.0F;
    oil.range3 = 2.0F;
    oil.range4 = 8.0F;
    oil.word42 = 0x11;
    spec.extraChannels = {oil};
    const std::string path = testsupport::WriteLoadTest(h, "a.tlx", spec);
    IProfile* profile = h.app.GetProfile();

    ASSERT_EQ(doc->LoadTest(path, Notify::No), 1);

    IMisura* measure = profile->FindMeasure("Oil");
    ASSERT_NE(measure, nullptr);
    // The index found here also selects the channel's extras further down, so a negative result
    // has to stop the test first.
    const int n = doc->GetTest(0)->FindChannelByName("Oil");
    ASSERT_GE(n, 0);
    const std::string unit = doc->GetTest(0)->GetChannelUnitText(n);
    // The record's scale floats: minimum and maximum value, then the two alarms.
    EXPECT_FLOAT_EQ(measure->GetMinValue(unit), 1.5F);
    EXPECT_FLOAT_EQ(measure->GetMaxValue(unit), 9.0F);
    EXPECT_FLOAT_EQ(measure->GetMinAlarm(unit), 2.0F);
    EXPECT_FLOAT_EQ(measure->GetMaxAlarm(unit), 8.0F);
    // Bits 0 and 4 of the record's flag word.
    EXPECT_TRUE(measure->GetMinAlarmEnabled());
    EXPECT_TRUE(measure->GetMaxAlarmEnabled());
    std::vector<SChiaveBase> keys;
    measure->GetKeys(keys);
    ASSERT_FALSE(keys.empty());
    const TlxChannelExtra& extra = doc->GetTest(0)->GetChannelExtras()[static_cast<std::size_t>(n)];
    // The measure's newest key is the channel's sensor function and position, which ties the
    // measure in the profile to the sensor and not just to the channel name.
    EXPECT_EQ(keys.back(), (SChiaveBase{extra.GetSensorFunction(), extra.GetSensorPosition()}));
    const std::vector<IMisura*>& active = profile->GetActiveMeasures();
    EXPECT_NE(std::find(active.begin(), active.end(), measure), active.end());
    EXPECT_NE(profile->FindMeasure("Speed"), nullptr);

    ASSERT_TRUE(doc->UnloadTest(doc->GetTest(0)));
    // The list is fetched again after the unload. The measure pointer is only compared here, not
    // dereferenced, so the check does not depend on the object still existing.
    const std::vector<IMisura*>& after = profile->GetActiveMeasures();
    EXPECT_EQ(std::find(after.begin(), after.end(), measure), after.end());
}

// The channel number decides which table is used: the cases have logger channels below 32,
// expansion channels from 32 to 95 and ECU channels from 96. Sensor 17 therefore gives (17, 5) on
// channel 5 but (6, 0) on channel 32, where the position counts from the start of the expansion
// block.
TEST_F(DocLoad, SensorFunctionsComeFromTheTableOfTheChannelsOrigin) {
    // The delivered sensors database: logger 48 channel 5 with sensor 17 is (17, 5); expansion
    // channel 0 with sensor 17 is (6, 0); ECU channel 0 with sensor 68 is (36, 0); sensor 17
    // without a configured row keeps the library's (100, 0); without a model code sensor 0 is
    // (5, 0).
    struct Case {
        const char* what;
        std::uint32_t model;
        std::uint8_t number;
        std::int16_t sensor;
        int function;
        int position;
    };
    const std::vector<Case> cases = {
        {"logger channel", 48, 5, 17, 17, 5},
        {"first expansion channel", 48, 32, 17, 6, 0},
        {"expansion channel without a row", 48, 95, 17, 100, 0},
        {"first ECU channel", 48, 96, 68, 36, 0},
        {"ECU channel without a row", 48, 120, 17, 100, 0},
        {"no model code", 0, 5, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SLoadTestSpec spec;
        spec.loggerModel = c.model;
        testsupport::FixtureChannel channel;
        channel.name = "Probe";
        channel.sensorCode = c.sensor;
        channel.origin = c.number;
        spec.extraChannels = {channel};
        const std::string path = testsupport::WriteLoadTest(h, "f.tlx", spec);
        ASSERT_EQ(doc->LoadTest(path, Notify::No), 1);
        CTLX* test = doc->GetTest(0);
        const int n = test->FindChannelByName("Probe");
        ASSERT_GE(n, 0);
        const TlxChannelExtra& extra = test->GetChannelExtras()[static_cast<std::size_t>(n)];
        EXPECT_EQ(extra.GetSensorFunction(), c.function);
        EXPECT_EQ(extra.GetSensorPosition(), c.position);
        EXPECT_EQ(test->GetExtension().GetFunctionsAssigned(), 1);
        // The measure is keyed by what was assigned.
        IMisura* measure = h.app.GetProfile()->FindMeasure("Probe");
        ASSERT_NE(measure, nullptr);
        // The next case writes f.tlx again under the same name, so this test has to leave the
        // document first.
        ASSERT_TRUE(doc->UnloadTest(test));
    }
}

TEST_F(DocLoad, LapsNotFromALapMarkerAreDisabledWhenTheOptionIsOn) {
    SLoadTestSpec spec;
    // Kind 2 closes no lap marker: the out lap and a lap ended by the stop.
    spec.laps = {{1, 1, 70000, 2}, {1, 2, 60000, 0}, {1, 3, 61000, 0}, {1, 4, 50000, 2}};
    const std::string path = testsupport::WriteLoadTest(h, "a.tlx", spec);
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option ? "on" : "off");
        // The option has to be set before LoadTest, because the disabling happens during the load.
        h.app.disableNotMarker = option;
        ASSERT_EQ(doc->LoadTest(path, Notify::No), 1);
        const auto& laps = doc->GetTest(0)->GetLapRecords();
        ASSERT_EQ(laps.size(), 4U);
        EXPECT_EQ(laps[0].GetEnabled() != 0, !option);
        EXPECT_NE(laps[1].GetEnabled(), 0);
        EXPECT_NE(laps[2].GetEnabled(), 0);
        EXPECT_EQ(laps[3].GetEnabled() != 0, !option);
        // The shown lap is the best of the laps that count: 60 s, not the 50 s stop.
        ASSERT_EQ(doc->GetPlotState().ShownSegments.size(), 1U);
        // The expected lap is the same with the option off, when the 50 s lap is still enabled.
        // The choice of the best lap must therefore leave out kind 2 by itself and cannot rest on
        // the enabled flag alone.
        EXPECT_EQ(doc->GetPlotState().ShownSegments.front()->GetFirstLap(), 1);
        // With the modified mark cleared, the unload has no pending change to deal with.
        doc->GetTest(0)->SetModified(0);
        ASSERT_TRUE(doc->UnloadTest(doc->GetTest(0)));
    }
    // When no lap comes from a marker the last one disabled stays enabled.
    spec.laps = {{1, 1, 70000, 2}, {1, 2, 60000, 2}, {1, 3, 61000, 2}};
    // The option is still on from the last pass of the loop.
    ASSERT_EQ(doc->LoadTest(testsupport::WriteLoadTest(h, "b.tlx", spec), Notify::No), 1);
    const auto& laps = doc->GetTest(0)->GetLapRecords();
    EXPECT_EQ(std::count_if(laps.begin(), laps.end(),
                            [](const TlxLapRecord& l) { return l.GetEnabled() != 0; }),
              1);
    // The lap kept is chosen by position, not by time: index 2 with 61 s stays enabled although
    // index 1 is shorter at 60 s.
    EXPECT_NE(laps[2].GetEnabled(), 0);
    EXPECT_EQ(doc->GetPlotState().ShownSegments.size(), 1U);
}

TEST_F(DocLoad, TheSameFileTwiceGivesTheMessageUnderAnyPathSpelling) {
    const std::string path = testsupport::WriteLoadTest(h, "a.tlx", TwoRunSpec());
    // A second file whose name differs only in case and whose contents come from the same spec. It
    // needs a case-sensitive file system, and it shows that equal contents do not make a
    // duplicate.
    const std::string other = testsupport::WriteLoadTest(h, "A.tlx", TwoRunSpec());
    std::filesystem::create_symlink(path, Data() + "link.tlx");
    ASSERT_EQ(doc->LoadTest(path, Notify::No), 1);
    const std::vector<std::string> spellings = {
        path, Data() + "./a.tlx", h.folder.Path() + "/DATA//a.tlx", Data() + "link.tlx"};
    for (const std::string& again : spellings) {
        SCOPED_TRACE(again);
        // Cleared on each pass so that exactly one message per attempt can be checked. The message
        // repeats the path as the caller spelled it, not a resolved form.
        h.host.messages.clear();
        EXPECT_EQ(doc->LoadTest(again, Notify::No), 0);
        EXPECT_EQ(doc->GetTestCount(), 1);
        ASSERT_EQ(h.host.messages.size(), 1U);
        EXPECT_EQ(h.host.messages[0].text, "File " + again + " was already opened.");
        EXPECT_EQ(h.host.waitCursorDepth, 0);
    }
    // Another letter case names another file here.
    EXPECT_EQ(doc->LoadTest(other, Notify::No), 1);
    EXPECT_EQ(doc->GetTestCount(), 2);
}

TEST_F(DocLoad, AFileThatDoesNotOpenShowsItsErrorAndChangesNothing) {
    const std::string good = testsupport::WriteLoadTest(h, "good.tlx", TwoRunSpec());
    SLoadRow row{7, "Row", "bad.tlx", Data(), 0, 0, 0, "Row comment", ""};
    db = testsupport::OpenLoadDatabase(h, {testsupport::TestRowSql(row)});
    // A good test is loaded first, so the count of 1 checked after each failure also shows that
    // the failed load left it in place.
    ASSERT_EQ(doc->LoadTest(good, Notify::No), 1);
    const std::string bad = Data() + "bad.tlx";
    struct Case {
        const char* what;
        // Left empty for the missing file: no file is written then, and the removal at the top of
        // the loop leaves nothing to open.
        std::function<void(testsupport::TlxFixture&)> spoil;
        data::TlxError code;
    };
    const std::vector<Case> cases = {
        {"unknown signature", [](auto& f) { f.header.signature = 0x1234; },
         data::TlxError::UnknownSignature},
        {"unknown version", [](auto& f) { f.header.version = 601; },
         data::TlxError::UnknownVersion},
        {"no laps", [](auto& f) { f.laps.clear(); }, data::TlxError::NoLaps},
        {"missing file", nullptr, data::TlxError::ErrorOpening},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(bad);
        if (c.spoil) {
            testsupport::TlxFixture f;
            f.header.fileName = "bad.tlx";
            testsupport::FixtureChannel speed;
            speed.name = "Speed";
            speed.raw.assign(100, 1);
            f.channels = {speed};
            f.laps.resize(1);
            f.laps[0].duration = 1000;
            f.runs.resize(1);
            // The damage is done before the derived fields are filled in, so those are computed
            // from the spoiled fixture.
            c.spoil(f);
            testsupport::FillDerivedFields(f);
            testsupport::SaveTlx(testsupport::WriteTlx(f), bad);
        }
        const std::string before = testsupport::ReadFileBytes(bad);
        h.host.messages.clear();
        EXPECT_EQ(doc->LoadTest(bad, Notify::No), 0);
        EXPECT_EQ(doc->GetTestCount(), 1);
        std::string text;
        std::string key;
        std::string table;
        // The outputs come back as text, key, table, whereas lang::Text below takes text, table,
        // key. All are strings, so a swapped pair would compile.
        CTLX::GetErrorMessageTexts(static_cast<int>(c.code), text, key, table);
        ASSERT_EQ(h.host.messages.size(), 1U);
        // The reader's message in the user's language (translated already), naming the file.
        EXPECT_EQ(h.host.messages[0].text, lang::Text(text, table, key) + "\n" + bad);
        EXPECT_EQ(testsupport::ReadFileBytes(bad), before);
        EXPECT_EQ(Row("bad.tlx")->comment, "Row comment");
        EXPECT_EQ(Row("bad.tlx")->lapCount, 0);
        EXPECT_EQ(h.host.waitCursorDepth, 0);
    }
}

// Unlike ShowLap, which under delta mode only ends the mode and shows nothing, a load ends it and
// still shows the best lap, index 3.
TEST_F(DocLoad, LoadingUnderDeltaModeEndsItAndShowsTheBestLap) {
    const std::string path = testsupport::WriteLoadTest(h, "a.tlx", TwoRunSpec());
    doc->GetPlotState().CursorAnimationFlag = 1;
    ASSERT_EQ(doc->LoadTest(path, Notify::Yes), 1);
    EXPECT_EQ(doc->GetPlotState().CursorAnimationFlag, 0);
    const std::vector<int> hints = Hints();
    EXPECT_NE(std::find(hints.begin(), hints.end(), static_cast<int>(ViewHint::DeltaModeChanged)),
              hints.end());
    ASSERT_EQ(doc->GetPlotState().ShownSegments.size(), 1U);
    EXPECT_EQ(doc->GetPlotState().ShownSegments.front()->GetFirstLap(), 3);
}

// The CVT channel is there after the load, yet the test must not count as modified. Otherwise
// closing or unloading could ask the user or rewrite the file, which the empty message list and
// the unchanged bytes rule out.
TEST_F(DocLoad, AKartTestTheUserDidNotChangeIsNeitherSavedNorAskedAbout) {
    const std::string path =
        testsupport::WriteSessionTest(h, "kart.tlx", testsupport::SessionVehicle::Kart, 48);
    const std::string before = testsupport::ReadFileBytes(path);
    ASSERT_EQ(doc->LoadTest(path, Notify::No), 1);
    CTLX* test = doc->GetTest(0);
    EXPECT_GE(test->FindChannelByName("CVT"), 0);
    EXPECT_EQ(test->GetModified(), 0);
    EXPECT_TRUE(doc->SaveModifiedTestsBeforeClose());
    EXPECT_TRUE(doc->UnloadTest(test));
    EXPECT_TRUE(h.host.messages.empty());
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
}

} // namespace

TEST_F(DocLoad, LoadingATestClearsItsFolderOfWhatKilledSavesLeft) {
    const std::string path = testsupport::WriteLoadTest(h, "a.tlx", TwoRunSpec());
    // A save of another test of the folder killed half-way, and one still writing.
    testsupport::WriterChild killed(Data() + "b.tlx");
    testsupport::WriterChild alive(Data() + "c.tlx");
    ASSERT_TRUE(killed.Started()) << killed.Output();
    ASSERT_TRUE(alive.Started()) << alive.Output();
    // A killed process cannot clean up after itself, so its temporary file stays behind, and both
    // files are still there just before the load.
    killed.Kill();
    ASSERT_EQ(testsupport::TemporaryFilesIn(Data()).size(), 2U);
    ASSERT_EQ(doc->LoadTest(path, Notify::Yes), 1);
    const std::vector<std::string> left = testsupport::TemporaryFilesIn(Data());
    ASSERT_EQ(left.size(), 1U);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    // The file left belongs to c.tlx, whose writer is still running; the one for b.tlx is gone.
    EXPECT_EQ(left[0].rfind(".c.tlx.tmp", 0), 0U) << left[0];
}
