/*
 * Checks the built-in plot colour schemes and the copying of colours between a layout and the
 * dialog's two columns, screen and print. Default colours are compared with those of a newly built
 * layout or with fixed values, and written colours are read back both through the dialog's
 * functions and through the layout's own getters.
 */
#include "dialogs/PlotColours.h"

#include "profile/CLayout.h"
#include "profile/CProfile.h"

#include <gtest/gtest.h>

using dialogs::PlotColourScheme;

TEST(PlotColours, WhiteAndPrintSchemesAreTheLayoutsConstructionColours) {
    // A new layout is an independent record of what the schemes restore.
    CProfile profile(nullptr, nullptr);
    CLayout layout(&profile);
    const dialogs::SPlotColours colours = dialogs::ReadPlotColours(layout);
    EXPECT_EQ(colours.screen, dialogs::DefaultPlotColours(PlotColourScheme::White));
    EXPECT_EQ(colours.print, dialogs::DefaultPlotColours(PlotColourScheme::Print));
}

TEST(PlotColours, BlackSchemeIsRedFirstRgbTurnedIntoColorref) {
    const dialogs::PlotColourColumn black = dialogs::DefaultPlotColours(PlotColourScheme::Black);
    EXPECT_EQ(black[0], 0x000000U);
    EXPECT_EQ(black[1], 0x363636U);
    EXPECT_EQ(black[3], 0xFFFFFFU);
    // Red 0xFF0000 is 0x0000FF as a COLORREF, blue the other way round.
    EXPECT_EQ(black[4], 0x0000FFU);
    // Green is the middle byte and keeps its place when red and blue are swapped.
    EXPECT_EQ(black[7], 0x00C800U);
    EXPECT_EQ(black[9], 0xFF0000U);
}

TEST(PlotColours, WrittenColoursReadBackInTheirRows) {
    CProfile profile(nullptr, nullptr);
    CLayout layout(&profile);
    dialogs::SPlotColours colours;
    for (std::size_t i = 0; i < dialogs::kPlotColourCount; ++i) {
        // Each row and column gets its own value, so a swapped row or column shows.
        colours.screen[i] = static_cast<COLORREF>(0x010000 * (i + 1));
        colours.print[i] = static_cast<COLORREF>(0x000100 * (i + 1) + 7);
    }
    dialogs::WritePlotColours(layout, colours);
    EXPECT_EQ(dialogs::ReadPlotColours(layout).screen, colours.screen);
    EXPECT_EQ(dialogs::ReadPlotColours(layout).print, colours.print);
    // The getters pin rows to layout fields; a mix-up made alike in writing and reading would
    // survive the round trip.
    EXPECT_EQ(layout.GetColoreSfondoV(), colours.screen[0]);
    EXPECT_EQ(layout.GetColoreBeaconP(), colours.print[10]);
    EXPECT_EQ(layout.GetColoreMappaCurva1V(), colours.screen[8]);
}
