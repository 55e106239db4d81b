/*
 * Takes the suspension results from a view, turns them into charts and keeps the finished picture,
 * so that a cursor move normally costs a copy instead of a redraw. SetData stores the borrowed
 * pointers and drops the picture; the next paint rebuilds it through DrawCharts, which picks one
 * chart or four quarters by the stored method, and then lays the cursor over the copy. Printing
 * goes through the same DrawCharts with the layout and printing flags switched for its duration.
 * Drawing leaves behind m_chartKind and the chart rectangles, and the mouse handlers test clicks
 * against those rectangles, so they depend on an earlier drawing.
 */
#include "vehicle/ui/CWnd_Sospensioni.h"

#include "app/core/IAnalysisViewDocument.h"
#include "charts/ui/CViewBase.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CMemDC.h"
#include "platform/gdi/SystemLook.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CPaintDC.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiSospensioni.h"
#include "settings/ui/CDlg_SetSospensioni_GenHistogram.h"
#include "settings/ui/CDlg_SetSospensioni_GenMethod.h"
#include "vehicle/CCalcoliSospensioni.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>

#include <algorithm>

namespace {
constexpr const char* kChannelTable = "IDD_SET_SOSPENSIONI_TLX_CHANNEL";
} // namespace

// The layout and percentage switches are starting values: SetData replaces commonLayout, and also
// groupPercentages when it gets settings. The common scales are allocated here because
// GetCommonScales dereferences them without a check.
CWnd_Sospensioni::CWnd_Sospensioni(bool commonLayout, bool legend, bool readoutBox,
                                   bool namesInTitle, bool axisLabels, bool groupPercentages,
                                   QWidget* parent)
    : QWidget(parent), m_commonLayout(commonLayout), m_groupPercentages(groupPercentages),
      m_legend(legend), m_readoutBox(readoutBox), m_namesInTitle(namesInTitle),
      m_axisLabels(axisLabels), m_buttonFace(GetSysColor(COLOR_BTNFACE)),
      m_blackPen(PS_SOLID, 1, RGB(0, 0, 0)), m_whiteBrush(RGB(255, 255, 255)),
      m_gridPen(PS_SOLID, 1, kAxisGrey), m_gridPen2(PS_SOLID, 2, kAxisGrey),
      m_commonScales(std::make_unique<SCommonScales>()) {
    // Qt then skips erasing the widget before a paint, which avoids flicker; the copied buffer
    // covers the whole client area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Stands until SetDocument, SetCursorInfo or SetData copies other cursor information over it.
    m_cursorInfo.position = 0.5F;
    m_lapText = lang::Text("lap", "MSG_TABLE", "MSG_LAP");
    m_bumpText = lang::Text("bump", kChannelTable, "MSG_BUMP");
    m_reboundText = lang::Text("rebound", kChannelTable, "MSG_REBOUND");
    m_highText = lang::Text("high", kChannelTable, "MSG_HIGH_THREASHOLD");
    m_normalText = lang::Text("normal", kChannelTable, "MSG_LOW_THREASHOLD");
    (void)m_toolTip.Create(this);
    m_toolTip.Activate(true);
}

CWnd_Sospensioni::~CWnd_Sospensioni() = default;

// --- What the views call ----------------------------------------------------------------------

void CWnd_Sospensioni::SetDisplayFlags(bool axisLabels, bool readoutBox, bool namesInTitle) {
    // Just stores the flags, without a repaint. Charts already in the back buffer keep their look
    // until the buffer is rebuilt, for example after SetData or a resize.
    m_axisLabels = axisLabels;
    m_readoutBox = readoutBox;
    m_namesInTitle = namesInTitle;
}

void CWnd_Sospensioni::SetDocument(IAnalysisViewDocument* document) {
    m_document = document;
    // Without a document the last cursor information stays in place.
    if (m_document != nullptr) {
        m_document->GetCursorInfo(m_cursorInfo);
    }
}

