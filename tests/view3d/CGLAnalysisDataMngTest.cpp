// The document's 3D scene over real GPS tracks and real segments of a hand-built test (laps of
// 60, 50 and 52 s, the segment the second lap): the entries it keeps and their ranges, the lap
// objects and legend lines it makes, what it removes, rebuilds and re-ranges, the colours by lap
// and by the 3D channel, the curtain, the runs-aligned option it passes on, and the exports.
// The tracks have one sample a second, east = time / 100 m.

#include "view3d/CGLAnalysisDataMng.h"

#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "gps/CGPSTrackDataMap.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/GpsTrackOutputs.h"
#include "platform/NumberText.h"
#include "profile/CCanale3D.h"
#include "profile/CProfile.h"
#include "support/HandBuiltTest.h"
#include "support/TempDir.h"
#include "view3d/CGLCursor.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLGUIContext_Analysis.h"
#include "view3d/CGLTrajectory.h"
#include "view3d/GLGUIButton.h"
#include "view3d/IScene3DDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The end equals the three laps together, 60 + 50 + 52 s. AddTrack includes this last time, so a
// track begun at 0 has 163 samples, and the sample at index i is the one at i seconds. Many
// expected indices in the tests rest on that.
constexpr std::uint32_t kTrackEndMs = 162000;

// A track of the id: a sample every second from firstMs, east = time / 100 m, at 10 m/s east,
// on the equator at longitude 0.
void AddTrack(CGPSTrackDataMng& gps, std::uint16_t id, std::uint32_t firstMs = 0) {
    // The track is filled while it is still held locally. Insert then takes the ownership, so the
    // pointer is empty after the last statement.
    auto track = std::make_unique<CGPSTrackData>(id);
    for (std::uint32_t t = firstMs; t <= kTrackEndMs; t += 1000) {
        SGpsSample s;
        s.timeMs = t;
        s.posEast = t / 100.0;
        s.posUp = 2.0;
        s.velEast = 10.0;
        s.gpsFix = 3;
        s.numSV = 8;
        track->AddSample(s);
        // The colours run parallel to the samples, one for each, so both vectors grow in the same
        // step.
        track->AddColour(kDefaultGpsColour);
    }
    track->referencePoint = {6378137.0, 0.0, 0.0};
    // The sample period and the full range are derived from the samples, so both calls have to
    // follow the loop.
    track->UpdateSamplePeriod();
    track->RebuildFullRange();
    gps.trackMap->Insert(id, std::move(track));
}

// The document: its GPS data, its tests by id, a 3D channel whose value at t is valueAt(t) and
// whose text is "%.1f bar" (none while valueAt is empty), and the views' plain updates.
class SceneDocument : public IScene3DDocument {
public:
    bool HasGpsSamples(int id) const override { return gps.HasSamples(id); }
    CGPSTrackDataMng* GetGpsManager() const override { return &gps; }
    // An unknown id gives null, which is how a test that has been unloaded looks to the scene.
    CTLX* FindTestById(int id) const override {
        const auto it = tests.find(id);
        return it != tests.end() ? it->second : nullptr;
    }
    // Without a value function the value is set to 0, so the caller does not read what was in the
    // variable before. The measure returned is null in both cases.
    IMisura* Get3DChannelValue(double& value, int, std::uint32_t t) const override {
        value = valueAt ? valueAt(t) : 0.0;
        return nullptr;
    }
    void Format3DChannelValue(std::string& text, int, std::uint32_t t) const override {
        text = valueAt ? platform::FormatC("%.1f bar", valueAt(t)) : "";
    }
    // The output is emptied before the check, so a false result leaves no values of an earlier
    // call behind. On success there is one value per time, in the order of the times.
    bool Get3DChannelValues(int, std::span<const std::uint32_t> times,
                            std::vector<float>& values) const override {
        values.clear();
        if (!valueAt) {
            return false;
        }
        for (const std::uint32_t t : times) {
            values.push_back(static_cast<float>(valueAt(t)));
        }
        return true;
    }
    bool IsColorPerLap() const override { return perLap; }
    // Counting the calls lets a test see that the scene asked for a redraw, without having any
    // views.
    void UpdateAllViewsPlain() override { ++plainUpdates; }

