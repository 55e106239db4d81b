// The histogram view: construction, the strip's layout and buttons, the document's hints, the
// context menu and the class read-out, activation, the settings dialog and reopening.

#include "charts/ui/CView_MisIstogramma.h"

#include "app/core/IAnalysisViewDocument.h"
#include "app/core/WindowKind.h"
#include "app/core/CommandIds.h"
#include "channels/CIstogramma.h"
#include "charts/ui/CView_MisXY.h"
#include "charts/ui/IViewMainFrame.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXTabCtrl.h"
#include "controls/XButton_RQB.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/PrintInfo.h"
#include "app/core/ISettingsDocument.h"
#include "profile/CSalvaDatiMisIstogramma.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDatiMisIstogramma.h"

#include <QContextMenuEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <variant>

namespace {

// The caller gets either a created view or null; a view whose Create fails is deleted here.
QWidget* CreateHistogramView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_MisIstogramma(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

// RuntimeClass hands out this object's address, so it needs static lifetime.
const CRuntimeClass kHistogramRuntimeClass{CView_MisIstogramma::kClassName, &CreateHistogramView};

// The strip: the arrangements alone.
using charts::StripGroup;
// The array takes its size from kButtonCount: a surplus row does not compile, but a missing one is
// silently left value-initialised. Change the constant and the rows together.
constexpr charts::SStripButtonRow kHistogramStripRows[CView_MisIstogramma::kButtonCount] = {
    {CView_MisIstogramma::kOverlappedButton, 478, cmd::kOverlappedGraphs, cmd::kOverlappedGraphs,
     StripGroup::Arrangement},
    {CView_MisIstogramma::kMixedButton, 480, cmd::kMixedGraphs, cmd::kMixedGraphs,
     StripGroup::Arrangement},
    {CView_MisIstogramma::kTiledButton, 481, cmd::kTiledGraphs, cmd::kTiledGraphs,
     StripGroup::Arrangement},
};
// The strip, its gap and the square Settings button at the right edge.
constexpr charts::SStripLayout kHistogramStripLayout{4, 4, charts::SettingsButtonWidth::OneButton};

// The context menu (menu 240 "Istovw").
const std::vector<SMenuEntry>& HistogramMenuEntries() {
    static const std::vector<SMenuEntry> entries = {
        {static_cast<int>(cmd::kMeasuresToolbar), "Measures toolbar \tAlt+F11"},
        {static_cast<int>(cmd::kLapsToolbar), "Laps toolbar"},
        kMenuSeparator,
        {static_cast<int>(cmd::kMathChannels), "&Math channels \tAlt+F8"},
        {static_cast<int>(cmd::kModifyTestChannels), "Modify test channels \tAlt+F10"},
        {static_cast<int>(cmd::kColourChannel), "Color channel"},
        kMenuSeparator,
        {static_cast<int>(cmd::kPrint), "&Print \tShift+F12"},
        {static_cast<int>(cmd::kPrintPreview), "Print Pre&view \tShift+F11"},
        kMenuSeparator,
        {static_cast<int>(cmd::kOverlappedGraphs), "Overlapped graphs"},
        {static_cast<int>(cmd::kMixedGraphs), "Mixed graphs"},
        {static_cast<int>(cmd::kTiledGraphs), "Tiled graphs"},
        kMenuSeparator,
        {static_cast<int>(cmd::kPlotSettings), "Plot settings \tAlt+F9"},
        {static_cast<int>(cmd::kSettings), "Settings"},
        kMenuSeparator,
        {static_cast<int>(cmd::kLoadTest), "Load test"},
        {static_cast<int>(cmd::kUnloadTest), "&Unload test \tAlt+F3"},
    };
    return entries;
}

} // namespace

// The class count is held at 1 or more because FillClassBounds divides by it; OnInitialUpdate
// replaces it with the stored number when there are settings. With WA_OpaquePaintEvent Qt does not
// clear the background first, so the drawing has to cover the whole widget.
CView_MisIstogramma::CView_MisIstogramma(IProfile* profile, QWidget* parent)
    : CPlotViewBase(true, true, profile, parent), CVEKGestionePlot(true), m_fontCharSet(m_charSet),
      m_classCount(std::max(1, data::SegmentSettings().histogramMode)) {
    SetStrip(kHistogramStripRows, kHistogramStripLayout);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CView_MisIstogramma::~CView_MisIstogramma() {
    // The segments compute no histogram peaks once no histogram view reads them.
    CTLXTratto::SetHistogramPeaksWanted(0);
}

const CRuntimeClass* CView_MisIstogramma::RuntimeClass() {
    return &kHistogramRuntimeClass;
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_MisIstogramma::OnCreate(CCreateContext* context) {
    if (CreateWithBitmapButton(context, kSettingsBitmap) == -1) {
        return -1;
    }
    return 0;
}

void CView_MisIstogramma::LayoutChildren() {
    LayoutStrip();
    const int b = m_tabHeight;
    const CRect client(0, 0, width(), height());
    // The drawing area is what remains under the strip: a height of 300 with a strip of 24 leaves
    // 24 to 300. A widget lower than the strip gives a rectangle with its top below its bottom.
    m_drawArea = CRect(client.left, client.top + b, client.right, client.bottom);
}

void CView_MisIstogramma::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    // The window and its settings are looked up again at every resize and are not owned here.
    // Either may be null, so each use of m_pSettings has to test it.
    const IAnalysisFrame* frame = GetAnalysisFrame();
    m_window = frame != nullptr ? frame->GetLayoutWindow() : nullptr;
    m_pSettings = m_window != nullptr ? m_window->GetSettingsMisIstogramma() : nullptr;
}

void CView_MisIstogramma::OnPrepareDC(CDC* dc, PrintInfo* info) {
    CView_MisXY::PrepareDCInPixels(dc, info);
}

// --- Controls ------------------------------------------------------------------------------------

void CView_MisIstogramma::RefreshControls() {}

// This member hides the free function of the same name, so its body needs the leading :: to reach
// it.
void CView_MisIstogramma::Invalidate() {
    ::Invalidate(this, true);
}

void CView_MisIstogramma::RebuildShownSegments() {
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    // Each shown segment is rebuilt under the static peak and class settings of CTLXTratto, so
    // those have to be set before this is called.
    for (CTLXTratto* segment : document->GetPlotState().ShownSegments) {
        segment->BuildTraguardi(true);
    }
}

void CView_MisIstogramma::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    // The order matters: the peaks are requested and the class count is set before
    // RebuildShownSegments, which would otherwise build the segments with the former values. Both
    // setters are static and so reach all segments, not just those of this view.
    CTLXTratto::SetHistogramPeaksWanted(1);
    if (m_pSettings != nullptr) {
        m_classCount = m_pSettings->GetNIntervalli();
        CTLXTratto::SetHistogramMode(m_classCount);
    }
    RebuildShownSegments();
    m_strip.AddTooltips(m_settingsButton.button, true);
}

void CView_MisIstogramma::RunArrangementOfSettings() {
    if (m_pSettings != nullptr) {
        RunStoredArrangement(m_pSettings->GetArrangement());
    }
}

// The toolbar follows the activate flag and is skipped when no main frame is found. The stored
// arrangement is run on either change, after the base class has handled it.
void CView_MisIstogramma::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        frame->SetViewToolbar(charts::ViewToolbar::Histogram, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
    RunArrangementOfSettings();
}

// --- Hints ---------------------------------------------------------------------------------------

void CView_MisIstogramma::OnUpdate(IDocumentView* /*sender*/, ViewHint hint,
                                   const HintPayload& payload) {
    m_currentHint = hint;
    // What changes the histograms or their place: a repaint draws them again.
    constexpr ViewHint kRedrawn[] = {ViewHint::ReferenceSpeedChanged,
                                     ViewHint::VisibleRangeChanged,
                                     ViewHint::TestLapsChanged,
                                     ViewHint::LapShown,
                                     ViewHint::SegmentsPanned,
                                     ViewHint::SegmentMoved,
                                     ViewHint::ArrangementChanged,
                                     ViewHint::PlotBaseChanged,
                                     ViewHint::SettingsApplied,
                                     ViewHint::SegmentColoursChanged,
                                     ViewHint::Unused22,
                                     ViewHint::ChannelOwnScaleChanged,
                                     ViewHint::ChannelMixedPositionChanged,
                                     ViewHint::ChannelAttributesChanged,
                                     ViewHint::MathChannelsChanged,
                                     ViewHint::Unused30,
                                     ViewHint::LayoutWindowsOpened,
                                     ViewHint::LayoutListChanged,
                                     ViewHint::ChannelRangeChanged};
    switch (hint) {
    case ViewHint::LapHidden:
        Invalidate();
        // repaint draws immediately in Qt, whereas the other hints leave the drawing to the next
        // paint event.
        repaint();
        return;
    case ViewHint::TestLoaded:
        UpdateTestTabs();
        Invalidate();
        return;
    case ViewHint::TestUnloaded: {
        UpdateTestTabs();
        // The payload carries the number of tests left. At zero the view is handed to the
        // document's close list instead of destroying itself while it is still handling the hint;
        // a missing payload counts as tests remaining and only redraws.
        const int* left = PayloadOf<int>(payload);
        if (left != nullptr && *left == 0) {
            if (IAnalysisViewDocument* document = GetViewDocument()) {
                document->AddViewToClose(this);
            }
            return;
        }
        Invalidate();
        return;
    }
    default:
        // A hint outside the list leaves the picture as it is, so a new hint that affects the
        // histograms has to be added to kRedrawn.
        if (IsHintIn(hint, kRedrawn)) {
            Invalidate();
        }
        return;
    }
}

// --- Mouse ---------------------------------------------------------------------------------------

void CView_MisIstogramma::ShowContextMenu(CPoint point) {
    CPopupMenu menu(HistogramMenuEntries());
    TrackContextMenu(menu, point);
}

void CView_MisIstogramma::OnPlotRButtonDown(CPoint point) {
    CRect chart = m_chartRect;
    chart.NormalizeRect();
    if (!chart.PtInRect(point)) {
        return;
    }
    // The settings choose between the menu and the dialog. Without settings the click goes to
    // OnSettings, which then returns without doing anything.
    if (m_pSettings != nullptr && m_pSettings->GetAllRightClickOptions()) {
        ShowContextMenu(point);
    } else {
        OnSettings();
    }
}

// Unlike in the frequency view, a request from the keyboard ends here too, without a menu.
void CView_MisIstogramma::contextMenuEvent(QContextMenuEvent* event) {
    event->accept(); // the right button has had its answer already
}

void CView_MisIstogramma::OnPlotLButtonDown(UINT /*flags*/, CPoint point) {
    // Every press sets the flag anew, so a press beside the classes cannot bring up the tip of an
    // earlier click.
    m_classClicked = ShowClassReadout(point);
}

void CView_MisIstogramma::OnPlotLButtonUp(UINT /*flags*/, CPoint point) {
    if (m_classClicked) {
        // The class clicked is read out at the click, not when the mouse next moves.
        m_classClicked = false;
        m_strip.GetToolTip().Popup(this, point);
    }
}

// The channel is dereferenced below without a test because ReadClassAt succeeds only for a
// histogram that has both channel and measure.
bool CView_MisIstogramma::ShowClassReadout(CPoint point) {
    SClassReadout readout;
    if (!ReadClassAt(point, readout)) {
        return false;
    }
    std::string text;
    (void)CIstogramma::FormatClassTip(text, readout.low, readout.high,
                                      readout.histogram.channel->GetUnitText(), readout.value,
                                      m_unitText);
    // With more than three tools the view's own entry is taken to exist and only its text is
    // replaced; adding one at each click would pile up tools for the same widget.
    if (m_strip.GetToolTip().GetToolCount() > 3) {
        m_strip.GetToolTip().UpdateTipText(text, this);
    } else {
        (void)m_strip.GetToolTip().AddTool(this, text);
    }
    return true;
}

// Works back from a pixel to strip, row, bar and class, using the rectangle, strip count and
// histogram lists left by the last drawing. Everything is checked before out is touched, so a
// false result leaves it unchanged.
bool CView_MisIstogramma::ReadClassAt(CPoint point, SClassReadout& out) const {
    CRect chart = m_chartRect;
    chart.NormalizeRect();
    const int n = m_plotCount;
    if (n < 1 || !chart.PtInRect(point) || m_classCount < 1) {
        return false;
    }
    // The original rectangle is used from here on, not the normalised copy: its orientation gives
    // the strip and row heights their sign, and the quotients below come out positive whichever
    // way the y axis runs.
    const CRect& c = m_chartRect;
    // 1. The strip, counted from the bottom, then from the top.
    const double h = static_cast<double>(c.top - c.bottom) / n;
    int i = 0;
    if (n > 1 && h != 0.0) {
        // With top 100, bottom 400 and three strips, h is -100. A point at y = 245 gives -155 /
        // -100 = 1.55, so i = 1 from the bottom, and plot = 3 - 1 - 1 = 1 from the top. The clamp
        // catches the top edge, where the quotient is exactly 3.
        i = std::clamp(static_cast<int>((point.y - c.bottom) / h), 0, n - 1);
    }
    const int plot = n - i - 1;
    // The strip count and the lists are separate fields, so the index is checked against the list
    // itself.
    if (plot < 0 || plot >= static_cast<int>(m_plotHistograms.size())) {
        return false;
    }
    const std::vector<SHistogram>& histograms = m_plotHistograms[static_cast<std::size_t>(plot)];
    const int p = static_cast<int>(histograms.size());
    if (p == 0) {
        return false;
    }
    // 2. The class row.
    const int k = RowCount();
    const double r = h / k;
    if (r == 0.0) {
        return false;
    }
    // Strips start at whole-pixel multiples, while the row height keeps its fraction. Continuing
    // the example with 10 rows, r is -10 and strip 1 starts at 400 - 100 = 300, so y = 245 gives
    // -55 / -10 = 5.5, row 5.
    const double stripBottom = c.bottom + std::trunc(h) * i;
    const int m = static_cast<int>((point.y - stripBottom) / r);
    // Points past the last row are refused rather than clamped: at y = 100 the top strip starts at
    // 200, and -100 / -10 = 10 equals the row count.
    if (m < 0 || m >= k) {
        return false;
    }
    const int rank = RankInRow(point, stripBottom, r, h, m, p);
    const SHistogram* histogram = ChosenHistogram(histograms, point, m, rank);
    if (histogram == nullptr) {
        return false;
    }
    FillClassBounds(*histogram, m, k, out);
    out.plot = plot;
    out.row = m;
    // This is the bar position under the point; the histogram read can be another one when
    // ChosenHistogram falls back to a longer bar.
    out.rank = rank;
    out.histogram = *histogram;
    out.value = RowValue(*histogram, m);
    return true;
}

// Overlapped bars are counted from the row's upper edge in steps of m_overlapOffset, which must
// not be zero; side-by-side bars are counted from its lower edge in equal shares. For row 5 of a
// strip starting at 300 with row height -10 and three bars, y = 245 lies 5 pixels from the upper
// edge at 240, so an offset of 2 gives rank 2. Side by side, -5 / -3.33 = 1.5 gives rank 1.
int CView_MisIstogramma::RankInRow(CPoint point, double stripBottom, double rowHeight,
                                   double stripHeight, int row, int bars) const {
    if (bars <= 1) {
        return 0;
    }
    int rank = 0;
    if (m_overlap != 0) {
        const double upper = stripBottom + (row + 1) * rowHeight;
        // The sign of the strip height turns the distance positive for either direction of the y
        // axis.
        const double below = (upper - point.y) * (stripHeight > 0 ? 1.0 : -1.0);
        rank = static_cast<int>(std::trunc(below)) / m_overlapOffset;
    } else {
        rank = static_cast<int>((point.y - (stripBottom + row * rowHeight)) / (rowHeight / bars));
    }
    return std::clamp(rank, 0, bars - 1);
}

// Without overlap, or in arrangement 0, the rank indexes the strip's own list. Otherwise it
// indexes the bars sorted by length, limited to those long enough to lie under the point.
const CView_MisIstogramma::SHistogram*
CView_MisIstogramma::ChosenHistogram(const std::vector<SHistogram>& histograms, CPoint point,
                                     int row, int rank) const {
    const int p = static_cast<int>(histograms.size());
    const CRect& c = m_chartRect;
    int chosen = rank;
    std::vector<int> order(static_cast<std::size_t>(p));
    for (int q = 0; q < p; ++q) {
        order[static_cast<std::size_t>(q)] = q;
    }
    if (m_overlap != 0 && m_arrangement != 0 && p > 1) {
        // Longest first; the stable sort keeps bars of equal value in their listed order, so the
        // same click gives the same answer each time.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return RowValue(histograms[static_cast<std::size_t>(a)], row) >
                   RowValue(histograms[static_cast<std::size_t>(b)], row);
        });
        const double scale = static_cast<double>(c.right - c.left) / m_axisMax;
        // Finds the last, and so shortest, bar whose end reaches the point. With values 40, 25 and
        // 10, an axis maximum of 50 and a chart from 100 to 600, the bars end at 500, 350 and 200.
        // At x = 300 reaching is 1, so rank 2 is reduced to 1 and the value 25 is read. It starts
        // at 0, so a point beyond all bars reads the longest.
        int reaching = 0;
        for (int q = 1; q < p; ++q) {
            const float v = RowValue(
                histograms[static_cast<std::size_t>(order[static_cast<std::size_t>(q)])], row);
            if (c.left + static_cast<int>(std::trunc(v * scale + 0.5)) >= point.x) {
                reaching = q;
            }
        }
        chosen = std::min(rank, reaching);
    }
    const SHistogram& histogram =
        histograms[static_cast<std::size_t>(order[static_cast<std::size_t>(chosen)])];
    // This test is what lets FillClassBounds and ShowClassReadout use both pointers directly.
    if (histogram.channel == nullptr || histogram.measure == nullptr) {
        return nullptr;
    }
    return &histogram;
}

