/*
 * Checks the arithmetic of a range slider: a record with a range and the window chosen in it, a
 * band that moves inside such a window, and the pixel layout worked out from the record. The
 * record tests mostly start from one normalised window, apply an operation and compare the ends
 * and derived fields. The geometry tests pass a normalised record to the layout functions and
 * expect pixels worked out by hand.
 */
#include "panels/SRangeSelection.h"

#include "panels/RangeSliderGeometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The range 0 .. 240000 ms with the window 60000 .. 120000.
SRangeSelection Window(double minimumSpan = 0.0) {
    SRangeSelection r;
    r.minimum = 0.0;
    r.maximum = 240000.0;
    r.left = 60000.0;
    r.right = 120000.0;
    r.minimumSpan = minimumSpan;
    // Derives extent and leftOffset from the ends, here 240000 and 60000; the fields written above
    // do not set them.
    r.Normalise();
    return r;
}

TEST(SRangeSelection, OperationsKeepTheWindowInsideTheRangeAndWiderThanTheMinimumSpan) {
    struct SCase {
        const char* what;
        // Zero sets no lower limit, so SetLeft(130000) closes the window to 120000 .. 120000. With
        // 20000, SetLeft(110000) stops at 120000 - 20000 = 100000. The range wins over the span:
        // with 200000, SetLeft would have to go to -80000 and stops at 0, which leaves a window
        // narrower than the span.
        double minimumSpan;
        std::function<void(SRangeSelection&)> act;
        double left;
        double right;
    };
    // Half the window after one zoom step: 60000 * 80 / 121 = 39669.42, halved 19834.71. The 0.5
    // given to ZoomIn is a place in the whole range, not in the window, so the result lies around
    // 120000 and not around the old centre 90000.
    const double zoomedHalf = 60000.0 * 80.0 / 121.0 / 2.0;
    // Moves keep the width and push the window back at the ends: MoveCentreTo(10000) would give
    // -20000 .. 40000 and becomes 0 .. 60000. The shift of 600 is one pixel of a 400 pixel track,
    // 240000 / 400. ZoomOut keeps the window's own centre: 60000 * 121 / 80 = 90750 around 90000
    // is 44625 .. 135375.
    const std::vector<SCase> cases{
        {"Normalise below the range", 0,
         [](auto& r) {
             r.left = -5000;
             r.right = 10000;
             r.Normalise();
         },
         0, 10000},
        {"Normalise wholly below", 0,
         [](auto& r) {
             // Normalise clamps each end by itself, so the width of 40 is lost here, where a move
             // would have kept it.
             r.left = -50;
             r.right = -10;
             r.Normalise();
         },
         0, 0},
        {"Normalise above the range", 0,
         [](auto& r) {
             r.right = 250000;
             r.Normalise();
         },
         60000, 240000},
        {"Normalise wholly above", 0,
         [](auto& r) {
             r.left = 245000;
             r.right = 250000;
             r.Normalise();
         },
         240000, 240000},
        {"SetLeft inside", 0, [](auto& r) { r.SetLeft(84000); }, 84000, 120000},
        {"SetLeft at the minimum span", 20000, [](auto& r) { r.SetLeft(110000); }, 100000, 120000},
        {"SetLeft past the right end", 0, [](auto& r) { r.SetLeft(130000); }, 120000, 120000},
        {"SetLeft below the range", 0, [](auto& r) { r.SetLeft(-100); }, 0, 120000},
        {"SetLeft span beyond the start", 200000, [](auto& r) { r.SetLeft(50000); }, 0, 120000},
        {"SetRight at the minimum span", 20000, [](auto& r) { r.SetRight(70000); }, 60000, 80000},
        {"SetRight beyond the range", 0, [](auto& r) { r.SetRight(300000); }, 60000, 240000},
        {"SetRight below the left end", 0, [](auto& r) { r.SetRight(1000); }, 60000, 60000},
        {"SetRight span beyond the end", 200000, [](auto& r) { r.SetRight(130000); }, 60000,
         240000},
        {"MoveCentreTo inside", 0, [](auto& r) { r.MoveCentreTo(100000); }, 70000, 130000},
        {"MoveCentreTo pushed back at the start", 0, [](auto& r) { r.MoveCentreTo(10000); }, 0,
         60000},
        {"MoveCentreTo pushed back at the end", 0, [](auto& r) { r.MoveCentreTo(230000); }, 180000,
         240000},
        {"Shift by a track pixel", 0, [](auto& r) { r.Shift(600); }, 60600, 120600},
        {"Shift pushed back at the start", 0, [](auto& r) { r.Shift(-70000); }, 0, 60000},
        {"Shift pushed back at the end", 0, [](auto& r) { r.Shift(130000); }, 180000, 240000},
        {"SelectAll", 0, [](auto& r) { r.SelectAll(); }, 0, 240000},
        {"MoveToStart", 0, [](auto& r) { r.MoveToStart(); }, 0, 60000},
        {"MoveToEnd", 0, [](auto& r) { r.MoveToEnd(); }, 180000, 240000},
        {"ZoomIn around the middle", 0, [](auto& r) { r.ZoomIn(80.0 / 121.0, 0.5); },
         120000 - zoomedHalf, 120000 + zoomedHalf},
        {"ZoomIn stops at the minimum span", 50000, [](auto& r) { r.ZoomIn(80.0 / 121.0, 0.5); },
         95000, 145000},
        {"ZoomIn at the start", 0, [](auto& r) { r.ZoomIn(0.5, 0.0); }, 0, 30000},
        {"ZoomIn at the end", 0, [](auto& r) { r.ZoomIn(0.5, 1.0); }, 210000, 240000},
        {"ZoomOut around the centre", 0, [](auto& r) { r.ZoomOut(121.0 / 80.0); }, 44625, 135375},
        {"ZoomOut never wider than the extent", 0, [](auto& r) { r.ZoomOut(10.0); }, 0, 240000},
        {"ZoomOut at the end", 0,
         [](auto& r) {
             // 40000 * 1.5 = 60000 around 220000 would be 190000 .. 250000; the window moves back
             // by 10000 to end at the maximum.
             r.left = 200000;
             r.right = 240000;
             r.ZoomOut(1.5);
         },
         180000, 240000},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SRangeSelection r = Window(c.minimumSpan);
        c.act(r);
        EXPECT_NEAR(r.left, c.left, 1e-6);
        EXPECT_NEAR(r.right, c.right, 1e-6);
        // The derived fields have to follow the ends, whichever operation ran.
        EXPECT_DOUBLE_EQ(r.extent, r.maximum - r.minimum);
        EXPECT_DOUBLE_EQ(r.leftOffset, r.left - r.minimum);
    }
}