    // Mutable because the interface hands out a non-const manager from a const method.
    mutable CGPSTrackDataMng gps;
    // The pointers are not owned. The tests belong to the fixture or to the test body, which must
    // keep them alive while they are listed here.
    std::map<int, CTLX*> tests;
    // Left empty it stands for a document without a 3D channel: no text, no values, and 0 for a
    // single value.
    std::function<double(std::uint32_t)> valueAt;
    bool perLap = false;
    int plainUpdates = 0;
};

int Count(const CListOfCGLObject& list) {
    int n = 0;
    for (CListIteratorOfListOfCGLObject it(list); it.HasCurrent(); it.Advance()) {
        ++n;
    }
    return n;
}

// Red goes into the lowest byte and blue into the third, so (125, 125, 220) becomes 0xDC7D7D. The
// top byte stays 0, which is why comparisons with an inverted colour need the 24-bit mask.
std::uint32_t ColourOf(CGLObject& object) {
    unsigned char c[3] = {};
    object.GetColor(c);
    return std::uint32_t{c[0]} | (std::uint32_t{c[1]} << 8) | (std::uint32_t{c[2]} << 16);
}

// Members are destroyed in reverse order, so the legend goes before the profile it points to and
// the segment list before the test it was made on. The scenes are locals of the test bodies and
// therefore end before any of these members.
class Scene3D : public ::testing::Test {
protected:
    void SetUp() override {
        // Time base with snap on: the cursor lies at start + fraction x duration.
        m_plotState.State().PlotBase = data::PlotBase::Time;
        m_plotState.State().SnapMode = 1;
        m_test = MakeTest("Mugello");
        m_list = std::make_unique<CTLXTrattoList>(*m_test, nullptr);
        // The segment starts at 60 s and lasts 50 s, which is the second lap. The cursor starts in
        // the middle and the visible part is the whole lap. GetFirstLap counts from 0, hence the 1
        // checked below.
        m_lap = m_list->Add(60000, 50000, 0.5F, 0.0F, 1.0F, true);
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // segment without checking it again.
        ASSERT_NE(m_lap, nullptr);
        ASSERT_EQ(m_lap->GetFirstLap(), 1);
        m_document.tests[4] = m_test.get();
        AddTrack(m_document.gps, 4);
    }

    // Builds a test whose laps cover the same 162 s as the GPS tracks, so each lap has samples
    // under it. The name is a parameter because the legend lines show it.
    static std::unique_ptr<CTLX> MakeTest(const std::string& name) {
        testsupport::HandTest t;
        t.testName = name;
        testsupport::HandChannel level;
        level.name = "Level";
        level.samples.assign(16200, 1.0F);
        t.channels = {level};
        t.laps = {{60000, 1, 1}, {50000, 2, 1}, {52000, 3, 1}};
        t.runs = {{1}};
        // This gives 1620 + 2 = 1622 entries, each 10 above the one before.
        t.distanceTable.resize(162000 / 100 + 2);
        for (std::size_t k = 0; k < t.distanceTable.size(); ++k) {
            t.distanceTable[k] = 10.0F * static_cast<float>(k);
        }
        auto test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
        // A non-fatal check is needed here, because the fatal ASSERT macros return without a value
        // and cannot be used in a function that returns one.
        EXPECT_TRUE(testsupport::FillTest(*test, t));
        // The lap distances are derived from the data just filled in, so this has to come second.
        test->RebuildLapDistances(true);
        return test;
    }

    // Looks the object up by the id of the entry's range, so it follows the entry even after the
    // scene has made its objects again.
    CGLObject* TrajectoryOf(const CGLAnalysisDataMng::SceneLapEntry& e) {
        return m_display.FindTrajectory(e.range->id);
    }

