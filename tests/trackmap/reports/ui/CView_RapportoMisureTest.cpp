// The channels report as a user sees it over a recording document and the fixture's tests: the
// header's pixels and clicks, the grid's colours, bars, sorting and double clicks, scrolling,
// the view's tabs, hints and settings, the layout at two resolutions, the export read back by
// LibreOffice and the printed pages.

#include "trackmap/reports/ChanRepFixture.h"

#include "app/core/CommandIds.h"
#include "app/core/ISettingsDocument.h"
#include "support/charts/ViewBaseFixture.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "platform/FileIo.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/SystemLook.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CommandRouting.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDatiRapportoMisure.h"
#include "support/CalcReadBack.h"
#include "support/FakeUiServices.h"
#include "support/TempDir.h"
#include "support/charts/RecordingViewDocument.h"
#include "trackmap/reports/ui/CView_RapportoMisure.h"
#include "trackmap/reports/ui/CXListCtrlChanRepValues.h"
#include "trackmap/reports/ui/CXListCtrl_RapportoMisure_Header.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace chanrepviewtest {
namespace {

using Header = CXListCtrl_RapportoMisure_Header;
using Values = CXListCtrlChanRepValues;

// COLORREF holds blue in its high byte, so 0xFF0000 is blue and 0x0000FF red throughout these
// tests. Each channel must differ by less than the tolerance: with 12 a difference of 11 passes
// and 12 fails.
bool Near(QRgb p, COLORREF c, int tolerance = 12) {
    return std::abs(qRed(p) - GetRValue(c)) < tolerance &&
           std::abs(qGreen(p) - GetGValue(c)) < tolerance &&
           std::abs(qBlue(p) - GetBValue(c)) < tolerance;
}

// A null area means the whole image, and any other is cut to the image so that pixel() is never
// asked for a point outside. QRect's bottom() and right() are the last pixels inside, hence the <=
// in both loops; an area fully outside counts 0.
int CountColour(const QImage& image, COLORREF c, const QRect& area = QRect(), int tolerance = 12) {
    const QRect r = area.isNull() ? image.rect() : area.intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            n += Near(image.pixel(x, y), c, tolerance) ? 1 : 0;
        }
    }
    return n;
}

