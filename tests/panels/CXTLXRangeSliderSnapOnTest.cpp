/*
 * Exercises the slider whose axis holds the enabled laps only and whose cells carry check boxes.
 * Most tests attach three laps of 60000, 70000 and 80000 ms with the middle one disabled, so the
 * axis is 140000 long instead of 210000. They then lay out the cells, paint into a recording DC or
 * send mouse events, and compare rectangles, draw records and the calls logged by the fake
 * document. Logged calls change the test data where carryOut is set. A window that matters is
 * written into the range record before Attach.
 */
#include "panels/CXTLXRangeSliderSnapOn.h"

#include "RangeSliderFixture.h"
#include "data/CTLXTratto.h"

#include <string>
#include <vector>

namespace {

class SnapSliderTest : public paneltest::RangeSliderFixture<CXTLXRangeSliderSnapOn> {
protected:
    // Paints once and reduces the frame controls to one number each, in drawing order: 0xFFFF for
    // a caption button, the state flags for a check box. Push buttons share DFC_BUTTON with the
    // check boxes, so DFCS_BUTTONPUSH sorts them out.
    std::vector<UINT> CheckBoxStates() {
        CRecordingDC dc(CSize(440, 100));
        slider->OnPaint(dc);
        std::vector<UINT> states;
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::DrawFrameControl)) {
            if (r.flags == DFC_CAPTION) {
                states.push_back(0xFFFF);
            } else if (r.flags == DFC_BUTTON && (r.extra & DFCS_BUTTONPUSH) == 0) {
                states.push_back(r.extra);
            }
        }
        return states;
    }
    // The lap's segment as the fake document names it.
    std::string Seg(const CTLX& test, int lap) const {
        return "seg" + std::to_string(SegmentIdOfLap(test, lap));
    }
};

TEST_F(SnapSliderTest, DisabledLapsTakeNoRoomAndEachCellCarriesItsCheckBox) {
    struct SCase {
        data::PlotBase base;
        int inset;
    };
    for (const SCase& c : {SCase{data::PlotBase::Time, 1}, SCase{data::PlotBase::Distance, 2}}) {
        SCOPED_TRACE(c.inset);
        data::PlotState().PlotBase = c.base;
        // Emptied so that Attach fills the record for the new base. A window kept from the time
        // round would still count milliseconds.
        range.Clear();
        Attach(ThreeLaps(true), {0});
        const double enabledTotal =
            c.base == data::PlotBase::Time ? 140000.0 : static_cast<double>(range.enabledLength);
        EXPECT_DOUBLE_EQ(range.maximum, enabledTotal);
        EXPECT_DOUBLE_EQ(range.right, enabledTotal);
        (void)slider->LayoutLapCells();
        const std::vector<SLapCell>& cells = slider->GetLapCells();
        // The 140000 ms share the 420 pixels between x 10 and 430, so lap 0 takes 60000 * 420 /
        // 140000 = 180 pixels and lap 2 the other 240. Lap 1 gets no pixels at all, and lap 2
        // begins where lap 0 ends.
        EXPECT_EQ(cells[0].cell, CRect(10, 30, 190, 100));
        EXPECT_TRUE(cells[1].cell.IsRectEmpty());
        EXPECT_TRUE(cells[1].checkButton.IsRectEmpty());
        EXPECT_EQ(cells[2].cell, CRect(190, 30, 430, 100));
        // The right edge stays 17 pixels from the cell's left edge in both bases; the inset shifts
        // the left edge only.
        EXPECT_EQ(cells[0].checkButton, CRect(10 + c.inset, 15, 27, 29));
        EXPECT_EQ(cells[2].checkButton, CRect(190 + c.inset, 15, 207, 29));
        EXPECT_EQ(cells[2].label, CRect(207, 15, 430, 29));
        // The band covers lap 0 whole.
        ASSERT_EQ(slider->GetBands().size(), 1U);
        EXPECT_DOUBLE_EQ(slider->GetBands()[0].start, 0.0);
        EXPECT_NEAR(slider->GetBands()[0].end,
                    c.base == data::PlotBase::Time ? 60000.0 : cells[0].enabledLength, 1e-3);
        // Flat boxes, checked while the lap is shown; no close boxes.
        const UINT flat = DFCS_BUTTONCHECK | DFCS_FLAT;
        EXPECT_EQ(CheckBoxStates(), (std::vector<UINT>{flat | DFCS_CHECKED, flat}));
    }
}