    data::ScopedPlotState m_plotState;
    std::unique_ptr<CTLX> m_test;
    std::unique_ptr<CTLXTrattoList> m_list;
    CTLXTratto* m_lap = nullptr;
    SceneDocument m_document;
    CProfile m_profile{nullptr, nullptr};
    CGLGUIContext_Analysis m_legend{&m_profile};
    CGLDisplayContext m_display;
};

TEST_F(Scene3D, KeepsLapsOfTestsWhoseGpsTrackGivesARange) {
    // Tracks 0 and 0xFFFF are what 0x10000 and -1 would turn into if the id were cut to 16 bits.
    // With both present, a missing range check would find a track and add a lap that must be
    // refused.
    AddTrack(m_document.gps, 0);
    AddTrack(m_document.gps, 0xFFFF);
    CGLAnalysisDataMng scene(&m_document, &m_legend, &m_display, &m_profile);
    struct SCase {
        const char* what;
        int testId;
        bool added;
    };
    const SCase cases[] = {
        {"a track with samples", 4, true},
        {"another track", 0, true},
        {"the highest 16-bit id", 0xFFFF, true},
        {"no track", 1, false},
        {"a negative id", -1, false},
        {"past the 16-bit ids", 0x10000, false},
    };
    // Grows only with accepted laps, so after a refused one the same sizes are expected again.
    // This shows that a refusal leaves no half-made entry, object or legend line.
    std::size_t expected = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scene.AddLap(c.testId, m_lap), c.added);
        expected += c.added ? 1 : 0;
        ASSERT_EQ(scene.GetLapEntries().size(), expected);
        // Each entry brings two objects into the lap list, a trajectory and a cursor, but a single
        // legend line.
        EXPECT_EQ(Count(m_display.GetLapList()), static_cast<int>(2 * expected));
        EXPECT_EQ(m_legend.GetEntries().size(), expected);
        if (c.added) {
            const CGLAnalysisDataMng::SceneLapEntry& e = scene.GetLapEntries().back();
            EXPECT_EQ(e.testId, c.testId);
            EXPECT_EQ(e.lapIndex, m_lap->GetId()) << "keyed by the segment's id";
            EXPECT_EQ(e.segment, m_lap);
            ASSERT_NE(e.range, nullptr);
            // The range is owned by the track, in a map keyed by the segment's id. The entry only
            // points at it.
            EXPECT_EQ(e.track->ranges.at(m_lap->GetId()).get(), e.range);
            // The lap's samples from 60 s; the one at 110 s is the range's end.
            EXPECT_EQ(e.range->first, 60U);
            // A new lap takes samples 60 to 109, which makes 50, and keeps the one at 110 s apart
            // as the end sample. Re-ranging to the visible part counts that last sample too and
            // gives 51.
            EXPECT_EQ(e.range->count, 50);
            EXPECT_EQ(e.range->endSample.timeMs, 110000U);
        }
    }
    EXPECT_FALSE(scene.AddLap(4, nullptr));

    // The same lap was accepted above, so the refusal here comes from the missing document alone.
    CGLAnalysisDataMng withoutDocument(nullptr, nullptr, &m_display, nullptr);
    EXPECT_FALSE(withoutDocument.AddLap(4, m_lap));
    EXPECT_TRUE(withoutDocument.GetLapEntries().empty());

    // Every operation of a scene whose GPS data has no track map does nothing.
    m_document.gps.trackMap.reset();
    // A display of its own lets the last check see just what this scene has made, since the shared
    // display still holds the laps added above.
    CGLDisplayContext empty;
    CGLAnalysisDataMng noMap(&m_document, nullptr, &empty, &m_profile);
    EXPECT_FALSE(noMap.AddLap(4, m_lap));
    noMap.RebuildScene();
    noMap.UpdateLapRanges(true);
    noMap.ApplyLapColours();
    noMap.SetRunsAligned(false);
    // A real record is passed because a null one changes nothing in any case and would not reach
    // the missing map.
    const CCanale3D record(0, 100, 1);
    noMap.ApplyColourChannel(&record);
    // The folder does not exist, so success shows that no file is opened when there is no track to
    // write.
    EXPECT_TRUE(noMap.ExportTestToGpx("/nonexistent/x.gpx", 4, 0, true).Succeeded());
    EXPECT_TRUE(empty.IsEmpty());
}

