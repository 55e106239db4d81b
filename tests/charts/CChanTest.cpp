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
    EXPECT_FALSE(trace.m_bOwnsData);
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
    ScopedFreeWatch watch({x1, y1, f1, x2, y2, f2});
    {
        CChan trace;
        trace.SetData(x1, 0, 2, y1, f1, 3, true);
        EXPECT_EQ(watch.Frees(x1), 0);
        trace.SetData(x2, 10, 20, y2, f2, 2, true);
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
        EXPECT_TRUE(trace.m_bOwnsData);
    }
    EXPECT_EQ(watch.Frees(x2), 1);
    EXPECT_EQ(watch.Frees(y2), 1);
    EXPECT_EQ(watch.Frees(f2), 1);
}

TEST(CChan, ForeignSamplesAreNeverFreed) {
    std::vector<float> x{0, 1, 2};
    std::vector<float> y{4, 5, 6};
    std::vector<int> flags{1, 1, 1};
    auto* ownedX = new float[1]{0};
    auto* ownedY = new float[1]{0};
    auto* ownedF = new int[1]{1};
    ScopedFreeWatch watch({x.data(), y.data(), flags.data()});
    {
        CChan trace;
        trace.SetData(x.data(), 0, 2, y.data(), flags.data(), 3, false);
        // Not owning: FreeData leaves everything, the pointers included.
        trace.FreeData();
        EXPECT_EQ(trace.m_pX, x.data());
        EXPECT_EQ(trace.m_pY, y.data());
        EXPECT_EQ(trace.m_pPenFlags, flags.data());
        EXPECT_EQ(trace.m_nCount, 3);
        // Owned arrays after foreign ones: the foreign ones stay.
        trace.SetData(ownedX, 0, 1, ownedY, ownedF, 1, true);
        trace.FreeData();
        EXPECT_EQ(trace.m_pX, nullptr);
        EXPECT_EQ(trace.m_pY, nullptr);
        EXPECT_EQ(trace.m_pPenFlags, nullptr);
        EXPECT_EQ(trace.m_nCount, 1);
        EXPECT_TRUE(trace.m_bOwnsData);
        // Foreign again, then the trace goes.
        trace.SetData(x.data(), 0, 2, y.data(), flags.data(), 3, false);
    }
    EXPECT_EQ(watch.Frees(x.data()), 0);
    EXPECT_EQ(watch.Frees(y.data()), 0);
    EXPECT_EQ(watch.Frees(flags.data()), 0);
}

TEST(CChan, ColourAndWidthMakeThePenAgainAfterTheOldOneWent) {
    CChan trace;
    const CPen* old = trace.m_pPen.get();
    {
        ScopedFreeWatch watch({old});
        ScopedAllocationFault counting;
        trace.SetColorAndWidth(0x0000FF, 3);
        EXPECT_EQ(watch.Frees(old), 1);
        // Deleted before anything of the new pen was allocated.
        EXPECT_EQ(watch.AllocationsBeforeFree(old), 0u);
        EXPECT_GT(counting.Count(), 0u);
    }
    LOGPEN pen = PenOf(trace.m_pPen.get());
    EXPECT_EQ(pen.lopnColor, 0x0000FFu);
    EXPECT_EQ(pen.lopnWidth.x, 3);
    trace.SetColor(0x00FF00);
    pen = PenOf(trace.m_pPen.get());
    EXPECT_EQ(pen.lopnColor, 0x00FF00u);
    EXPECT_EQ(pen.lopnWidth.x, 3);
    trace.DeletePen();
    EXPECT_EQ(trace.m_pPen, nullptr);
    trace.m_nWidth = 1;
    trace.CreatePen();
    EXPECT_EQ(PenOf(trace.m_pPen.get()).lopnWidth.x, 1);
}

TEST(GdiSlots, ReplaceBrushDeletesTheOldBrushFirst) {
    std::unique_ptr<CBrush> slot;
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
    for (std::size_t i = 0; i < fills.size(); ++i) {
        fills[i] = 0x100 + static_cast<COLORREF>(i);
        texts[i] = 0x200 + static_cast<COLORREF>(i);
    }
    const CSplit split(fills.data(), texts.data(), 12);
    for (int id : {0, 3, 9}) {
        EXPECT_EQ(split.GetBlockColor(id), fills[static_cast<std::size_t>(id)]);
        EXPECT_EQ(split.GetBlockTextColor(id), texts[static_cast<std::size_t>(id)]);
    }
    // Ids count modulo 10, negative ones from the end of the table.
    EXPECT_EQ(split.GetBlockColor(13), fills[3]);
    EXPECT_EQ(split.GetBlockColor(-1), fills[9]);
    const LOGPEN pen = PenOf(split.GetPen());
    EXPECT_EQ(pen.lopnColor, 0x787878u);
    EXPECT_EQ(pen.lopnWidth.x, 1);

    CSplit labelled(fills.data(), texts.data(), 2);
    std::vector<std::string> labels{"Lap 1", "Lap 2"};
    std::array<float, 2> lengths{1, 2};
    std::array<int, 2> ids{0, 1};
    labelled.SetData(lengths.data(), ids.data(), 2, &labels, false);
    labels[0] = "changed";
    EXPECT_EQ(labelled.GetLabels(), (std::vector<std::string>{"Lap 1", "Lap 2"}));
    EXPECT_EQ(labelled.GetLabel(1), "Lap 2");
    EXPECT_EQ(labelled.GetLabel(2), "");
    // A new list replaces the old one; null leaves none.
    labelled.SetData(lengths.data(), ids.data(), 2, nullptr, false);
    EXPECT_TRUE(labelled.GetLabels().empty());
    labelled.GetLabels().push_back("direct");
    EXPECT_EQ(labelled.GetLabel(0), "direct");
}

TEST(CSplit, OwnedBlocksAreFreedOnceForeignOnesNever) {
    auto* lengths = new float[2]{1, 2};
    auto* ids = new int[2]{0, 1};
    std::array<float, 1> foreignLengths{1};
    std::array<int, 1> foreignIds{0};
    ScopedFreeWatch watch({lengths, ids, foreignLengths.data(), foreignIds.data()});
    {
        CSplit split(nullptr, nullptr, 0);
        split.SetData(lengths, ids, 2, nullptr, true);
        split.SetData(foreignLengths.data(), foreignIds.data(), 1, nullptr, false);
        EXPECT_EQ(watch.Frees(lengths), 1);
        EXPECT_EQ(watch.Frees(ids), 1);
    }
    EXPECT_EQ(watch.Frees(lengths), 1);
    EXPECT_EQ(watch.Frees(foreignLengths.data()), 0);
    EXPECT_EQ(watch.Frees(foreignIds.data()), 0);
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
    EXPECT_EQ(lb.lbColor, 190u);
    trigger.SetLabel("lap 2 [S1]");
    EXPECT_EQ(trigger.m_strLabel, "lap 2 [S1]");
    trigger.m_crBrush = 0x00FF00;
    trigger.CreateBrush();
    ASSERT_TRUE(trigger.m_pBrush->GetLogBrush(&lb));
    EXPECT_EQ(lb.lbColor, 0x00FF00u);
    trigger.DeleteBrush();
    EXPECT_EQ(trigger.m_pBrush, nullptr);
}

} // namespace