// The back buffer is kept on purpose: the cursor is painted over a copy of it, so the charts need
// no redraw. The four quarters in the common layout are the exception, see paintEvent.
void CWnd_Sospensioni::SetCursorInfo(const SCursorInfo& info) {
    m_cursorInfo = info;
    update();
}

int CWnd_Sospensioni::SetData(CDlg_SetSospensioni_GenMethod* method,
                              CDlg_SetSospensioni_GenHistogram* histogram, int penWidth,
                              CCalcoliSospensioni* group1, CCalcoliSospensioni* group2,
                              CCalcoliSospensioni* group3, CCalcoliSospensioni* group4,
                              CCalcoliSospensioni* calculators, int count, float histogramMaximum,
                              float spectrumMinimum, float spectrumMaximum, CViewBase* view,
                              CTLX* test, bool commonLayout, IAnalysisViewDocument* document,
                              ISalvaDatiSospensioni* settings) {
    // Read ahead of the document check, so the switch is updated even when the call ends early;
    // null settings keep the former value.
    if (settings != nullptr) {
        m_groupPercentages = settings->GetCheck_Show_Histo_Group_Percentage();
    }
    // The traces point at the calculators of the last call, which the view has replaced.
    m_plotSet.reset();
    m_traceCalculators.clear();
    // Clearing the method, the calculators and the count makes HasData false, which turns
    // painting, printing and left clicks into no-ops until the next full call.
    if (document == nullptr) {
        m_method = nullptr;
        m_calculators = nullptr;
        m_count = 0;
        m_groups = {};
        ResetBackBuffer();
        return 0;
    }
    m_method = method;
    m_histogram = histogram;
    m_penWidth = penWidth;
    m_groups = {group1, group2, group3, group4};
    m_calculators = calculators;
    // A negative count becomes 0, which HasData treats as no data.
    m_count = std::max(count, 0);
    m_histogramMaximum = histogramMaximum;
    m_spectrumMinimum = spectrumMinimum;
    m_spectrumMaximum = spectrumMaximum;
    m_view = view;
    m_test = test;
    m_commonLayout = commonLayout;
    m_document = document;
    m_document->GetCursorInfo(m_cursorInfo);
    // Must follow the stores above: the layout is reached through m_document, and WindowSegments
    // filters by m_test.
    ReadColours();
    m_segmentCount = static_cast<int>(WindowSegments().size());
    if (group1 != nullptr) {
        if (m_commonLayout) {
            BuildCommonDisplay(test);
        } else {
            // The own style takes its ranges from the first group's first calculator alone, so
            // both "same" flags are true. The initialiser order is maximum, then minimum. The
            // transition and spectrum entries are left as they were.
            SScaleEntry& position = m_commonScales->At(ScaleEntry::Position);
            position = {group1->m_positionRange.maximum, group1->m_positionRange.minimum, true,
                        true};
            SScaleEntry& velocity = m_commonScales->At(ScaleEntry::Velocity);
            velocity = {group1->m_velocityRange.maximum, group1->m_velocityRange.minimum, true,
                        true};
        }
    }
    ResetBackBuffer();
    return 1;
}

// Beyond the pointers, this checks that the stored method lies within 0 to 4, so callers may cast
// it to ChartKind once this has returned true. Of the calculators, the first one alone is checked
// for a segment.
bool CWnd_Sospensioni::HasData() const {
    if (m_method == nullptr || m_histogram == nullptr || m_calculators == nullptr || m_count <= 0 ||
        m_calculators->m_segment == nullptr) {
        return false;
    }
    const int kind = static_cast<int>(m_method->GetValues().method);
    return kind >= 0 && kind <= static_cast<int>(ChartKind::All);
}

// The calculators lie contiguously in memory, so the index is plain pointer arithmetic; outside 0
// to m_count - 1 the result is null.
CCalcoliSospensioni* CWnd_Sospensioni::Calculator(int i) const {
    if (m_calculators == nullptr || i < 0 || i >= m_count) {
        return nullptr;
    }
    return m_calculators + i;
}