void CView_MisIstogramma::FillClassBounds(const SHistogram& histogram, int row, int rows,
                                          SClassReadout& out) const {
    // The bounds are requested in the channel's own unit, the one ShowClassReadout prints beside
    // them.
    const std::string& unit = histogram.channel->GetUnitText();
    const float low = histogram.measure->GetMinValue(unit);
    const float high = histogram.measure->GetMaxValue(unit);
    // For a range of 0 to 200 in 10 classes, w is 20. Without out-of-scale rows, row 3 reads 60 to
    // 80.
    const float w = (high - low) / static_cast<float>(m_classCount);
    int classIndex = row;
    // The out-of-scale row at the bottom shifts the real classes up by one. With 12 rows over 0 to
    // 200, row 0 reads -20 to 0, row 1 reads 0 to 20 and row 11 reads 200 to 220.
    if (m_outOfScale != 0) {
        classIndex = row - 1;
    }
    if (m_outOfScale != 0 && row == 0) {
        out.low = low - w;
        out.high = low;
    } else if (m_outOfScale != 0 && row == rows - 1) {
        out.low = high;
        out.high = high + w;
    } else {
        out.low = low + static_cast<float>(classIndex) * w;
        out.high = low + static_cast<float>(classIndex + 1) * w;
    }
}

