// The engine view over a recording document as a user drives it: one record, three table
// columns and one curve per segment; the compare tab with a test that lacks the engine speed;
// the layout's split; the hints; the wheel; the cursor overlay; the export's guards; a paint
// after a lap or a test went.

#include "support/vehicle/VehicleViewFixture.h"

#include "app/core/CommandIds.h"
#include "controls/CXListCtrl_RClick.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "platform/gdi/CImageDC.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMotore.h"
#include "settings/ui/CDlg_SetMotore_Gen.h"
#include "settings/ui/CDlg_SetMotore_TLX.h"
#include "support/TempDir.h"
#include "vehicle/CCalcoliMotore.h"
#include "vehicle/ui/CView_Motore.h"
#include "vehicle/ui/CWnd_Motore.h"
#include "vehicle/ui/VehicleWindowParts.h"

#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace vehicleuitest {
namespace {

constexpr int kEngineWindowType = 8;
// Shared by the channel ramps and by each LoadTest call, so the ramps restart where a new lap
// begins. EngineChannels divides it by 1000 because its time t runs in seconds.
constexpr std::uint32_t kLapMs = 10000;

using EngineChannel = CDlg_SetMotore_TLX::Channel;
using EngineFlag = CDlg_SetMotore_TLX::Flag;

// Engine speed rising from 4000 to 12000 rpm through each lap, speed from 36 to 144 km/h.
std::vector<SChannelSpec> EngineChannels() {
    // The part of the lap already run, from 0 up to but not including 1. At t = 12.5 the remainder
    // is 2.5 of 10 s, so the result is 0.25, which gives 6000 rpm and 63 km/h.
    const auto inLap = [](double t) { return std::fmod(t, kLapMs / 1000.0) / (kLapMs / 1000.0); };
    // The generators hold inLap by value because they outlive this function.
    return {
        {"RPM", 0.0F, 14000.0F,
         [inLap](double t) { return static_cast<float>(4000.0 + 8000.0 * inLap(t)); }},
        {"Speed", 0.0F, 200.0F,
         [inLap](double t) { return static_cast<float>(36.0 + 108.0 * inLap(t)); }},
    };
}

// Joins the harness with the view under test. The view pointer does not own the view and stays
// null until Open or the test itself calls OpenView, so helpers that go through it must come after
// that.
class EngineView : public ::testing::Test {
protected:
    VehicleViewHarness t;
    CView_Motore* view = nullptr;