CCalcoliSospensioni* CWnd_Sospensioni::Group(int g) const {
    return g >= 0 && g < 4 ? m_groups[static_cast<std::size_t>(g)] : nullptr;
}

std::vector<CTLXTratto*> CWnd_Sospensioni::WindowSegments() const {
    return SegmentsOf(m_test);
}

// Tests are compared by address, and a null test lets each non-null segment through. Without a
// document the loop does not start and the list is empty.
std::vector<CTLXTratto*> CWnd_Sospensioni::SegmentsOf(const CTLX* test) const {
    std::vector<CTLXTratto*> segments;
    for (int i = 0; m_document != nullptr && i < m_document->GetSegmentCount(); ++i) {
        CTLXTratto* segment = m_document->GetSegment(i);
        if (segment != nullptr && (test == nullptr || &segment->GetTest() == test)) {
            segments.push_back(segment);
        }
    }
    return segments;
}

ILayout* CWnd_Sospensioni::CurrentLayout() const {
    IProfile* profile = m_document != nullptr ? m_document->GetProfile() : nullptr;
    return profile != nullptr ? profile->GetCurrentLayout() : nullptr;
}

// Without a layout the previous colours stay, which at first are the defaults of SColours. Charts
// already in the back buffer are not recoloured by this.
void CWnd_Sospensioni::ReadColours() {
    const ILayout* layout = CurrentLayout();
    if (layout == nullptr) {
        return;
    }
    m_colours.background = layout->GetColoreSfondoV();
    m_colours.paper = layout->GetColoreSfondoP();
    m_colours.grid = layout->GetColoreGrigliaV();
    m_colours.cursor = layout->GetColoreCursoreV();
    m_colours.split = layout->GetColoreSfondoSplitV();
}

// A kind without a rectangle of its own, such as All, gets a static empty one, so the returned
// reference stays valid.
const CRect& CWnd_Sospensioni::GetChartRect(ChartKind kind) const {
    static const CRect kNone;
    const int k = static_cast<int>(kind);
    return k >= 0 && k < 4 ? m_chartRects[static_cast<std::size_t>(k)] : kNone;
}

// Clamps instead of rejecting: All (4) lands on index 3, the spectrum's rectangle. Pass one of the
// four single kinds.
CRect& CWnd_Sospensioni::ChartRect(ChartKind kind) {
    return m_chartRects[static_cast<std::size_t>(std::clamp(static_cast<int>(kind), 0, 3))];
}

// Two text lines per row, with one row per X axis of the first plot, or per segment while there is
// no plot, and at least one row. With 3 segments and text 15 high this gives 2 * 3 * 15 = 90.
int CWnd_Sospensioni::MeasureAxisWidth(CDC& dc, int /*chartKind*/) const {
    const int rows = m_plotSet != nullptr && m_plotSet->GetPlotCount() > 0
                         ? std::max(m_plotSet->GetPlot(0)->GetXAxisCount(), 1)
                         : std::max(m_segmentCount, 1);
    return 2 * rows * dc.GetTextExtent("8").cy;
}

int CWnd_Sospensioni::MeasureLegendHeight(CDC& dc) const {
    return m_readoutBox ? dc.GetTextExtent("8").cy + 4 : 0;
}

// --- Painting -----------------------------------------------------------------------------------

void CWnd_Sospensioni::ResetBackBuffer() {
    // The context goes first because GDI does not delete a bitmap that is still selected into one.
    // An empty m_backDC is also the sign for paintEvent to build the buffer again.
    m_backDC.reset();
    (void)m_backBitmap.DeleteObject();
    update();
}

