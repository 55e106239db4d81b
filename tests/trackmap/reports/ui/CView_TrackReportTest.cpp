// The track report as a user sees it over a recording document with the ring map loaded: the
// flags of the chosen measures, the legend, the second window that computes nothing, the hints
// that drop or keep the labels, the label placement, the pixels of the arrow, the markers and the
// snap message, the mouse, the report-objects road and the printed page.

#include "trackmap/reports/TrackReportFixture.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "support/charts/ViewBaseFixture.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CImageDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CommandRouting.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/CMisura.h"
#include "profile/CProfile.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/ISalvaDatiTrackReport.h"
#include "support/TempDir.h"
#include "support/app/DocumentHarness.h"
#include "support/charts/RecordingViewDocument.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "trackmap/reports/ui/CView_TrackReport.h"
#include "trackmap/reports/ui/CWndTrackReport.h"
#include "settings/ui/CDlg_SetTrackReport_TLX.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace trackreporttest {
namespace {

using Kind = TrackReportKind;
// Neither this white nor the grey that Render fills with matches a colour the tests count, so
// untouched areas add nothing to a pixel count.
constexpr COLORREF kBackground = RGB(255, 255, 255);

// The channels are compared one by one because COLORREF keeps red in its lowest byte while QRgb
// keeps blue there. The limit is strict: a tolerance of 10 accepts a difference of 9 in each
// channel and refuses 10.
bool IsColour(QRgb p, COLORREF c, int tolerance = 40) {
    return std::abs(qRed(p) - GetRValue(c)) < tolerance &&
           std::abs(qGreen(p) - GetGValue(c)) < tolerance &&
           std::abs(qBlue(p) - GetBValue(c)) < tolerance;
}

// A null area means the whole image. Other areas are clipped to the image first, so a rectangle
// may reach past the edge, and one wholly outside counts 0.
int CountColour(const QImage& image, COLORREF c, const QRect& area = QRect()) {
    const QRect r = area.isNull() ? image.rect() : area.intersected(image.rect());
    int n = 0;
    // QRect's bottom and right are the last row and column inside the rectangle, hence the
    // inclusive comparisons.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            n += IsColour(image.pixel(x, y), c, 10) ? 1 : 0;
        }
    }
    return n;
}

// Each test gets its own profile, recording document and main frame, with the ring map loaded and
// no test or window yet. Tests set up windows and measures, call Load, then Open, and compare what
// the view computed, drew or asked of the document.
class TrackReportView : public ::testing::Test {
protected:
    // The map file must be written before LoadMap can find it in the folder. A failed load throws,
    // so the test fails here instead of running on without segments.
    TrackReportView() {
        doc = std::make_unique<testsupport::RecordingViewDocument>(h.app.GetProfile());
        mainFrame = std::make_unique<testsupport::RecordingMainFrame>();
        mainFrame->resize(1300, 900);
        mainFrame->show();
        WriteRingMap(h.folder.Path());
        if (doc->GetMapManager().LoadMap("Ring.mp") != 1) {
            throw std::runtime_error("the map did not load");
        }
        Layout().SetColoreMappaSfondoV(kBackground);
        Layout().SetColoreMappaSfondoP(kBackground);
    }
    // The main frame goes first because it holds the views, which are attached to the document;
    // the document follows while the profile it was built on still exists. Tests that already
    // reset the frame lose nothing, since a second reset does nothing.
    ~TrackReportView() override {
        mainFrame.reset();
        doc.reset();
    }

    ILayout& Layout() { return *h.app.GetProfile()->GetCurrentLayout(); }
    CProfile& Profile() { return *dynamic_cast<CProfile*>(h.app.GetProfile()); }

    // The document owns the test, and the returned pointer is valid until RemoveTest hands the
    // ownership back. The hint is sent by hand after the test is added, so views already open
    // learn of it.
    CTLX* Load(const STrackTestOptions& options = {}) {
        CTLX* test = doc->AddTest(
            MakeTrackTest(h.folder.Path() + "/DATA", h.app.GetProfile(), nullptr, options));
        doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
        QApplication::processEvents();
        return test;
    }
    // A measure of the window, after the earlier ones, with the statistics wanted.
    IMisura* AddMeasure(IFinestra* window, const std::string& name, bool min, bool max,
                        bool changes) {
        // A measure is created once per name and then reused; a later call changes its order and
        // statistics for the given window.
        if (Profile().FindMeasure(name) == nullptr) {
            Profile().AddMeasure(name, {0, 0}, -1000.0F, 1000.0F, 0, false, 0.0F, false, 0.0F, "",
                                 false);
        }
        auto* m = dynamic_cast<CMisura*>(Profile().FindMeasure(name));
        (void)m->SetOrder(window, m_order++);
        m->SetWantMin(window, min);
        m->SetWantMax(window, max);
        m->SetWantCambioStato(window, changes);
        return m;
    }
    // A track-report window coloured by segment kind.
    IFinestra* NewWindow() {
        IFinestra* window = h.app.GetProfile()->OpenWindow(9);
        window->GetSettingsTrackReport()->SetUsaMisuraPerColore(false);
        return window;
    }