// The second lap is added as the first entry and the first lap as the second, and both display and
// legend follow that order. Both colour modes run on the same scene, which is emptied at the start
// of each pass.
TEST_F(Scene3D, LapListHoldsTrajectoryThenCursorPerEntryInTheLapsColours) {
    CTLXTratto* other = m_list->Add(0, 60000, 0.5F, 0.0F, 1.0F, true);
    ASSERT_NE(other, nullptr);
    CGLAnalysisDataMng scene(&m_document, &m_legend, &m_display, &m_profile);
    for (const bool perLap : {false, true}) {
        SCOPED_TRACE(perLap ? "colours by lap" : "colours by measure");
        m_document.perLap = perLap;
        m_display.ClearLapList();
        m_legend.DeleteAll();
        // Removing an entry changes the list, so the loop takes the front one afresh each time
        // instead of iterating over it.
        while (!scene.GetLapEntries().empty()) {
            (void)scene.RemoveLap(4, scene.GetLapEntries().front().lapIndex);
        }
        ASSERT_TRUE(scene.AddLap(4, m_lap));
        ASSERT_TRUE(scene.AddLap(4, other));
        int i = 0;
        for (CListIteratorOfListOfCGLObject it(m_display.GetLapList()); it.HasCurrent();
             it.Advance(), ++i) {
            // Two list positions belong to one entry: positions 0 and 1 to entry 0, positions 2
            // and 3 to entry 1. The even position is the trajectory, the odd one the cursor.
            const CGLAnalysisDataMng::SceneLapEntry& e =
                scene.GetLapEntries()[static_cast<std::size_t>(i / 2)];
            const std::uint32_t colour = m_profile.GetMeasureColour(e.segment->GetId(), nullptr);
            if (i % 2 == 0) {
                auto* trajectory = dynamic_cast<CGLTrajectory*>(it.Current());
                ASSERT_NE(trajectory, nullptr);
                EXPECT_EQ(trajectory->GetRange(), e.range);
                EXPECT_EQ(ColourOf(*trajectory), colour);
            } else {
                auto* cursor = dynamic_cast<CGLCursor*>(it.Current());
                ASSERT_NE(cursor, nullptr);
                EXPECT_EQ(cursor->GetFrame().GetRange(), e.range);
                // With colours by lap the cursor gets the complement of the trajectory's colour,
                // so that it stands out: 0x0000FF gives 0xFFFF00. The mask drops the top byte,
                // which the inversion sets to 0xFF.
                EXPECT_EQ(ColourOf(*cursor), perLap ? (~colour & 0xFFFFFF) : colour);
            }
        }
        // Without this check an empty or short list would pass, because the loop would merely test
        // fewer objects.
        EXPECT_EQ(i, 4);
        ASSERT_EQ(m_legend.GetEntries().size(), 2U);
        EXPECT_EQ(m_legend.GetEntries()[0].name, "Mugello");
    }
}