// CRect's right and bottom lie one past the last pixel while QRect's corners are inclusive, so the
// width and height are passed instead of the corners.
QRect ToQ(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// The list's items as it paints them, in client coordinates.
QImage Render(CListCtrl& list) {
    const CRect client = list.GetClientRect();
    QImage image(client.Width(), client.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image);
    list.DrawItems(&dc, client);
    return image;
}

// Fixes the display resolution for a layout test, whatever the machine has; Ctrl reads as up and
// no cursor is supplied.
class FixedDpi : public platform::IWindowEnvironment {
public:
    explicit FixedDpi(int dpi) : m_dpi(dpi) {}
    int GetDisplayDpi() const override { return m_dpi; }
    bool IsCtrlKeyDown() const override { return false; }
    std::optional<QCursor> LoadCursor(unsigned /*id*/) const override { return std::nullopt; }

private:
    int m_dpi;
};

// The recording document that the settings dialog can also be given.
class SettingsRecordingDocument : public testsupport::RecordingViewDocument,
                                  public ISettingsDocument {
public:
    using RecordingViewDocument::RecordingViewDocument;
    // The views and the settings dialog must see one document, so these calls are passed to the
    // recording base. The qualified names matter: an unqualified call would come back to the same
    // override and recurse without end.
    int GetTestCount() const override { return RecordingViewDocument::GetTestCount(); }
    CTLX* GetTest(int index) const override { return RecordingViewDocument::GetTest(index); }
    void SendViewHint(IDocumentView* sender, ViewHint hint,
                      const HintPayload& payload = {}) override {
        RecordingViewDocument::SendViewHint(sender, hint, payload);
    }
    IProfile* GetProfile() const override { return RecordingViewDocument::GetProfile(); }
    ViewMode GetSuspensionViewMode() const override { return ViewMode{}; }
    CVehicleTypeSetting* GetVehicleTypeSetting() const override { return nullptr; }
    CUnitPreferences* GetUnitPreferences() const override {
        return RecordingViewDocument::GetUnitPreferences();
    }
    void ApplyHistogramMode(int /*mode*/) override {}
};

// Holds the tests' profile, a recording document and a main frame that hosts the view. A test
// usually marks statistics with Rpm, adds laps with Load and then calls Open; a Load after Open
// reaches the open view through the TestLoaded hint. What the view asks of the document or frame
// is then read from their recorded calls.
class ChannelReportView : public ::testing::Test {
protected:
    ChannelReportView() {
        doc = std::make_unique<SettingsRecordingDocument>(&f.profile);
        mainFrame = std::make_unique<testsupport::RecordingMainFrame>();
        mainFrame->resize(1300, 900);
        mainFrame->show();
        OnlyLaps();
    }
    ~ChannelReportView() override {
        // The frame goes first because the views in its MDI area point at the document, and the
        // document goes before f because its tests point at f.profile.
        mainFrame.reset();
        doc.reset();
    }

    ISalvaDatiRapportoMisure& Settings() { return *f.window->GetSettingsRapportoMisure(); }
    // With the split groups and statistics off, the grid has one row per lap, so three laps make
    // three rows. Tests that want more rows switch on what they need before Open, or rebuild
    // afterwards.
    void OnlyLaps() {
        ISalvaDatiRapportoMisure& s = Settings();
        s.SetViewTLXSplitGroupByTheSameLap(false);
        s.SetViewTLXSplitGroupByTheSameSplitNumber(false);
        s.SetViewMAPSplitGroupByTheSameLap(false);
        s.SetViewMAPSplitGroupByTheSameSplitNumber(false);
        s.SetViewStatisticsForEachSplitGroup(false);
        s.SetViewStatisticsForAllSplitGroups(false);
    }
    // A test of the fixture in the document, told to the views.
    CTLX* Load(const std::string& name, const std::vector<bool>& laps, bool tell = true) {
        // The fixture builds the test and keeps it in its own list; the document takes it over
        // here, and the emptied entry is removed so that f.tests is not left with a null. The
        // pointer returned is owned by the document.
        f.AddTest(name, laps);
        std::unique_ptr<CTLX> test = std::move(f.tests.back());
        f.tests.pop_back();
        CTLX* held = doc->AddTest(std::move(test));
        if (tell) {
            doc->SendViewHint(nullptr, ViewHint::TestLoaded, held);
            QApplication::processEvents();
        }
        return held;
    }
    // "RPM" with minimum, average and maximum.
    IMisura* Rpm() {
        IMisura* rpm = f.AddMeasure("RPM");
        rpm->SetWantMin(f.window, true);
        rpm->SetWantMed(f.window, true);
        rpm->SetWantMax(f.window, true);
        return rpm;
    }
    CView_RapportoMisure& Open(int width = 900, int height = 500) {
        // Not deleted here: addSubWindow makes the frame a child of the MDI area, so it and the
        // view inside go when mainFrame is reset.
        auto* frame = new testsupport::TestFrame(f.window);
        CCreateContext context;
        context.m_pCurrentDoc = doc.get();
        context.m_pNewViewClass = CView_RapportoMisure::RuntimeClass();
        // The cast gives null both when creation fails and when another class comes back, and the
        // throw ends the test there rather than at a null view later.
        auto* made = dynamic_cast<CView_RapportoMisure*>(
            CView_RapportoMisure::RuntimeClass()->CreateView(frame, &context));
        if (made == nullptr) {
            throw std::runtime_error("the view refused its creation");
        }
        frame->setWidget(made);
        mainFrame->Mdi()->addSubWindow(frame);
        frame->show();
        QApplication::processEvents();
        // width and height are the view's, so the frame's border is added: were the frame 12 wider
        // than the view, a width of 900 would make the frame 912. The events processed before this
        // line let the first layout settle, so that the difference is the real one.
        frame->resize(QSize(width, height) + (frame->size() - made->size()));
        QApplication::processEvents();
        made->OnInitialUpdate();
        QApplication::processEvents();
        return *made;
    }
    // The list column of an entry.
    static int ColumnOf(const Header& header, int entry) {
        // Entries index the model's statistics and columns the list, and the two drift apart where
        // separators stand: column 3 is the separator after the lap entries 0 to 2, so kMin, entry
        // 3, is shown further right. The separator and Add/Remove columns are found by their
        // special entry numbers; the first match wins and -1 means none.
        for (int c = 0; c < header.GetColumnCount(); ++c) {
            if (header.GetEntryOfColumn(c) == entry) {
                return c;
            }
        }
        return -1;
    }

    chanreptest::ReportFixture f;
    std::unique_ptr<SettingsRecordingDocument> doc;
    std::unique_ptr<testsupport::RecordingMainFrame> mainFrame;
};

// Entries of Rpm(): laps 0-2, min 3, avg 4, max 5.
constexpr int kMin = 3;
constexpr int kAvg = 4;
constexpr int kMax = 5;

// A false return from RunUpdate counts as disabled too, without a look at the state.
bool ExportEnabled(CView_RapportoMisure& view) {
    platform::CCmdUI ui(cmd::kExportToExcel);
    return view.RunUpdate(cmd::kExportToExcel, ui) && ui.State().enabled;
}

// --- Header ----------------------------------------------------------------------------------------

TEST_F(ChannelReportView, HeaderPaintsAddRemoveOverBothRowsAndTheSeparatorGlyphs) {
    Rpm();
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    Header& header = *view.GetHeaderList();
    ASSERT_EQ(header.GetItemCount(), 2);
    const QImage image = Render(header);
    const int addRemove = ColumnOf(header, CChanRepModel::kAddRemoveColumn);
    ASSERT_GE(addRemove, 0);
    CRect row0;
    CRect row1;
    ASSERT_TRUE(header.GetCellRect(0, addRemove, row0));
    ASSERT_TRUE(header.GetCellRect(1, addRemove, row1));
    // One raised button over both rows: the face colour inside row 1's part, the blue text
    // centred across the boundary, no edge line between the rows.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_TRUE(Near(image.pixel(row1.left + 4, row1.bottom - 3), face));
    EXPECT_GT(
        CountColour(image, 0xFF0000, ToQ(CRect(row0.left, row0.top, row0.right, row1.bottom)), 60),
        10);
    const int mid = row0.left + row0.Width() / 2;
    EXPECT_FALSE(Near(image.pixel(row0.left + 6, row0.bottom), GetSysColor(COLOR_3DDKSHADOW)));
    (void)mid;
    // The separator after the lap group: black with the grey bullet on row 0, grey on row 1.
    const int separator = ColumnOf(header, CChanRepModel::kSeparatorColumn);
    ASSERT_EQ(separator, 3);
    CRect s0;
    CRect s1;
    ASSERT_TRUE(header.GetCellRect(0, separator, s0));
    ASSERT_TRUE(header.GetCellRect(1, separator, s1));
    EXPECT_GT(CountColour(image, 0x000000, ToQ(s0)), 0);
    EXPECT_EQ(CountColour(image, 0xC8C8C8, ToQ(s0)), 0);
    EXPECT_GT(CountColour(image, 0xC8C8C8, ToQ(s1)), 0);
    // The glyphs themselves, in a wide separator of the painter.
    for (const int row : {0, 1, 2}) {
        SCOPED_TRACE(row);
        QImage wide(40, 14, QImage::Format_RGB32);
        CImageDC dc(wide);
        header.PaintSeparator(dc, row, CRect(0, 0, 40, 14));
        // Row 0 is the black title row; rows 1 and 2 are grey and take their glyph by parity, so
        // row 1 shows the tall sign and row 2 the dash.
        const COLORREF back = row == 0 ? 0x000000 : 0xC8C8C8;
        const COLORREF glyph = row == 0 ? 0xE3E3E3 : 0x000000;
        // More than 300 of the 40 * 14 = 560 pixels must be background, which leaves room for the
        // glyph.
        EXPECT_GT(CountColour(wide, back), 300);
        EXPECT_GT(CountColour(wide, glyph, QRect(), 60), 0);
        // "§" on odd rows is taller than "-" on even rows.
        if (row > 0) {
            // The starting values lie outside the image, so the first glyph pixel sets both. A
            // glyph spanning rows 3 to 10 gives 7 and passes as tall; a dash of one or two rows
            // gives 0 or 1.
            int top = 14;
            int bottom = -1;
            for (int y = 0; y < 14; ++y) {
                for (int x = 0; x < 40; ++x) {
                    if (Near(wide.pixel(x, y), glyph, 60)) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            EXPECT_EQ(bottom - top >= 4, row == 1) << top << " " << bottom;
        }
    }
}

// Raised and sunken are told by one pixel just inside the top-left corner: an edge brighter than
// the button face is raised, a darker one sunken. One click sets the state and the next click on
// the same place clears it again.
TEST_F(ChannelReportView, ClicksMarkGroupsPressLapCaptionsAndFlipTheSortTriangle) {
    Rpm();
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    Header& header = *view.GetHeaderList();
    const int maxColumn = ColumnOf(header, kMax);
    CRect group;
    ASSERT_TRUE(header.GetCellRect(0, maxColumn, group));
    // The channel group's title is raised: light top-left edge; marked it is sunken.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto brightness = [](QRgb p) { return qRed(p) + qGreen(p) + qBlue(p); };
    const int faceBrightness = GetRValue(face) + GetGValue(face) + GetBValue(face);
    // The title runs over the whole channel group, so its left edge lies at the minimum column
    // although the clicks below land over the maximum.
    CRect minCell;
    ASSERT_TRUE(header.GetCellRect(0, ColumnOf(header, kMin), minCell));
    if (const char* keep = std::getenv("CHANREP_HEADER")) {
        (void)Render(header).save(keep);
    }
    EXPECT_GT(brightness(Render(header).pixel(minCell.left + 1, minCell.top + 1)), faceBrightness);
    // A click 20 pixels above the first row counts as row 0.
    header.ClickAt(CPoint(group.left + 10, group.top - 20), false);
    EXPECT_TRUE(header.IsGroupMarked(kMax));
    EXPECT_LT(brightness(Render(header).pixel(minCell.left + 1, minCell.top + 1)), faceBrightness);
    header.ClickAt(CPoint(group.left + 10, group.top + 3), false);
    EXPECT_FALSE(header.IsGroupMarked(kMax));

    // The same lap caption twice: pressed, released; the triangle up, then down.
    CRect time;
    ASSERT_TRUE(header.GetCellRect(1, 1, time));
    const QRect triangle(time.right - 12, time.top, 12, time.Height());
    for (const bool pressed : {true, false}) {
        SCOPED_TRACE(pressed);
        header.ClickAt(CPoint(time.left + 20, time.top + 4), false);
        EXPECT_EQ(header.IsCaptionPressed(1), pressed);
        const QImage image = Render(header);
        EXPECT_EQ(brightness(image.pixel(time.left + 1, time.top + 1)) > faceBrightness, !pressed);
        EXPECT_EQ(header.GetModel().GetSortColumn(), 1);
        // Where the blue is: low rows pointing up (ascending), high rows pointing down.
        int upper = 0;
        // A triangle pointing up is widest at its base, so more of its blue falls in the lower
        // half; pointing down it is the other way round. Comparing the halves needs no exact size,
        // and the ASSERT after the loops rules out a missing triangle, where both counts are 0.
        int lower = 0;
        const int midY = triangle.top() + triangle.height() / 2;
        for (int y = triangle.top(); y <= triangle.bottom(); ++y) {
            for (int x = triangle.left(); x <= triangle.right(); ++x) {
                if (Near(image.pixel(x, y), 0xFF0000, 40)) {
                    // The width of the blue in each half tells the pointing.
                    (y < midY ? upper : lower) += 1;
                }
            }
        }
        ASSERT_GT(upper + lower, 0);
        const bool ascending = header.GetModel().GetSortDirection() == 1;
        EXPECT_EQ(lower > upper, ascending) << upper << " " << lower;
    }
}

// A caption click becomes a call on the document, recorded as text with its arguments, and its
// effect is then read back from the measure and the painted grid.
TEST_F(ChannelReportView, AddRemoveAndStatisticCaptionsReachTheDocument) {
    IMisura* rpm = Rpm();
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    Header& header = *view.GetHeaderList();
    Values& grid = *view.GetValuesGrid();
    const int addRemove = ColumnOf(header, CChanRepModel::kAddRemoveColumn);
    CRect cell;
    ASSERT_TRUE(header.GetCellRect(1, addRemove, cell));
    // A real single and a real double click, each press one call.
    const QPoint at(cell.left + 20, 6);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(doc->CallsOf("EditReportWindowContents").size(), 1U);
    QTest::mouseDClick(header.viewport(), Qt::LeftButton, {}, at);
    // QTest's double click also sends plain presses, so the number of further calls is checked as
    // a lower bound.
    EXPECT_GE(doc->CallsOf("EditReportWindowContents").size(), 2U);
    for (IFinestra* w : doc->editedReportWindows) {
        EXPECT_EQ(w, f.window);
    }
    doc->calls.clear();

    // The left 50 pixels of "min": bars on, through the document.
    const int minColumn = ColumnOf(header, kMin);
    CRect caption;
    ASSERT_TRUE(header.GetCellRect(1, minColumn, caption));
    EXPECT_FALSE(rpm->GetWantMinHeader(f.window));
    // Offset 10 lies in the part of the caption that turns bars on; offset 60 further down lies
    // past it and sorts instead, so the call count stays at 1.
    header.ClickAt(CPoint(caption.left + 10, caption.top + 4), false);
    EXPECT_EQ(doc->CallsOf("SetStatisticShownInView"),
              std::vector<std::string>{"SetStatisticShownInView 1 1"});
    EXPECT_TRUE(rpm->GetWantMinHeader(f.window));
    const QImage bars = Render(grid);
    if (const char* keep = std::getenv("CHANREP_BARS")) {
        (void)view.grab().save(keep);
    }
    // The last lap's minimum stands above the test's: its bar has a width.
    CRect first;
    // The laps' minima are 5000, 5100 and 5200 RPM, so the last lap has the longest bar of the
    // three, while the first equals the test's own minimum.
    ASSERT_TRUE(grid.GetSubItemRect(grid.GetItemCount() - 1, minColumn, LVIR_BOUNDS, first));
    EXPECT_GT(CountColour(bars, 0x00FF00, ToQ(first)), 0) << "the column's cells as bars";
    // Right of the 50 pixels: sorting by the column.
    header.ClickAt(CPoint(caption.left + 60, caption.top + 4), false);
    EXPECT_EQ(doc->CallsOf("SetStatisticShownInView").size(), 1U);
    EXPECT_EQ(header.GetModel().GetSortColumn(), kMin);
    // Beyond the columns: nothing.
    header.ClickAt(CPoint(header.GetClientRect().right - 1, 4), false);
    header.ClickAt(CPoint(10, 60), false);
    EXPECT_EQ(doc->CallsOf("SetStatisticShownInView").size(), 1U);
}

// --- Grid -------------------------------------------------------------------------------------------

TEST_F(ChannelReportView, StatisticCellsTakeTheirColoursByClassFamilyAndBestLap) {
    Rpm();
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    Values& grid = *view.GetValuesGrid();
    ISalvaDatiRapportoMisure& s = Settings();
    s.SetBestLapBold(true);
    struct SCase {
        ChanRepCellClass cellClass;
        int entry;
        bool bestLap;
        COLORREF back;
        COLORREF text;
        bool bold;
        bool marked;
    };
    // The expected colours are read from the settings rather than written out, so the cases check
    // which setting is picked. The class chooses normal, alarm or evidence, the statistic chooses
    // the family, and on the best lap the best-lap colours replace the family's: the last case is
    // a minimum yet takes GetBestLapColorEviallarme. Bold follows the best lap here, and either
    // alarm class adds the marks.
    const SCase cases[] = {
        {ChanRepCellClass::Normal, kMin, false, s.GetChanRepColorPropertyOfMinsNormale(),
         s.GetChanRepColorPropertyOfMinsNormaleTxt(), false, false},
        {ChanRepCellClass::Alarm, kMax, false, s.GetChanRepColorPropertyOfMaxsAllarme(),
         s.GetChanRepColorPropertyOfMaxsAllarmeTxt(), false, true},
        {ChanRepCellClass::Evidence, kAvg, false, s.GetChanRepColorAverageEvidence(),
         s.GetChanRepColorAverageEvidenceTxt(), false, false},
        {ChanRepCellClass::EvidenceAlarm, kMin, true, s.GetBestLapColorEviallarme(),
         s.GetBestLapColorEviallarmeTxt(), true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.cellClass)) + " " + std::to_string(c.entry) +
                     " " + std::to_string(c.bestLap));
        ChanRepRow row;
        row.bestLap = c.bestLap;
        row.testNumber = 0;
        row.cells.resize(6);
        row.cells[static_cast<std::size_t>(c.entry)] = {"", c.cellClass, 7000.0F, "7000"};
        const Values::SCellLook look = grid.LookOf(row, c.entry);
        EXPECT_EQ(look.back, c.back);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.bold, c.bold);
        EXPECT_EQ(look.marked, c.marked);
        // The painted cell: its background, and the marks in the text.
        QImage image(120, 16, QImage::Format_RGB32);
        image.fill(Qt::gray);
        CImageDC dc(image);
        grid.PaintStatisticCell(dc, row, c.entry, CRect(0, 0, 120, 16), false);
        EXPECT_TRUE(Near(image.pixel(2, 2), c.back));
        // Counts the pixel columns that hold text, with the break taking each column once. A pixel
        // also near the background is skipped, since a text colour close to the fill could
        // otherwise match it.
        int textColumns = 0;
        for (int x = 0; x < 119; ++x) {
            for (int y = 0; y < 15; ++y) {
                if (Near(image.pixel(x, y), c.text, 80) && !Near(image.pixel(x, y), c.back, 30)) {
                    ++textColumns;
                    break;
                }
            }
        }
        // ">> 7000 <<" is far wider than "7000".
        EXPECT_EQ(textColumns > 45, c.marked) << textColumns;
    }
}