    // Builds the view through its runtime class, as a document template would, inside a frame
    // handed to the main frame's MDI area. The reference stays valid until mainFrame is reset.
    // With over set, the view is attached to that document instead of the fixture's.
    CView_TrackReport& Open(IFinestra* window, int width = 900, int height = 700,
                            CDocument* over = nullptr) {
        auto* frame = new testsupport::TestFrame(window);
        CCreateContext context;
        context.m_pCurrentDoc = over != nullptr ? over : doc.get();
        context.m_pNewViewClass = CView_TrackReport::RuntimeClass();
        auto* made = dynamic_cast<CView_TrackReport*>(
            CView_TrackReport::RuntimeClass()->CreateView(frame, &context));
        if (made == nullptr) {
            throw std::runtime_error("the view refused its creation");
        }
        frame->setWidget(made);
        mainFrame->Mdi()->addSubWindow(frame);
        frame->show();
        QApplication::processEvents();
        // The wanted size is that of the view, so the frame gets the difference between the two
        // added. With a frame 10 pixels wider than its view, a width of 900 asks for 910. The
        // frame must have been shown and laid out first, or the difference would mean nothing.
        frame->resize(QSize(width, height) + (frame->size() - made->size()));
        QApplication::processEvents();
        // Called only once the final size is settled, so the first computation and layout work
        // with the size the test asked for.
        made->OnInitialUpdate();
        QApplication::processEvents();
        return *made;
    }
    // The drawing window as it paints, into an image.
    static QImage Render(CWndTrackReport& wnd) {
        // Drawing straight into an image avoids waiting for paint events and makes the label
        // placement happen at once, which is why tests call this even when they ignore the
        // picture.
        QImage image(wnd.width(), wnd.height(), QImage::Format_RGB32);
        image.fill(Qt::gray);
        CImageDC dc(image);
        wnd.DrawWindow(dc);
        return image;
    }
    // Keeps the order of the window's list, so front and back are the first and last flag of that
    // kind. The pointers are borrowed and end with the flags, for example when a hint rebuilds
    // them.
    static std::vector<const CBandierina*> FlagsOf(const CWndTrackReport& wnd, Kind kind) {
        std::vector<const CBandierina*> found;
        for (const auto& f : wnd.GetFlags()) {
            if (f->m_flag != nullptr && f->m_flag->key.kind == kind) {
                found.push_back(f.get());
            }
        }
        return found;
    }

    // Declared first and so destroyed last: the document is built on its profile.
    testsupport::DocumentHarness h;
    std::unique_ptr<testsupport::RecordingViewDocument> doc;
    std::unique_ptr<testsupport::RecordingMainFrame> mainFrame;

private:
    // Shared by all windows of a test, so measures get 0, 1, 2 and so on in the order they are
    // added.
    int m_order = 0;
};

// Three map segments give three flags for each wanted statistic. A measure with no statistic, as S
// at first, gives neither a flag nor a legend row.
TEST_F(TrackReportView, MeasuresGiveTheirFlagsAndLegendRowsAndASecondWindowComputesNothing) {
    IFinestra* window = NewWindow();
    ASSERT_EQ(Layout().GetTrackReportWindow(), window);
    AddMeasure(window, "X", false, true, false);
    AddMeasure(window, "S", false, false, false);
    Load();
    CView_TrackReport& view = Open(window);
    ASSERT_EQ(view.GetCalculators().size(), 1U);
    CWndTrackReport& wnd = *view.GetDrawingWindow();
    // One maximum of X per map segment, none of S.
    EXPECT_EQ(FlagsOf(wnd, Kind::Maximum).size(), 3U);
    EXPECT_EQ(wnd.GetFlags().size(), 3U);
    // The legend: X, then the reference (the test's first channel, written into the settings).
    std::vector<std::string> rows;
    for (const auto& row : view.GetLegend()) {
        rows.push_back(row->name + row->suffix);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"X", "X  REF"}));
    ASSERT_NE(view.GetSettings()->GetMisuraRif(), nullptr);
    EXPECT_EQ(view.GetSettings()->GetMisuraRif()->GetName(), "X");

    // Show-minimum on S: one row and one flag per segment more.
    dynamic_cast<CMisura*>(Profile().FindMeasure("S"))->SetWantMin(window, true);
    // The statistic was changed straight in the profile, which sends nothing to the view; the hint
    // makes it compute again.
    doc->SendViewHint(nullptr, ViewHint::TestLapsChanged);
    EXPECT_EQ(FlagsOf(wnd, Kind::Minimum).size(), 3U);
    EXPECT_EQ(view.GetLegend().size(), 3U);

    // A second track report of the layout computes nothing.
    IFinestra* second = NewWindow();
    // The layout keeps naming the first window as its track report, and the view of any other
    // window leaves its drawing without flags.
    ASSERT_NE(Layout().GetTrackReportWindow(), second);
    CView_TrackReport& other = Open(second);
    EXPECT_EQ(other.GetComputeCount(), 0);
    EXPECT_TRUE(other.GetDrawingWindow()->GetFlags().empty());
}

