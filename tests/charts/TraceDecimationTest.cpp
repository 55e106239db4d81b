// Traces drawn per pixel column: drawn through the strip chart they cover exactly the pixels of a
// drawing of every sample, a spike of one sample shows in its column wherever the window stands,
// missing samples stay gaps, the window ends where the segment's axis ends, and short windows
// are left to the trace of equal steps.

#include "charts/TraceDecimation.h"

#include "charts/CChan.h"
#include "charts/CPlot.h"
#include "charts/CPlotLayout.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "data/SampleSummary.h"

#include "PlotTestSupport.h"
#include "platform/gdi/GdiTestImages.h"
#include "support/HandBuiltTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using chartstest::CFixedTextDC;

constexpr int kWidth = 400; // graph columns
constexpr int kHeight = 200;
constexpr COLORREF kTrace = 0x0000FF;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// 250 ms a column at 1 kHz over 100 s: the column edges fall on whole milliseconds, so the
// rounding of the reference drawing and the segment's step times agree on every sample.
constexpr std::uint32_t kWindowMs = 100000;
constexpr float kMsPerColumn = static_cast<float>(kWindowMs) / kWidth;

// A test of one 1 kHz channel over laps of the given durations, with a distance table, and one
// segment on it; the plot state is installed first and ended last.
struct SSession {
    SSession(std::vector<float> samples, std::vector<std::uint32_t> laps,
             std::vector<float> distances = {}) {
        testsupport::HandTest spec;
        spec.testName = "Decimation";
        testsupport::HandChannel channel;
        channel.name = "Signal";
        channel.rateCode = 8;
        channel.samples = std::move(samples);
        spec.channels = {channel};
        std::int16_t number = 1;
        for (const std::uint32_t d : laps) {
            spec.laps.push_back({d, number++, 1});
        }
        spec.runs = {{1}};
        spec.distanceTable = std::move(distances);
        test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
        EXPECT_TRUE(testsupport::FillTest(*test, spec));
        test->RebuildLapDistances(true);
    }
    CTLXTratto& Segment(std::uint32_t start, std::uint32_t duration, int snap = 1,
                        data::PlotBase base = data::PlotBase::Time) {
        state.State().SnapMode = snap;
        state.State().PlotBase = base;
        segment = std::make_unique<CTLXTratto>(*test, start, duration, 0.5F, 0.0F, 1.0F, true);
        return *segment;
    }

    data::ScopedPlotState state;
    std::unique_ptr<CTLX> test;
    std::unique_ptr<CTLXTratto> segment;
};

std::unique_ptr<CChan> Trace(int penWidth) {
    auto trace = std::make_unique<CChan>();
    trace->m_fScaleA = 0.0F;
    trace->m_fScaleB = 100.0F;
    trace->SetColorAndWidth(kTrace, penWidth);
    return trace;
}

// The trace drawn alone into a graph (0, 1, kWidth, kHeight + 1) on white.
QImage Render(std::unique_ptr<CChan> trace) {
    CFixedTextDC dc(CSize(kWidth + 8, kHeight + 8), 7, 13);
    CPlot plot;
    plot.SetBackColors(0xFFFFFF, 0xFFFFFF);
    plot.AddChannel(std::move(trace));
    CPlotLayout layout;
    plot.Draw(dc, CRect(0, 0, kWidth + 1, kHeight + 2), layout);
    EXPECT_EQ(layout.m_rcGraph, CRect(0, 1, kWidth, kHeight + 1));
    return dc.Image().copy();
}

// Every sample from `first` on at its own place: sample k of the window at k / kMsPerColumn
// pixels, in a trace whose x range is the graph's pixels. The samples of the last half column,
// which would fall on the graph's right edge, stand in the last column: the trace keeps inside
// the graph.
QImage RenderEverySample(const std::vector<float>& samples, std::size_t first, std::size_t count,
                         int penWidth) {
    std::vector<float> x(count);
    std::vector<float> y(samples.begin() + static_cast<std::ptrdiff_t>(first),
                         samples.begin() + static_cast<std::ptrdiff_t>(first + count));
    std::vector<int> flags(count, 1);
    for (std::size_t k = 0; k < count; ++k) {
        x[k] = std::min(static_cast<float>(k) / kMsPerColumn, static_cast<float>(kWidth - 1));
    }
    auto trace = Trace(penWidth);
    trace->SetData(STraceArrays::Copy(x, y, flags), 0.0F, static_cast<float>(kWidth));
    return Render(std::move(trace));
}

QImage RenderDecimated(const CTLXTratto& segment, int penWidth) {
    auto trace = Trace(penWidth);
    EXPECT_TRUE(charts::MakeDecimatedTrace(segment, 0, kWidth, *trace));
    EXPECT_EQ(trace->m_fX0, 0.0F);
    EXPECT_EQ(trace->m_fX1, static_cast<float>(charts::kTraceSteps));
    return Render(std::move(trace));
}

bool Painted(const QImage& image, int x, int y) {
    return PixelAt(image, x, y) == kTrace;
}

