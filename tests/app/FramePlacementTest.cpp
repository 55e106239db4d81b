#include "app/FramePlacement.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr CSize kMinimum{300, 200};

TEST(FramePlacement, AStoredRectangleComesBackExactly) {
    struct SCase {
        CRect frame;
        CRect reference;
        app::SStoredPosition expected; // by hand
    };
    const std::vector<SCase> cases = {
        // (500 - 200) / 800 and (350 - 100) / 600.
        {{100, 50, 500, 350}, {0, 0, 800, 600}, {0.125F, 50.0F / 600, 0.375F, 250.0F / 600}},
        // Against a reference that does not start at 0: X = (130 - 30) / 800, CX = (530 - 260)
        // / 800, Y = (60 - 10) / 600, CY = (360 - 120) / 600.
        {{130, 60, 530, 360}, {30, 10, 830, 610}, {0.125F, 50.0F / 600, 270.0F / 800, 0.4F}},
        {{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, {0.0F, 0.0F, 1.0F, 1.0F}},
        {{333, 211, 977, 655},
         {0, 0, 1366, 705},
         {333.0F / 1366, 211.0F / 705, 311.0F / 1366, 233.0F / 705}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame.left) + "," + std::to_string(c.frame.top));
        const std::optional<app::SStoredPosition> stored = app::StorePosition(c.frame, c.reference);
        ASSERT_TRUE(stored);
        EXPECT_FLOAT_EQ(stored->x, c.expected.x);
        EXPECT_FLOAT_EQ(stored->y, c.expected.y);
        EXPECT_FLOAT_EQ(stored->cx, c.expected.cx);
        EXPECT_FLOAT_EQ(stored->cy, c.expected.cy);
        EXPECT_EQ(app::RestorePosition(*stored, c.reference, kMinimum), c.frame);
    }
}

TEST(FramePlacement, NoPositionIsStoredAgainstAnEmptyReference) {
    EXPECT_FALSE(app::StorePosition({10, 10, 400, 300}, {0, 0, 0, 600}));
    EXPECT_FALSE(app::StorePosition({10, 10, 400, 300}, {0, 0, 800, 0}));
}

TEST(FramePlacement, BadFractionsGiveAFrameInsideTheAreaWithASize) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const CRect area{0, 0, 800, 600};
    const std::vector<app::SStoredPosition> cases = {
        {nan, nan, nan, nan},       {inf, -inf, inf, -inf},     {1e30F, -1e30F, 1e30F, 1e30F},
        {-5.0F, 7.0F, -3.0F, 0.0F}, {0.5F, 0.5F, -1.0F, -1.0F}, {0.0F, 0.0F, 0.0F, 0.0F}};
    for (const app::SStoredPosition& stored : cases) {
        SCOPED_TRACE(std::to_string(stored.x) + " " + std::to_string(stored.cx));
        const CRect frame = app::MoveInside(app::RestorePosition(stored, area, kMinimum), area);
        EXPECT_GE(frame.Width(), kMinimum.cx);
        EXPECT_GE(frame.Height(), kMinimum.cy);
        EXPECT_LE(frame.Width(), area.Width());
        EXPECT_LE(frame.Height(), area.Height());
        EXPECT_GE(frame.left, area.left);
        EXPECT_GE(frame.top, area.top);
        EXPECT_LE(frame.right, area.right);
        EXPECT_LE(frame.bottom, area.bottom);
    }
}

TEST(FramePlacement, MovingInsideTakesTheRightAndBottomEdgesFirst) {
    const CRect area{0, 0, 800, 600};
    struct SCase {
        CRect frame;
        CRect expected;
    };
    const std::vector<SCase> cases = {
        {{700, 500, 1000, 800}, {500, 300, 800, 600}},
        {{-50, -20, 250, 180}, {0, 0, 300, 200}},
        // Wider than the area: the left edge wins, as it is taken last.
        {{100, 0, 1000, 300}, {0, 0, 900, 300}},
        {{10, 10, 310, 210}, {10, 10, 310, 210}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame.left));
        EXPECT_EQ(app::MoveInside(c.frame, area), c.expected);
    }
}

TEST(FramePlacement, TileSlicesShareTheFreeHeight) {
    // Free height 600: client height 600 + 53 with no horizontal bars; free width 800 - 8 - 92.
    const CRect client{0, 0, 900, 653};
    const std::optional<CRect> slice = app::TileSlice(client, 92, 0, 2, 3);
    ASSERT_TRUE(slice);
    EXPECT_EQ(*slice, CRect(0, 400, 800, 600));
    EXPECT_EQ(*app::TileSlice({0, 0, 900, 700}, 0, 47, 0, 3), CRect(0, 0, 892, 200));
    EXPECT_FALSE(app::TileSlice(client, 0, 0, -1, -1));
    EXPECT_FALSE(app::TileSlice(client, 0, 0, 3, 3));
}

TEST(FramePlacement, TheTrackMapStaysOnTheWorkArea) {
    const CRect workArea{0, 0, 1000, 800};
    struct SCase {
        CRect frame;
        CRect expected;
    };
    const std::vector<SCase> cases = {
        {{950, 100, 1250, 400}, {900, 100, 1200, 400}}, // left held at 0.9 x 1000
        {{100, -20, 400, 280}, {100, 0, 400, 300}},     // top held at the work area's top
        {{50, 50, 950, 350}, {50, 50, 750, 350}},       // width held at 0.7 x 1000
        {{50, 750, 100, 780}, {50, 720, 200, 820}},     // top 0.9 x 800, size 150 x 100
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame.left) + "," + std::to_string(c.frame.top));
        EXPECT_EQ(app::ClampTrackMapFrame(c.frame, workArea), c.expected);
    }
    EXPECT_EQ(app::TrackMapMaximumSize(workArea), CSize(700, 560));
}

} // namespace