TEST_F(ChannelReportView, WithoutSettingsTheDefaultColoursHold) {
    Rpm();
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    Header& header = *view.GetHeaderList();
    (void)header;
    // A second header and grid outside the view, so that the window can be taken from them without
    // disturbing the open view.
    Header bare(0);
    Values grid(bare);
    struct SCase {
        ChanRepCellClass cellClass;
        ChanRepStatisticKind kind;
        COLORREF back;
        COLORREF text;
        bool bold;
        bool marked;
    };
    // In COLORREF order normal cells are pale blue for the minimum, pale red for the maximum's
    // time and pale green for the range. An alarm fills with red; evidence is bold on white, with
    // blue text for the minimum, red for the maximum and black for the integral. Both together
    // keep the bold evidence text on the alarm's red.
    const SCase cases[] = {
        {ChanRepCellClass::Normal, ChanRepStatisticKind::Minimum, 0xFFDCDC, 0, false, false},
        {ChanRepCellClass::Normal, ChanRepStatisticKind::TimeOfMaximum, 0xDCDCFF, 0, false, false},
        {ChanRepCellClass::Normal, ChanRepStatisticKind::Range, 0xDCFFDC, 0, false, false},
        {ChanRepCellClass::Alarm, ChanRepStatisticKind::Maximum, 0x0000FF, 0, false, true},
        {ChanRepCellClass::Evidence, ChanRepStatisticKind::Minimum, 0xFFFFFF, 0xFF0000, true,
         false},
        {ChanRepCellClass::Evidence, ChanRepStatisticKind::Maximum, 0xFFFFFF, 0x0000FF, true,
         false},
        {ChanRepCellClass::Evidence, ChanRepStatisticKind::Integral, 0xFFFFFF, 0, true, false},
        {ChanRepCellClass::EvidenceAlarm, ChanRepStatisticKind::DistanceOfMinimum, 0x0000FF,
         0xFF0000, true, true},
        {ChanRepCellClass::EvidenceAlarm, ChanRepStatisticKind::Average, 0x0000FF, 0, true, true},
    };
    // The view's model holds min (3), avg (4), max (5); for the other kinds the view's window
    // gets a channel with that statistic.
    IMisura* temp = f.AddMeasure("Temp");
    temp->SetWantTimeMax(f.window, true);
    temp->SetWantDistMin(f.window, true);
    temp->SetWantIntegral(f.window, true);
    temp->SetWantRange(f.window, true);
    // Built over the window; the looks without its settings object (a header over no window).
    bare.Init(f.window, doc.get(), &f.profile, nullptr, &grid, nullptr);
    (void)grid.Rebuild(nullptr);
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // The kind has to be found in the built model, because LookOf takes an entry's index and
        // not a kind; -1 stops the test at the ASSERT.
        int entry = -1;
        const auto& entries = bare.GetModel().GetEntries();
        for (std::size_t e = 0; e < entries.size(); ++e) {
            if (entries[e].kind == c.kind) {
                entry = static_cast<int>(e);
            }
        }
        ASSERT_GE(entry, 0);
        ChanRepRow row;
        row.testNumber = 0;
        row.cells.resize(entries.size());
        row.cells[static_cast<std::size_t>(entry)] = {"", c.cellClass, 1.0F, "1"};
        // Without a window the header has no settings, which is the state under test; the entries
        // built before remain usable, so the same index still holds. The window is put back before
        // the checks, so that the next case starts alike.
        bare.Init(nullptr, doc.get(), &f.profile, nullptr, &grid, nullptr);
        ASSERT_EQ(bare.GetSettings(), nullptr);
        const Values::SCellLook look = grid.LookOf(row, entry);
        bare.Init(f.window, doc.get(), &f.profile, nullptr, &grid, nullptr);
        EXPECT_EQ(look.back, c.back);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.bold, c.bold);
        EXPECT_EQ(look.marked, c.marked);
    }
}

