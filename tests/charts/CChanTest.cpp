// Traces, splits and triggers as data holders: their defaults, the ownership of sample arrays
// (followed block by block by the test allocator) and the replacement of their pens.

#include "charts/CChan.h"
#include "charts/CSplit.h"
#include "charts/CTrigger.h"
#include "charts/GdiSlots.h"

#include "support/AllocationFault.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ScopedAllocationFault;
using testsupport::ScopedFreeWatch;

// Arrays made with new[] (so that the free watch follows them), owned by the record.
STraceArrays Arrays(float* x, float* y, int* penFlags, int count) {
    // reset takes the raw pointers over, so a test must not delete them itself. count is stored
    // unchecked and has to match the lengths passed to new[].
    STraceArrays arrays;
    arrays.x.reset(x);
    arrays.y.reset(y);
    arrays.penFlags.reset(penFlags);
    arrays.count = count;
    return arrays;
}

// The split's counterpart of Arrays, with the same handover: after this call the returned record
// owns both blocks.
SSplitArrays Blocks(float* lengths, int* ids, int count) {
    SSplitArrays blocks;
    blocks.lengths.reset(lengths);
    blocks.ids.reset(ids);
    blocks.count = count;
    return blocks;
}

// Reads a pen back through GetLogPen so that tests compare style, width and colour, not pointers.
// EXPECT is used because the ASSERT macros of GoogleTest need a void function; a null pen fails
// the test and skips the read.
LOGPEN PenOf(const CPen* pen) {
    LOGPEN lp;
    EXPECT_NE(pen, nullptr);
    if (pen != nullptr) {
        EXPECT_TRUE(pen->GetLogPen(&lp));
    }
    return lp;
}

TEST(CChan, StartsWithItsDefaultsAndAPen) {
    const CChan trace;
    EXPECT_EQ(trace.m_strFormat, "%.0f");
    EXPECT_TRUE(trace.m_strName.empty());
    EXPECT_TRUE(trace.m_strUnit.empty());
    EXPECT_TRUE(trace.m_strExtra.empty());
    EXPECT_EQ(trace.m_fScaleA, 0.0f);
    EXPECT_EQ(trace.m_fScaleB, 0.0f);
    EXPECT_EQ(trace.m_fX0, 0.0f);
    EXPECT_EQ(trace.m_fX1, 0.0f);
    EXPECT_FALSE(trace.m_bShowScale);
    EXPECT_EQ(trace.m_pX, nullptr);
    EXPECT_EQ(trace.m_nCount, 0);
    EXPECT_EQ(trace.m_pCursorValue, nullptr);
    EXPECT_FALSE(trace.m_bRangeLine);
    EXPECT_FALSE(trace.m_bShowRate);
    EXPECT_EQ(trace.m_pSegment, nullptr);
    const LOGPEN pen = PenOf(trace.m_pPen.get());
    EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_EQ(pen.lopnWidth.x, 2);
    EXPECT_EQ(pen.lopnColor, 0u);
}

TEST(CChan, OwnedSamplesAreFreedOnceWhenReplacedAndWhenTheTraceGoes) {
    auto* x1 = new float[3]{0, 1, 2};
    auto* y1 = new float[3]{5, 6, 7};
    auto* f1 = new int[3]{1, 1, 1};
    auto* x2 = new float[2]{0, 1};
    auto* y2 = new float[2]{1, 2};
    auto* f2 = new int[2]{1, 1};
    // The blocks must exist before the watch can list them, and the watch stands outside the inner
    // block so that it can still count what the destructor of the trace frees.
    ScopedFreeWatch watch({x1, y1, f1, x2, y2, f2});
    {
        CChan trace;
        trace.SetData(Arrays(x1, y1, f1, 3), 0, 2);
        EXPECT_EQ(watch.Frees(x1), 0);
        trace.SetData(Arrays(x2, y2, f2, 2), 10, 20);
        // The first arrays went exactly once; the new ones are stored with all seven values.
        EXPECT_EQ(watch.Frees(x1), 1);
        EXPECT_EQ(watch.Frees(y1), 1);
        EXPECT_EQ(watch.Frees(f1), 1);
        EXPECT_EQ(watch.Frees(x2), 0);
        EXPECT_EQ(trace.m_pX, x2);
        EXPECT_EQ(trace.m_pY, y2);
        EXPECT_EQ(trace.m_pPenFlags, f2);
        EXPECT_EQ(trace.m_fX0, 10.0f);
        EXPECT_EQ(trace.m_fX1, 20.0f);
        EXPECT_EQ(trace.m_nCount, 2);
    }
    EXPECT_EQ(watch.Frees(x2), 1);
    EXPECT_EQ(watch.Frees(y2), 1);
    EXPECT_EQ(watch.Frees(f2), 1);
}

