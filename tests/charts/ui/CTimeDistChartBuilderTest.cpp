// The time/distance chart set as the builder makes it from the document: tests of laps of 90, 60
// and 62 s on a straight distance table of 100 m/s, so that every span, scale end and placement
// below is worked out by hand from the laps.

#include "charts/ui/CTimeDistChartBuilder.h"

#include "app/CAnalyzerDoc.h"
#include "charts/CChan.h"
#include "charts/CPlot.h"
#include "charts/CPlotSet.h"
#include "charts/CSplit.h"
#include "charts/CTrigger.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisTimeDist.h"
#include "support/app/DocumentHarness.h"
#include "support/app/LapsTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using testsupport::DocumentHarness;
using testsupport::SLapsTest;

// A map file with the parts given as (start, end, kind), one point per metre (the map's parts
// count their ends in points), from the map record's byte layout.
struct SPart {
    std::uint16_t start;
    std::uint16_t end;
    std::uint16_t kind;
};

template <typename T> void Put(std::vector<char>& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

void WriteMap(const std::string& programFolder, const std::string& name,
              const std::vector<SPart>& parts, std::uint32_t points) {
    std::vector<char> bytes(746 + points * 8, 0);
    std::memcpy(bytes.data() + 40, name.data(), name.size());
    Put<std::uint32_t>(bytes, 90, points);
    Put<std::uint16_t>(bytes, 118, static_cast<std::uint16_t>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Put<std::uint16_t>(bytes, 120 + 6 * i, parts[i].start);
        Put<std::uint16_t>(bytes, 122 + 6 * i, parts[i].end);
        Put<std::uint16_t>(bytes, 124 + 6 * i, parts[i].kind);
    }
    for (std::uint32_t i = 0; i < points; ++i) {
        Put<float>(bytes, 746 + 8 * i, static_cast<float>(i));
    }
    std::filesystem::create_directories(programFolder + "/TRACKS");
    std::ofstream(programFolder + "/TRACKS/" + name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class TimeDistBuild : public ::testing::Test {
protected:
    void SetUp() override {
        doc = &h.MakeDocument();
        profile = h.app.GetProfile();
        window = profile->OpenWindow(1);
        ASSERT_NE(window, nullptr);
        settings = window->GetSettingsMisTimeDist();
        ASSERT_NE(settings, nullptr);
        builder = std::make_unique<CTimeDistChartBuilder>(*doc, set);
        builder->SetWindow(window, settings);
        context.isTestShown = [this](const CTLX& test, IMisura*) {
            return shownTest == nullptr || shownTest == &test;
        };
    }
    void TearDown() override {
        builder.reset();
        h.DestroyDocument();
    }

    // A test of the laps with the channels "Speed", "Speed 1", ...; the measures of the channels
    // are made shown in the window.
    CTLX* AddTest(const std::string& file, int channels, const std::string& name = "Speed") {
        SLapsTest spec;
        spec.testName = file;
        spec.lapsMs = {90000, 60000, 62000};
        spec.channelName = name;
        spec.extraChannels = channels - 1;
        CTLX* test = testsupport::LoadLapsTest(h, file + ".tlx", spec);
        for (int c = 0; c < channels; ++c) {
            const std::string channel = c == 0 ? name : name + " " + std::to_string(c);
            profile->AddMeasure(channel, {1, 0}, 0.0F, 100.0F, 1, false, 0.0F, false, 0.0F, "",
                                false);
        }
        (void)profile->OpenWindow(1);
        for (IMisura* measure : profile->GetActiveMeasures()) {
            measure->SetShown(window, true);
        }
        return test;
    }
    IMisura* Measure(const std::string& name) const { return profile->FindMeasure(name); }
    void Build() { builder->RebuildChartSet(context); }
    CPlot& Plot(int p) { return *set.GetPlot(p); }

    DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    IProfile* profile = nullptr;
    IFinestra* window = nullptr;
    ISalvaDatiMisTimeDist* settings = nullptr;
    CPlotSet set;
    std::unique_ptr<CTimeDistChartBuilder> builder;
    STimeDistBuildContext context;
    const CTLX* shownTest = nullptr; // none: every test (the compare tab)
};

TEST_F(TimeDistBuild, EmptyArrangementsGiveTheirPlots) {
    CTLX* test = AddTest("A", 1);
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    Measure("Speed")->SetShown(window, false);

    settings->SetDISPOSIZIONE(1);
    Build();
    ASSERT_EQ(set.GetPlotCount(), 1);
    EXPECT_EQ(Plot(0).GetChannelCount(), 0);
    EXPECT_EQ(Plot(0).GetXAxisCount(), 1);
    EXPECT_EQ(Plot(0).m_strTitle, "A");
    EXPECT_TRUE(Plot(0).m_bShowReadout);
    EXPECT_TRUE(set.m_bRedraw);

    settings->SetDISPOSIZIONE(2);
    Build();
    EXPECT_EQ(set.GetPlotCount(), 0);
    settings->SetDISPOSIZIONE(0);
    Build();
    EXPECT_EQ(set.GetPlotCount(), 0);
}

TEST_F(TimeDistBuild, MixedPositionsKeepTheirEmptyPlots) {
    CTLX* test = AddTest("A", 2);
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    for (int step = 0; step < 3; ++step) {
        (void)profile->StepMixedPosition(Measure("Speed 1"), window, true);
    }
    ASSERT_EQ(Measure("Speed 1")->GetMixedPosition(window), 3);
    settings->SetDISPOSIZIONE(2);
    Build();
    ASSERT_EQ(set.GetPlotCount(), 4);
    const int traces[] = {1, 0, 0, 1};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_FLOAT_EQ(Plot(p).m_fTop, 25.0F * static_cast<float>(p));
        EXPECT_FLOAT_EQ(Plot(p).m_fHeight, 25.0F);
        EXPECT_EQ(Plot(p).GetChannelCount(), traces[p]);
        // The scale rows stand under the last plot only.
        EXPECT_EQ(Plot(p).GetXAxis(0)->m_bShowScale, p == 3);
    }
    EXPECT_EQ(Plot(3).GetChannel(0)->m_strName, "Speed 1");
}

TEST_F(TimeDistBuild, OverlappedOwnScalesAlternateByMeasure) {
    CTLX* test = AddTest("A", 3);
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    ASSERT_NE(doc->ShowLap(test, 1, Notify::No), nullptr);
    for (const char* name : {"Speed", "Speed 1", "Speed 2"}) {
        Measure(name)->SetOwnScaleOverlapped(window, true);
    }
    settings->SetDISPOSIZIONE(1);
    Build();
    ASSERT_EQ(set.GetPlotCount(), 1);
    CPlot& plot = Plot(0);
    ASSERT_EQ(plot.GetChannelCount(), 6);
    // Measure order, two laps each; the first trace of each measure has the scale.
    const char* names[] = {"Speed", "Speed", "Speed 1", "Speed 1", "Speed 2", "Speed 2"};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(plot.GetChannel(k)->m_strName, names[k]);
        EXPECT_EQ(plot.GetChannel(k)->m_bShowScale, k % 2 == 0);
    }
    ASSERT_EQ(plot.GetLeftAxisCount(), 2);
    ASSERT_EQ(plot.GetRightAxisCount(), 1);
    EXPECT_EQ(plot.GetLeftAxes()[0], plot.GetChannel(0));
    EXPECT_EQ(plot.GetRightAxes()[0], plot.GetChannel(2));
    EXPECT_EQ(plot.GetLeftAxes()[1], plot.GetChannel(4));
}

TEST_F(TimeDistBuild, TiledGivesOnePlotPerMeasureAndSegment) {
    CTLX* test = AddTest("A", 3);
    CTLXTratto* lap0 = doc->ShowLap(test, 0, Notify::No);
    CTLXTratto* lap1 = doc->ShowLap(test, 1, Notify::No);
    settings->SetDISPOSIZIONE(0);
    Build();
    ASSERT_EQ(set.GetPlotCount(), 6);
    const char* names[] = {"Speed", "Speed", "Speed 1", "Speed 1", "Speed 2", "Speed 2"};
    for (int p = 0; p < 6; ++p) {
        SCOPED_TRACE(p);
        CPlot& plot = Plot(p);
        EXPECT_FLOAT_EQ(plot.m_fTop, 100.0F * static_cast<float>(p) / 6.0F);
        EXPECT_FLOAT_EQ(plot.m_fHeight, 100.0F / 6.0F);
        ASSERT_EQ(plot.GetChannelCount(), 1);
        EXPECT_EQ(plot.GetChannel(0)->m_strName, names[p]);
        EXPECT_EQ(plot.GetLeftAxisCount(), 1);
        EXPECT_EQ(plot.GetRightAxisCount(), 0);
        EXPECT_TRUE(plot.HasSegment(p % 2 == 0 ? lap0 : lap1));
    }
}

TEST_F(TimeDistBuild, TestWithoutTheChannelGivesNoTrace) {
    CTLX* a = AddTest("A", 1);
    CTLX* b = AddTest("B", 1, "Other");
    ASSERT_NE(doc->ShowLap(a, 0, Notify::No), nullptr);
    ASSERT_NE(doc->ShowLap(b, 0, Notify::No), nullptr);
    Measure("Other")->SetShown(window, false);
    settings->SetDISPOSIZIONE(1);
    Build();
    ASSERT_EQ(set.GetPlotCount(), 1);
    EXPECT_EQ(Plot(0).GetChannelCount(), 1);
    EXPECT_EQ(Plot(0).m_strTitle, "A  /  B");
    settings->SetDISPOSIZIONE(0);
    Build();
    EXPECT_EQ(set.GetPlotCount(), 1);
}

TEST_F(TimeDistBuild, DeltaStripTakesTheBottomFifthOnTheFirstTab) {
    CTLX* test = AddTest("A", 1);
    settings->SetShowTimeCompare(true);
    doc->GetPlotState().PlotBase = data::PlotBase::Distance;
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    ASSERT_NE(doc->ShowLap(test, 1, Notify::No), nullptr);
    doc->ComputeDeltaCurves();
    ASSERT_TRUE(doc->AreDeltaCurvesValid());
    settings->SetDISPOSIZIONE(1);
    Build();
    ASSERT_EQ(set.GetPlotCount(), 2);
    EXPECT_FLOAT_EQ(Plot(0).m_fHeight, 80.0F);
    CPlot& strip = Plot(1);
    EXPECT_FLOAT_EQ(strip.m_fTop, 80.0F);
    EXPECT_FLOAT_EQ(strip.m_fHeight, 20.0F);
    ASSERT_EQ(strip.GetChannelCount(), 2);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const CChan& trace = *strip.GetChannel(k);
        EXPECT_EQ(trace.m_strUnit, "sec");
        EXPECT_EQ(trace.m_strFormat, "%.3f");
        EXPECT_EQ(trace.m_bShowScale, k == 0);
        EXPECT_EQ(trace.m_strName, doc->GetDeltaCurveName(k));
        EXPECT_FLOAT_EQ(trace.m_fScaleA, doc->GetDeltaMin());
        EXPECT_EQ(trace.m_pCursorValue, doc->GetDeltaAtCursorPointer(k));
        ASSERT_EQ(trace.m_nCount, 2000);
        EXPECT_FLOAT_EQ(trace.m_pY[1500], doc->GetDeltaCurves()[static_cast<std::size_t>(k)][1500]);
    }
    context.firstTabSelected = false;
    Build();
    ASSERT_EQ(set.GetPlotCount(), 1);
    EXPECT_FLOAT_EQ(Plot(0).m_fHeight, 100.0F);
}