TEST(SRangeSelection, ZoomInByANotchGivesTheNarrowerWindowAroundThePointer) {
    SRangeSelection r = Window();
    r.ZoomIn(80.0 / 121.0, 0.5);
    EXPECT_NEAR(r.right - r.left, 39669.42, 0.01);
    EXPECT_NEAR((r.left + r.right) / 2.0, 120000.0, 1e-6);
}

// InitIfReset fills a record after Clear or Reset; a window that was already chosen survives the
// call, even when the new range is another one.
TEST(SRangeSelection, OnlyAResetRecordTakesTheRangeOnAttach) {
    SRangeSelection fresh;
    fresh.Clear();
    fresh.InitIfReset(0.0, 210000.0, 0.0, 210000.0);
    EXPECT_DOUBLE_EQ(fresh.maximum, 210000.0);
    EXPECT_DOUBLE_EQ(fresh.right, 210000.0);
    EXPECT_DOUBLE_EQ(fresh.extent, 210000.0);

    SRangeSelection chosen = Window();
    chosen.InitIfReset(0.0, 210000.0, 0.0, 210000.0);
    EXPECT_DOUBLE_EQ(chosen.maximum, 240000.0);
    EXPECT_DOUBLE_EQ(chosen.left, 60000.0);

    // Reset keeps the totals and the span, Clear drops them.
    chosen.totalTimeMs = 210000;
    chosen.minimumSpan = 5000.0;
    chosen.Reset();
    EXPECT_DOUBLE_EQ(chosen.minimum, 0.0);
    EXPECT_DOUBLE_EQ(chosen.maximum, 1.0);
    EXPECT_DOUBLE_EQ(chosen.left, 0.0);
    EXPECT_DOUBLE_EQ(chosen.right, 1.0);
    EXPECT_EQ(chosen.totalTimeMs, 210000);
    EXPECT_DOUBLE_EQ(chosen.minimumSpan, 5000.0);
    chosen.InitIfReset(0.0, 70000.0, 0.0, 70000.0);
    EXPECT_DOUBLE_EQ(chosen.right, 70000.0);
    chosen.Clear();
    EXPECT_EQ(chosen.totalTimeMs, 0);
    EXPECT_DOUBLE_EQ(chosen.minimumSpan, 0.0);
    EXPECT_DOUBLE_EQ(chosen.maximum, 1.0);
}