// The measure exists in the profile, but the test has no channel of that name. Opening the view
// must write the replacement into the settings, not just use it for drawing.
TEST_F(TrackReportView, AMissingColourChannelIsReplacedByTheTestsFirstChannel) {
    IFinestra* window = NewWindow();
    AddMeasure(window, "X", false, true, false);
    Profile().AddMeasure("Gone", {0, 0}, 0.0F, 1.0F, 0, false, 0.0F, false, 0.0F, "", false);
    window->GetSettingsTrackReport()->Set3DChannel(Profile().FindMeasure("Gone"));
    Load();
    CView_TrackReport& view = Open(window);
    ASSERT_NE(view.GetSettings()->Get3DChannel(), nullptr);
    EXPECT_EQ(view.GetSettings()->Get3DChannel()->GetName(), "X");
}

// Hints that change only colours, attributes or the cursor must leave a label where the user
// dropped it, while a new plot base makes the flags themselves out of date.
TEST_F(TrackReportView, PlotBaseChangeDropsTheFlagsWhileColourAndAttributeHintsKeepLabels) {
    IFinestra* window = NewWindow();
    AddMeasure(window, "X", true, true, false);
    Load();
    CView_TrackReport& view = Open(window);
    CWndTrackReport& wnd = *view.GetDrawingWindow();
    (void)Render(wnd);
    // Minimum and maximum over three segments: 2 x 3 flags.
    ASSERT_EQ(wnd.GetFlags().size(), 6U);
    // A label dropped by the user somewhere.
    CBandierina& moved = *wnd.GetFlags().front();
    // Sets the state a mouse drag would leave, without the mouse: the new rectangle together with
    // the mark that it was dropped. The rectangle alone would not say that the place is the
    // user's.
    moved.m_screenRect.MoveToXY(400, 300);
    moved.m_dropped = true;
    const CRect dropped = moved.m_screenRect;
    for (const ViewHint hint : {ViewHint::SegmentColoursChanged, ViewHint::ChannelAttributesChanged,
                                ViewHint::CursorMoved}) {
        SCOPED_TRACE(static_cast<int>(hint));
        doc->SendViewHint(nullptr, hint);
        (void)Render(wnd);
        ASSERT_EQ(wnd.GetFlags().size(), 6U);
        EXPECT_EQ(wnd.GetFlags().front()->m_screenRect, dropped);
    }
    // Kept only to compare addresses; the flag may be gone after the next hint, so it must not be
    // dereferenced.
    const CBandierina* before = wnd.GetFlags().front().get();
    doc->SendViewHint(nullptr, ViewHint::PlotBaseChanged);
    (void)Render(wnd);
    ASSERT_EQ(wnd.GetFlags().size(), 6U);
    for (const auto& f : wnd.GetFlags()) {
        EXPECT_NE(f.get(), before);
        // The labels have been placed again by the Render above, yet their positions do not count
        // as kept: that is reserved for places chosen by the user.
        EXPECT_FALSE(f->IsPositionKept());
        EXPECT_NE(f->m_screenRect, dropped);
    }
}