TEST_F(TimeDistBuild, SnapScaleReadsZeroAtTheFirstSplitLine) {
    CTLX* test = AddTest("A", 1);
    doc->GetPlotState().PlotBase = data::PlotBase::Time;
    CTLXTratto* segment = doc->ShowLap(test, 0, Notify::No);
    ASSERT_NE(segment, nullptr);
    doc->ToggleSnap();
    // From the test's start over 200 s: the laps end at 90 and 150 s inside it.
    segment->MoveStartToTime(0);
    segment->SetDuration(200000);
    ASSERT_EQ(segment->GetTraguardi().size(), 2U);
    AddTest("B", 1, "Other");
    ASSERT_NE(doc->ShowLap(doc->GetTest(1), 0, Notify::No), nullptr);
    settings->SetDISPOSIZIONE(0);
    Build();
    // Tiled: the plot of "Speed" holds the first segment; "Other" the second test's.
    ASSERT_EQ(set.GetPlotCount(), 2);
    const CChan& axis = *Plot(0).GetXAxis(0);
    EXPECT_EQ(axis.m_pSegment, segment);
    EXPECT_EQ(axis.m_strFormat, "%.2f");
    const double q = segment->GetTraguardoPosition(0);
    EXPECT_NEAR(q, 0.45, 1e-6);
    EXPECT_FLOAT_EQ(axis.m_fScaleA, static_cast<float>(-200.0 * q));
    EXPECT_FLOAT_EQ(axis.m_fScaleB, static_cast<float>(200.0 * (1.0 - q)));
    ASSERT_EQ(Plot(0).GetTriggerCount(), 2);
    EXPECT_EQ(Plot(0).GetTrigger(0)->m_strLabel,
              "lap " + std::to_string(segment->GetTraguardoNumber(0)) + " [" +
                  segment->GetTraguardoName(0) + "]");
    EXPECT_FLOAT_EQ(Plot(0).GetTrigger(1)->m_fPosition, segment->GetTraguardoPosition(1));
    // The other plot has both x scales and no markers of the first segment.
    EXPECT_EQ(Plot(1).GetXAxisCount(), 2);
    EXPECT_EQ(Plot(1).GetTriggerCount(),
              static_cast<int>(doc->GetSegment(1)->GetTraguardi().size()));
}