// The width of 30000 wins over the centre asked for: around 65000 the band would be 50000 .. 80000
// and moves up to start at 60000; around 119000 it would be 104000 .. 134000 and moves down to end
// at 120000.
TEST(SSegmentBand, KeepsItsWidthWhenCentredAndStaysInsideTheWindow) {
    struct SCase {
        double x;
        double start;
        double end;
    };
    for (const SCase& c :
         {SCase{100000, 85000, 115000}, SCase{65000, 60000, 90000}, SCase{119000, 90000, 120000}}) {
        SCOPED_TRACE(c.x);
        SSegmentBand band;
        EXPECT_DOUBLE_EQ(band.SetSpan(75000, 105000), 30000.0);
        band.MoveCentreTo(60000, 120000, c.x);
        EXPECT_DOUBLE_EQ(band.start, c.start);
        EXPECT_DOUBLE_EQ(band.end, c.end);
    }
}

// --- Geometry -------------------------------------------------------------------------------------

TEST(RangeSliderGeometry, ThumbsButtonAndBandsByHandOnA440PixelClient) {
    const SRangeSelection r = Window();
    const panels::SRangeSliderGeometry g =
        panels::ComputeRangeSliderGeometry(CRect(0, 0, 440, 100), r);
    ASSERT_TRUE(g.usable);
    // 440 less four widths of 10, for two arrows and two thumbs. The zoom strip gives up the
    // arrows alone and so has another scale.
    EXPECT_EQ(g.trackLength, 400);
    EXPECT_EQ(g.zoomWidth, 420);
    // 60000 of 240000 is 100 of the 400 track pixels, plus 10 for the left arrow.
    EXPECT_EQ(g.leftThumb, CRect(110, 0, 120, 15));
    // 120000 is 200 track pixels, plus 20 for the arrow and the left thumb that lie before it.
    EXPECT_EQ(g.rightThumb, CRect(220, 0, 230, 15));
    EXPECT_EQ(g.rangeButton, CRect(121, 0, 221, 15));
    EXPECT_EQ(g.topLeftArrow, CRect(0, 0, 10, 15));
    EXPECT_EQ(g.topRightArrow, CRect(430, 0, 440, 15));
    EXPECT_EQ(g.zoom, CRect(10, 15, 430, 100));
    EXPECT_EQ(g.plot, CRect(10, 30, 430, 100));
    EXPECT_EQ(g.panLeft, CRect(0, 15, 10, 100));
    EXPECT_EQ(g.panRight, CRect(430, 15, 440, 100));
    EXPECT_EQ(panels::RangeZoomPosition(90000, r, g.zoomWidth), 220);
    // Outside the window the position stays at the strip's ends.
    EXPECT_EQ(panels::RangeZoomPosition(0, r, g.zoomWidth), 10);
    EXPECT_EQ(panels::RangeZoomPosition(200000, r, g.zoomWidth), 430);
    // 75000 is a quarter of the window, 105 + 10 = 115, and 105000 three quarters, 315 + 10 = 325;
    // the band lies one pixel to the right of both.
    const CRect band = panels::RangeBandRect(75000, 105000, r, g);
    EXPECT_EQ(band, CRect(116, 15, 326, 100));
    EXPECT_EQ(panels::RangeCloseBoxRect(band, g), CRect(312, 16, 325, 28));
}

// Three ways to a zero divisor: 40 pixels less four arrows leave a track of 0, a maximum of 0
// leaves no extent, and 50 .. 50 is a window of no width.
TEST(RangeSliderGeometry, NothingIsPlacedWithoutWidthToDivideBy) {
    struct SCase {
        const char* what;
        int width;
        double left;
        double right;
        double maximum;
    };
    for (const SCase& c :
         {SCase{"narrower than four arrows", 40, 0, 10, 100}, SCase{"zero extent", 440, 0, 0, 0},
          SCase{"window of no width", 440, 50, 50, 100}}) {
        SCOPED_TRACE(c.what);
        SRangeSelection r;
        r.maximum = c.maximum;
        r.left = c.left;
        r.right = c.right;
        r.Normalise();
        const panels::SRangeSliderGeometry g =
            panels::ComputeRangeSliderGeometry(CRect(0, 0, c.width, 100), r);
        EXPECT_FALSE(g.usable);
        EXPECT_TRUE(g.leftThumb.IsRectEmpty());
        EXPECT_TRUE(g.rangeButton.IsRectEmpty());
    }
}