TEST_F(Scene3D, RemovingALapReleasesItsRangeAndRebuildsTheOthers) {
    CTLXTratto* other = m_list->Add(0, 60000, 0.5F, 0.0F, 1.0F, true);
    CGLAnalysisDataMng scene(&m_document, &m_legend, &m_display, &m_profile);
    ASSERT_TRUE(scene.AddLap(4, m_lap));
    ASSERT_TRUE(scene.AddLap(4, other));
    CGPSTrackData* track = m_document.gps.trackMap->Find(4);
    ASSERT_EQ(track->ranges.size(), 2U);

    // Taken after the laps are added, so that the later comparison sees only updates caused by the
    // two removals that find nothing.
    const int updates = m_document.plainUpdates;
    EXPECT_FALSE(scene.RemoveLap(4, 999)) << "no entry";
    // The segment id exists but under test 4. An entry is matched by both ids together.
    EXPECT_FALSE(scene.RemoveLap(5, m_lap->GetId())) << "another test";
    // A removal that finds nothing still rebuilds the lap objects and legend lines. The counts
    // stay at 4 and 2, so the old objects are replaced and not added to.
    EXPECT_EQ(Count(m_display.GetLapList()), 4) << "every lap object made again";
    EXPECT_EQ(m_legend.GetEntries().size(), 2U);
    EXPECT_GT(m_document.plainUpdates, updates);

    EXPECT_TRUE(scene.RemoveLap(4, m_lap->GetId()));
    ASSERT_EQ(scene.GetLapEntries().size(), 1U);
    EXPECT_EQ(scene.GetLapEntries()[0].segment, other);
    // Removing the entry also erases its range from the track's map, so a pointer to that range
    // must not be used afterwards.
    EXPECT_EQ(track->ranges.count(m_lap->GetId()), 0U);
    EXPECT_EQ(Count(m_display.GetLapList()), 2);
    EXPECT_EQ(m_legend.GetEntries().size(), 1U);
    // The remaining legend line has to point at the range of the surviving entry, not at the one
    // just released.
    EXPECT_EQ(m_legend.GetEntries()[0].range, scene.GetLapEntries()[0].range);
}

TEST_F(Scene3D, UnloadingATestKeepsTheOthersAndItsTrackUntilReplaced) {
    std::unique_ptr<CTLX> second = MakeTest("Monza");
    CTLXTrattoList secondList(*second, nullptr);
    CTLXTratto* secondLap = secondList.Add(60000, 50000, 0.25F, 0.0F, 1.0F, true);
    m_document.tests[7] = second.get();
    AddTrack(m_document.gps, 7);
    CGLAnalysisDataMng scene(&m_document, &m_legend, &m_display, &m_profile);
    // The overview trajectories come from this call, one for each test with a track, so it has to
    // follow both AddTrack calls.
    scene.RebuildScene();
    EXPECT_EQ(Count(m_display.GetTrackList()), 2);
    ASSERT_TRUE(scene.AddLap(4, m_lap));
    ASSERT_TRUE(scene.AddLap(7, secondLap));

    // Here the document forgets the test first, so FindTestById already gives null when the scene
    // removes it. The end of this test covers the opposite order.
    m_document.tests.erase(4);
    scene.RemoveTest(4);
    ASSERT_EQ(scene.GetLapEntries().size(), 1U);
    EXPECT_EQ(scene.GetLapEntries()[0].testId, 7);
    // The remaining lap keeps the colour of its own segment after the rebuild.
    EXPECT_EQ(ColourOf(*TrajectoryOf(scene.GetLapEntries()[0])),
              m_profile.GetMeasureColour(secondLap->GetId(), nullptr));
    ASSERT_EQ(Count(m_display.GetTrackList()), 1) << "the unloaded test leaves the overview";
    EXPECT_NE(m_document.gps.trackMap->Find(4), nullptr) << "its track stays in the GPS data";
    EXPECT_EQ(m_legend.GetEntries().size(), 1U);
    EXPECT_EQ(m_legend.GetEntries()[0].name, "Monza");

    // A later test with the same id replaces the track, which the load then releases.
    AddTrack(m_document.gps, 4, 5000);
    EXPECT_EQ(m_document.gps.trackMap->RetiredTrackCount(), 1U);
    m_document.tests[4] = m_test.get();
    // The scene has to be rebuilt before the retired tracks are released. In the opposite order
    // the overview would still hold a range of the deleted track.
    scene.RebuildScene();
    m_document.gps.ReleaseRetiredTracks();
    EXPECT_EQ(Count(m_display.GetTrackList()), 2);
    EXPECT_EQ(m_document.gps.trackMap->Find(4)->samples.front().timeMs, 5000U);

    // The document still lists a test while it unloads it: its track leaves the overview all
    // the same.
    scene.RemoveTest(7);
    ASSERT_EQ(Count(m_display.GetTrackList()), 1);
    const auto* left = dynamic_cast<const CGLTrajectory*>(
        CListIteratorOfListOfCGLObject(m_display.GetTrackList()).Current());
    ASSERT_NE(left, nullptr);
    // Comparing with the full range of track 4 shows that the right trajectory stayed, which the
    // count of 1 alone would not.
    EXPECT_EQ(left->GetRange(), m_document.gps.trackMap->Find(4)->fullRange.get());
}