// --- Settings and reopening ----------------------------------------------------------------------

void CView_MisIstogramma::OnSettings() {
    ISettingsDocument* document = GetDocument();
    // The dialog needs the concrete settings class, not the interface. The cast also yields null
    // for a null m_pSettings, so one test covers both cases.
    auto* settings = dynamic_cast<CSalvaDatiMisIstogramma*>(m_pSettings);
    if (document == nullptr || settings == nullptr) {
        return;
    }
    // The lambda captures locals by reference, so it has to run before this method returns.
    RunWithBarToggleOff(
        [&] { (void)charts::ViewDialogFactory().RunHistogramDialog(*document, *settings); });
}

void CView_MisIstogramma::ReopenWindow() {
    ReopenWindowOfKind(cmd::kHistogram, WindowKind::Histogram);
}

// --- What the view leaves to others --------------------------------------------------------------

void CView_MisIstogramma::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

void CView_MisIstogramma::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

// The view keeps no record per test, so callers must expect an empty pointer.
std::unique_ptr<CViewBase::SProve> CView_MisIstogramma::CreateTestRecord(CTLX* /*test*/) {
    return nullptr;
}

void CView_MisIstogramma::CreateGeneralSettings() {}

// There is nothing to compute here: the histograms belong to the segments' channels, and OnUpdate
// requests the redraw when they change.
void CView_MisIstogramma::Recompute(int /*what*/) {}

void CView_MisIstogramma::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}