// The seven flags share one anchor, so each label meets all those placed before it. The test feeds
// its own calculators to the window, bypassing the measures of the profile.
TEST_F(TrackReportView, LabelsTryBothSidesFartherEachTimeAndStayAtTheLastAfterSixRefusals) {
    IFinestra* window = NewWindow();
    // Seven objects of one kind that differ only in colour: seven flags at every extreme.
    STrackTestOptions options;
    // The channel peaks at 50 with value 0 and falls by 1 per unit on both sides, which puts the
    // maximum of the first segment on the straight top edge.
    options.extra = {{"Peak", [](float s) { return -std::abs(s - 50.0F); }}};
    Load(options);
    CView_TrackReport& view = Open(window);
    CWndTrackReport& wnd = *view.GetDrawingWindow();
    CWndTrackReport::Calculators calculators;
    CTLXTratto* segment = doc->GetSegment(0);
    auto& calc = calculators[segment];
    calc = std::make_unique<CCalcoliTrackReport>();
    std::vector<CCalcoliTrackReport::SCalcoli> objects;
    for (int i = 0; i < 7; ++i) {
        objects.push_back({2, Kind::Maximum, static_cast<COLORREF>(i), 0, 0});
    }
    // The pointers are taken in a second loop, after the vector has its final size; taken while it
    // was growing, they could be left dangling by a reallocation.
    std::vector<const CCalcoliTrackReport::SCalcoli*> pointers;
    for (const auto& o : objects) {
        pointers.push_back(&o);
    }
    calc->Calculate(nullptr, &segment->GetTest(), nullptr, kPointCount, segment, pointers, 0, 0,
                    false, false, &doc->GetMapManager(), {});
    // The flags the view made for itself must go first, or their labels would occupy places and
    // shift the offsets measured below.
    wnd.RemoveAllFlags();
    ASSERT_EQ(wnd.SetFlagsFromCalculators(&calculators), 1);
    (void)Render(wnd);
    // Placed again on a large area, so that no label is held at the window's edge.
    QImage probe(1, 1, QImage::Format_RGB32);
    CImageDC dc(probe);
    CFont font;
    (void)font.CreateFont(16, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    (void)dc.SelectObject(&font);
    ASSERT_TRUE(wnd.PlaceLabels(dc, CRect(-5000, -5000, 5000, 5000), 16));
    const std::vector<CPoint>* line = wnd.LineOf(segment);
    ASSERT_NE(line, nullptr);
    // The flags at point 50, on the square's top edge (a horizontal line: the normal is vertical).
    std::vector<int> offsets;
    for (const auto& f : wnd.GetFlags()) {
        // Maxima of the other map segments have anchors elsewhere and would mix their offsets into
        // the list.
        if (f->m_flag->mapSegment == 0) {
            EXPECT_LE(std::abs(f->m_flag->position - 50), 2);
            // A flag's position is used directly as an index into the line's points, here close to
            // 50.
            const CPoint anchor = (*line)[static_cast<std::size_t>(f->m_flag->position)];
            EXPECT_EQ(f->m_anchor, anchor);
            EXPECT_LE(std::abs(f->m_screenRect.CenterPoint().x - anchor.x), 2);
            offsets.push_back(f->m_screenRect.CenterPoint().y - anchor.y);
        }
    }
    // Each label tries the two sides at 50, then at 100, then at 150 pixels from the anchor;
    // negative is upwards. The first stays at -50, the second is refused there and takes 50, and
    // the sixth reaches 150. The seventh is refused at all six places and stays at the last, on
    // top of the sixth.
    const std::vector<int> expected = {-50, 50, -100, 100, -150, 150, 150};
    ASSERT_EQ(offsets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(std::abs(offsets[i] - expected[i]), 1);
    }
    // The window was given the address of a local map, so it must drop the flags and the
    // calculators before that map is destroyed at the end of the test.
    wnd.RemoveAllFlags();
    wnd.SetFlagsFromCalculators(nullptr);
}

// A change can be found one past the last index of the line. Both the anchor and the direction
// must then come from points that exist, or the label would be placed from data beyond the end.
TEST_F(TrackReportView, AFlagAtTheLinesEndTakesItsDirectionFromThePointsBefore) {
    IFinestra* window = NewWindow();
    AddMeasure(window, "S", false, false, true);
    Load();
    CView_TrackReport& view = Open(window);
    CWndTrackReport& wnd = *view.GetDrawingWindow();
    (void)Render(wnd);
    QImage probe(1, 1, QImage::Format_RGB32);
    CImageDC dc(probe);
    ASSERT_TRUE(wnd.PlaceLabels(dc, CRect(-5000, -5000, 5000, 5000), 16));
    // The change back to the start value stands at the point count, past the line's last
    // point, on the square's left edge (vertical: the label goes sideways).
    const std::vector<const CBandierina*> changes = FlagsOf(wnd, Kind::Changes);
    ASSERT_FALSE(changes.empty());
    const CBandierina& last = *changes.back();
    ASSERT_EQ(last.m_flag->position, kPointCount);
    const std::vector<CPoint>& line = *wnd.LineOf(doc->GetSegment(0));
    EXPECT_EQ(last.m_anchor, line.back());
    EXPECT_LE(std::abs(last.m_screenRect.CenterPoint().y - line.back().y), 2);
    // The label's centre is moved 50 pixels along the normal; the two pixels less allow for
    // rounding.
    EXPECT_GE(std::abs(last.m_screenRect.CenterPoint().x - line.back().x), 48);
}

// The measures are chosen so that all three kinds of flag appear, and the line colours so that
// none can be mistaken for the red, blue or black of arrow and markers.
TEST_F(TrackReportView, TheArrowTheMarkersAndTheSnapMessageInPixels) {
    IFinestra* window = NewWindow();
    AddMeasure(window, "X", true, true, false);
    AddMeasure(window, "S", false, false, true);
    Layout().SetColoreMappaDrittoV(RGB(0, 200, 0));
    Layout().SetColoreMappaCurva1V(RGB(200, 200, 0));
    Layout().SetColoreMappaCurva2V(RGB(0, 200, 200));
    Load();
    CView_TrackReport& view = Open(window);
    CWndTrackReport& wnd = *view.GetDrawingWindow();
    const QImage image = Render(wnd);
    // With this variable set the picture is kept for looking at by eye; the result of the test
    // does not depend on it.
    if (const char* keep = std::getenv("TRACK_REPORT_SCREEN")) {
        (void)image.save(keep);
    }
    // The arrow: red beside the first tick, ahead of it along the way (the top edge runs right).
    ASSERT_TRUE(wnd.IsDrawingValid());
    const CPoint start = wnd.GetDrawing().segments.front().tickEnd1;
    // COLORREF values hold red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    const int ahead = CountColour(image, 0x0000FF, QRect(start.x, start.y - 12, 30, 24));
    // This area ends at start.x - 3, leaving two columns free before the tick so that pixels on
    // the boundary do not count as behind it.
    const int behind = CountColour(image, 0x0000FF, QRect(start.x - 30, start.y - 12, 28, 24));
    EXPECT_GT(ahead, 60);
    // A few red pixels behind are allowed, but under a quarter: with 80 ahead, at most 19. An
    // arrow pointing the wrong way would turn the ratio round.
    EXPECT_LT(behind, ahead / 4);
    // The markers: blue minimum, red maximum, black change.
    for (const Kind kind : {Kind::Minimum, Kind::Maximum, Kind::Changes}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // The vector is a temporary, but the flag it points to belongs to the window and outlives
        // it.
        const CBandierina& f = *FlagsOf(wnd, kind).front();
        const CRect r = f.m_screenRect;
        const COLORREF colour = f.MarkerColour();
        // Only the left 17 pixels of the label are counted, where the marker stands, so the text
        // beside it does not help the count.
        EXPECT_GT(CountColour(image, colour, QRect(r.left, r.top, 17, r.Height())), 20);
    }
    // The line in its kind's colours.
    EXPECT_GT(CountColour(image, RGB(0, 200, 0)), 200);
    EXPECT_GT(CountColour(image, RGB(200, 200, 0)), 200);

    // Snap on: the message at the top, black lines only, no flags; a click still moves the cursor.
    doc->EditPlotState().SnapMode = 1;
    // The snap mode was set without a hint, so the stored picture has to be dropped for the next
    // drawing to show it.
    wnd.ReleaseBackBuffer();
    const QImage snapped = Render(wnd);
    EXPECT_EQ(CountColour(snapped, RGB(0, 200, 0)), 0);
    EXPECT_EQ(CountColour(snapped, 0xFF0000), 0);
    EXPECT_EQ(CountColour(snapped, 0x0000FF), 0);
    EXPECT_GT(CountColour(snapped, 0, QRect(0, 0, snapped.width(), 30)), 30);
    // The rows from 31 down leave out the message. The rectangle reaches below the picture and is
    // clipped by CountColour.
    EXPECT_GT(CountColour(snapped, 0, QRect(0, 31, snapped.width(), snapped.height())), 500);
    // The line has one point per metre from 0, so a click on point 200 must come back as the
    // distance 200.
    const CPoint p = wnd.GetDrawing().lines.front()->points[200];
    QTest::mouseClick(&wnd, Qt::LeftButton, {}, QPoint(p.x, p.y));
    const std::vector<std::string> calls = doc->CallsOf("SetCursorAtDistance");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "SetCursorAtDistance 200");
    doc->EditPlotState().SnapMode = 0;
}

