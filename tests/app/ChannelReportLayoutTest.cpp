// The channel report's separator line and its resolution-dependent column widths.

#include "app/ChannelReportLayout.h"

#include <gtest/gtest.h>

#include <string>

TEST(ChannelReportLayout, SeparatorIsFortyTwoMarksTwoBlanksApart) {
    std::string expected = "#";
    for (int i = 1; i < 42; ++i) {
        expected += "  #";
    }
    EXPECT_EQ(app::kChannelReportSeparator.size(), 124u);
    EXPECT_EQ(app::kChannelReportSeparator, expected);
}

TEST(ChannelReportLayout, WidthsFollowTheResolution) {
    struct Case {
        int dpi;
        int leading;
        int sub;
    };
    const Case cases[] = {{96, 112, 70}, {120, 116, 73}, {72, 116, 73}, {144, 116, 73}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        const app::SChannelReportWidths w = app::ChannelReportWidthsAt(c.dpi);
        EXPECT_EQ(w.leadingColumn, c.leading);
        EXPECT_EQ(w.subColumn, c.sub);
    }
}

TEST(ChannelReportLayout, OffscreenDisplayGivesTheNinetySixDpiWidths) {
    // The offscreen screen reports 96 pixels per inch both ways.
    EXPECT_EQ(app::DisplayDpi(), 96);
    const app::SChannelReportWidths w = app::ChannelReportWidths();
    EXPECT_EQ(w.leadingColumn, 112);
    EXPECT_EQ(w.subColumn, 70);
}