TEST_F(TimeDistBuild, CommonScaleDecimalsFollowTheVisibleSpan) {
    CTLX* test = AddTest("A", 1);
    doc->GetPlotState().PlotBase = data::PlotBase::Time;
    CTLXTratto* segment = doc->ShowLap(test, 0, Notify::No);
    ASSERT_NE(segment, nullptr);
    ASSERT_FLOAT_EQ(doc->GetPlotState().CommonTimeSpan, 90000.0F);
    settings->SetDISPOSIZIONE(1);
    struct Case {
        float from, to;
        const char* format;
    };
    // Of the 90 s axis: 0.45 s, 4.5 s and 45 s.
    const Case cases[] = {{0.1F, 0.105F, "%.3f"}, {0.1F, 0.15F, "%.2f"}, {0.5F, 1.0F, "%.0f"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        segment->ZoomToFractions(c.from, c.to, true);
        Build();
        const CChan& axis = *Plot(0).GetXAxis(0);
        EXPECT_EQ(axis.m_strFormat, c.format);
        EXPECT_FLOAT_EQ(axis.m_fScaleA, c.from * 90.0F);
        EXPECT_FLOAT_EQ(axis.m_fScaleB, c.to * 90.0F);
        EXPECT_EQ(axis.m_pSegment, segment);
    }
}

TEST_F(TimeDistBuild, SplitBandNumbersCurvesFromTheMapStart) {
    // Straight, curve 1, straight, curve 2, curve 3, straight; 9000 m, like the first lap.
    WriteMap(h.folder.Path(), "Six.mp",
             {{0, 1000, 0},
              {1000, 2000, 1},
              {2000, 3000, 0},
              {3000, 4500, 2},
              {4500, 6000, 1},
              {6000, 9000, 0}},
             9000);
    CTLX* test = AddTest("A", 2);
    doc->GetPlotState().PlotBase = data::PlotBase::Distance;
    ASSERT_EQ(doc->LoadTrackMap("Six.mp"), 1);
    CTLXTratto* segment = doc->ShowLap(test, 0, Notify::No);
    ASSERT_NE(segment, nullptr);
    ASSERT_FLOAT_EQ(doc->GetPlotState().CommonDistance, 9000.0F);
    settings->SetDISPOSIZIONE(0);
    // The window 3500 m to 5000 m: the rest of curve 2, then curve 3 up to the window's end.
    segment->ZoomToFractions(3500.0F / 9000.0F, 5000.0F / 9000.0F, true);
    Build();
    ASSERT_EQ(set.GetPlotCount(), 2);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        CPlot& plot = Plot(p);
        EXPECT_EQ(plot.m_bShowBand, p == 0);
        ASSERT_EQ(plot.GetSplitCount(), 1);
        const CSplit& split = *plot.GetSplit(0);
        ASSERT_EQ(split.m_nCount, 2);
        EXPECT_EQ(split.GetLabel(0), "2");
        EXPECT_EQ(split.GetLabel(1), "3");
        EXPECT_NEAR(split.m_pLengths[0], 1000.0F, 0.5F);
        EXPECT_NEAR(split.m_pLengths[1], 500.0F, 0.5F);
        EXPECT_EQ(split.m_pIds[0], 2);
        EXPECT_EQ(split.m_pIds[1], 1);
    }
    // Neither in time mode nor with snap on.
    doc->GetPlotState().PlotBase = data::PlotBase::Time;
    Build();
    EXPECT_EQ(Plot(0).GetSplitCount(), 0);
    doc->GetPlotState().PlotBase = data::PlotBase::Distance;
    doc->GetPlotState().SnapMode = 1;
    Build();
    EXPECT_EQ(Plot(0).GetSplitCount(), 0);
}