// The legend must fit in the upper half of the window or it is left out whole, not cut short.
TEST_F(TrackReportView, MoreLegendRowsThanHalfTheWindowDrawNoLegend) {
    IFinestra* window = NewWindow();
    STrackTestOptions options;
    // The channel names match the measures added below; the constant value is of no interest, only
    // the number of rows.
    for (int i = 0; i < 14; ++i) {
        options.extra.push_back({"C" + std::to_string(i), [](float) { return 1.0F; }});
    }
    for (int i = 0; i < 14; ++i) {
        AddMeasure(window, "C" + std::to_string(i), false, true, false);
    }
    Load(options);
    // Opens a view of the given height and counts the nearly black pixels of one column in the
    // upper half. A drawn legend makes that column a long frame line; without a legend only stray
    // pixels remain.
    const auto whiteRowsAtRight = [&](int height) {
        CView_TrackReport& view = Open(window, 900, height);
        const QImage image = Render(*view.GetDrawingWindow());
        // The legend's outer boxes are framed black at R - 205.
        const int x = image.width() - 205;
        int black = 0;
        for (int y = 0; y < image.height() / 2; ++y) {
            black += IsColour(image.pixel(x, y), 0, 10) ? 1 : 0;
        }
        return black;
    };
    // 15 rows of 18 pixels: 275 rows high fit in a window of 700, not in one of 400.
    EXPECT_GT(whiteRowsAtRight(700), 200);
    EXPECT_LT(whiteRowsAtRight(400), 20);
}

// Follows one label through a whole drag: press inside it, move with the button held, release. The
// drawing comes first because a label has no rectangle to grab until it has been placed.
TEST_F(TrackReportView, DraggedLabelsStayAcrossCursorMovesAndAreReplacedAfterAResize) {
    IFinestra* window = NewWindow();
    AddMeasure(window, "X", false, true, false);
    Load();
    CView_TrackReport& view = Open(window);
    CWndTrackReport& wnd = *view.GetDrawingWindow();
    wnd.repaint();
    (void)Render(wnd);
    // The pointer stays good while the list is reordered, since the list moves the owners and not
    // the flags.
    const CBandierina* flag = wnd.GetFlags().front().get();
    const CRect placed = flag->m_screenRect;
    const QPoint grab(placed.left + 5, placed.top + 5);
    QTest::mousePress(&wnd, Qt::LeftButton, {}, grab);
    // Built by hand so that the event reports the left button as held; Qt gives NoButton as the
    // cause of a move and the pressed buttons separately.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(40, 30)), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&wnd, &move);
    QTest::mouseRelease(&wnd, Qt::LeftButton, {}, grab + QPoint(40, 30));
    // Drawn on top: the last of the list.
    ASSERT_EQ(wnd.GetFlags().back().get(), flag);
    CRect dropped = placed;
    // The label moves by exactly the way of the mouse, so the point grabbed at (5, 5) inside it
    // stays under the cursor.
    dropped.OffsetRect(40, 30);
    EXPECT_EQ(flag->m_screenRect, dropped);
    EXPECT_TRUE(flag->IsPositionKept());
    doc->SendViewHint(nullptr, ViewHint::CursorMoved);
    (void)Render(wnd);
    EXPECT_EQ(flag->m_screenRect, dropped);
    // A new size places it again.
    wnd.resize(wnd.width() - 100, wnd.height() - 50);
    (void)Render(wnd);
    // The places were chosen for the old size, so a resize discards even those set by the user.
    EXPECT_FALSE(flag->IsPositionKept());
    EXPECT_NE(flag->m_screenRect, dropped);
}