// The graph columns with a trace pixel in rows top .. bottom - 1.
std::set<int> ColumnsPaintedIn(const QImage& image, int top, int bottom) {
    std::set<int> columns;
    for (int x = 0; x <= kWidth; ++x) {
        for (int y = top; y < bottom; ++y) {
            if (Painted(image, x, y)) {
                columns.insert(x);
                break;
            }
        }
    }
    return columns;
}

// The first column where the images differ, as pictures of that column's neighbourhood; empty
// when they are the same.
std::string FirstDifference(const QImage& got, const QImage& want) {
    for (int x = 0; x < got.width(); ++x) {
        for (int y = 0; y < got.height(); ++y) {
            if (got.pixel(x, y) != want.pixel(x, y)) {
                const int left = std::max(0, x - 2);
                return "column " + std::to_string(x) + " row " + std::to_string(y) + "\ngot" +
                       Picture(got, left, 0, 5, got.height()) + "want" +
                       Picture(want, left, 0, 5, want.height());
            }
        }
    }
    return {};
}

// A wandering signal that leaves the scale now and then, with spikes of one sample.
std::vector<float> Wandering(std::size_t n) {
    std::mt19937 gen(17);
    std::normal_distribution<float> step(0.0F, 2.0F);
    std::uniform_int_distribution<int> spike(0, 2999);
    std::vector<float> s(n);
    float v = 50.0F;
    for (float& sample : s) {
        v += step(gen) - 0.002F * (v - 50.0F);
        const int k = spike(gen);
        sample = k == 0 ? v + 45.0F : k == 1 ? v - 45.0F : v;
    }
    return s;
}

} // namespace

TEST(TraceDecimation, CoversThePixelsOfADrawingOfEverySample) {
    const std::vector<float> samples = Wandering(2 * kWindowMs + 1);
    struct Case {
        std::uint32_t start;
        int penWidth;
    };
    const Case cases[] = {{0, 1}, {0, 2}, {37123, 1}, {37123, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start) + ", pen " + std::to_string(c.penWidth));
        SSession session(samples, {2 * kWindowMs});
        const CTLXTratto& segment = session.Segment(c.start, kWindowMs);
        const QImage want = RenderEverySample(samples, c.start, kWindowMs + 1, c.penWidth);
        const QImage got = RenderDecimated(segment, c.penWidth);
        EXPECT_EQ(FirstDifference(got, want), "");
    }
}

TEST(TraceDecimation, ASpikeOfOneSampleShowsInItsColumnWhereverTheWindowStands) {
    // Level 10 (row 182) with one sample of 90 (row 22) at 51.3 s.
    constexpr std::size_t kSpikeAt = 51300;
    std::vector<float> samples(2 * kWindowMs + 1, 10.0F);
    samples[kSpikeAt] = 90.0F;
    for (const std::uint32_t start : {0U, 1U, 125U, 126U, 20000U, 51300U}) {
        SCOPED_TRACE("start " + std::to_string(start));
        SSession session(samples, {2 * kWindowMs});
        const QImage image = RenderDecimated(session.Segment(start, kWindowMs), 1);
        // The column whose quarter second holds the spike, rounded as the engine rounds.
        const int column = static_cast<int>(
            std::floor(static_cast<double>(kSpikeAt - start) / kMsPerColumn + 0.5));
        EXPECT_EQ(ColumnsPaintedIn(image, 1, 180), std::set<int>{column});
        EXPECT_TRUE(Painted(image, column, 22));
        // The level runs on both sides of it (the last point itself is not drawn: GDI's end
        // pixel).
        EXPECT_GE(ColumnsPaintedIn(image, 182, 183).size(), static_cast<std::size_t>(kWidth - 1));
    }
}

TEST(TraceDecimation, MissingSamplesAreGapsAndDoNotHideTheirColumnsExtremes) {
    // Level 50 (row 102); columns 100 .. 109 (24.875 .. 27.375 s) missing; in column 200 one
    // missing sample beside a sample of 80 (row 42).
    std::vector<float> samples(kWindowMs + 1, 50.0F);
    std::fill(samples.begin() + 24875, samples.begin() + 27375, kNaN);
    samples[50000] = kNaN;
    samples[50001] = 80.0F;
    SSession session(samples, {kWindowMs});
    const QImage image = RenderDecimated(session.Segment(0, kWindowMs), 1);
    const std::set<int> level = ColumnsPaintedIn(image, 102, 103);
    for (int x = 100; x < 110; ++x) {
        EXPECT_EQ(level.count(x), 0U) << "column " << x;
    }
    // Column 99 is the end of a line before the gap, which GDI leaves out.
    EXPECT_TRUE(level.count(98) == 1 && level.count(110) == 1);
    EXPECT_EQ(ColumnsPaintedIn(image, 1, 100), std::set<int>{200});
    EXPECT_TRUE(Painted(image, 200, 42));
}

