/*
 * Checks the browser's control rectangles and splitter limits against numbers worked out by hand.
 * The layout is asked for with a client rectangle and a splitter percentage, so no window is
 * needed. The splitter test covers the stored percentage, the range of a drag and the way back
 * from a position to a percentage.
 */
#include "testdb/BrowserLayout.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using testdb::LayoutBrowserControls;

struct SLayoutCase {
    int width;
    int height;
    int percent;
    int split;         // (H - T) * p / 100
    int criteriaWidth; // (W - 14) / 5
    int bottomWidth;   // (W - 16) / 6
};

TEST(BrowserLayout, PlacesDatabasePageByHandArithmetic) {
    // The rectangle starts at 0, so T is 0 and 480 * 30 / 100 gives 144. Divisions drop the
    // remainder: (1000 - 14) / 5 = 197.2 becomes 197.
    const SLayoutCase cases[] = {
        {1000, 700, 30, 210, 197, 164},
        {1000, 700, 70, 490, 197, 164},
        {640, 480, 30, 144, 125, 104},
        {640, 480, 70, 336, 125, 104},
    };
    for (const SLayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " p=" << c.percent);
        const auto layout = LayoutBrowserControls(CRect(0, 0, c.width, c.height), c.percent);
        EXPECT_EQ(layout.tabStrip, CRect(0, 0, c.width, 21));
        EXPECT_EQ(layout.useCriteria, CRect(2, 25, 200, 44));
        for (int i = 0; i < 5; ++i) {
            // Each step is a width plus a gap of 2: at width 1000 the third column starts at 2 + 2
            // * 199 = 400.
            const int x = 2 + i * (c.criteriaWidth + 2);
            EXPECT_EQ(layout.criteriaButtons[i], CRect(x, 45, x + c.criteriaWidth, 64)) << i;
            EXPECT_EQ(layout.criteriaTrees[i], CRect(x, 65, x + c.criteriaWidth, c.split)) << i;
        }
        // The list starts where the 4 pixel splitter ends, and stops one pixel above the bottom
        // row.
        EXPECT_EQ(layout.testList, CRect(2, c.split + 4, c.width - 4, c.height - 25));
        for (int i = 0; i < 6; ++i) {
            const int x = 2 + i * (c.bottomWidth + 2);
            EXPECT_EQ(layout.bottomRow[i], CRect(x, c.height - 24, x + c.bottomWidth, c.height - 4))
                << i;
        }
        EXPECT_EQ(layout.splitter, CRect(2, c.split, c.width - 4, c.split + 4));
    }
}

TEST(BrowserLayout, PlacesLapPageByHandArithmetic) {
    const auto layout = LayoutBrowserControls(CRect(0, 0, 1000, 700), 30);
    // (1000 - 12) / 4 = 247 with gaps 2, 2, 5; (1000 - 12) / 5 = 197 with gaps of 2.
    const std::array<int, 4> row1{2, 251, 500, 752};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layout.lapRow1[i], CRect(row1[i], 25, row1[i] + 247, 44)) << i;
    }
    const std::array<int, 5> row2{2, 201, 400, 599, 798};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(layout.lapRow2[i], CRect(row2[i], 45, row2[i] + 197, 64)) << i;
    }
    EXPECT_EQ(layout.lapList, CRect(2, 65, 996, 65 + 631));
}

TEST(BrowserLayout, SplitterLimits) {
    struct SCase {
        int stored;
        int read;
    };
    // Values outside 30 to 70 go to the nearer limit, negative ones included; the limits
    // themselves are kept.
    for (const SCase c : {SCase{10, 30}, SCase{29, 30}, SCase{30, 30}, SCase{55, 55}, SCase{70, 70},
                          SCase{90, 70}, SCase{-5, 30}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(testdb::ClampSplitterPercent(c.stored), c.read);
    }
    // Trees from 65, list down to 675: the splitter's top stays within 86..630.
    EXPECT_FALSE(testdb::SplitterMayMoveTo(85, 65, 675));
    EXPECT_TRUE(testdb::SplitterMayMoveTo(86, 65, 675));
    EXPECT_TRUE(testdb::SplitterMayMoveTo(630, 65, 675));
    EXPECT_FALSE(testdb::SplitterMayMoveTo(631, 65, 675));
    EXPECT_EQ(testdb::SplitterPercentFromTreeBottom(350, 700), 50);
    // 351 * 100 / 700 is 50.14 and is cut to 50, so a splitter placed again from the percentage
    // lands on 350, not 351.
    EXPECT_EQ(testdb::SplitterPercentFromTreeBottom(351, 700), 50);
}

} // namespace