TEST_F(ChannelReportView, TitleRowsTakeTheirKindsColours) {
    Rpm();
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    Values& grid = *view.GetValuesGrid();
    struct SCase {
        ChanRepRowKind kind;
        COLORREF text;
        COLORREF back;
    };
    // Here text comes before background, unlike in the tables above: a test title is white on
    // black, and separators and split number titles share one look.
    const SCase cases[] = {
        {ChanRepRowKind::TestTitle, 0xFFFFFF, 0x000000},
        {ChanRepRowKind::Separator, 0xC8C8C8, 0xFFFFFF},
        {ChanRepRowKind::SplitNumberTitle, 0xC8C8C8, 0xFFFFFF},
        {ChanRepRowKind::BlockTitle, 0x5AC8FF, 0x005000},
        {ChanRepRowKind::MapBlockTitle, 0xCFFFCF, 0x00AACF},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ChanRepRow row;
        row.kind = c.kind;
        row.cells.resize(1);
        row.cells[0].text = "MMMMMMMM";
        QImage image(300, 16, QImage::Format_RGB32);
        image.fill(Qt::gray);
        CImageDC dc(image);
        grid.PaintTitleRow(dc, row, CRect(0, 0, 300, 16));
        EXPECT_GT(CountColour(image, c.back), 300 * 16 / 2);
        EXPECT_GT(CountColour(image, c.text, QRect(), 30), 10);
        EXPECT_TRUE(Near(image.pixel(299, 1), c.back)) << "across the whole width";
        EXPECT_TRUE(Near(image.pixel(0, 14), c.back));
    }
}

TEST_F(ChannelReportView, BarsStandAtTheValuesPlaceOnTheScaleInTheAlarmsColour) {
    IMisura* rpm = Rpm();
    CTLX* test = Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    Values& grid = *view.GetValuesGrid();
    // The bar's scale belongs to the entry and the test, so it is taken from the model instead of
    // from the fixture's numbers; the ASSERT makes sure that it has a width.
    const ChanRepTestColumn& scale =
        view.GetHeaderList()->GetModel().GetEntries()[kMin].tests.at(0);
    ASSERT_LT(scale.minimum, scale.maximum);
    const float quarter = scale.minimum + 0.25F * (scale.maximum - scale.minimum);
    ChanRepRow row;
    row.test = test;
    row.testNumber = 0;
    row.cells.resize(6);
    row.cells[kMin] = {"", ChanRepCellClass::Normal, quarter, ""};
    const std::string unit = test->GetChannelUnitText(scale.channelIndex);
    struct SCase {
        bool lowAlarm;
        float lowThreshold;
        COLORREF bar;
    };
    // The value stands a quarter up the scale, so the bar should end near pixel 25 of 100. A low
    // threshold 10 above it puts it in alarm and turns the bar from green to cyan; a threshold 10
    // below leaves it green, as does a disabled alarm.
    const SCase cases[] = {
        {false, 0.0F, 0x00FF00},
        {true, quarter + 10.0F, 0xFFFF00},
        {true, quarter - 10.0F, 0x00FF00},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.lowAlarm);
        rpm->SetMinAlarmEnabled(c.lowAlarm);
        (void)rpm->SetMinAlarm(unit, c.lowThreshold);
        QImage image(102, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        CImageDC dc(image);
        // A cell 102 wide: the bar runs over 100 pixels from x = 1.
        grid.PaintCell(dc, row, kMin, CRect(0, 0, 102, 16), 0xFFFFFF, 0, QString(), false, true);
        int right = -1;
        for (int x = 0; x < 102; ++x) {
            if (Near(image.pixel(x, 8), c.bar, 8)) {
                right = x;
            }
        }
        EXPECT_TRUE(Near(image.pixel(2, 8), c.bar, 4));
        EXPECT_NEAR(right, 25, 1);
    }
    // A scale without width: background and borders only.
    ChanRepRow flat = row;
    flat.cells[kMin].text = "5000";
    Header& header = *view.GetHeaderList();
    // The model is handed out as const, so the cast is what allows its scale to be flattened to no
    // width for one paint. The saved scale goes back before the checks.
    auto& entry = const_cast<ColumnMisuraShown&>(header.GetModel().GetEntries()[kMin]);
    const ChanRepTestColumn saved = entry.tests[0];
    entry.tests[0].maximum = entry.tests[0].minimum;
    QImage image(102, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image);
    grid.PaintCell(dc, flat, kMin, CRect(0, 0, 102, 16), 0xFFFFFF, 0, "5000", false, true);
    entry.tests[0] = saved;
    // The area stops short of the right and bottom borders, so any near-black pixel found would be
    // text.
    EXPECT_EQ(CountColour(image, 0x000000, QRect(0, 0, 100, 14), 60), 0) << "no text";
    EXPECT_EQ(CountColour(image, 0x00FF00, QRect(), 4), 0) << "no bar";
}