TEST_F(TimeDistBuild, RefreshKeepsTheTracesAndMatchesAFreshBuild) {
    CTLX* test = AddTest("A", 2);
    CTLXTratto* segment = doc->ShowLap(test, 0, Notify::No);
    ASSERT_NE(segment, nullptr);
    settings->SetDISPOSIZIONE(1);
    Build();
    const CChan* kept = Plot(0).GetChannel(0);
    doc->SetSegmentLap(segment, 1, 0);
    builder->RefreshChartData(context);
    EXPECT_EQ(builder->GetRefreshCount(), 1);
    ASSERT_EQ(set.GetPlotCount(), 1);
    EXPECT_EQ(Plot(0).GetChannel(0), kept);
    std::vector<float> refreshed(kept->m_pY, kept->m_pY + kept->m_nCount);
    std::vector<int> flags(kept->m_pPenFlags, kept->m_pPenFlags + kept->m_nCount);
    const float scaleB = Plot(0).GetXAxis(0)->m_fScaleB;
    Build();
    const CChan& fresh = *Plot(0).GetChannel(0);
    EXPECT_EQ(refreshed, std::vector<float>(fresh.m_pY, fresh.m_pY + fresh.m_nCount));
    EXPECT_EQ(flags, std::vector<int>(fresh.m_pPenFlags, fresh.m_pPenFlags + fresh.m_nCount));
    EXPECT_FLOAT_EQ(Plot(0).GetXAxis(0)->m_fScaleB, scaleB);

    // A set that no longer is the last build's (a measure hidden meanwhile) is built again.
    Measure("Speed 1")->SetShown(window, false);
    const int builds = builder->GetBuildCount();
    builder->RefreshChartData(context);
    EXPECT_EQ(builder->GetBuildCount(), builds + 1);
    EXPECT_EQ(Plot(0).GetChannelCount(), 1);
}

TEST_F(TimeDistBuild, LongWindowsAreDrawnPerPixelColumn) {
    // The first lap holds 900 samples of 10 Hz.
    CTLX* test = AddTest("A", 1);
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    settings->SetDISPOSIZIONE(1);
    struct Case {
        int columns;
        bool steps;
    };
    // More than twice as many samples as columns: per column; else the equal steps.
    const Case cases[] = {{0, true}, {460, true}, {440, false}, {100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        context.graphWidthPx = c.columns;
        Build();
        const CChan& trace = *Plot(0).GetChannel(0);
        EXPECT_EQ(trace.m_nCount == CTimeDistChartBuilder::kSteps, c.steps);
        EXPECT_FLOAT_EQ(trace.m_fX1, 2000.0F);
        if (!c.steps) {
            // At most the first, smallest, largest and last sample of each column.
            EXPECT_LE(trace.m_nCount, 4 * c.columns);
        }
    }
}

} // namespace
