/*
 * Checks the geometry of a lap list that has a header row and its own scroll bar 11 pixels wide.
 * The visible row count comes from the client height and goes into the scroll state as its last
 * number, after the first row and the total. From that state follow the thumb, the row rectangles
 * and the first row that a drag asks for, which has to be clamped separately.
 */
#include "panels/LapSliderGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using panels::SLapSliderScroll;

TEST(LapSliderGeometry, RectanglesOfAClientWithTenRowsWorkedByHand) {
    // 134 / 19 = 7 rows, less the header's: 6 visible; the track is 134 - 2 x 11 = 112 long.
    const CRect client(0, 0, 200, 134);
    ASSERT_EQ(panels::LapSliderVisibleRows(134), 6);
    struct SCase {
        int first;
        CRect thumb;
    };
    // Thumb from 11 + round(first / 10 x 112) to 11 + round((first + 6) / 10 x 112):
    // 67.2 rounds to 67, 44.8 to 45.
    const std::vector<SCase> cases{{0, CRect(189, 11, 200, 78)}, {4, CRect(189, 56, 200, 123)}};
    // First row 4 is the last possible one: (4 + 6) / 10 covers the track to its end, so the
    // thumb's bottom at 123 meets the down arrow.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.first);
        const auto g = panels::ComputeLapSliderGeometry(client, {c.first, 0, 10, 6});
        EXPECT_EQ(g.trackLength, 112);
        EXPECT_EQ(g.thumb, c.thumb);
        EXPECT_EQ(g.list, CRect(0, 20, 189, 134));
        EXPECT_EQ(g.header, CRect(18, 2, 188, 19));
        EXPECT_EQ(g.track, CRect(189, 0, 200, 134));
        EXPECT_EQ(g.upArrow, CRect(189, 0, 200, 11));
        EXPECT_EQ(g.downArrow, CRect(189, 123, 200, 134));
    }
    // Row 5 with first row 4 is the second visible one, so it starts at 20 + 19 = 39. The check
    // box and the text are inset by two pixels above and below.
    EXPECT_EQ(panels::LapRowRect(client, 5, 4), CRect(0, 39, 189, 58));
    EXPECT_EQ(panels::LapCheckRect(client, 5, 4), CRect(0, 41, 17, 56));
    EXPECT_EQ(panels::LapTextRect(client, 5, 4), CRect(18, 41, 189, 56));
}

TEST(LapSliderGeometry, DragPutsTheThumbCentreUnderThePointer) {
    // Pressed on the centre (offset 0), moved to 67: (67 - 11) / 112 x 10 - 3 = 2.
    const SLapSliderScroll scroll{0, 0, 10, 6};
    EXPECT_EQ(panels::LapSliderDragFirstRow(67, 0, 11, 112, scroll), 2);
    // Not clamped here: far below the track asks past the end, which the clamp lowers.
    const int past = *panels::LapSliderDragFirstRow(300, 0, 11, 112, scroll);
    EXPECT_GT(past, 4);
    // The highest first row is the total less the visible rows, 10 - 6 = 4.
    EXPECT_EQ(panels::ClampLapSliderFirstRow({past, 0, 10, 6}), 4);
    EXPECT_EQ(panels::ClampLapSliderFirstRow({-3, 0, 10, 6}), 0);
}

TEST(LapSliderGeometry, NothingIsDividedByAZeroOrNegativeExtentOrTrack) {
    struct SCase {
        const char* what;
        CRect client;
        SLapSliderScroll scroll;
    };
    // Each divisor fails in turn: the first case has a good track but no rows, while heights 20
    // and 0 leave tracks of -2 and -22 after the two arrows.
    const std::vector<SCase> cases{
        {"empty extent", CRect(0, 0, 200, 134), {0, 0, 0, 6}},
        {"track too short", CRect(0, 0, 200, 20), {0, 0, 10, -1}},
        {"no height", CRect(0, 0, 200, 0), {0, 0, 1, -1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto g = panels::ComputeLapSliderGeometry(c.client, c.scroll);
        EXPECT_TRUE(g.thumb.IsRectEmpty());
        // The drag returns an empty optional here, so a caller must test it before reading the
        // row.
        EXPECT_FALSE(panels::LapSliderDragFirstRow(67, 0, 11, g.trackLength, c.scroll));
    }
    // The header takes one row of 19 pixels, and the count is not clamped: 37 / 19 - 1 = 0, but 18
    // / 19 - 1 = -1.
    EXPECT_EQ(panels::LapSliderVisibleRows(37), 0);
    EXPECT_EQ(panels::LapSliderVisibleRows(18), -1);
    EXPECT_EQ(panels::LapSliderVisibleRows(38), 1);
}

} // namespace