    // The view on a test of laps laps with shown segments, its page reading RPM and Speed.
    CTLX* Open(int laps, int shown) {
        // The order matters: the measures are looked up by name once the test is loaded, and the
        // page is fetched from the view, so the view must exist before UsePage runs.
        CTLX* test = t.LoadTest("Alpha", EngineChannels(), laps, kLapMs, shown);
        view = &t.OpenView<CView_Motore>(kEngineWindowType);
        UsePage(test);
        // UsePage only writes choices and flags into the page, so the records have to be computed
        // again before a test looks at them.
        view->Recompute(CViewBase::kRecomputeAll);
        return test;
    }
    // The ASSERT leaves only this helper when the page is missing, and the caller runs on with the
    // failure recorded. Acceleration and throttle are switched off because EngineChannels supplies
    // neither.
    void UsePage(CTLX* test) {
        CDlg_SetMotore_TLX* page = view->GetTestPage(test);
        ASSERT_NE(page, nullptr);
        page->Choice(EngineChannel::Rpm).measure = t.Measure("RPM");
        page->Choice(EngineChannel::Speed).measure = t.Measure("Speed");
        page->SetFlag(EngineFlag::UseSpeed, true);
        page->SetFlag(EngineFlag::UseAcceleration, false);
        page->SetFlag(EngineFlag::UseThrottle, false);
    }
    // Fetched from the view on each call, so no test keeps a table pointer across a hint or a tab
    // change.
    CXListCtrl_RClick& Table() { return *view->GetTable(); }
    std::string Cell(int row, int column) { return Table().GetItemText(row, column).toStdString(); }
};

TEST_F(EngineView, EachSegmentGivesARecordThreeColumnsAndACurve) {
    Open(3, 3);
    ASSERT_EQ(view->GetRecords().size(), 3U);
    for (const auto& record : view->GetRecords()) {
        EXPECT_TRUE(record->HasSeries());
    }
    EXPECT_EQ(view->GetPlotWindow()->GetCalculatorCount(), 3U);
    // Three segments with three columns each: the band, the power and the torque. A record k
    // therefore starts at column 3 * k.
    ASSERT_EQ(Table().GetColumnCount(), 9);
    EXPECT_EQ(Table().GetItemCount(), 60);
    // Asks the header control for the text alone through the mask, as only pszText is read
    // afterwards.
    const auto heading = [this](int column) {
        HDITEM item;
        item.mask = HDI_TEXT;
        EXPECT_TRUE(Table().GetHeaderCtrl()->GetItem(column, &item));
        return item.pszText.toStdString();
    };
    EXPECT_EQ(heading(0), "RPM");
    EXPECT_EQ(heading(1), "Power");
    // Column 5 is the third column of the second record (3 + 2), so this also shows that the
    // headings repeat from group to group.
    EXPECT_EQ(heading(5), "Torque");
    // The bands of the record's engine-speed scale, 0 .. 14000 in 60 bins.
    EXPECT_EQ(Cell(0, 0), "0 - 233");
    // Column 3 is the band column of the second record. A bin is 14000 / 60 = 233.33 wide, so the
    // last one starts at 13766.67 and reads 13767: the limits are rounded, not cut off.
    EXPECT_EQ(Cell(59, 3), "13767 - 14000");
    const CCalcoliMotore& first = *view->GetRecords()[0];
    // Row 30 starts at 7000 rpm, inside the 4000 to 12000 ramp. The cell is compared with the
    // curve at the same index through the same formatter, which checks the mapping of row and
    // column and not the physics.
    EXPECT_EQ(Cell(30, 1), vehicleui::FormatFixed(first.GetPowerCurve(30), 1));
    EXPECT_EQ(Cell(30, 2), vehicleui::FormatFixed(first.GetTorqueCurve(30), 1));
}

// A test whose only channel has an empty scale and makes no curve: its record shows "0 - 0"
// bands and zeros, as a record the calculation left empty does.
TEST_F(EngineView, AnEmptyRecordOnTheCompareTabGivesZeroBands) {
    Open(1, 1);
    CTLX* other =
        t.LoadTest("Beta", {{"Flat", 0.0F, 0.0F, [](double) { return 0.0F; }}}, 1, kLapMs, 1);
    // The page is filled by hand and not by UsePage, since this test has neither RPM nor Speed.
    // The speed flag goes off for the same reason.
    CDlg_SetMotore_TLX* page = view->GetTestPage(other);
    ASSERT_NE(page, nullptr);
    page->Choice(EngineChannel::Rpm).measure = t.Measure("Flat");
    page->SetFlag(EngineFlag::UseSpeed, false);
    // Tab 0 is the compare tab, where no single test is selected and the records of both tests
    // stand side by side. The handler is called explicitly after the selection is set.
    view->GetTabControl()->SetCurSel(0);
    view->OnTabSelChange();
    ASSERT_EQ(view->GetSelectedTabTest(), nullptr);
    ASSERT_EQ(view->GetRecords().size(), 2U);
    ASSERT_EQ(Table().GetColumnCount(), 6);
    // The first and the last row stand for the whole table. Columns 3 to 5 belong to the second
    // record, the empty one.
    for (int row : {0, 59}) {
        EXPECT_EQ(Cell(row, 3), "0 - 0");
        EXPECT_EQ(Cell(row, 4), "0.0");
        EXPECT_EQ(Cell(row, 5), "0.0");
    }
}

TEST_F(EngineView, TheTableTakesTwoSeventhsAndTheFlagsHideEitherSide) {
    Open(1, 1);
    ISalvaDatiMotore* settings = t.window->GetSettingsMotore();
    ASSERT_NE(settings, nullptr);
    const int w = view->width();
    // Multiplied before the integer division, so the remainder falls to the table: a width of 1000
    // gives the plot 714 pixels and the table 286.
    const int split = w * 5 / 7;
    EXPECT_TRUE(view->GetPlotWindow()->isVisible());
    EXPECT_EQ(view->GetPlotWindow()->geometry().width(), split);
    EXPECT_EQ(Table().geometry().left(), split);
    // QRect::right() is the last column inside the rectangle, hence the added 1 to reach the
    // view's width.
    EXPECT_EQ(Table().geometry().right() + 1, w);

    // Three steps in this order: change the stored setting, let the general page load it, then
    // send the hint that makes the view lay itself out again.
    settings->SetShow_table(false);
    view->GetGeneralPage()->LoadValues();
    t.doc->SendViewHint(nullptr, ViewHint::SettingsApplied);
    EXPECT_FALSE(Table().isVisible());
    EXPECT_EQ(view->GetPlotWindow()->geometry().width(), w);

    settings->SetShow_table(true);
    // The plot window goes only with all three of its parts off. The table, switched on again,
    // then starts at 0 and takes the full width.
    settings->SetShow_timebased(false);
    settings->SetShow_power(false);
    settings->SetShow_torque(false);
    view->GetGeneralPage()->LoadValues();
    t.doc->SendViewHint(nullptr, ViewHint::SettingsApplied);
    EXPECT_FALSE(view->GetPlotWindow()->isVisible());
    EXPECT_EQ(Table().geometry().left(), 0);
    EXPECT_EQ(Table().geometry().width(), w);
}

TEST_F(EngineView, EachHintDoesWhatItsRowSays) {
    CTLX* test = Open(1, 1);
    std::vector<SChannelSpec> withEngine = EngineChannels();
    // The extra channel exists in the second test alone, so that a replacement by it can apply to
    // one page and not to the other.
    withEngine.push_back({"Engine", 0.0F, 1.0F, [](double) { return 0.0F; }});
    CTLX* beta = t.LoadTest("Beta", withEngine, 1, kLapMs, 1);
    UsePage(beta);
    view->GetTabControl()->SetCurSel(1);
    view->OnTabSelChange();
    ASSERT_EQ(view->GetSelectedTabTest(), test);
    IProfile* profile = t.h.app.GetProfile();
    // The profile receives a measure with the channel's name and its 0 to 1 scale before t.Measure
    // looks it up below.
    profile->AddMeasure("Engine", {0, 0}, 0.0F, 1.0F, 1, false, 0.0F, false, 0.0F, "", false);
    IMisura* rpm = t.Measure("RPM");
    IMisura* speed = t.Measure("Speed");
    IMisura* engine = t.Measure("Engine");
    struct Case {
        ViewHint hint;
        HintPayload payload;
        int recomputes;
        int layouts;
        int invalidations;
    };
    // The hint payload carries the address of these two, so they have to live until SendViewHint
    // returns. The first member is the measure to be replaced, the second its successor.
    const SChannelIdChange toSpeed{rpm, speed};
    const SChannelIdChange toEngine{rpm, engine};
    // The cases run one after another on the same view. The channel replacement comes last because
    // it alters a page, and the checks after the loop read that result.
    const Case cases[] = {
        {ViewHint::CursorMoved, {}, 0, 0, 1},
        {ViewHint::VisibleRangeChanged, {}, 1, 0, 0},
        {ViewHint::LapHidden, {}, 1, 0, 0},
        {ViewHint::SettingsApplied, {}, 1, 1, 0},
        {ViewHint::ArrangementChanged, {}, 0, 0, 0},
        {ViewHint::ChannelIdReplaced, &toEngine, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hint));
        // The counters keep running over the view's life, so each case compares the difference
        // across its own hint.
        const int recomputes = view->GetRecomputeCount();
        const int layouts = view->GetLayoutCount();
        const int invalidations = view->GetInvalidationCount();
        t.doc->SendViewHint(nullptr, c.hint, c.payload);
        EXPECT_EQ(view->GetRecomputeCount() - recomputes, c.recomputes);
        EXPECT_EQ(view->GetLayoutCount() - layouts, c.layouts);
        EXPECT_EQ(view->GetInvalidationCount() - invalidations, c.invalidations);
    }
    // Only the second test has a channel named "Engine": only its page changed.
    EXPECT_EQ(view->GetTestPage(test)->GetChoice(EngineChannel::Rpm).measure, rpm);
    EXPECT_EQ(view->GetTestPage(beta)->GetChoice(EngineChannel::Rpm).measure, engine);
    // Both have "Speed".
    UsePage(beta);
    // The loop left the second page on "Engine". UsePage has put it back on RPM, without which the
    // change from RPM to Speed would find nothing to replace there.
    t.doc->SendViewHint(nullptr, ViewHint::ChannelIdReplaced, &toSpeed);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(view->GetTestPage(t.doc->GetTest(k))->GetChoice(EngineChannel::Rpm).measure,
                  speed);
    }
}

