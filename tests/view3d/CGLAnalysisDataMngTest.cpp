// The scene's book of shown laps over a fake document: which laps it keeps, what it removes,
// the runs-aligned option it passes on, its link with the legend, and the call log that is kept
// only while recording is on. The segment is the second lap of a hand-built test of laps of 60,
// 50 and 52 s.

#include "view3d/CGLAnalysisDataMng.h"

#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "support/HandBuiltTest.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLGUIContext_Analysis.h"
#include "view3d/IScene3DDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A document whose GPS tracks with samples are the ids in the set.
class TracksOf : public IScene3DDocument {
public:
    explicit TracksOf(std::set<int> ids) : ids(std::move(ids)) {}
    bool HasGpsSamples(int id) const override { return ids.contains(id); }
    std::set<int> ids;
};

class Scene3D : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::HandTest t;
        t.testName = "Mugello";
        testsupport::HandChannel level;
        level.name = "Level";
        level.samples.assign(16200, 1.0F);
        t.channels = {level};
        t.laps = {{60000, 1, 1}, {50000, 2, 1}, {52000, 3, 1}};
        t.runs = {{1}};
        // 100 m/s, so that the laps' distances follow their times.
        t.distanceTable.resize(162000 / 100 + 2);
        for (std::size_t k = 0; k < t.distanceTable.size(); ++k) {
            t.distanceTable[k] = 10.0F * static_cast<float>(k);
        }
        m_test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
        ASSERT_TRUE(testsupport::FillTest(*m_test, t));
        m_test->RebuildLapDistances(true);
        m_list = std::make_unique<CTLXTrattoList>(*m_test, nullptr);
        // The second lap: its lap index is 1.
        m_lap = m_list->Add(60000, 50000, 0.5F, 0.0F, 1.0F, true);
        ASSERT_NE(m_lap, nullptr);
        ASSERT_EQ(m_lap->GetFirstLap(), 1);
    }
    void TearDown() override {
        m_list.reset();
        m_test.reset();
    }

    // The state the segments read, first made and last gone.
    data::ScopedPlotState m_plotState;
    std::unique_ptr<CTLX> m_test;
    std::unique_ptr<CTLXTrattoList> m_list;
    CTLXTratto* m_lap = nullptr;
};

TEST_F(Scene3D, KeepsLapsOfTestsWhoseGpsTrackHasSamples) {
    // The document would answer yes for -1 and 0x10000 too: the scene refuses them itself, as
    // its entries keep 16-bit test ids.
    const TracksOf document({-1, 0, 4, 0xFFFF, 0x10000});
    CGLDisplayContext display;
    CGLAnalysisDataMng scene(&document, nullptr, &display, nullptr);
    struct SCase {
        const char* what;
        int testId;
        bool added;
    };
    const SCase cases[] = {
        {"a track with samples", 0, true},
        {"another track with samples", 4, true},
        {"the highest 16-bit id", 0xFFFF, true},
        {"no track with samples", 1, false},
        {"a negative id", -1, false},
        {"past the 16-bit ids", 0x10000, false},
    };
    std::size_t expected = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scene.AddLap(c.testId, m_lap), c.added);
        expected += c.added ? 1 : 0;
        ASSERT_EQ(scene.GetLapEntries().size(), expected);
        if (c.added) {
            const CGLAnalysisDataMng::SceneLapEntry& e = scene.GetLapEntries().back();
            EXPECT_EQ(e.testId, c.testId);
            EXPECT_EQ(e.lapIndex, 1);
            EXPECT_EQ(e.segment, m_lap);
        }
    }
    EXPECT_FALSE(scene.AddLap(0, nullptr));

    CGLAnalysisDataMng withoutDocument(nullptr, nullptr, &display, nullptr);
    EXPECT_FALSE(withoutDocument.AddLap(0, m_lap));
    EXPECT_TRUE(withoutDocument.GetLapEntries().empty());
}