// Records the kind before drawing, so that a DrawCursor call right after it works on this chart.
// All draws nothing here, since DrawAllMethods splits it into the single kinds.
void CWnd_Sospensioni::DrawKind(CDC& dc, const CRect& rect, ChartKind kind) {
    m_chartKind = kind;
    switch (kind) {
    case ChartKind::Position:
        DrawPositionChart(dc, rect);
        break;
    case ChartKind::Velocity:
        DrawVelocityChart(dc, rect);
        break;
    case ChartKind::Histogram:
        DrawHistogramChart(dc, rect);
        break;
    case ChartKind::Spectrum:
        DrawSpectrumChart(dc, rect);
        break;
    case ChartKind::All:
        break;
    }
}

// The midpoints are plain averages of the edges, so the split also holds on paper, where y grows
// upwards. Neighbouring quarters share an edge: a width from 0 to 801 splits at 400.
void CWnd_Sospensioni::DrawAllMethods(CDC& dc, const CRect& rect, bool cursorPerQuarter) {
    const int midX = (rect.left + rect.right) / 2;
    const int midY = (rect.top + rect.bottom) / 2;
    const bool readout = m_readoutBox;
    const std::array<std::pair<ChartKind, CRect>, 4> quarters{{
        {ChartKind::Position, CRect(rect.left, rect.top, midX, midY)},
        {ChartKind::Velocity, CRect(midX, rect.top, rect.right, midY)},
        {ChartKind::Spectrum, CRect(rect.left, midY, midX, rect.bottom)},
        {ChartKind::Histogram, CRect(midX, midY, rect.right, rect.bottom)},
    }};
    // The order matters: the read-out box is switched off at the spectrum and stays off for the
    // histogram after it, so the two upper quarters alone can show it. The cursor is drawn
    // straight after its own quarter, while m_chartKind still names that chart.
    for (const auto& [kind, quarter] : quarters) {
        if (kind == ChartKind::Spectrum) {
            m_readoutBox = false;
        }
        DrawKind(dc, quarter, kind);
        if (cursorPerQuarter) {
            DrawCursor(dc);
        }
    }
    // Restores the caller's setting, which the loop changed in the member itself.
    m_readoutBox = readout;
    m_chartKind = ChartKind::All;
}

void CWnd_Sospensioni::DrawCharts(CDC& dc, const CRect& rect) {
    if (!HasData()) {
        return;
    }
    // Empties the rectangles of kinds that are not drawn this time; mousePressEvent takes a width
    // of 0 as "not shown".
    m_chartRects = {};
    const auto kind = static_cast<ChartKind>(m_method->GetValues().method);
    if (kind == ChartKind::All) {
        DrawAllMethods(dc, rect, m_commonLayout && !m_printing);
    } else {
        DrawKind(dc, rect, kind);
    }
}

void CWnd_Sospensioni::paintEvent(QPaintEvent* event) {
    CPaintDC paint(this, event);
    if (!HasData()) {
        return;
    }
    const CRect client(0, 0, width(), height());
    ReadColours();
    const auto kind = static_cast<ChartKind>(m_method->GetValues().method);
    // In this mode the cursors are drawn into the buffer together with the quarters. The buffer is
    // therefore rebuilt at each paint, and the overlay further down is skipped.
    const bool quarterCursors = m_commonLayout && kind == ChartKind::All;
    if (m_backDC == nullptr || quarterCursors) {
        // Assigning the new context destroys the old one, which frees the bitmap for deletion
        // below.
        m_backDC = std::make_unique<CDC>();
        (void)m_backDC->CreateCompatibleDC(&paint);
        (void)m_backBitmap.DeleteObject();
        (void)m_backBitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
        (void)m_backDC->SelectObject(&m_backBitmap);
        m_bufferSize = CSize(client.Width(), client.Height());
        ++m_bufferBuilds;
        m_backDC->FillSolidRect(client, m_commonLayout ? m_buttonFace : m_colours.background);
        DrawCharts(*m_backDC, client);
    }
    // Charts and cursor are put together off screen, leaving the back buffer itself free of the
    // cursor.
    CMemDC memory(&paint, &client);
    memory->BitBlt(0, 0, client.Width(), client.Height(), m_backDC.get(), 0, 0, SRCCOPY);
    if (!quarterCursors) {
        // Set again because a kept buffer means DrawCharts did not run, and m_chartKind may hold
        // another value.
        m_chartKind = kind;
        DrawCursor(*memory.GetDC());
    }
}