TEST_F(Scene3D, ReRangesToTheVisiblePartAndMovesTheCursors) {
    CGLAnalysisDataMng scene(&m_document, &m_legend, &m_display, &m_profile);
    scene.UpdateLapRanges(true);
    EXPECT_EQ(m_legend.GetLayoutCount(), 0) << "no entries: nothing else happens";

    m_document.valueAt = [](std::uint32_t t) { return t / 1000.0; };
    ASSERT_TRUE(scene.AddLap(4, m_lap));
    // A copy of the entry is enough, because re-ranging changes the range object in place and the
    // copied pointer keeps showing the current state.
    const CGLAnalysisDataMng::SceneLapEntry e = scene.GetLapEntries()[0];
    struct SCase {
        const char* what;
        float zoomStart;
        float zoomEnd;
        std::uint32_t first;
        std::int32_t count;
    };
    // The lap runs from 60 to 110 s. Fractions 0 to 1 show samples 60 to 110, which are 51;
    // fractions 0.5 to 1 start at 60 + 0.5 x 50 = 85 s and show samples 85 to 110, which are 26.
    const SCase cases[] = {
        {"the whole lap, both ends on samples", 0.0F, 1.0F, 60, 51},
        {"its second half", 0.5F, 1.0F, 85, 26},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_lap->ZoomToFractions(c.zoomStart, c.zoomEnd, true);
        // Zooming changes only the segment. The range follows when the scene is told to update.
        scene.UpdateLapRanges(false);
        EXPECT_EQ(e.range->first, c.first);
        EXPECT_EQ(e.range->count, c.count);
        EXPECT_EQ(e.range->startSample.timeMs, m_lap->GetWindowStartTime());
    }
    m_lap->SetCursorFraction(0.25F);
    scene.UpdateCursors();
    // The time is read back from the segment, so the checks below hold for whatever time the
    // fraction leads to.
    const std::uint32_t cursor = m_lap->GetCursorTime();
    ASSERT_GT(cursor, 60000U);
    EXPECT_EQ(e.range->currentSample.timeMs, cursor);
    // East grows evenly with time, so a position interpolated between two samples is exact: a
    // cursor at 72.5 s would stand at 725 m. The velocity is the same in each sample and stays 10.
    EXPECT_NEAR(e.range->currentPos.x, cursor / 100.0, 1e-9);
    EXPECT_DOUBLE_EQ(e.range->currentVel.x, 10.0);
    ASSERT_EQ(m_legend.GetEntries().size(), 1U);
    EXPECT_EQ(m_legend.GetEntries()[0].button->GetText(),
              m_lap->GetShortLabel() + platform::FormatC(" %.1f bar", cursor / 1000.0))
        << "the text follows the cursor";
    // Without a channel the document's text is empty, and the button must then show the bare label
    // with no space left at its end.
    m_document.valueAt = nullptr;
    scene.UpdateCursors();
    EXPECT_EQ(m_legend.GetEntries()[0].button->GetText(), m_lap->GetShortLabel());

    // A visible part of half a second between the samples of 60 and 61 s holds none.
    CTLXTratto* shortOne = m_list->Add(60250, 500, 0.5F, 0.0F, 1.0F, true);
    ASSERT_TRUE(scene.AddLap(4, shortOne));
    // Makes sure the start was not moved to a sample, since the case needs a window from 60.25 to
    // 60.75 s.
    ASSERT_EQ(shortOne->GetWindowStartTime(), 60250U);
    scene.UpdateLapRanges(false);
    // The first index is that of the first sample not before the window start, here 61. It lies
    // past the window's end at 60.75 s, so the count is 0 and not negative.
    EXPECT_EQ(scene.GetLapEntries()[1].range->first, 61U);
    EXPECT_EQ(scene.GetLapEntries()[1].range->count, 0);
}