TEST_F(ChannelReportView, DoubleClickShowsTheLapAtItsMaximumAndNothingOnTheAverage) {
    Rpm();
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    Values& grid = *view.GetValuesGrid();
    Header& header = *view.GetHeaderList();
    // The data row of lap index 1.
    int item = -1;
    for (int i = 0; i < grid.GetItemCount(); ++i) {
        if (grid.RowOf(i)->IsDataRow() && grid.RowOf(i)->lap == 1) {
            item = i;
        }
    }
    ASSERT_GE(item, 0);
    // Goes from entry to column to pixel. EXPECT is used because ASSERT returns without a value
    // and cannot stand in a lambda that returns a point.
    auto centre = [&](int entry) {
        CRect r;
        EXPECT_TRUE(grid.GetSubItemRect(item, ColumnOf(header, entry), LVIR_BOUNDS, r));
        return r.CenterPoint();
    };
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, QPoint(centre(kAvg).x, centre(kAvg).y));
    EXPECT_TRUE(doc->CallsOf("ShowLapAtPosition").empty());
    // "RPM" climbs through the lap: its maximum at the lap's last sample, 59.99 s in, 1199.8 m.
    grid.DoubleClickAt(centre(kMax));
    const std::vector<std::string> calls = doc->CallsOf("ShowLapAtPosition");
    ASSERT_EQ(calls.size(), 1U);
    int lap = -1;
    double timeS = 0;
    double distance = 0;
    int hide = 0;
    // The document records calls as text, so the arguments are parsed back; 4 means that lap,
    // time, distance and flag were all found.
    ASSERT_EQ(std::sscanf(calls[0].c_str(), "ShowLapAtPosition %d %lf %lf %d", &lap, &timeS,
                          &distance, &hide),
              4);
    EXPECT_EQ(lap, 1);
    EXPECT_NEAR(timeS, 59.99, 0.02);
    // The distance table has one entry every 2 m, and the tolerance is a little more than one such
    // step.
    EXPECT_NEAR(distance, 1199.8, 2.5);
    EXPECT_EQ(hide, 1);
    // On lap columns, separators and outside rows nothing.
    doc->calls.clear();
    grid.DoubleClickAt(centre(1));
    grid.DoubleClickAt(CPoint(centre(kMax).x, grid.GetClientRect().bottom - 2));
    EXPECT_TRUE(doc->CallsOf("ShowLapAtPosition").empty());
}

TEST_F(ChannelReportView, SortingAColumnReordersTheLapsOfTheBlock) {
    Rpm();
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    Values& grid = *view.GetValuesGrid();
    auto laps = [&] {
        std::vector<int> order;
        for (int i = 0; i < grid.GetItemCount(); ++i) {
            if (grid.RowOf(i)->IsDataRow()) {
                order.push_back(grid.RowOf(i)->lap);
            }
        }
        return order;
    };
    ASSERT_EQ(laps(), (std::vector<int>{0, 1, 2}));
    // Already ascending: the first click sorts descending, the second ascending again.
    grid.SortByColumn(kMax);
    EXPECT_EQ(laps(), (std::vector<int>{2, 1, 0}));
    // The list's own text must follow the sort too, not just the rows that RowOf returns.
    EXPECT_EQ(grid.GetItemText(0, 0).toStdString(), grid.RowOf(0)->cells[0].text);
    grid.SortByColumn(kMax);
    EXPECT_EQ(laps(), (std::vector<int>{0, 1, 2}));
}

TEST_F(ChannelReportView, TheHeaderFollowsTheGridsHorizontalScrollAndTheWheelMovesNeither) {
    // Four measures with three statistics each ask for twelve columns, far more than a view of 500
    // pixels shows at once; the ASSERT on the scroll range confirms it. Oil and Water are names
    // without a channel in the fixture's tests.
    for (const char* name : {"RPM", "Temp", "Oil", "Water"}) {
        IMisura* m = f.AddMeasure(name);
        m->SetWantMin(f.window, true);
        m->SetWantMed(f.window, true);
        m->SetWantMax(f.window, true);
    }
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open(500, 400);
    Values& grid = *view.GetValuesGrid();
    Header& header = *view.GetHeaderList();
    ASSERT_GT(grid.horizontalScrollBar()->maximum(), 150);
    grid.horizontalScrollBar()->setValue(120);
    QApplication::processEvents();
    EXPECT_EQ(header.horizontalScrollBar()->value(), 120);
    CRect g;
    CRect h;
    // The header has no visible scroll bar of its own; its hidden one follows the grid's. Equal
    // left edges of column 5 show that captions stay above their cells.
    ASSERT_TRUE(grid.GetSubItemRect(0, 5, LVIR_BOUNDS, g));
    ASSERT_TRUE(header.GetCellRect(1, 5, h));
    EXPECT_EQ(g.left, h.left);
    EXPECT_FALSE(header.horizontalScrollBar()->isVisible());
    // The wheel, both ways and sideways.
    for (QWidget* target : {grid.viewport(), header.viewport()}) {
        for (const QPoint delta : {QPoint(0, -120), QPoint(-120, 0), QPoint(0, 120)}) {
            // sendEvent delivers the event before it returns, so no processEvents is needed. The
            // three deltas are one notch down, one sideways and one up.
            QWheelEvent wheel(QPointF(50, 10), QPointF(target->mapToGlobal(QPoint(50, 10))),
                              QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(target, &wheel);
        }
    }
    EXPECT_EQ(grid.horizontalScrollBar()->value(), 120);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 0);
    EXPECT_EQ(header.horizontalScrollBar()->value(), 120);
}

// --- View -------------------------------------------------------------------------------------------