TEST_F(EngineView, TheWheelZoomsUnlessTheZoomModeIsOn) {
    Open(1, 1);
    // Sends a vertical turn straight to the view. Qt counts in eighths of a degree, so 120 is one
    // notch of a common wheel, and sendEvent returns after handling, which lets the event live on
    // the stack.
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    };
    t.doc->calls.clear();
    wheel(120);
    wheel(-120);
    EXPECT_EQ(t.doc->CallsOf("ZoomIn").size(), 1U);
    EXPECT_EQ(t.doc->CallsOf("ZoomOut").size(), 1U);
    // With the zoom mode on, the same notch must reach neither zoom call. The list is cleared
    // first so that the calls made above do not count.
    t.doc->zoomMode = 1;
    t.doc->calls.clear();
    wheel(120);
    EXPECT_TRUE(t.doc->CallsOf("ZoomIn").empty());
    EXPECT_TRUE(t.doc->CallsOf("ZoomOut").empty());
}

TEST_F(EngineView, ALeftDragInTheTimePlotDrivesTheDocumentsCursor) {
    Open(1, 1);
    CWnd_Motore& plot = *view->GetPlotWindow();
    QImage image(plot.size(), QImage::Format_RGB32);
    plot.RenderInto(image);
    const CRect p = plot.GetTimeBands().plot;
    const QPoint inside(p.left + 30, (p.top + p.bottom) / 2);
    // Drops what opening and rendering recorded, leaving only the calls of the drag.
    t.doc->calls.clear();
    QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseMove(&plot, inside + QPoint(20, 0));
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, inside + QPoint(40, 0));
    ASSERT_EQ(t.doc->CallsOf("BeginCursorDrag").size(), 1U);
    // The recorded text holds the press position and then the plot rectangle as left, top, right,
    // bottom. The later move and release positions must not appear in it.
    EXPECT_EQ(t.doc->CallsOf("BeginCursorDrag")[0],
              "BeginCursorDrag " + std::to_string(inside.x()) + " " + std::to_string(inside.y()) +
                  " " + std::to_string(p.left) + " " + std::to_string(p.top) + " " +
                  std::to_string(p.right) + " " + std::to_string(p.bottom));
    EXPECT_EQ(t.doc->CallsOf("EndCursorDrag").size(), 1U);
}