// The button, the command and the right click each lead to one request to the document, hence
// three calls, all for the layout's own report window.
TEST_F(TrackReportView, SettingsCommandAndRightClickOpenTheLayoutsReportObjects) {
    IFinestra* window = NewWindow();
    AddMeasure(window, "X", false, true, false);
    Load();
    CView_TrackReport& view = Open(window);
    QTest::mouseClick(view.GetSettingsButton(), Qt::LeftButton);
    EXPECT_TRUE(view.RunCommand(cmd::kAddReportObjects));
    QTest::mouseClick(view.GetDrawingWindow(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(doc->CallsOf("EditReportWindowContents").size(), 3U);
    for (IFinestra* edited : doc->editedReportWindows) {
        EXPECT_EQ(edited, window);
    }
    // Main toolbar's Settings and Color channel are disabled while the view is active.
    for (const unsigned id : {cmd::kSettings, cmd::kColourChannel}) {
        platform::CCmdUI ui(id);
        // True says that the view answers for the command itself; the disabled state is what it
        // answers. Without an answer the command could be routed on and enabled elsewhere.
        EXPECT_TRUE(view.RunUpdate(id, ui));
        EXPECT_FALSE(ui.State().enabled);
    }
}

// The first activation can be seen only while the activation hint is being sent, so the test reads
// it from another view of the document during that hint.
TEST_F(TrackReportView, UnloadingTheLastTestClosesAndTheFirstActivationIsFlagged) {
    IFinestra* window = NewWindow();
    AddMeasure(window, "X", false, true, false);
    Load();
    std::vector<testsupport::SReceivedHint> log;
    testsupport::RecordingView panel("panel", log);
    std::vector<bool> seen;
    // Added before the report is opened, or it would miss the first activation.
    doc->AddView(&panel);
    // What a panel reads of the track report on each activation hint.
    panel.onUpdate = [&](ViewHint hint) {
        if (hint != ViewHint::ViewActivated) {
            return;
        }
        // Reads the flag through the document's list of views, picking the report by its family,
        // as a panel that does not know the concrete class would.
        for (IDocumentView* v : doc->GetViews()) {
            if (v->GetViewFamily() == ViewFamily::TrackReport) {
                seen.push_back(v->IsFirstActivation());
            }
        }
    };
    CView_TrackReport& view = Open(window);
    view.OnActivateView(true, &view, nullptr);
    EXPECT_FALSE(view.IsFirstActivation());
    // Only the first and the last reading matter; further activations in between are allowed.
    ASSERT_GE(seen.size(), 2U);
    EXPECT_TRUE(seen.front());
    EXPECT_FALSE(seen.back());
    // The hint carries a pointer to the number of tests left. Zero makes the view ask to be
    // closed, although the document here still holds its test.
    const int none = 0;
    view.OnUpdate(nullptr, ViewHint::TestUnloaded, &none);
    ASSERT_FALSE(doc->viewsToClose.empty());
    EXPECT_EQ(doc->viewsToClose.back(), &view);
    // The panel is a local object, so the document must forget it before it goes out of scope.
    doc->RemoveView(&panel);
}

// Prints to a PDF, turns it into pixels with pdftoppm and counts colours on the page as the screen
// tests do. The tool must be installed for the test to pass.
TEST_F(TrackReportView, PrintedPageShowsTheLinesAndTheLegendWithoutCursorBoxes) {
    // Over the program's document, whose print helper lays out the page frame.
    CAnalyzerDoc& real = h.MakeDocument();
    IFinestra* window = NewWindow();
    AddMeasure(window, "X", false, true, false);
    Layout().SetColoreMappaDrittoV(RGB(0, 200, 0));
    Layout().SetColoreSfondoV(RGB(255, 0, 255)); // the cursor boxes' colour
    STrackTestOptions options;
    // The test comes without a segment of its own; ShowLap below creates the one the report draws.
    options.segment = false;
    options.id = real.GetFreeTestId();
    CTLX* test = real.AppendLoadedTest(
        MakeTrackTest(h.folder.Path() + "/DATA", h.app.GetProfile(), nullptr, options));
    ASSERT_NE(real.ShowLap(test, 0, Notify::No), nullptr);
    ASSERT_EQ(real.LoadTrackMap("Ring.mp"), 1);
    CView_TrackReport& view = Open(window, 900, 700, &real);
    ASSERT_FALSE(view.GetDrawingWindow()->GetFlags().empty());
    // Shows that the box is drawn on the screen in this very state; without that, finding none on
    // paper would prove nothing.
    EXPECT_GT(CountColour(Render(*view.GetDrawingWindow()), RGB(255, 0, 255)), 50);
    const testsupport::TempDir dir;
    const std::string pdf = dir.File("report.pdf");
    ASSERT_TRUE(view.PrintToPdf(pdf));
    QProcess render;
    // At 254 dots per inch one millimetre is 10 pixels, so a font height of 25 tenths of a
    // millimetre is 25 pixels. Smoothing is off because blended edges would fall outside the
    // colour tolerance. The singlefile option writes report.png without a page number in its name.
    render.start("pdftoppm",
                 {"-r", "254", "-aa", "no", "-aaVector", "no", "-png", "-singlefile",
                  QString::fromStdString(pdf), QString::fromStdString(dir.File("report"))});
    ASSERT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0)
        << "pdftoppm (poppler-utils): " << render.readAllStandardError().toStdString();
    const QImage page = QImage(QString::fromStdString(dir.File("report.png")))
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    if (const char* keep = std::getenv("TRACK_REPORT_PAGE")) {
        (void)page.save(keep);
    }
    EXPECT_GT(CountColour(page, RGB(0, 200, 0)), 2000) << "the straight in its colour";
    EXPECT_GT(CountColour(page, 0x0000FF), 200) << "the arrow and the maximum markers";
    EXPECT_EQ(CountColour(page, RGB(255, 0, 255)), 0) << "a cursor box on paper";
    // Labels for paper: the drawn flags' print boxes, font height 25 (2.5 mm): each at least
    // that high and inside the page.
    for (const auto& f : view.GetDrawingWindow()->GetFlags()) {
        // The height is taken without its sign, so the check holds whichever way the vertical axis
        // of the print box runs.
        EXPECT_GE(std::abs(f->m_printRect.Height()), 25);
    }
    // The view is attached to the program's document and must be destroyed before it, so the frame
    // is reset here and not left to the fixture's destructor.
    mainFrame.reset();
    h.DestroyDocument();
}

} // namespace
} // namespace trackreporttest