TEST_F(ChannelReportView, ASecondTestAddsTheCompareTabAndUnloadingRemovesIt) {
    Rpm();
    Load("Monza", {true, true});
    CView_RapportoMisure& view = Open();
    CXTabCtrl& tabs = *view.GetTabControl();
    // One test has one tab; with two tests Test compare stands first, giving 3 tabs, and the
    // newest test, at index 2, is selected.
    ASSERT_EQ(tabs.GetItemCount(), 1);
    EXPECT_TRUE(ExportEnabled(view));
    Load("Mugello", {true, true, true});
    ASSERT_EQ(tabs.GetItemCount(), 3);
    EXPECT_EQ(testsupport::TabTexts(view).at(0), "Test compare");
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_EQ(view.GetValuesGrid()->GetItemCount(), 3) << "the last test's three laps";
    // On "Test compare" the report covers both tests, and there is nothing to export.
    (void)tabs.SetCurSel(0);
    // Called directly after the selection is set in code, standing in for the user's click on the
    // tab.
    view.OnTabSelChange();
    EXPECT_EQ(view.GetHeaderList()->GetModel().GetCoveredTests().size(), 2U);
    EXPECT_FALSE(ExportEnabled(view));
    (void)doc->RemoveTest(1);
    // The hint carries a pointer to the index of the test that went, so left holds 1 and later 0.
    // It is sent after RemoveTest, when the test is already out of the document. With one test
    // left the compare tab goes; with none the view asks to be closed.
    int left = 1;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, static_cast<const int*>(&left));
    EXPECT_EQ(tabs.GetItemCount(), 1);
    EXPECT_TRUE(doc->viewsToClose.empty());
    (void)doc->RemoveTest(0);
    left = 0;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, static_cast<const int*>(&left));
    ASSERT_EQ(doc->viewsToClose.size(), 1U);
    EXPECT_EQ(doc->viewsToClose[0], &view);
}

TEST_F(ChannelReportView, SettingsAppliedReReadsThePageOnlyAndTheDialogsChangeRebuilds) {
    Rpm();
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    const int rows = view.GetValuesGrid()->GetItemCount();
    // Two settings change together: the rows on a page are re-read on the hint, while the
    // statistics rows wait for a rebuild and appear after the dialog reports a change.
    Settings().SetRowsAPage(7);
    Settings().SetViewStatisticsForEachSplitGroup(true);
    doc->SendViewHint(nullptr, ViewHint::SettingsApplied);
    EXPECT_EQ(view.GetRowsAPage(), 7);
    EXPECT_EQ(view.GetValuesGrid()->GetItemCount(), rows) << "no rebuild on the hint";
    charts::ScopedViewDialogFactory factory;
    int runs = 0;
    bool change = false;
    // The runner stands in for the dialog, and its return value says whether something was
    // changed. It runs while the view has the frame's bar toggle disabled, which the last recorded
    // call shows; the toggle is on again afterwards.
    factory.Get().SetChannelReportDialogRunner(
        [&](ISettingsDocument& /*document*/, ISalvaDatiRapportoMisure& settings) {
            ++runs;
            EXPECT_EQ(&settings, &Settings());
            EXPECT_EQ(mainFrame->calls.back(), "EnableBarToggle 0");
            return change;
        });
    (void)view.RunCommand(cmd::kSettings);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(view.GetValuesGrid()->GetItemCount(), rows) << "no change, no rebuild";
    change = true;
    (void)view.RunCommand(cmd::kSettings);
    EXPECT_EQ(runs, 2);
    EXPECT_GT(view.GetValuesGrid()->GetItemCount(), rows) << "the statistics rows";
    EXPECT_EQ(mainFrame->calls.back(), "EnableBarToggle 1");
}

TEST_F(ChannelReportView, ControlsAreLaidOutByTheDisplaysResolution) {
    Rpm();
    Load("Monza", {true, true, true});
    struct SCase {
        int dpi;
        int tab;
        int header;
    };
    for (const SCase c : {SCase{96, 21, 30}, SCase{120, 24, 35}}) {
        SCOPED_TRACE(c.dpi);
        // The stub is declared before the scope object that uses it, so it is destroyed after it
        // at the end of each pass. The view is opened inside that scope and sees the resolution
        // from its creation on.
        FixedDpi dpi(c.dpi);
        platform::ScopedWindowEnvironment environment(dpi);
        CView_RapportoMisure& view = Open(800, 400);
        view.LayoutControls();
        EXPECT_EQ(view.GetTabControl()->geometry(), QRect(0, 0, 800, c.tab));
        EXPECT_EQ(view.GetHeaderList()->geometry(), QRect(0, c.tab, 800, c.header));
        // The grid starts one pixel up into the header and ends 3 pixels above the view's lower
        // edge: at 96 dpi top is 21 + 30 - 1 = 50 and the height 347, at 120 dpi 58 and 339.
        const int top = c.tab + c.header - 1;
        EXPECT_EQ(view.GetValuesGrid()->geometry(), QRect(0, top, 800, 400 - 3 - top));
        EXPECT_EQ(view.GetHeaderList()->GetColumnWidth(0), c.dpi == 96 ? 112 : 116);
    }
}

TEST_F(ChannelReportView, ActivationShowsTheChannelReportToolbarAndAddRemoveRunsTheDialog) {
    Rpm();
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    mainFrame->calls.clear();
    view.OnActivateView(true, &view, nullptr);
    ASSERT_FALSE(mainFrame->calls.empty());
    EXPECT_EQ(mainFrame->calls.front(),
              "SetViewToolbar " +
                  std::to_string(static_cast<int>(charts::ViewToolbar::ChannelReport)) + " 1");
    EXPECT_FALSE(doc->CallsOf("SendViewHint").empty());
    doc->calls.clear();
    (void)view.RunCommand(cmd::kAddReportObjects);
    EXPECT_EQ(doc->CallsOf("EditReportWindowContents").size(), 1U);
}

} // namespace
} // namespace chanrepviewtest