TEST_F(SnapSliderTest, TracesStartAtTheWindowsPlaceInsideTheirLap) {
    testsupport::SPanelTestSpec spec = ThreeLaps(true);
    spec.channels = {testsupport::SPanelChannel{"Rising", "V", 0, 0}};
    IMisura* rising = Measure("Rising", "V", 1, 0.0F, 4000.0F);
    // With speed hidden, every recorded line belongs to the rising channel.
    speed->SetShown(graph, false);
    // On the enabled axis 70000 lies 10 s into lap 2, which starts at 130000 on its own.
    range.minimum = 0;
    range.maximum = 140000;
    range.left = 70000;
    range.right = 140000;
    range.Normalise();
    CTLX* test = Attach(spec, {0});
    const int channel = test->FindChannelByName("Rising");
    // The limits are stored per unit, and the unit text comes from the attached test, so they can
    // only be set after Attach. The background is then invalidated to have the traces drawn with
    // them.
    const std::string unit = test->GetSegmentList()->GetAt(0)->GetMisura(channel)->GetUnitText();
    (void)rising->SetMinValue(unit, 0.0F);
    (void)rising->SetMaxValue(unit, 4000.0F);
    slider->caches.clear();
    slider->InvalidateBackground();
    CRecordingDC dc(CSize(440, 100));
    slider->OnPaint(dc);
    ASSERT_EQ(slider->caches.size(), 1U);
    const std::vector<SDrawRecord> lines = slider->caches.back()->RecordsOf(SDrawRecord::Op::Line);
    ASSERT_FALSE(lines.empty());
    // Plot 30 .. 100 over the limits 0 .. 4000.
    const auto row = [&](std::uint32_t t) {
        // A value of 2000 gives 2000 * -70 / 4000 + 100.5 = 65.5, cut to row 65; the extra half
        // turns the cut into rounding.
        const double s = (30.0 - 100.0) / 4000.0;
        return static_cast<int>(test->GetChannelValueAtTime(channel, t) * s + 100.5);
    };
    EXPECT_EQ(lines.front().points[0], CPoint(10, row(140000)));
    // Neither the window's axis value nor the lap's own start.
    EXPECT_NE(row(140000), row(70000));
    EXPECT_NE(row(140000), row(130000));
}

TEST_F(SnapSliderTest, ABoxThatDoesNotFitItsCellIsNeitherDrawnNorClicked) {
    range.minimum = 0;
    range.maximum = 140000;
    range.left = 0;
    // 61000 ms over 420 pixels put the end of lap 0 at 10 + 413 = 423, which leaves lap 2 the
    // pixels up to 430, fewer than the 17 a box needs.
    range.right = 61000;
    range.Normalise();
    Attach(ThreeLaps(true), {0});
    (void)slider->LayoutLapCells();
    // Lap 2 shows its first second only: a cell of 7 pixels.
    EXPECT_EQ(slider->GetLapCells()[2].cell.Width(), 7);
    EXPECT_TRUE(slider->GetLapCells()[2].checkButton.IsRectEmpty());
    EXPECT_EQ(CheckBoxStates().size(), 1U);
    // Inside lap 2's narrow cell and at the height of the boxes, where a box would be hit if it
    // were there.
    Click(CPoint(426, 20));
    EXPECT_TRUE(doc.CallsOf("ShowLap").empty());
}

TEST_F(SnapSliderTest, OneClickOnALapsBoxShowsAHiddenLapAndHidesAShownOne) {
    CTLX* test = Attach(ThreeLaps(true), {0});
    // The boxes span x 191 to 207 for lap 2 and 11 to 27 for lap 0. Showing passes the lap's
    // index, hiding the id of its segment.
    Click(CPoint(195, 20));
    Click(CPoint(15, 20));
    EXPECT_EQ(doc.calls, (std::vector<std::string>{
                             "ShowLap Laps 2 1",
                             "HideLap Laps " + std::to_string(SegmentIdOfLap(*test, 0)) + " 1"}));
    EXPECT_FALSE(slider->IsDragging());
}

TEST_F(SnapSliderTest, ABandIsDraggedOntoAnotherLapButNotOntoAShownOne) {
    struct SCase {
        std::vector<int> shown;
        int lapAfter;
    };
    // With lap 2 free, the first move puts the segment there and the second finds nothing left to
    // change, so one call is logged. With lap 2 already shown the segment stays on lap 0 and both
    // moves log a call.
    for (const SCase& c : {SCase{{0}, 2}, SCase{{0, 2}, 0}}) {
        SCOPED_TRACE(c.shown.size());
        range.Clear();
        CTLX* test = Attach(ThreeLaps(true), c.shown);
        CTLXTratto* segment = test->GetSegmentList()->GetAt(0);
        // Taken while the segment is still on lap 0, since the name is looked up by lap.
        const std::string seg = Seg(*test, 0);
        doc.carryOut = true;
        Press(CPoint(100, 50));
        Move(CPoint(300, 50));
        EXPECT_EQ(slider->cursor().shape(), Qt::ClosedHandCursor);
        Move(CPoint(310, 50));
        Release(CPoint(310, 50));
        doc.carryOut = false;
        // Refused over a shown lap, the segment stays and every move asks again.
        const std::string call = "SetSegmentLap " + seg + " 2 0";
        const std::vector<std::string> expected =
            c.lapAfter == 2 ? std::vector<std::string>{call} : std::vector<std::string>{call, call};
        EXPECT_EQ(doc.CallsOf("SetSegmentLap"), expected);
        EXPECT_EQ(segment->GetFirstLap(), c.lapAfter);
        // The band itself stays until the document's hint rebuilds it.
        EXPECT_DOUBLE_EQ(slider->GetBands()[0].start, 0.0);
        EXPECT_TRUE(doc.CallsOf("MoveSegmentStartToTime").empty());
    }
}

TEST_F(SnapSliderTest, NoCloseBoxesAndTheArrowOverABandsCheckBox) {
    // Two bands are shown because the plain slider offers close boxes from two bands on; with one,
    // their absence would prove nothing.
    Attach(ThreeLaps(true), {0, 2});
    for (const UINT state : CheckBoxStates()) {
        EXPECT_NE(state, 0xFFFFU);
    }
    // Where the plain slider puts band 0's close box.
    Click(CPoint(180, 20));
    EXPECT_TRUE(doc.CallsOf("HideLap").empty());
    Move(CPoint(15, 20));
    EXPECT_EQ(slider->cursor().shape(), Qt::ArrowCursor);
    Move(CPoint(100, 50));
    EXPECT_EQ(slider->cursor().shape(), Qt::OpenHandCursor);
}

} // namespace