// The buffer has the old client size, so it is dropped and the charts are laid out anew.
void CWnd_Sospensioni::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ResetBackBuffer();
}

void CWnd_Sospensioni::PrintBody(CDC& dc, const CRect& rect) {
    if (!HasData()) {
        return;
    }
    ReadColours();
    // Paper uses the own style, so the common layout is switched off and put back afterwards.
    // m_printing selects the larger font height, 20 instead of 12.
    const bool common = m_commonLayout;
    m_commonLayout = false;
    m_printing = true;
    // MM_LOMETRIC counts in 0.1 mm with y upwards, so rectangle heights are negative here; the
    // earlier mode is restored after the drawing.
    const int mode = dc.SetMapMode(MM_LOMETRIC);
    dc.FillSolidRect(rect, m_colours.paper);
    DrawCharts(dc, rect);
    dc.SetMapMode(mode);
    m_printing = false;
    m_commonLayout = common;
    // The chart rectangles are the paper's now; the next paint lays the screen out again.
    ResetBackBuffer();
}

// --- Mouse ----------------------------------------------------------------------------------------

bool CWnd_Sospensioni::PreTranslateMessage(QEvent* event) {
    m_toolTip.RelayEvent(event);
    return false;
}

// Shows the tooltip each event before Qt's normal handling, which goes ahead regardless.
bool CWnd_Sospensioni::event(QEvent* event) {
    (void)PreTranslateMessage(event);
    return QWidget::event(event);
}

// The right button opens the settings and needs no data. The left button acts in the common layout
// alone, and only after a drawing has filled the chart rectangles.
void CWnd_Sospensioni::mousePressEvent(QMouseEvent* event) {
    const CPoint point(event->position().toPoint().x(), event->position().toPoint().y());
    if (event->button() == Qt::RightButton) {
        if (m_view != nullptr && rect().contains(event->position().toPoint())) {
            m_view->OnSettings();
        }
        return;
    }
    if (event->button() != Qt::LeftButton || !HasData() || !m_commonLayout ||
        m_document == nullptr) {
        return;
    }
    const bool anyChart = std::any_of(m_chartRects.begin(), m_chartRects.end(),
                                      [](const CRect& r) { return r.Width() > 0; });
    if (!anyChart) {
        return;
    }
    // With the mouse grabbed, moves and the release still arrive when the pointer leaves the
    // window; mouseReleaseEvent gives the grab back.
    grabMouse();
    m_dragging = true;
    // A press in one of these two charts hands the cursor drag to the document, along with the
    // chart's rectangle. When a single kind is shown, the others have width 0 and are passed over.
    for (ChartKind kind : {ChartKind::Position, ChartKind::Velocity}) {
        const CRect& chart = ChartRect(kind);
        if (chart.Width() > 0 && chart.PtInRect(point)) {
            m_document->BeginCursorDrag(point, chart);
            return;
        }
    }
    const CRect& histogram = ChartRect(ChartKind::Histogram);
    if (histogram.Width() > 0 && histogram.PtInRect(point)) {
        ShowHistogramTip(point);
    }
}

// Positions go on unclamped, so during a grab they can lie outside the window or be negative.
void CWnd_Sospensioni::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton) && m_document != nullptr) {
        const QPoint p = event->position().toPoint();
        m_document->DragCursorTo(p.x(), p.y());
    }
}

void CWnd_Sospensioni::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton) {
        return;
    }
    // The drag state and the grab are ended before the document is told, so whatever it does in
    // response meets a window that is no longer dragging.
    m_dragging = false;
    releaseMouse();
    if (m_document != nullptr) {
        const QPoint p = event->position().toPoint();
        m_document->EndCursorDrag(p.x(), p.y());
    }
}