// The overlay on the rendered window: the cursor line at the segment's cursor, the readout on
// the side away from it, the marks by the cursor type.
TEST_F(EngineView, TheOverlayFollowsTheCursorWithItsReadoutAwayFromIt) {
    CTLX* test = Open(1, 1);
    CTLXTratto* segment = test->GetSegmentList()->GetAt(0);
    CWnd_Motore& plot = *view->GetPlotWindow();
    ILayout* layout = t.h.app.GetProfile()->GetCurrentLayout();
    // A colour of its own for the cursor lets the checks below find its line, readout and marks by
    // pixel colour. The hint follows so that the view takes up the change.
    layout->SetColoreCursoreV(RGB(0, 200, 0));
    t.doc->SendViewHint(nullptr, ViewHint::SettingsApplied);
    QImage image(plot.size(), QImage::Format_RGB32);
    ISalvaDatiMotore* settings = t.window->GetSettingsMotore();
    const CRect p = plot.GetTimeBands().plot;
    // Counts greenish pixels in a half-open rectangle cut to the image. Green must lead red and
    // blue by more than 60: an even blend of the cursor colour with white, about (127, 227, 127),
    // still counts, while any grey does not.
    const auto greenIn = [&](int left, int right, int top, int bottom) {
        int count = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
            for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
                // Greenish: the text's edges are blended with the background.
                const QRgb c = image.pixel(x, y);
                count += qGreen(c) > qRed(c) + 60 && qGreen(c) > qBlue(c) + 60 ? 1 : 0;
            }
        }
        return count;
    };
    // One position on each side of the middle, so the readout has to change sides.
    for (const float cursor : {0.2F, 0.8F}) {
        SCOPED_TRACE(cursor);
        segment->SetCursorFraction(cursor);
        settings->SetTipoCursore(0);
        plot.RenderInto(image);
        int x = 0;
        // x receives the cursor's pixel column between the plot's left and right edges.
        segment->InterpolateAtCursor(x, p.left, p.right);
        // The 2-pixel line.
        EXPECT_EQ(PixelAt(image, x, (p.top + p.bottom) / 2), RGB(0, 200, 0));
        // The readout's text in the half away from the cursor.
        const int mid = (p.left + p.right) / 2;
        const int textTop = p.top + 3;
        const int away = cursor < 0.5F ? greenIn(mid, p.right, textTop, textTop + 40)
                                       : greenIn(p.left, mid - 5, textTop, textTop + 40);
        // The strip stops 3 pixels short of the cursor column, or starts 3 past it, so the line's
        // own pixels are not taken for text.
        const int near = cursor < 0.5F ? greenIn(p.left, x - 3, textTop, textTop + 40)
                                       : greenIn(x + 3, p.right, textTop, textTop + 40);
        // A lower bound and not an exact count, because the number of text pixels depends on the
        // font.
        EXPECT_GT(away, 20);
        EXPECT_EQ(near, 0);
    }
    // The marks: none for type 0, a short segment for 1, a longer one for 2, the whole width
    // for 3, at each trace's y of the cursor's time (found on the whole-width marks).
    segment->SetCursorFraction(0.5F);
    int x = 0;
    segment->InterpolateAtCursor(x, p.left, p.right);
    settings->SetTipoCursore(3);
    plot.RenderInto(image);
    std::vector<int> rows;
    // Starts 50 pixels down, below the strip searched for the readout, which ends at 43. The
    // column near the left edge is far from the centred cursor line, so only whole-width marks
    // colour it.
    for (int y = p.top + 50; y < p.bottom; ++y) {
        if (PixelAt(image, p.left + 2, y) == RGB(0, 200, 0)) {
            rows.push_back(y);
        }
    }
    // Two traces (engine speed and speed), each mark 2 pixels thick.
    ASSERT_EQ(rows.size(), 4U);
    // The top row of the upper mark. The loop below measures every type on this row.
    const int y = rows[0];
    const int w = p.right - p.left;
    // The expected left end of the green run for each type. With w = 400 and x = 200, type 1
    // starts at 194 and type 2 at 188. The unlisted type 7 must draw no mark, just like type 0.
    const struct {
        int type;
        int left;
    } marks[] = {{0, x - 1}, {1, x - w * 3 / 200}, {2, x - w * 3 / 100}, {3, p.left}, {7, x - 1}};
    for (const auto& m : marks) {
        SCOPED_TRACE(m.type);
        settings->SetTipoCursore(m.type);
        plot.RenderInto(image);
        int left = x;
        // Walks left from the cursor column as long as the next pixel has the cursor colour. For
        // type 0 it stops after one step, on the line's own left column.
        while (left > 0 && PixelAt(image, left - 1, y) == RGB(0, 200, 0)) {
            --left;
        }
        // The 2-pixel line itself covers x - 1 and x.
        EXPECT_NEAR(left, m.left, 1);
    }
}