TEST_F(Scene3D, CurtainTogglesOnEveryLapTrajectoryAndBack) {
    CTLXTratto* other = m_list->Add(0, 60000, 0.5F, 0.0F, 1.0F, true);
    CGLAnalysisDataMng scene(&m_document, &m_legend, &m_display, &m_profile);
    ASSERT_TRUE(scene.AddLap(4, m_lap));
    ASSERT_TRUE(scene.AddLap(4, other));
    // Reads the state from the trajectories in entry order, looking them up anew on each call, so
    // it stays right if a toggle makes the objects again.
    const auto curtains = [&] {
        std::vector<bool> on;
        for (const auto& e : scene.GetLapEntries()) {
            on.push_back(dynamic_cast<CGLTrajectory*>(TrajectoryOf(e))->HasCurtain());
        }
        return on;
    };
    EXPECT_EQ(curtains(), (std::vector<bool>{false, false}));
    scene.ToggleCurtain();
    EXPECT_TRUE(scene.GetCurtain());
    EXPECT_EQ(curtains(), (std::vector<bool>{true, true}));
    scene.ToggleCurtain();
    EXPECT_EQ(curtains(), (std::vector<bool>{false, false}));
}

TEST_F(Scene3D, ColoursEverySampleFromTheChannelRecord) {
    CGLAnalysisDataMng scene(&m_document, &m_legend, &m_display, &m_profile);
    CGPSTrackData& track = *m_document.gps.trackMap->Find(4);
    track.colours.resize(10); // shorter than the samples: grown
    const std::vector<std::uint32_t> before = track.colours;
    scene.ApplyColourChannel(nullptr);
    EXPECT_EQ(track.colours, before) << "without a record nothing changes";

    // The value is the time in seconds; NaN at 100 s.
    m_document.valueAt = [](std::uint32_t t) { return t == 100000 ? std::nan("") : t / 1000.0; };
    // With the continuous scale and both outer bands off, just values from 50 to 110 can get a
    // colour.
    CCanale3D banded(50.0F, 110.0F, 1);
    banded.SetContinuous(false);
    banded.SetUseLower(false);
    banded.SetUseGreater(false);
    ASSERT_FALSE(banded.IsValueDrawn(40.0F));
    ASSERT_TRUE(banded.IsValueDrawn(60.0F));
    scene.ApplyColourChannel(&banded);
    ASSERT_EQ(track.colours.size(), track.samples.size());
    // Samples 0 and 40 lie below the bands and 130 above them. Sample 100 would lie inside, so its
    // 0 can come only from the NaN.
    for (const std::size_t i :
         {std::size_t{0}, std::size_t{40}, std::size_t{100}, std::size_t{130}}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(track.colours[i], 0U) << "outside every band, or no value";
    }
    const SColourBytes inBand = banded.GetColourBytes(60.0F);
    // The whole packed value is compared here, alpha included, while the continuous checks below
    // mask alpha out.
    EXPECT_EQ(track.colours[60],
              GpsColour(inBand.m_red, inBand.m_green, inBand.m_blue, inBand.m_alpha));

    CCanale3D smooth(0.0F, 162.0F, 1);
    smooth.SetContinuous(true);
    scene.ApplyColourChannel(&smooth);
    EXPECT_EQ(track.colours[0] & 0xFFFFFF, GpsColour(0, 0, 255, 0)) << "the minimum is blue";
    EXPECT_EQ(track.colours[162] & 0xFFFFFF, GpsColour(255, 0, 0, 0)) << "the maximum red";
    // On the continuous scale a missing value gets the colour of the minimum, whereas the banded
    // record leaves it at 0.
    EXPECT_EQ(track.colours[100] & 0xFFFFFF, GpsColour(0, 0, 255, 0)) << "NaN is blue";
}

