/*
 * Checks the arithmetic behind a colour scale with two draggable handles. The first tests turn a
 * channel's minimum and maximum into fractions of the display limits and fit a range to the
 * extremes of several segments. The rest place the handles on a bar 200 pixels tall and drag them,
 * which writes new limits into a CCanale3D. They start from BarFrom100To300 and then go in the
 * order LayoutHandles, SetMode, DragTo, because a drag is judged against the handles as laid out
 * and moves the limit that the mode selects.
 */
#include "panels/ColourScaleMath.h"
#include "panels/SScaleDragHandle.h"

#include "profile/CCanale3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using panels::SSegmentExtremes;

// Marks both sides as having statistics. A segment that lacks one is written out with its flag
// false, and the number beside that flag is then ignored.
SSegmentExtremes Both(float minimum, float maximum) {
    return SSegmentExtremes{true, minimum, true, maximum};
}

TEST(ColourFractions, FollowTheOrderOfTheDisplayLimits) {
    struct Case {
        const char* what;
        float cmin, cmax, lo, hi;
        double fLow, fHigh;
    };
    // A fraction is (value - lo) / (hi - lo), so 50 of 0..200 gives 0.25. Ascending limits clamp
    // it to 0..1, but inverted ones do not: 250 on 200..0 gives 50 / -200 = -0.25. Equal limits
    // give 0 for both instead of a division by zero.
    const Case cases[] = {
        {"inside", 50, 150, 0, 200, 0.25, 0.75},
        {"below and above the limits", -10, 250, 0, 200, 0.0, 1.0},
        {"maximum at the upper limit", 0, 200, 0, 200, 0.0, 1.0},
        {"inverted limits by the plain formula", 150, 50, 200, 0, 0.25, 0.75},
        {"inverted limits outside", 250, -50, 200, 0, -0.25, 1.25},
        {"equal limits", 10, 20, 5, 5, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const panels::SColourFractions f = panels::ColourFractions(c.cmin, c.cmax, c.lo, c.hi);
        EXPECT_DOUBLE_EQ(f.low, c.fLow);
        EXPECT_DOUBLE_EQ(f.high, c.fHigh);
    }
}

TEST(ColourAutoscale, FitsTheExtremesAndWidensToTwentyPixels) {
    // lo 0, hi 200 on a 100-pixel bar: 20 pixels are 40 units.
    struct Case {
        const char* what;
        std::vector<SSegmentExtremes> segments;
        float minimum, maximum;
    };
    // Widening adds the full 40 units to one side rather than filling up to 40: 100..110 becomes
    // 100..150. Where that would pass the upper limit, the minimum goes down instead: 190 + 40 is
    // over 200, so 180 becomes 140. Clamping comes first, so 250..260 shrinks to 200..200 and then
    // opens to 160..200.
    const Case cases[] = {
        {"wide enough", {Both(40, 160)}, 40, 160},
        {"widened upwards", {Both(100, 110)}, 100, 150},
        {"widened downwards near the top", {Both(180, 190)}, 140, 190},
        {"clamped to the upper limit, then widened down", {Both(250, 260)}, 160, 200},
        {"over several segments", {Both(60, 90), Both(30, 120)}, 30, 120},
        {"a side without statistics takes its limit", {{true, 50, false, 0}}, 50, 200},
        {"non-finite extremes are ignored",
         {Both(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()),
          Both(40, 160)},
         40,
         160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const panels::SAutoscaleRange r =
            panels::AutoscaleFromExtremes(c.segments, false, 0.0F, 200.0F, 100);
        EXPECT_FLOAT_EQ(r.minimum, c.minimum);
        EXPECT_FLOAT_EQ(r.maximum, c.maximum);
    }
}

TEST(ColourAutoscale, PaceTakesTheExtremesCrosswiseAndExchangesThem) {
    // AutoscaleFromExtremes takes the pace decision as a plain flag, so these two lines are what
    // ties that flag to a unit text.
    ASSERT_TRUE(panels::IsPaceUnit("MIN/KM"));
    ASSERT_FALSE(panels::IsPaceUnit("km/h"));
    // Segment minima 6.5 and 6.0, maxima 4.0 and 3.5.
    const std::vector<SSegmentExtremes> segments = {Both(6.5F, 4.0F), Both(6.0F, 3.5F)};
    // The minimum is the smallest of the segment maxima and the maximum the largest of the segment
    // minima. The width of 3 exceeds 20 pixels, here 8 / 100 x 20 = 1.6 units, so nothing is
    // widened.
    const panels::SAutoscaleRange r = panels::AutoscaleFromExtremes(segments, true, 2, 10, 100);
    EXPECT_FLOAT_EQ(r.minimum, 3.5F);
    EXPECT_FLOAT_EQ(r.maximum, 6.5F);
    // The same inversion in another unit falls back to the display limits.
    const panels::SAutoscaleRange other =
        panels::AutoscaleFromExtremes(std::vector{Both(6.5F, 4.0F)}, false, 2, 10, 100);
    EXPECT_FLOAT_EQ(other.minimum, 2.0F);
    EXPECT_FLOAT_EQ(other.maximum, 10.0F);
}

TEST(ColourAutoscale, EqualLimitsOrNoBarNeverDivideByZero) {
    const panels::SAutoscaleRange equal =
        panels::AutoscaleFromExtremes(std::vector{Both(3, 9)}, false, 5, 5, 100);
    EXPECT_FLOAT_EQ(equal.minimum, 5.0F);
    EXPECT_FLOAT_EQ(equal.maximum, 5.0F);
    // With a bar height of 0 pixels cannot be converted to units, so the widening is left out. On
    // 100 pixels the same extremes would give 100..150.
    const panels::SAutoscaleRange noBar =
        panels::AutoscaleFromExtremes(std::vector{Both(100, 110)}, false, 0, 200, 0);
    EXPECT_FLOAT_EQ(noBar.minimum, 100.0F);
    EXPECT_FLOAT_EQ(noBar.maximum, 110.0F);
}

// Returns a new handle by value, so no case inherits a mode or a position from the one before. On
// this bar a fraction f lies at y = 300 - 200 x f.
SScaleDragHandle BarFrom100To300() {
    SScaleDragHandle handle;
    handle.Init();
    // Legend from y 86 with 14-pixel rows: the bar starts below the header row.
    handle.SetTrack(CRect(0, 86, 183, 300), 14, CRect(0, 86, 200, 300), 17);
    return handle;
}

TEST(SScaleDragHandle, TheBarIsTheStripRightOfTheLegendBelowItsHeader) {
    const SScaleDragHandle handle = BarFrom100To300();
    EXPECT_EQ(handle.bar, CRect(183, 100, 200, 300));
    EXPECT_EQ(handle.handleHeight, 10);
    EXPECT_EQ(handle.mode, SScaleDragHandle::Mode::Idle);
}

TEST(SScaleDragHandle, HandlesSitAtTheFractionsAndKeepApart) {
    struct Case {
        const char* what;
        double fLow, fHigh;
        CRect lower, upper, middle;
    };
    // The lower handle ends at its fraction's y and the upper one begins there: 0.25 is y 250,
    // giving 240..250, and 0.75 is y 150, giving 150..160. If they would overlap, one yields by a
    // handle height, and the middle between them has no height.
    const Case cases[] = {
        {"quarter and three quarters", 0.25, 0.75, CRect(184, 240, 199, 250),
         CRect(184, 150, 199, 160), CRect(184, 160, 199, 240)},
        {"both at the middle: the upper one moves up", 0.5, 0.5, CRect(184, 190, 199, 200),
         CRect(184, 180, 199, 190), CRect(184, 190, 199, 190)},
        {"both at the top: the lower one moves down", 1.0, 1.0, CRect(184, 110, 199, 120),
         CRect(184, 100, 199, 110), CRect(184, 110, 199, 110)},
        {"the full range", 0.0, 1.0, CRect(184, 290, 199, 300), CRect(184, 100, 199, 110),
         CRect(184, 110, 199, 290)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SScaleDragHandle handle = BarFrom100To300();
        handle.LayoutHandles(c.fLow, c.fHigh);
        EXPECT_EQ(handle.lower, c.lower);
        EXPECT_EQ(handle.upper, c.upper);
        EXPECT_EQ(handle.middle, c.middle);
    }
}

TEST(SScaleDragHandle, DragToMapsTheBarOntoTheDisplayLimits) {
    struct Case {
        SScaleDragHandle::Mode mode;
        int y;
        float value;
    };
    // Between the ends the value is linear: y 200 is half of the bar, so 100. Five pixels from an
    // end it is not: 295 gives 0.1 instead of 5, and 105 gives the full 200 instead of 195.
    const Case cases[] = {
        {SScaleDragHandle::Mode::Minimum, 200, 100.0F},
        {SScaleDragHandle::Mode::Minimum, 295, 0.1F},
        {SScaleDragHandle::Mode::Maximum, 105, 200.0F},
        {SScaleDragHandle::Mode::Maximum, 200, 100.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        SScaleDragHandle handle = BarFrom100To300();
        // Puts the handles at the two ends, so that neither blocks a position in the table.
        handle.LayoutHandles(0.0, 1.0);
        handle.SetMode(c.mode);
        CCanale3D channel(0.0F, 200.0F, 1);
        // Fixed-width bands before: the drag's band limit must still hold.
        channel.SetBandMode(0);
        // The upper display limit is passed before the lower one.
        ASSERT_TRUE(handle.DragTo(channel, CPoint(190, c.y), 200.0F, 0.0F));
        const bool minimum = c.mode == SScaleDragHandle::Mode::Minimum;
        EXPECT_NEAR(minimum ? channel.GetMin() : channel.GetMax(), c.value, 1e-4);
        EXPECT_NEAR(minimum ? channel.GetBandMin() : channel.GetBandMax(), c.value, 1e-4);
        EXPECT_EQ(channel.GetBandMode(), 1);
        // The position keeps the pointer's y itself, even where the value did not follow it
        // linearly.
        EXPECT_EQ(minimum ? handle.minimumPosition : handle.maximumPosition, c.y);
    }
}

TEST(SScaleDragHandle, AHandleCannotCrossTheOther) {
    SScaleDragHandle handle = BarFrom100To300();
    handle.LayoutHandles(0.25, 0.75); // upper 150..160, lower 240..250
    CCanale3D channel(0.0F, 200.0F, 1);
    const float before = channel.GetMin();
    handle.SetMode(SScaleDragHandle::Mode::Minimum);
    // The pointer must stay a handle height away from the other handle: the upper one ends at 160,
    // so 170 is the first y accepted. A refused drag leaves the channel as it was.
    EXPECT_FALSE(handle.DragTo(channel, CPoint(190, 169), 200.0F, 0.0F));
    EXPECT_FLOAT_EQ(channel.GetMin(), before);
    EXPECT_TRUE(handle.DragTo(channel, CPoint(190, 170), 200.0F, 0.0F));
    handle.SetMode(SScaleDragHandle::Mode::Maximum);
    // The bound is the lower handle's top less 10, so 240 - 10 = 230. It still holds after the
    // minimum was dragged to 170, because DragTo does not lay the handles out again.
    EXPECT_FALSE(handle.DragTo(channel, CPoint(190, 231), 200.0F, 0.0F));
    EXPECT_TRUE(handle.DragTo(channel, CPoint(190, 230), 200.0F, 0.0F));
}

} // namespace
