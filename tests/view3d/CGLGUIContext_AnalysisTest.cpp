// The legend of the analysis 3D view: line rectangles, grouping by test name (exact names),
// selection by click, layout only on a changed size, and the GPS-manager overlay that shows
// nothing.

#include "view3d/CGLGUIContext_Analysis.h"

#include "gps/CGPSTrackRange.h"
#include "view3d/GLGUIButton.h"
#include "view3d/GLGUIContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Fills a legend with named entries over empty ranges, then checks the line each entry gets and
// which range a click selects. The size is set first because the line rectangles depend on it, and
// RebuildLegend has to follow the last AddEntry before lines are read or clicked. Selection is
// written into the range itself, so ranges must outlive the clicks. The GPS-manager overlay is
// checked to let a click through.
struct SRanges {
    explicit SRanges(int n) {
        for (int i = 0; i < n; ++i) {
            ranges.push_back(std::make_unique<CGPSTrackRange>(samples, colours, 3));
        }
    }
    // Declared before the ranges built on them, so the ranges are destroyed first.
    std::vector<SGpsSample> samples;
    std::vector<std::uint32_t> colours;
    std::vector<std::unique_ptr<CGPSTrackRange>> ranges;
};

// The legend lines of the entries, in entry order.
std::vector<int> LinesOf(const CGLGUIContext_Analysis& legend) {
    std::vector<int> lines;
    for (const auto& e : legend.GetEntries()) {
        // Turns the rectangle back into its line number: in a height of 300, a top of 276 gives
        // (300 − 6 − 276) / 18 = 1. This works only while the top has not been clamped to 0.
        lines.push_back((legend.GetHeight() - 6 - e.button->GetRect()->y2) / 18);
    }
    return lines;
}

TEST(LegendAnalysis, LineRectanglesAndClamping) {
    EXPECT_EQ(CGLGUIContext_Analysis::GetLegendLineRect(8, 400, 300),
              (SGLRect{238, 136, 390, 150}));
    EXPECT_EQ(CGLGUIContext_Analysis::GetLegendLineRect(0, 400, 300),
              (SGLRect{238, 280, 390, 294}));
    // Each edge is clamped by itself: the left would be 90 − 152 = −62 and becomes 0, while the
    // right stays at 90.
    EXPECT_EQ(CGLGUIContext_Analysis::GetLegendLineRect(20, 100, 300), (SGLRect{0, 0, 90, 0}));
}

TEST(LegendAnalysis, GroupsEntriesByExactName) {
    struct SCase {
        const char* what;
        std::vector<std::string> names;
        std::vector<int> lines;
    };
    const SCase cases[] = {
        {"one name added between", {"A", "B", "A"}, {0, 2, 1}},
        {"names that differ in case", {"Run1", "RUN1", "Run1", "RUN1"}, {0, 2, 1, 3}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CGLGUIContext_Analysis legend(nullptr);
        legend.SetSize(400, 300);
        SRanges r(static_cast<int>(c.names.size()));
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            legend.AddEntry(r.ranges[i].get(), nullptr, c.names[i]);
        }
        legend.RebuildLegend();
        EXPECT_EQ(LinesOf(legend), c.lines);
    }
}

TEST(LegendAnalysis, ClickSelectsTogglesAndPassesOutside) {
    CGLGUIContext_Analysis legend(nullptr);
    legend.SetSize(400, 300);
    SRanges r(2);
    legend.AddEntry(r.ranges[0].get(), nullptr, "A");
    legend.AddEntry(r.ranges[1].get(), nullptr, "A");
    legend.RebuildLegend();
    // Line 0 spans overlay y 280 … 294, client y 6 … 20; line 1 client y 24 … 38.
    EXPECT_EQ(legend.SelectButtonAt(300, 13), 1);
    EXPECT_EQ(r.ranges[0]->selected, 1);
    EXPECT_EQ(legend.SelectButtonAt(300, 30), 1);
    EXPECT_EQ(r.ranges[0]->selected, 0) << "the previous selection is cleared";
    EXPECT_EQ(r.ranges[1]->selected, 1);
    EXPECT_EQ(legend.SelectButtonAt(300, 30), 1);
    EXPECT_EQ(r.ranges[1]->selected, 0) << "a click on the selected entry leaves none selected";
    EXPECT_EQ(legend.SelectButtonAt(100, 13), 0);
    EXPECT_EQ(legend.SelectButtonAt(300, 200), 0);
    EXPECT_EQ(r.ranges[0]->selected + r.ranges[1]->selected, 0);
}

TEST(LegendAnalysis, LaysOutOnlyWhenTheSizeChanges) {
    CGLGUIContext_Analysis legend(nullptr);
    legend.SetSize(400, 300);
    // Read after the first SetSize, so the checks count only the layouts caused by the calls that
    // follow.
    const int layouts = legend.GetLayoutCount();
    legend.SetSize(400, 300);
    EXPECT_EQ(legend.GetLayoutCount(), layouts);
    legend.SetSize(400, 301);
    EXPECT_EQ(legend.GetLayoutCount(), layouts + 1);
    legend.DeleteAll();
    EXPECT_TRUE(legend.GetEntries().empty());
}

TEST(LegendGpsManager, ShowsNothingAndPassesEveryClick) {
    GLGUIContext overlay;
    overlay.SetSize(400, 300);
    EXPECT_EQ(overlay.GetWidth(), 400);
    EXPECT_EQ(overlay.SelectButtonAt(300, 13), 0);
    overlay.Draw(3);
}

} // namespace