TEST_F(Scene3D, PassesRunsAlignedToTheGpsDataAndReRanges) {
    CGLAnalysisDataMng scene(&m_document, &m_legend, &m_display, &m_profile);
    EXPECT_EQ(scene.GetRunsAligned(), 1);
    ASSERT_TRUE(scene.AddLap(4, m_lap));
    // The zoom comes after the lap was added, so the range still starts at sample 60 until
    // something updates it. The 85 below therefore proves that changing the option re-ranges the
    // laps.
    m_lap->ZoomToFractions(0.5F, 1.0F, true);
    scene.SetRunsAligned(false);
    EXPECT_EQ(scene.GetRunsAligned(), 0);
    EXPECT_EQ(scene.GetLapEntries()[0].range->first, 85U) << "re-ranged";
    scene.SetRunsAligned(true);
    EXPECT_EQ(scene.GetRunsAligned(), 1);
}

TEST_F(Scene3D, ExportsTheWholeTrackOfATest) {
    CGLAnalysisDataMng scene(&m_document, &m_legend, &m_display, &m_profile);
    ASSERT_TRUE(scene.AddLap(4, m_lap));
    const testsupport::TempDir dir;
    const std::string gpx = dir.File("Run3.gpx");
    ASSERT_TRUE(scene.ExportTestToGpx(gpx, 4, 1200000000, false).Succeeded());
    const std::string text = testsupport::ReadBytes(gpx);
    std::vector<GpxTrackPoint> points;
    // The expected points are made straight from the track, so the file is compared with the same
    // conversion that its data goes through.
    MakeGpxPoints(*m_document.gps.trackMap->Find(4), points);
    ASSERT_EQ(points.size(), 163U);
    std::size_t at = 0;
    int written = 0;
    // Walks through the file in step with the points, so order counts as well as value. The 5 is
    // the length of the opening tag, and moving one character past a match makes the next search
    // find the following tag.
    for (const GpxTrackPoint& p : points) {
        at = text.find("<ele>", at);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(text.substr(at + 5, text.find("</ele>", at) - at - 5),
                  platform::FormatC("%.13f", p.elevation));
        ++at;
        ++written;
    }
    EXPECT_EQ(written, 163) << "the whole track, not only the shown lap";

    const std::string kml = dir.File("Run3.kml");
    ASSERT_TRUE(scene.ExportTestToKml(kml, 4).Succeeded());
    const std::string kmlText = testsupport::ReadBytes(kml);
    const std::size_t open = kmlText.find("<coordinates>");
    const std::size_t close = kmlText.find("</coordinates>");
    // A missing opening tag gives npos, the largest value, and fails here, before substr could
    // throw on that position.
    ASSERT_LT(open, close);
    const std::string coordinateText = kmlText.substr(open, close - open);
    // A KML coordinate is longitude, latitude and altitude with two commas, so 163 points give 326
    // commas.
    const auto coordinates = std::count(coordinateText.begin(), coordinateText.end(), ',') / 2;
    EXPECT_EQ(coordinates, 163);

    // A plain file is put where the path needs a folder, so the output cannot be opened. The GPX
    // export reports this with the same OpenKml code.
    testsupport::WriteBytes(dir.File("file"), "x");
    EXPECT_EQ(scene.ExportTestToGpx(dir.File("file/out.gpx"), 4, 0, true),
              SGpsResult::ParserFailure(ParserError::OpenKml));
}

TEST_F(Scene3D, IsTheLegendsDataManagerWhileItLives) {
    // The legend is a local declared before the scenes, so it outlives them and can be asked after
    // they are gone.
    CGLGUIContext_Analysis legend(nullptr);
    {
        CGLAnalysisDataMng scene(&m_document, &legend, &m_display, nullptr);
        EXPECT_EQ(legend.GetDataManager(), &scene);
    }
    EXPECT_EQ(legend.GetDataManager(), nullptr) << "no pointer to a scene that is gone";

    // A scene that is no longer the legend's leaves the newer one in place.
    auto older = std::make_unique<CGLAnalysisDataMng>(&m_document, &legend, &m_display, nullptr);
    // Creating the second scene makes it the legend's manager in place of the first. The
    // destructor of the older one must clear the pointer only if it still points to itself.
    CGLAnalysisDataMng newer(&m_document, &legend, &m_display, nullptr);
    older.reset();
    EXPECT_EQ(legend.GetDataManager(), &newer);
}

} // namespace