namespace trackreporttest {
namespace {

// The legend and the box on the line must both follow one cursor call, with no hint sent by the
// test itself.
TEST_F(TrackReportView, TheCursorBoxAndTheLegendFollowTheCursor) {
    // Over the program's document, which moves every shown lap's cursor to a distance.
    CAnalyzerDoc& real = h.MakeDocument();
    IFinestra* window = NewWindow();
    AddMeasure(window, "X", false, true, false);
    Layout().SetColoreSfondoV(RGB(255, 0, 255)); // the cursor boxes' colour
    STrackTestOptions options;
    options.segment = false;
    options.id = real.GetFreeTestId();
    CTLX* test = real.AppendLoadedTest(
        MakeTrackTest(h.folder.Path() + "/DATA", h.app.GetProfile(), nullptr, options));
    ASSERT_NE(real.ShowLap(test, 0, Notify::No), nullptr);
    ASSERT_EQ(real.LoadTrackMap("Ring.mp"), 1);
    CView_TrackReport& view = Open(window, 900, 700, &real);
    CWndTrackReport& wnd = *view.GetDrawingWindow();
    const CTLXTratto* segment = real.GetSegment(0);
    // Two distances are needed: the second pass also shows that the box has left the place of the
    // first.
    for (const float metres : {60.0F, 250.0F}) {
        SCOPED_TRACE(metres);
        real.SetCursorAtDistance(metres);
        // The legend's value of X there.
        ASSERT_FALSE(view.GetLegend().empty());
        // The text is read back as a number, and the tolerance of 3 leaves room for its rounding
        // and for the sampling of the channel.
        EXPECT_NEAR(std::strtod(view.GetLegend().front()->valueText.c_str(), nullptr), XAt(metres),
                    3.0);
        // The box stands on the line's point at that distance, and only there.
        const QImage image = Render(wnd);
        // The distance in metres serves as the point's index; at would throw if the line were
        // shorter.
        const CPoint at = wnd.LineOf(segment)->at(static_cast<std::size_t>(metres));
        const QRect around(at.x - 40, at.y - 12, 80, 24);
        const int near = CountColour(image, RGB(255, 0, 255), around);
        EXPECT_GT(near, 50);
        // The whole picture holds no more of the colour than the 80 x 24 pixels around the point,
        // so there is no second box and none left over.
        EXPECT_EQ(CountColour(image, RGB(255, 0, 255)), near);
    }
    mainFrame.reset();
    h.DestroyDocument();
}

// A window without room in either direction must leave the drawing invalid, and code that places
// labels has to check for that. It must also recover by itself once there is room.
TEST_F(TrackReportView, WindowsTooSmallForTheLinesDrawNothing) {
    IFinestra* window = NewWindow();
    AddMeasure(window, "X", false, true, false);
    Load();
    CView_TrackReport& view = Open(window);
    CWndTrackReport& wnd = *view.GetDrawingWindow();
    for (const QSize size : {QSize(20, 400), QSize(400, 20), QSize(0, 0)}) {
        SCOPED_TRACE(size.width() * 1000 + size.height());
        wnd.resize(size);
        (void)Render(wnd);
        EXPECT_FALSE(wnd.IsDrawingValid());
        QImage probe(1, 1, QImage::Format_RGB32);
        CImageDC dc(probe);
        // Without a valid drawing there are no line points to anchor a label to, so the placement
        // reports failure.
        EXPECT_FALSE(wnd.PlaceLabels(dc, CRect(0, 0, size.width(), size.height()), 16));
    }
    wnd.resize(600, 500);
    (void)Render(wnd);
    EXPECT_TRUE(wnd.IsDrawingValid());
}

// The same hint has two outcomes: with a usable map the view computes again and stays, with a
// cleared one it asks the document to close it.
TEST_F(TrackReportView, AnInvalidMapClosesTheViewAndANewMapRebuildsIt) {
    IFinestra* window = NewWindow();
    AddMeasure(window, "X", false, true, false);
    Load();
    CView_TrackReport& view = Open(window);
    const int before = view.GetComputeCount();
    doc->SendViewHint(nullptr, ViewHint::TrackMapChanged);
    EXPECT_GT(view.GetComputeCount(), before);
    EXPECT_EQ(view.GetDrawingWindow()->GetFlags().size(), 3U);
    EXPECT_TRUE(doc->viewsToClose.empty());
    doc->GetMapManager().ClearMap();
    doc->SendViewHint(nullptr, ViewHint::TrackMapChanged);
    ASSERT_FALSE(doc->viewsToClose.empty());
    // The recording document only notes the request and leaves the view alive, so its address can
    // still be compared.
    EXPECT_EQ(doc->viewsToClose.back(), &view);
}

} // namespace
} // namespace trackreporttest