// Laps of 60, 70 and 80 s, the second one disabled when asked.
std::vector<SLapCell> ThreeLaps(bool secondDisabled) {
    std::vector<SLapCell> cells(3);
    const int durations[] = {60000, 70000, 80000};
    int start = 0;
    int enabledStart = 0;
    for (int k = 0; k < 3; ++k) {
        SLapCell& c = cells[static_cast<std::size_t>(k)];
        c.enabled = !(secondDisabled && k == 1);
        c.startTimeMs = start;
        c.durationMs = durations[k];
        // A tenth of the time, so the distance window 3000 .. 15000 expects the same pixels as
        // 30000 .. 150000 ms.
        c.startDistance = static_cast<float>(start) / 10.0F;
        c.length = static_cast<float>(durations[k]) / 10.0F;
        c.enabledStartTimeMs = enabledStart;
        c.enabledDurationMs = c.enabled ? c.durationMs : 0;
        c.enabledStartDistance = static_cast<float>(enabledStart) / 10.0F;
        c.enabledLength = c.enabled ? c.length : 0.0F;
        // The absolute start counts a disabled lap, the enabled start does not: with the second
        // lap off, the third starts at 130000 and at 60000.
        start += durations[k];
        enabledStart += c.enabledDurationMs;
        // Left from an earlier layout: cleared.
        c.checkButton = CRect(1, 1, 5, 5);
    }
    return cells;
}

TEST(RangeSliderGeometry, LapCellsCoverTheWindowInProportion) {
    const CRect zoom(10, 15, 430, 100);
    const CRect plot(10, 30, 430, 100);
    struct SCase {
        const char* what;
        panels::RangeAxis axis;
        bool disabled;
        double left;
        double right;
        std::vector<std::pair<int, int>> cells; // left, right; (0, 0) none
        int first;
        int last;
        // The part of the laps inside the window: 0 when it lies past the last lap, and a whole
        // 120000 for 30000.7 .. 150000.9, whose ends lose their fractions.
        double total;
    };
    using A = panels::RangeAxis;
    // In the first case 420 pixels show 120000 ms. The first lap has 30000 of its 60000 in the
    // window, 105 pixels, so its cell is 10 .. 115; the second ends 100000 into the window, at 10
    // + 350 = 360. On the enabled axis 60000 of 140000 is 180 pixels, and the laps beside the
    // disabled one meet at 190.
    const std::vector<SCase> cases{
        {"time window over three laps",
         A::Time,
         false,
         30000,
         150000,
         {{10, 115}, {115, 360}, {360, 430}},
         0,
         2,
         120000},
        {"time ends truncated",
         A::Time,
         false,
         30000.7,
         150000.9,
         {{10, 115}, {115, 360}, {360, 430}},
         0,
         2,
         120000},
        {"distance window",
         A::Distance,
         false,
         3000,
         15000,
         {{10, 115}, {115, 360}, {360, 430}},
         0,
         2,
         12000},
        {"inside one lap", A::Time, false, 70000, 100000, {{0, 0}, {10, 430}, {0, 0}}, 1, 1, 30000},
        {"beyond the last lap", A::Time, false, 220000, 230000, {{0, 0}, {0, 0}, {0, 0}}, 2, 2, 0},
        {"enabled axis without the disabled lap",
         A::EnabledTime,
         true,
         0,
         140000,
         {{10, 190}, {0, 0}, {190, 430}},
         0,
         2,
         140000},
        {"absolute axis with the disabled lap",
         A::Time,
         true,
         0,
         210000,
         {{10, 130}, {130, 270}, {270, 430}},
         0,
         2,
         210000},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SLapCell> cells = ThreeLaps(c.disabled);
        SRangeSelection r;
        // Longer than the laps, which end at 210000, so Normalise leaves the window 220000 ..
        // 230000 where it is.
        r.maximum = 240000;
        r.left = c.left;
        r.right = c.right;
        r.Normalise();
        const panels::SVisibleLaps visible = panels::LayoutLapCells(cells, r, c.axis, zoom, plot);
        EXPECT_EQ(visible.first, c.first);
        EXPECT_EQ(visible.last, c.last);
        EXPECT_DOUBLE_EQ(visible.total, c.total);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            SCOPED_TRACE(k);
            const auto [x, x2] = c.cells[k];
            EXPECT_TRUE(cells[k].checkButton.IsRectEmpty());
            if (x == 0 && x2 == 0) {
                // IsRectNull asks for four zeros, so a cell of no width at some other place would
                // not pass.
                EXPECT_TRUE(cells[k].cell.IsRectNull());
                continue;
            }
            EXPECT_EQ(cells[k].cell, CRect(x, 30, x2, 100));
            EXPECT_EQ(cells[k].hit, CRect(x, 15, x2, 100));
            EXPECT_EQ(cells[k].label, CRect(x + 1, 15, x2, 29));
        }
    }
}

} // namespace