TEST_F(Scene3D, RemovesLapsByTestAndLapAndWholeTests) {
    TracksOf document({0, 4});
    CGLDisplayContext display;
    CGLAnalysisDataMng scene(&document, nullptr, &display, nullptr);
    scene.SetCallLogRecording(true);
    EXPECT_EQ(scene.GetRunsAligned(), 1);
    EXPECT_TRUE(scene.AddLap(0, m_lap));
    EXPECT_TRUE(scene.AddLap(4, m_lap));
    EXPECT_TRUE(scene.AddLap(4, m_lap));
    EXPECT_FALSE(scene.AddLap(1, m_lap));
    ASSERT_EQ(scene.GetLapEntries().size(), 3U);

    EXPECT_FALSE(scene.RemoveLap(0, 2)) << "test 0 shows lap 1 only";
    EXPECT_FALSE(scene.RemoveLap(1, 1)) << "test 1 shows nothing";
    EXPECT_TRUE(scene.RemoveLap(0, 1));
    ASSERT_EQ(scene.GetLapEntries().size(), 2U);
    EXPECT_EQ(scene.GetLapEntries()[0].testId, 4);
    scene.RemoveTest(4);
    EXPECT_TRUE(scene.GetLapEntries().empty());
    EXPECT_EQ(document.ids, (std::set<int>{0, 4})) << "the document keeps the tracks";

    scene.SetRunsAligned(false);
    EXPECT_EQ(scene.GetRunsAligned(), 0);
    EXPECT_FALSE(display.GetRunsAligned());
    scene.SetRunsAligned(true);
    EXPECT_EQ(scene.GetRunsAligned(), 1);
    EXPECT_TRUE(display.GetRunsAligned());
    EXPECT_EQ(scene.GetCallLog(),
              (std::vector<std::string>{"RebuildLapObjects", "RebuildAll", "UpdateLapRanges 0",
                                        "UpdateCursors", "UpdateLapRanges 0", "UpdateCursors"}));
}

TEST_F(Scene3D, LogsItsCallsOnlyWhileRecordingIsOn) {
    const TracksOf document({0});
    CGLDisplayContext display;
    CGLAnalysisDataMng scene(&document, nullptr, &display, nullptr);
    const auto runAll = [&] {
        ASSERT_TRUE(scene.AddLap(0, m_lap));
        scene.RebuildScene();
        scene.UpdateLapRanges(true);
        scene.UpdateCursors();
        scene.ApplyLapColours();
        scene.RefreshLegendColour(m_lap);
        scene.SetRunsAligned(false);
        (void)scene.RemoveLap(0, 1);
        scene.RemoveTest(0);
    };
    const std::vector<std::string> all{
        "RebuildScene",      "UpdateLapRanges 1",   "UpdateCursors",     "UpdateCursors",
        "ApplyLapColours",   "RefreshLegendColour", "UpdateLapRanges 0", "UpdateCursors",
        "RebuildLapObjects", "RebuildAll"};

    EXPECT_FALSE(scene.IsCallLogRecording());
    runAll();
    EXPECT_TRUE(scene.GetCallLog().empty()) << "off by default";

    scene.SetCallLogRecording(true);
    EXPECT_TRUE(scene.IsCallLogRecording());
    runAll();
    EXPECT_EQ(scene.GetCallLog(), all);

    scene.SetCallLogRecording(false);
    EXPECT_TRUE(scene.GetCallLog().empty()) << "turning it off lets the log go";
    runAll();
    EXPECT_TRUE(scene.GetCallLog().empty());
}

TEST_F(Scene3D, IsTheLegendsDataManagerWhileItLives) {
    const TracksOf document({});
    CGLGUIContext_Analysis legend(nullptr);
    CGLDisplayContext display;
    {
        CGLAnalysisDataMng scene(&document, &legend, &display, nullptr);
        EXPECT_EQ(legend.GetDataManager(), &scene);
    }
    EXPECT_EQ(legend.GetDataManager(), nullptr) << "no pointer to a scene that is gone";

    // A scene that is no longer the legend's leaves the newer one in place.
    auto older = std::make_unique<CGLAnalysisDataMng>(&document, &legend, &display, nullptr);
    CGLAnalysisDataMng newer(&document, &legend, &display, nullptr);
    older.reset();
    EXPECT_EQ(legend.GetDataManager(), &newer);
}

} // namespace