TEST_F(EngineView, ANanSampleUnderTheCursorDrawsOnTheLowEdge) {
    CTLX* test = Open(1, 1);
    CTLXTratto* segment = test->GetSegmentList()->GetAt(0);
    const std::span<float> samples = test->GetChannelSamples(test->FindChannelByName("RPM"));
    // The span refers to the test's own samples, so this overwrites them in place.
    for (float& s : samples) {
        s = std::numeric_limits<float>::quiet_NaN();
    }
    // The segment rebuilds its channels from the changed samples before the view recomputes from
    // the segment.
    segment->RebuildChannels(true);
    view->Recompute(CViewBase::kRecomputeAll);
    segment->SetCursorFraction(0.5F);
    t.window->GetSettingsMotore()->SetTipoCursore(3);
    CWnd_Motore& plot = *view->GetPlotWindow();
    QImage image(plot.size(), QImage::Format_RGB32);
    plot.RenderInto(image);
    // Makes sure that the segment still has a cursor record. Without one, no mark would be drawn
    // and the pixel check would say nothing about NaN.
    ASSERT_FALSE(plot.GetCursorRecords().empty());
    const CRect p = plot.GetTimeBands().plot;
    // The whole-width mark of type 3 lies on the bottom edge.
    const COLORREF cursor = t.h.app.GetProfile()->GetCurrentLayout()->GetColoreCursoreV();
    // Reads the row p.bottom itself, away from the vertical line, which stands in the middle of
    // the plot.
    EXPECT_EQ(PixelAt(image, p.left + 5, p.bottom), cursor);
}