TEST(CChan, FreeDataFreesTheSamplesOnceAndKeepsTheCount) {
    auto* x = new float[1]{0};
    auto* y = new float[1]{0};
    auto* f = new int[1]{1};
    ScopedFreeWatch watch({x, y, f});
    {
        CChan trace;
        trace.SetData(Arrays(x, y, f, 1), 0, 1);
        // The count stays at 1 with null arrays after this, so a reader of the trace has to test
        // the pointers, not m_nCount.
        trace.FreeData();
        EXPECT_EQ(watch.Frees(x), 1);
        EXPECT_EQ(watch.Frees(y), 1);
        EXPECT_EQ(watch.Frees(f), 1);
        EXPECT_EQ(trace.m_pX, nullptr);
        EXPECT_EQ(trace.m_pY, nullptr);
        EXPECT_EQ(trace.m_pPenFlags, nullptr);
        EXPECT_EQ(trace.m_nCount, 1);
        // Again, and when the trace goes: nothing is freed twice.
        trace.FreeData();
    }
    EXPECT_EQ(watch.Frees(x), 1);
    EXPECT_EQ(watch.Frees(y), 1);
    EXPECT_EQ(watch.Frees(f), 1);
}

// The sources hold 3, 4 and 3 elements, so 3 are copied and the trailing 7 of y is dropped.
// Overwriting the first elements afterwards shows that the trace holds its own memory.
TEST(STraceArrays, CopiesAreTheTraceOwnAndAsLongAsTheShortestSource) {
    std::vector<float> x{0, 1, 2};
    std::vector<float> y{4, 5, 6, 7};
    std::vector<int> flags{1, 0, 1};
    CChan trace;
    trace.SetData(STraceArrays::Copy(x, y, flags), 0, 2);
    x[0] = 9;
    y[0] = 9;
    flags[0] = 9;
    // Stops the test on a wrong count, because the vectors below read three elements through raw
    // pointers.
    ASSERT_EQ(trace.m_nCount, 3);
    EXPECT_EQ(std::vector<float>(trace.m_pX, trace.m_pX + 3), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(std::vector<float>(trace.m_pY, trace.m_pY + 3), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(std::vector<int>(trace.m_pPenFlags, trace.m_pPenFlags + 3),
              (std::vector<int>{1, 0, 1}));
    const STraceArrays zeroed = STraceArrays::Zeroed(2);
    ASSERT_EQ(zeroed.count, 2);
    EXPECT_EQ(zeroed.x[1], 0.0f);
    EXPECT_EQ(zeroed.y[1], 0.0f);
    EXPECT_EQ(zeroed.penFlags[1], 0);
    const STraceArrays none = STraceArrays::Zeroed(0);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.x, nullptr);
}

TEST(CChan, ColourAndWidthMakeThePenAgainAfterTheOldOneWent) {
    CChan trace;
    // Kept only as an address to look up in the watch; it dangles once SetColorAndWidth has run.
    const CPen* old = trace.m_pPen.get();
    {
        ScopedFreeWatch watch({old});
        ScopedAllocationFault counting;
        trace.SetColorAndWidth(0x0000FF, 3);
        EXPECT_EQ(watch.Frees(old), 1);
        // Deleted before anything of the new pen was allocated.
        EXPECT_EQ(watch.AllocationsBeforeFree(old), 0u);
        // Shows that the new pen does allocate, without which zero allocations before the free
        // would prove nothing.
        EXPECT_GT(counting.Count(), 0u);
    }
    LOGPEN pen = PenOf(trace.m_pPen.get());
    EXPECT_EQ(pen.lopnColor, 0x0000FFu);
    EXPECT_EQ(pen.lopnWidth.x, 3);
    // Changes the colour alone: the width of 3 from the call before must survive the new pen.
    trace.SetColor(0x00FF00);
    pen = PenOf(trace.m_pPen.get());
    EXPECT_EQ(pen.lopnColor, 0x00FF00u);
    EXPECT_EQ(pen.lopnWidth.x, 3);
    trace.DeletePen();
    EXPECT_EQ(trace.m_pPen, nullptr);
    // Writing the field does not alter a pen by itself; CreatePen reads it when it builds the next
    // one.
    trace.m_nWidth = 1;
    trace.CreatePen();
    EXPECT_EQ(PenOf(trace.m_pPen.get()).lopnWidth.x, 1);
}

TEST(GdiSlots, ReplaceBrushDeletesTheOldBrushFirst) {
    std::unique_ptr<CBrush> slot;
    // The slot starts empty, so this first call also covers replacing nothing; the watch then
    // follows the brush it made.
    ReplaceBrush(slot, 0x123456);
    const CBrush* old = slot.get();
    ScopedFreeWatch watch({old});
    ScopedAllocationFault counting;
    ReplaceBrush(slot, 0x654321);
    EXPECT_EQ(watch.Frees(old), 1);
    EXPECT_EQ(watch.AllocationsBeforeFree(old), 0u);
    LOGBRUSH lb;
    ASSERT_TRUE(slot->GetLogBrush(&lb));
    EXPECT_EQ(lb.lbColor, 0x654321u);
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
}

TEST(CSplit, CopiesAtMostTenColoursAndItsLabels) {
    std::array<COLORREF, 12> fills{};
    std::array<COLORREF, 12> texts{};
    // Every entry differs, and fills and texts use separate ranges, so a shifted index or swapped
    // tables would show up.
    for (std::size_t i = 0; i < fills.size(); ++i) {
        fills[i] = 0x100 + static_cast<COLORREF>(i);
        texts[i] = 0x200 + static_cast<COLORREF>(i);
    }
    // Twelve are offered but the table ends at ten, so entries 10 and 11 must not be returned: id
    // 13 gives entry 3, not 1 as modulo 12 would.
    const CSplit split(fills.data(), texts.data(), 12);
    for (int id : {0, 3, 9}) {
        EXPECT_EQ(split.GetBlockColor(id), fills[static_cast<std::size_t>(id)]);
        EXPECT_EQ(split.GetBlockTextColor(id), texts[static_cast<std::size_t>(id)]);
    }
    // Ids count modulo 10, negative ones from the end of the table.
    EXPECT_EQ(split.GetBlockColor(13), fills[3]);
    // The C++ remainder -1 % 10 is -1, so a bare % would not do as an index; the expected entry is
    // 9.
    EXPECT_EQ(split.GetBlockColor(-1), fills[9]);
    const LOGPEN pen = PenOf(split.GetPen());
    EXPECT_EQ(pen.lopnColor, 0x787878u);
    EXPECT_EQ(pen.lopnWidth.x, 1);

    CSplit labelled(fills.data(), texts.data(), 2);
    std::vector<std::string> labels{"Lap 1", "Lap 2"};
    std::array<float, 2> lengths{1, 2};
    std::array<int, 2> ids{0, 1};
    labelled.SetData(SSplitArrays::Copy(lengths, ids), &labels);
    // Changed after the call to show that the split keeps its own list, not the address of this
    // one.
    labels[0] = "changed";
    EXPECT_EQ(labelled.GetLabels(), (std::vector<std::string>{"Lap 1", "Lap 2"}));
    EXPECT_EQ(labelled.GetLabel(1), "Lap 2");
    // One past the last label answers an empty string instead of failing.
    EXPECT_EQ(labelled.GetLabel(2), "");
    // A new list replaces the old one; null leaves none.
    labelled.SetData(SSplitArrays::Copy(lengths, ids), nullptr);
    EXPECT_TRUE(labelled.GetLabels().empty());
    // GetLabels returns a reference to the stored list, so the entry pushed here is what GetLabel
    // finds.
    labelled.GetLabels().push_back("direct");
    EXPECT_EQ(labelled.GetLabel(0), "direct");
}

TEST(CSplit, OwnedBlocksAreFreedOnceWhenReplacedAndWhenTheSplitGoes) {
    auto* lengths = new float[2]{1, 2};
    auto* ids = new int[2]{0, 1};
    auto* nextLengths = new float[1]{1};
    auto* nextIds = new int[1]{0};
    ScopedFreeWatch watch({lengths, ids, nextLengths, nextIds});
    {
        // Null tables are accepted with a count of zero.
        CSplit split(nullptr, nullptr, 0);
        split.SetData(Blocks(lengths, ids, 2), nullptr);
        split.SetData(Blocks(nextLengths, nextIds, 1), nullptr);
        EXPECT_EQ(watch.Frees(lengths), 1);
        EXPECT_EQ(watch.Frees(ids), 1);
        EXPECT_EQ(watch.Frees(nextLengths), 0);
        EXPECT_EQ(split.m_pLengths, nextLengths);
        EXPECT_EQ(split.m_pIds, nextIds);
        EXPECT_EQ(split.m_nCount, 1);
    }
    EXPECT_EQ(watch.Frees(lengths), 1);
    EXPECT_EQ(watch.Frees(nextLengths), 1);
    EXPECT_EQ(watch.Frees(nextIds), 1);
}

TEST(CTrigger, StartsWithItsPenBrushAndNoLabel) {
    CTrigger trigger;
    EXPECT_EQ(trigger.m_fPosition, 0.0f);
    EXPECT_TRUE(trigger.m_strLabel.empty());
    const LOGPEN pen = PenOf(trigger.m_pPen.get());
    EXPECT_EQ(pen.lopnColor, 0x505050u);
    EXPECT_EQ(pen.lopnWidth.x, 2);
    LOGBRUSH lb;
    ASSERT_NE(trigger.m_pBrush, nullptr);
    ASSERT_TRUE(trigger.m_pBrush->GetLogBrush(&lb));
    // 190 is 0x0000BE, a plain red, since COLORREF keeps red in its lowest byte.
    EXPECT_EQ(lb.lbColor, 190u);
    trigger.SetLabel("lap 2 [S1]");
    EXPECT_EQ(trigger.m_strLabel, "lap 2 [S1]");
    // As with the pens, the colour field only takes effect when CreateBrush makes the brush again.
    trigger.m_crBrush = 0x00FF00;
    trigger.CreateBrush();
    ASSERT_TRUE(trigger.m_pBrush->GetLogBrush(&lb));
    EXPECT_EQ(lb.lbColor, 0x00FF00u);
    trigger.DeleteBrush();
    EXPECT_EQ(trigger.m_pBrush, nullptr);
}

} // namespace