TEST(TraceDecimation, TheWindowEndsWhereTheSegmentsAxisEnds) {
    // Snap off on a time axis of 60 s: the first lap ends at 40 s, two thirds across; the samples
    // after it belong to the next lap and are not drawn.
    std::vector<float> samples(kWindowMs + 1, 30.0F);
    SSession session(samples, {40000, 60000});
    session.state.State().CommonTimeSpan = 60000.0F;
    const CTLXTratto& segment = session.Segment(0, 40000, 0);
    auto trace = Trace(1);
    ASSERT_TRUE(charts::MakeDecimatedTrace(segment, 0, kWidth, *trace));
    ASSERT_GT(trace->m_nCount, 0);
    const float last = *std::max_element(trace->m_pX, trace->m_pX + trace->m_nCount);
    // 40 s of 60 s is column 266.67: the last column holding samples is 267.
    EXPECT_EQ(last, static_cast<float>(charts::kTraceSteps) * 267.0F / kWidth);
}

TEST(TraceDecimation, OnADistanceAxisEachColumnHoldsItsStretchOfTrack) {
    // 100 m/s for 50 s, then 200 m/s: 70 s is at 9000 m of 15000 m, column 240; a one-sample
    // spike there shows in that column only.
    std::vector<float> distances(1002);
    for (std::size_t k = 0; k < distances.size(); ++k) {
        distances[k] = k <= 500 ? 10.0F * static_cast<float>(k)
                                : 5000.0F + 20.0F * static_cast<float>(k - 500);
    }
    std::vector<float> samples(kWindowMs + 1, 10.0F);
    samples[70000] = 90.0F;
    SSession session(samples, {kWindowMs}, distances);
    session.state.State().SnapMode = 1;
    session.state.State().PlotBase = data::PlotBase::Distance;
    session.segment = std::make_unique<CTLXTratto>(CTLXTratto::ByDistance{}, *session.test, 0.0F,
                                                   15000.0F, 0.5F, 0.0F, 1.0F, true);
    const QImage image = RenderDecimated(*session.segment, 1);
    EXPECT_EQ(ColumnsPaintedIn(image, 1, 180), std::set<int>{240});
}

TEST(TraceDecimation, WindowsOfFewSamplesAreLeftToTheStepTrace) {
    // 1001 samples: not more than twice 600 columns, but more than twice 400.
    std::vector<float> samples(1001, 1.0F);
    SSession session(samples, {1000});
    const CTLXTratto& segment = session.Segment(0, 1000);
    auto trace = Trace(1);
    EXPECT_FALSE(charts::MakeDecimatedTrace(segment, 0, 600, *trace));
    EXPECT_EQ(trace->m_nCount, 0);
    EXPECT_EQ(trace->m_pX, nullptr);
    EXPECT_TRUE(charts::MakeDecimatedTrace(segment, 0, 400, *trace));
    EXPECT_GT(trace->m_nCount, 0);
    EXPECT_FALSE(charts::ShouldDecimate(800, 400));
    EXPECT_TRUE(charts::ShouldDecimate(801, 400));
    EXPECT_FALSE(charts::ShouldDecimate(801, 0));
}

TEST(TraceDecimation, KeptTracesFollowChangedSamplesAndColumns) {
    std::vector<float> samples(100001);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        samples[k] = static_cast<float>(50.0 + 40.0 * std::sin(static_cast<double>(k) / 3000.0));
    }
    SSession session(samples, {100000});
    const CTLXTratto& segment = session.Segment(0, kWindowMs);
    charts::CDecimatedTraceCache kept;
    // Each case: the trace made with the cache equals one made without it.
    const auto sameAsFresh = [&](int columns) {
        auto fresh = Trace(2);
        auto cached = Trace(2);
        ASSERT_TRUE(charts::MakeDecimatedTrace(segment, 0, columns, *fresh));
        ASSERT_TRUE(charts::MakeDecimatedTrace(segment, 0, columns, *cached, nullptr, &kept));
        ASSERT_EQ(cached->m_nCount, fresh->m_nCount);
        EXPECT_TRUE(std::equal(fresh->m_pX, fresh->m_pX + fresh->m_nCount, cached->m_pX));
        EXPECT_TRUE(std::equal(fresh->m_pY, fresh->m_pY + fresh->m_nCount, cached->m_pY));
        EXPECT_TRUE(std::all_of(cached->m_pPenFlags, cached->m_pPenFlags + cached->m_nCount,
                                [](int f) { return f == 1; }));
        kept.Sweep();
    };
    {
        SCOPED_TRACE("made");
        sameAsFresh(kWidth);
    }
    {
        SCOPED_TRACE("kept");
        sameAsFresh(kWidth);
    }
    {
        SCOPED_TRACE("other columns");
        sameAsFresh(kWidth / 2);
    }
    // Samples changed in place (same memory, same count): a spike the kept points do not hold.
    const std::span<float> writable = session.test->GetChannelSamples(0);
    ASSERT_EQ(writable.size(), samples.size());
    writable[55555] = 99.0F;
    {
        SCOPED_TRACE("samples changed");
        sameAsFresh(kWidth / 2);
        auto trace = Trace(2);
        ASSERT_TRUE(charts::MakeDecimatedTrace(segment, 0, kWidth / 2, *trace, nullptr, &kept));
        EXPECT_EQ(*std::max_element(trace->m_pY, trace->m_pY + trace->m_nCount), 99.0F);
    }
}