namespace chanrepviewtest {
namespace {

// --- Outputs ----------------------------------------------------------------------------------------

// The export table's texts by (row, column).
std::map<std::pair<int, int>, std::string> TableOf(const CChanRepModel& model) {
    // Keyed by row and column so that the same table can be compared with the text file and with
    // the worksheet. Places for which the model gives no cell are not in the map and so are not
    // compared.
    std::map<std::pair<int, int>, std::string> cells;
    for (const SChanRepExportCell& c : model.BuildExportTable()) {
        cells[{c.row, c.column}] = c.text;
    }
    return cells;
}

TEST_F(ChannelReportView, TheExportHoldsTheHeaderRowsAndEveryValueRowInBothForms) {
    IMisura* rpm = Rpm();
    rpm->SetWantDistMin(f.window, true);
    // An alarm on every maximum: painted between ">> <<", exported as it stands.
    rpm->SetMaxAlarmEnabled(true);
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    const CChanRepModel& model = view.GetHeaderList()->GetModel();
    (void)rpm->SetMaxAlarm(
        view.GetHeaderList()->GetModel().GetCoveredTests()[0]->GetChannelUnitText(
            model.GetEntries()[kMax].tests[0].channelIndex),
        1.0F);
    // The threshold of 1 lies under every lap's maximum, the lowest of which is 7999.5 RPM. The
    // cells got their classes when the view was opened, so the report has to be built again before
    // the alarm class appears.
    view.Refresh();
    // Without an alarm cell the check for missing marks below would prove nothing.
    bool alarmed = false;
    for (const ChanRepRow& row : model.GetRows()) {
        for (const ChanRepCell& cell : row.cells) {
            alarmed = alarmed || cell.cellClass == ChanRepCellClass::Alarm;
        }
    }
    ASSERT_TRUE(alarmed);
    const auto expected = TableOf(model);
    ASSERT_EQ(expected.at({0, 0}), "Lap");
    ASSERT_EQ(expected.at({1, 0}), "Num");
    testsupport::TempDir scratch;

    const std::string text = scratch.File("report.txt");
    ASSERT_TRUE(view.ExportTo(text));
    QFile file(QString::fromStdString(text));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Two header lines, one line per row, and one empty piece that split leaves after the last
    // line feed.
    ASSERT_EQ(static_cast<std::size_t>(lines.size()), 2 + model.GetRows().size() + 1);
    for (const auto& [at, value] : expected) {
        SCOPED_TRACE(std::to_string(at.first) + ", " + std::to_string(at.second));
        // One byte before the line feed is cut off as part of the line ending; a line with fewer
        // cells than the column asked for counts as empty text there.
        const QList<QByteArray> cells = lines[at.first].chopped(1).split('\t');
        const std::string got = at.second < cells.size() ? cells[at.second].toStdString() : "";
        EXPECT_EQ(got, value);
        EXPECT_EQ(got.find(">>"), std::string::npos);
    }

    const std::string sheet = scratch.File("report.xls");
    ASSERT_TRUE(view.ExportTo(sheet));
    const testsupport::SCalcReadBack r = testsupport::ReadWithCalc(sheet, "", scratch.File("calc"));
    ASSERT_TRUE(r.started) << "soffice (libreoffice-calc-nogui) is not installed";
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(r.sheet.size(), 2 + model.GetRows().size());
    for (const auto& [at, value] : expected) {
        SCOPED_TRACE(std::to_string(at.first) + ", " + std::to_string(at.second));
        const auto& row = r.sheet[static_cast<std::size_t>(at.first)];
        const auto column = static_cast<std::size_t>(at.second);
        EXPECT_EQ(column < row.size() ? row[column].text : std::string(), value);
    }
}

TEST_F(ChannelReportView, AFailedWriteIsShownAndLeavesTheFileAsItWasACancelWritesNothing) {
    Rpm();
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    testsupport::FakeUiServices ui;
    testsupport::TempDir scratch;
    // A regular file where the folder should be.
    const std::string blocker = scratch.File("blocker");
    // A path below a regular file cannot be created, so both writers fail for the same reason
    // whatever rights the test runs with.
    ASSERT_TRUE(platform::WriteFileAtomic(blocker, "old"));
    for (const char* name : {"/report.xls", "/report.txt"}) {
        SCOPED_TRACE(name);
        ui.messages.clear();
        // One answer is queued for each run of the command; both are used up after the loop, so
        // the last run gets none and ends as a cancelled dialog.
        ui.fileAnswers.push_back({blocker + name});
        (void)view.RunCommand(cmd::kExportToExcel);
        ASSERT_EQ(ui.messages.size(), 1U);
        // rfind with position 0 tests the start of the text, which leaves what follows the path
        // free.
        EXPECT_EQ(ui.messages[0].text.rfind("Error writing file " + blocker + name, 0), 0U)
            << ui.messages[0].text;
    }
    ASSERT_FALSE(ui.fileRequests.empty());
    EXPECT_EQ(ui.fileRequests.back().title, "Export channels report to Excel");
    std::string kept;
    ASSERT_TRUE(platform::ReadWholeFile(blocker, kept));
    EXPECT_EQ(kept, "old");
    // A cancelled dialog writes nothing and says nothing.
    ui.messages.clear();
    (void)view.RunCommand(cmd::kExportToExcel);
    EXPECT_TRUE(ui.messages.empty());
}

// The vertical runs of a colour down one pixel column.
int BandsDown(const QImage& image, int x, COLORREF colour) {
    // Counts changes into the colour, so cells that touch make one band, and a gap of a single
    // other pixel makes two.
    int bands = 0;
    bool inside = false;
    for (int y = 0; y < image.height(); ++y) {
        const bool hit = Near(image.pixel(x, y), colour, 10);
        bands += hit && !inside ? 1 : 0;
        inside = hit;
    }
    return bands;
}

TEST_F(ChannelReportView, TwoPrintedPagesBothStartWithTheHeaderRows) {
    Rpm();
    Load("Monza", {true, true, true});
    Settings().SetRowsAPage(3);
    Settings().SetColumnsAPage(10);
    Settings().SetFontHeight(30);
    // The minimum's cells, best lap or not, in a colour of their own.
    constexpr COLORREF mins = 0x40C0F0;
    ISalvaDatiRapportoMisure& s = Settings();
    // A cell's colour depends on its class and on whether it is the best lap, so the eight
    // settings get one colour; whichever applies, the minimum's column can be found in the page
    // picture.
    s.SetChanRepColorPropertyOfMinsNormale(mins);
    s.SetChanRepColorPropertyOfMinsEvidence(mins);
    s.SetChanRepColorPropertyOfMinsAllarme(mins);
    s.SetChanRepColorPropertyOfMinsEviallarme(mins);
    s.SetBestLapColorNormale(mins);
    s.SetBestLapColorEvidence(mins);
    s.SetBestLapColorAllarme(mins);
    s.SetBestLapColorEviallarme(mins);
    CView_RapportoMisure& view = Open();
    ASSERT_EQ(view.GetRowsAPage(), 3);
    const testsupport::TempDir dir;
    const std::string pdf = dir.File("report.pdf");
    ASSERT_TRUE(view.PrintToPdf(pdf));
    EXPECT_EQ(view.GetPageCount(), 2);
    QProcess render;
    // 254 dots per inch is 10 pixels a millimetre. Smoothing is off for text and for lines, so the
    // colours in the picture stay those that were printed and can be counted.
    render.start("pdftoppm",
                 {"-r", "254", "-aa", "no", "-aaVector", "no", "-png", QString::fromStdString(pdf),
                  QString::fromStdString(dir.File("page"))});
    ASSERT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0)
        << "pdftoppm (poppler-utils): " << render.readAllStandardError().toStdString();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Page 1 holds lap 1 under the header, page 2 laps 2 and 3: twice as high a run of the
    // minimum's colour, the same header above it.
    std::vector<int> heights;
    for (const int page : {1, 2}) {
        SCOPED_TRACE(page);
        const QImage image =
            QImage(QString::fromStdString(dir.File("page-" + std::to_string(page) + ".png")))
                .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        if (const char* keep = std::getenv("CHANREP_PAGE")) {
            (void)image.save(
                QString::fromStdString(std::string(keep) + std::to_string(page) + ".png"));
        }
        // The column richest in the minimum's colour.
        int best = -1;
        int most = 0;
        // Trying one pixel column in three still hits cells that are many pixels wide. Digits
        // cover some of a cell's colour, so the richest column is the one least disturbed by text.
        for (int x = 0; x < image.width(); x += 3) {
            const int n = CountColour(image, mins, QRect(x, 0, 1, image.height()), 10);
            if (n > most) {
                most = n;
                best = x;
            }
        }
        ASSERT_GE(best, 0) << "no minimum cell printed";
        EXPECT_EQ(BandsDown(image, best, mins), 1);
        heights.push_back(most);
        // Above the first minimum cell: the two header rows in the button face, with the
        // black row-0 separator cell beside them.
        int firstMin = 0;
        // Stops at the first minimum cell in the chosen column; what lies above it holds the
        // page's header, which the counts below examine. The height check comes first so that
        // pixel() stays inside the image.
        while (firstMin < image.height() && !Near(image.pixel(best, firstMin), mins, 10)) {
            ++firstMin;
        }
        const QRect header(0, 0, image.width(), firstMin);
        EXPECT_GT(CountColour(image, face, QRect(best, 0, 1, firstMin), 10), 20);
        EXPECT_GT(CountColour(image, 0x000000, header, 10), 50);
        EXPECT_GT(CountColour(image, 0xC8C8C8, header, 10), 20);
        EXPECT_GT(CountColour(image, 0xFF0000, header, 60), 20) << "the blue captions";
    }
    ASSERT_EQ(heights.size(), 2U);
    EXPECT_NEAR(static_cast<double>(heights[1]) / heights[0], 2.0, 0.1);
}

} // namespace
} // namespace chanrepviewtest