TEST_F(EngineView, TheExportNeedsAComputedRecordAndLeavesTheOldFileWhenItCannotWrite) {
    testsupport::TempDir dir;
    const std::string path = dir.File("curve.xls");
    // Without a record: nothing written, and the command is off.
    t.LoadTest("Empty", {{"Other", 0.0F, 1.0F, [](double) { return 0.0F; }}}, 1, kLapMs, 0);
    // Opened directly and not through Open, which would choose measures and load a test with
    // engine channels. The loaded test shows 0 segments, so there is no record to export.
    view = &t.OpenView<CView_Motore>(kEngineWindowType);
    EXPECT_FALSE(view->CanExport());
    EXPECT_FALSE(view->WritePowerCurve(path));
    EXPECT_FALSE(std::filesystem::exists(path));

    CTLX* test = t.LoadTest("Alpha", EngineChannels(), 1, kLapMs, 1);
    UsePage(test);
    // Tab 0 is the compare tab and tab 1 the empty test, so the test loaded second is on tab 2.
    view->GetTabControl()->SetCurSel(2);
    view->OnTabSelChange();
    ASSERT_EQ(view->GetSelectedTabTest(), test);
    EXPECT_TRUE(view->CanExport());
    platform::CCmdUI ui(cmd::kExportToExcel);
    // The menu state is asked for through the command's update route as well, so that it is seen
    // to agree with CanExport.
    ASSERT_TRUE(view->RunUpdate(cmd::kExportToExcel, ui));
    EXPECT_TRUE(ui.State().enabled);
    EXPECT_TRUE(view->WritePowerCurve(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    // A folder where the file should go: the writer fails, nothing is left half written.
    const std::string folder = dir.File("taken.xls");
    // A directory already holding the name cannot be opened as a file for writing, which makes the
    // failure certain. It must still be a directory afterwards.
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(view->WritePowerCurve(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// A lap taken out of view and a test unloaded, then paints: nothing reads a gone segment (the
// sanitizer run checks the reads).
TEST_F(EngineView, APaintAfterALapOrATestWentReadsNothingGone) {
    CTLX* test = Open(2, 2);
    CWnd_Motore& plot = *view->GetPlotWindow();
    QImage image(plot.size(), QImage::Format_RGB32);
    plot.RenderInto(image);
    // The lap leaves the list before the hint is sent, and the next paint follows the hint, so by
    // then the view must have dropped its record of that lap.
    ASSERT_TRUE(test->GetSegmentList()->RemoveById(test->GetSegmentList()->GetAt(1)->GetId()));
    t.doc->SendViewHint(nullptr, ViewHint::LapHidden);
    plot.RenderInto(image);
    EXPECT_EQ(view->GetRecords().size(), 1U);
    t.LoadTest("Beta", EngineChannels(), 1, kLapMs, 1);
    // RemoveTest hands the ownership over, so the test stays alive while the view handles the
    // hint. It is destroyed only after that and before the next paint, where a pointer kept by the
    // view would dangle.
    std::unique_ptr<CTLX> gone = t.doc->RemoveTest(0);
    // The payload is the number of tests still loaded: 1 here, 0 after the second removal.
    const int left = 1;
    t.doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &left);
    gone.reset();
    plot.RenderInto(image);
    // Goes through the widget's own paint event, while RenderInto draws into the image directly.
    plot.repaint();
    // One test is left, so the view must not ask to be closed yet.
    EXPECT_TRUE(t.doc->viewsToClose.empty());
    std::unique_ptr<CTLX> last = t.doc->RemoveTest(0);
    const int none = 0;
    t.doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &none);
    last.reset();
    // The view object still exists after its request to close, so a paint without any test has to
    // work too.
    plot.RenderInto(image);
    EXPECT_TRUE(view->GetRecords().empty());
    ASSERT_EQ(t.doc->viewsToClose.size(), 1U);
    EXPECT_EQ(t.doc->viewsToClose[0], view);
}

} // namespace
} // namespace vehicleuitest
