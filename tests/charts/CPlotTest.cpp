// The strip chart's lists and settings: axis sides, balancing, checked accessors, segments and
// the objects its colour setters make again.

#include "charts/CPlot.h"

#include "PlotTestSupport.h"

#include "support/SoftAssertRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using chartstest::ScaleTrace;

// Names come out in list order, so the comparisons below check the order of each axis list as well
// as its members.
std::vector<std::string> Names(const std::vector<CChan*>& traces) {
    std::vector<std::string> out;
    for (const CChan* t : traces) {
        out.push_back(t->m_strName);
    }
    return out;
}

// The name has to be set before the move, since the local handle gives no access to the trace
// afterwards. Passing false for scaled makes a trace that no axis list takes up.
CChan* Add(CPlot& plot, const char* name, CPlot::AxisSide side, bool scaled = true) {
    auto trace = ScaleTrace(0, 1, "%.0f", scaled);
    trace->m_strName = name;
    return plot.AddChannelToAxis(std::move(trace), side);
}

TEST(CPlot, StartsWithTheDefaultsOfItsTable) {
    const CPlot plot;
    EXPECT_EQ(plot.m_nValueBoxSide, CPlot::ValueBoxSide::Left);
    EXPECT_EQ(plot.m_fLastCursor, -1.0f);
    EXPECT_EQ(plot.m_fLeft, 0.0f);
    EXPECT_EQ(plot.m_fTop, 0.0f);
    EXPECT_EQ(plot.m_fWidth, 100.0f);
    EXPECT_EQ(plot.m_fHeight, 100.0f);
    EXPECT_FALSE(plot.m_bShowTitle);
    EXPECT_FALSE(plot.m_bShowReadout);
    EXPECT_FALSE(plot.m_bShowBand);
    EXPECT_EQ(plot.GetMinLeftAxes(), 0);
    EXPECT_EQ(plot.GetMinRightAxes(), 0);
    EXPECT_EQ(plot.GetFillColor(), 0xFFFFFFu);
    EXPECT_EQ(plot.GetShadeColor(), 0xF5F5F5u);
    EXPECT_EQ(plot.GetGridColor(), 0xD2D2D2u);
    EXPECT_EQ(plot.GetCursorColor(), 0u);
    EXPECT_EQ(plot.GetFrameColor(), 0u);
    EXPECT_EQ(plot.GetBandColor(), 0xC8C8C8u);
    EXPECT_EQ(plot.GetChannelCount(), 0);
    EXPECT_EQ(plot.GetXAxisCount(), 0);
}

// Alternation starts on the left: "a" goes left, "b" right, "c" left. "plain" is asked for in
// between but uses up no turn, otherwise "b" would land on the left. "none" and "alias" reach the
// channel list only, which keeps all eight in the order they were added.
TEST(CPlot, AxisSidesAlternateAndUnscaledTracesAreOnlyShown) {
    CPlot plot;
    Add(plot, "a", CPlot::AxisSide::Alternate);
    Add(plot, "plain", CPlot::AxisSide::Alternate, false);
    Add(plot, "b", CPlot::AxisSide::Alternate);
    Add(plot, "c", CPlot::AxisSide::Alternate);
    Add(plot, "left", CPlot::AxisSide::Left);
    Add(plot, "right", CPlot::AxisSide::Right);
    Add(plot, "none", CPlot::AxisSide::None);
    auto alias = ScaleTrace(0, 1);
    alias->m_strName = "alias";
    plot.AddChannel(std::move(alias));
    EXPECT_EQ(Names(plot.GetLeftAxes()), (std::vector<std::string>{"a", "c", "left"}));
    EXPECT_EQ(Names(plot.GetRightAxes()), (std::vector<std::string>{"b", "right"}));
    ASSERT_EQ(plot.GetChannelCount(), 8);
    EXPECT_EQ(plot.GetChannel(1)->m_strName, "plain");
    EXPECT_EQ(plot.GetChannel(7)->m_strName, "alias");
    EXPECT_EQ(plot.GetLeftAxisCount(), 3);
    EXPECT_EQ(plot.GetRightAxisCount(), 2);
}