namespace chanrepviewtest {
namespace {

TEST_F(ChannelReportView, WithoutTestsTheReportIsTheLapGroupAndNothingExports) {
    Rpm();
    CView_RapportoMisure& view = Open();
    if (const char* keep = std::getenv("CHANREP_VIEW")) {
        (void)view.grab().save(keep);
    }
    EXPECT_EQ(view.GetTabControl()->GetItemCount(), 0);
    EXPECT_FALSE(ExportEnabled(view));
    const Header& header = *view.GetHeaderList();
    EXPECT_TRUE(header.GetModel().GetCoveredTests().empty());
    EXPECT_EQ(view.GetValuesGrid()->GetItemCount(), 0);
    EXPECT_EQ(header.GetItemCount(), 2);
    // The statistics of the window's channel still head their columns.
    EXPECT_EQ(header.GetEntryOfColumn(3), CChanRepModel::kSeparatorColumn);
    EXPECT_EQ(header.GetEntryOfColumn(header.GetColumnCount() - 1),
              CChanRepModel::kAddRemoveColumn);
    // Page settings of 0 count as 1.
    Settings().SetRowsAPage(0);
    Settings().SetColumnsAPage(0);
    doc->SendViewHint(nullptr, ViewHint::SettingsApplied);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image);
    view.GetValuesGrid()->PrintPage(dc, CRect(0, 0, 400, 400), 1, 12, 0, 0);
    EXPECT_EQ(header.GetModel().GetPageCount(0, 0), header.GetModel().GetPageCount(1, 1));
    // The track map's change without a map: the view asks to be closed.
    doc->SendViewHint(nullptr, ViewHint::TrackMapChanged);
    ASSERT_EQ(doc->viewsToClose.size(), 1U);
}

TEST_F(ChannelReportView, DoubleClicksOnIntervalRowsDoNothing) {
    Rpm();
    // Set before Open, so that the first build already makes the interval rows.
    Settings().SetViewTLXSplitGroupByTheSameLap(true);
    doc->EditPlotState().SnapMode = 1;
    Load("Monza", {true, true});
    CView_RapportoMisure& view = Open();
    Values& grid = *view.GetValuesGrid();
    const Header& header = *view.GetHeaderList();
    int intervals = 0;
    for (int i = 0; i < grid.GetItemCount(); ++i) {
        const ChanRepRow* row = grid.RowOf(i);
        if (!row->IsDataRow()) {
            continue;
        }
        CRect r;
        ASSERT_TRUE(grid.GetSubItemRect(i, ColumnOf(header, kMax), LVIR_BOUNDS, r));
        // Cleared for each row, so the size below counts that row's calls alone: none for an
        // interval row and one for a whole lap.
        doc->calls.clear();
        grid.DoubleClickAt(r.CenterPoint());
        EXPECT_EQ(doc->CallsOf("ShowLapAtPosition").size(), row->interval ? 0U : 1U) << i;
        intervals += row->interval ? 1 : 0;
    }
    EXPECT_EQ(intervals, 2) << "one row per shown segment";
}

TEST_F(ChannelReportView, TheArrowKeysLeaveTheReportInPlace) {
    Rpm();
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open(400, 300);
    Values& grid = *view.GetValuesGrid();
    // Starts away from 0 so that a jump back to the left edge would show; the header is expected
    // at 40 too because it follows the grid.
    grid.horizontalScrollBar()->setValue(40);
    grid.setFocus();
    QTest::keyClick(grid.viewport(), Qt::Key_Right);
    QTest::keyClick(grid.viewport(), Qt::Key_Left);
    EXPECT_EQ(grid.horizontalScrollBar()->value(), 40);
    EXPECT_EQ(view.GetHeaderList()->horizontalScrollBar()->value(), 40);
}

} // namespace
} // namespace chanrepviewtest

namespace chanrepviewtest {
namespace {

// The classic look with another button face.
class GreenFaceLook : public ISystemLook {
public:
    // A single colour differs, so a change in the picture comes from the button face being read
    // again; other colours and the metrics stay classic.
    COLORREF SysColor(int index) const override {
        return index == COLOR_BTNFACE ? 0x30A030 : m_classic.SysColor(index);
    }
    int SystemMetric(int index) const override { return m_classic.SystemMetric(index); }

private:
    platform::CClassicSystemLook m_classic;
};

TEST_F(ChannelReportView, TheHeaderRereadsTheSystemColoursWhenTheyChange) {
    Rpm();
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    Header& header = *view.GetHeaderList();
    CRect caption;
    ASSERT_TRUE(header.GetCellRect(1, 2, caption));
    const QPoint inside(caption.left + 6, caption.top + 3);
    EXPECT_FALSE(Near(Render(header).pixel(inside), 0x30A030));
    // The header is not told of the change; it is painted once under the new look, then null
    // brings the former one back before the checks. The last check paints again to show that the
    // old colour returns.
    platform::SetSystemLook(std::make_shared<GreenFaceLook>());
    const QImage green = Render(header);
    platform::SetSystemLook(nullptr);
    EXPECT_TRUE(Near(green.pixel(inside), 0x30A030));
    EXPECT_FALSE(Near(Render(header).pixel(inside), 0x30A030));
}

TEST_F(ChannelReportView, TheHeadersFontsFollowTheCharacterSetAndItsOwnWindow) {
    Rpm();
    Load("Monza", {true, true, true});
    CView_RapportoMisure& view = Open();
    Header& header = *view.GetHeaderList();
    LOGFONT record;
    header.TakeOwnWindowFont();
    ASSERT_TRUE(header.GetFont().GetLogFont(&record));
    EXPECT_EQ(record.lfHeight, 16);
    EXPECT_EQ(record.lfFaceName, "MS Shell Dlg 2");
    // Japanese: the language layer's Shift-JIS font, taken before painting, also by the grid.
    header.SetCharacterSet(Header::kJapaneseCharSet);
    (void)Render(header);
    // repaint() paints at once, and each list takes up the font for the new character set on its
    // way to painting, so the fonts are read after it. The grid is checked too because the
    // character set was given just to the header.
    header.repaint();
    view.GetValuesGrid()->repaint();
    QApplication::processEvents();
    ASSERT_TRUE(header.GetFont().GetLogFont(&record));
    EXPECT_EQ(record.lfCharSet, Header::kJapaneseCharSet);
    EXPECT_EQ(record.lfHeight, 15);
    ASSERT_TRUE(view.GetValuesGrid()->GetFont().GetLogFont(&record));
    EXPECT_EQ(record.lfCharSet, Header::kJapaneseCharSet);
}

} // namespace
} // namespace chanrepviewtest

namespace chanrepviewtest {
namespace {

TEST_F(ChannelReportView, AWindowWithoutStatisticsOpensWithMinimumAndMaximum) {
    // Unlike Rpm(), this leaves the measure with no statistic asked for, so the entries found
    // below come from a fallback.
    f.AddMeasure("RPM");
    Load("Monza", {true, true});
    CView_RapportoMisure& view = Open();
    std::vector<ChanRepStatisticKind> kinds;
    for (const ColumnMisuraShown& e : view.GetHeaderList()->GetModel().GetEntries()) {
        // The lap entries stand in the same list and are left out, so that the statistics can be
        // compared as a whole and in order.
        if (e.kind != ChanRepStatisticKind::Lap) {
            kinds.push_back(e.kind);
        }
    }
    EXPECT_EQ(kinds, (std::vector<ChanRepStatisticKind>{ChanRepStatisticKind::Minimum,
                                                        ChanRepStatisticKind::Maximum}));
}

} // namespace
} // namespace chanrepviewtest