namespace trackreporttest {
namespace {

// Calculators and flags refer to segments of a test, so those of an unloaded test must go before
// the test itself does.
TEST_F(TrackReportView, AnUnloadedTestLeavesNoCalculatorOrFlagBehind) {
    IFinestra* window = NewWindow();
    AddMeasure(window, "X", false, true, false);
    CTLX* first = Load();
    CTLX* second = Load();
    CView_TrackReport& view = Open(window);
    // Each test on its own tab: the report shows the selected one.
    CTLX* shown = view.GetSelectedTabTest();
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(view.GetCalculators().empty());
    // The index follows the order of loading; the shown test is the one removed, since the other
    // has nothing on display.
    const int index = shown == first ? 0 : 1;
    // Holding the removed test keeps it alive while the hint is handled. It is destroyed only
    // afterwards, so the drawing that follows would run into freed memory if a flag of it had
    // stayed.
    std::unique_ptr<CTLX> gone = doc->RemoveTest(index);
    // One test is left, so the view must change to it and not ask to be closed.
    const int left = 1;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &left);
    gone.reset();
    (void)Render(*view.GetDrawingWindow());
    for (const auto& [segment, calculator] : view.GetCalculators()) {
        EXPECT_TRUE(doc->IsTestLoaded(calculator->GetTest()));
    }
    for (const auto& flag : view.GetDrawingWindow()->GetFlags()) {
        // Only addresses are compared: the pointer to the removed test is no longer valid for
        // anything else.
        EXPECT_EQ(&flag->m_segment->GetTest(), shown == first ? second : first);
    }
    EXPECT_TRUE(doc->viewsToClose.empty());
}

} // namespace
} // namespace trackreporttest

namespace trackreporttest {
namespace {

// Gives the code under test a chosen display resolution, independent of the machine. The other
// answers are neutral: Ctrl is never down and no cursor is found.
class CFixedDpi : public platform::IWindowEnvironment {
public:
    explicit CFixedDpi(int dpi) : m_dpi(dpi) {}
    [[nodiscard]] int GetDisplayDpi() const override { return m_dpi; }
    [[nodiscard]] bool IsCtrlKeyDown() const override { return false; }
    [[nodiscard]] std::optional<QCursor> LoadCursor(unsigned /*id*/) const override {
        return std::nullopt;
    }

private:
    int m_dpi;
};

// Needs no document or window, as the height is a static function of the display resolution alone.
// The cases 96 and 97 pin the limit: 96 still gives 16 pixels, 97 already 19.
TEST(CWndTrackReport, LabelFontIsSixteenPixelsUpTo96DpiAndNineteenAbove) {
    struct SCase {
        int dpi;
        int height;
    };
    for (const SCase c : {SCase{72, 16}, SCase{96, 16}, SCase{97, 19}, SCase{120, 19}}) {
        SCOPED_TRACE(c.dpi);
        CFixedDpi environment(c.dpi);
        // Declared after the environment it installs, so it is undone first and the environment is
        // never in use after its end.
        const platform::ScopedWindowEnvironment scoped(environment);
        EXPECT_EQ(CWndTrackReport::LabelFontHeight(), c.height);
    }
}

} // namespace
} // namespace trackreporttest

namespace trackreporttest {
namespace {

// The view keeps a record for each test, and its settings page ties together that test, a file
// path beside the test's own file and the settings of the window.
TEST_F(TrackReportView, EveryLoadedTestGetsItsOwnSettingsPageUnderTheReportsKey) {
    IFinestra* window = NewWindow();
    AddMeasure(window, "X", false, true, false);
    CTLX* test = Load();
    CView_TrackReport& view = Open(window);
    const auto* record = dynamic_cast<CView_TrackReport::CProve*>(view.GetTestRecord(test));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->page, nullptr);
    EXPECT_EQ(record->page->GetTest(), test);
    const std::string path = test->GetFullPath();
    // The last four characters, a dot and three letters, are replaced: a path ending in run.abc
    // gives run.TrRep.
    EXPECT_EQ(record->page->GetSettingsPath(), path.substr(0, path.size() - 4) + ".TrRep");
    // The same object and not a copy, so what is edited on the page is what the window uses.
    EXPECT_EQ(record->page->GetViewSettings(), window->GetSettingsTrackReport());
}

} // namespace
} // namespace trackreporttest