// Traces leave the longer list from its end and are appended to the shorter one, until the counts
// differ by one at most.
TEST(CPlot, BalancingLeavesTheExtraTraceOnTheSideThatHadMore) {
    struct Case {
        int left, right;
        std::vector<std::string> leftAfter, rightAfter;
    };
    // With 5 and 1, L4 moves first and L3 second, hence the right order R0, L4, L3 and three on
    // each side. With 4 and 1 a single move gives 3 and 2. A start of 2 and 1 is already balanced
    // and stays as it is.
    const Case cases[] = {
        {5, 1, {"L0", "L1", "L2"}, {"R0", "L4", "L3"}},
        {4, 1, {"L0", "L1", "L2"}, {"R0", "L3"}},
        {1, 4, {"L0", "R3"}, {"R0", "R1", "R2"}},
        {2, 1, {"L0", "L1"}, {"R0"}},
        {0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "/" + std::to_string(c.right));
        CPlot plot;
        for (int i = 0; i < c.left; ++i) {
            Add(plot, ("L" + std::to_string(i)).c_str(), CPlot::AxisSide::Left);
        }
        for (int i = 0; i < c.right; ++i) {
            Add(plot, ("R" + std::to_string(i)).c_str(), CPlot::AxisSide::Right);
        }
        plot.BalanceAxisLists();
        EXPECT_EQ(Names(plot.GetLeftAxes()), c.leftAfter);
        EXPECT_EQ(Names(plot.GetRightAxes()), c.rightAfter);
        // Balancing only changes sides; the channel list neither loses nor gains a trace.
        EXPECT_EQ(plot.GetChannelCount(), c.left + c.right);
    }
}

TEST(CPlot, ListAccessorsRefuseABadIndex) {
    CPlot plot;
    plot.AddXAxis(ScaleTrace(0, 1));
    plot.AddSplit(std::make_unique<CSplit>(nullptr, nullptr, 0));
    plot.AddTrigger(std::make_unique<CTrigger>());
    Add(plot, "a", CPlot::AxisSide::Left);
    EXPECT_NE(plot.GetXAxis(0), nullptr);
    EXPECT_NE(plot.GetSplit(0), nullptr);
    EXPECT_NE(plot.GetTrigger(0), nullptr);
    // A bad index answers none and reports itself, never throws into a paint or mouse handler.
    testsupport::SoftAssertRecorder asserts;
    // Each list holds one entry, so 1 is the first index past the end and -1 the one before the
    // start.
    for (int bad : {-1, 1}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(plot.GetXAxis(bad), nullptr);
        EXPECT_EQ(plot.GetSplit(bad), nullptr);
        EXPECT_EQ(plot.GetTrigger(bad), nullptr);
        EXPECT_EQ(plot.GetChannel(bad), nullptr);
        // One report for each of the four accessors. Take also clears the count, or the second
        // pass would see 8.
        EXPECT_EQ(asserts.Take(), 4);
    }
    EXPECT_NE(plot.GetChannel(0), nullptr);
    EXPECT_EQ(asserts.Take(), 0);
    plot.RemoveAllSplits();
    plot.RemoveAllTriggers();
    EXPECT_EQ(plot.GetSplitCount(), 0);
    EXPECT_EQ(plot.GetTriggerCount(), 0);
    // Index 0 was valid until the lists were emptied; now it is out of range and reported like the
    // others.
    EXPECT_EQ(plot.GetSplit(0), nullptr);
    EXPECT_EQ(plot.GetTrigger(0), nullptr);
    EXPECT_EQ(asserts.Take(), 2);
}

// A repeated add is ignored and does not move the segment: after first, second, first the list is
// still first, second.
TEST(CPlot, KeepsEachSegmentOnce) {
    // The two bytes only lend distinct addresses. No segment object exists behind them, so this
    // test holds only while the plot stores and compares the pointers without reading through
    // them.
    std::array<char, 2> tokens{};
    auto* first = reinterpret_cast<CTLXTratto*>(&tokens[0]);
    auto* second = reinterpret_cast<CTLXTratto*>(&tokens[1]);
    CPlot plot;
    EXPECT_FALSE(plot.HasSegment(first));
    plot.AddSegment(first);
    plot.AddSegment(second);
    plot.AddSegment(first);
    EXPECT_TRUE(plot.HasSegment(first));
    EXPECT_EQ(plot.GetSegments(), (std::vector<CTLXTratto*>{first, second}));
}

} // namespace
