/*
 * Draws the laps of one test along a time or distance axis, with measure traces inside the laps
 * and a coloured band for each shown segment's zoom window. SetTest attaches a document, a test
 * and a shared SRangeSelection; BuildLapCells writes the totals into that selection, and
 * BuildBands then clips the bands to its maximum, so cells come before bands. Each paint lays out
 * cells and bands again, copies a cached bitmap of the background, laps, traces and top bar, and
 * draws bands, labels and close boxes over it. A change to anything in the cache must go through
 * InvalidateBackground, or the old picture stays.
 */
#include "panels/CXTLXRangeSlider.h"

#include "app/core/IPanelDocument.h"
#include "data/CTLX.h"
#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CMemDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/WindowEnvironment.h"
#include "platform/ui/WindowStyles.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"

#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <new>

CXTLXRangeSlider::CXTLXRangeSlider(IProfile* profile) : m_profile(profile) {
    // Every path of OnPaint covers the client, so Qt's own erasing is switched off.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

CXTLXRangeSlider::~CXTLXRangeSlider() {
    (void)KillTimer(this, kRepeatTimer);
}

bool CXTLXRangeSlider::Create(UINT style, const CRect& rect, QWidget* parent, UINT id) {
    if (parent == nullptr) {
        return false;
    }
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    SetDlgCtrlID(this, static_cast<int>(id));
    // Without WS_TABSTOP the control still takes the focus by a click, but not by the Tab key.
    setFocusPolicy((style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    (void)m_toolTip.Create(this);
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

// --- Attaching -----------------------------------------------------------------------------------

bool CXTLXRangeSlider::DistanceBase() const {
    // The base is global plot state, read anew on each call. Band spans are stored in the units of
    // the base in force when BuildBands ran, so a change of base calls for RefreshSegments before
    // the next paint.
    return data::PlotState().PlotBase == data::PlotBase::Distance;
}

panels::RangeAxis CXTLXRangeSlider::Axis() const {
    return DistanceBase() ? panels::RangeAxis::Distance : panels::RangeAxis::Time;
}

// Needs an attached range whose totals BuildLapCells has already written.
double CXTLXRangeSlider::AxisMaximum() const {
    // The laps sit at their absolute times, so the range runs to the end of the last one.
    return DistanceBase() ? static_cast<double>(m_range->totalLength)
                          : static_cast<double>(m_range->totalTimeMs);
}

void CXTLXRangeSlider::SetTest(IPanelDocument* document, CTLX* test, SRangeSelection* range) {
    // The bands hold pointers to segments of the old test, so they go before anything else can
    // draw or hit them.
    AllocBands(0);
    m_toolTip.Activate(false);
    m_document = document;
    m_test = test;
    m_range = range;
    // A drag or a held arrow does not outlive the test it was on (the release may never come).
    m_draggedBand = -1;
    m_dragging = false;
    m_arrowHeld = false;
    (void)KillTimer(this, kRepeatTimer);
    if (!Attached() || m_range == nullptr) {
        // The cells point to laps of the old test and are dropped as well. With no test or range
        // there is nothing to build in their place.
        AllocLapCells(0);
        InvalidateBackground();
        ::UpdateWindow(this);
        return;
    }
    // Without a layout the range keeps the colours it has.
    if (ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr) {
        m_range->backgroundColour = layout->GetColoreSfondoV();
        m_range->gridColour = layout->GetColoreGrigliaV();
    }
    m_toolTip.Activate(true);
    // Has to precede AxisMaximum, which reads the totals this call writes into the range.
    // RefreshSegments at the end then needs the range's maximum to clip the bands.
    BuildLapCells();
    const double maximum = AxisMaximum();
    m_range->InitIfReset(0.0, maximum, 0.0, maximum);
    RefreshSegments();
}

void CXTLXRangeSlider::RefreshSegments() {
    // Cells first, bands second, cache last: the bands are clipped to the range, and the cached
    // picture shows the cells' fills and the traces.
    BuildLapCells();
    BuildBands();
    InvalidateBackground();
}

void CXTLXRangeSlider::RefreshSegmentsIfAttached(IPanelDocument* document, CTLX* test) {
    // The null tests matter: a detached control holds null pointers too, and a null argument would
    // otherwise match them.
    if (document != nullptr && test != nullptr && document == m_document && test == m_test) {
        RefreshSegments();
    }
}

void CXTLXRangeSlider::InvalidateBackground() {
    // The cache DC goes before its bitmap, because the bitmap is still selected into it and GDI
    // does not delete a selected one. The next usable paint builds both again.
    m_cache.reset();
    m_cacheBitmap.reset();
    ::InvalidateRect(this, nullptr, true);
}

// --- Cells and bands -------------------------------------------------------------------------------

void CXTLXRangeSlider::AllocLapCells(int count) {
    try {
        // Assigning overwrites the elements already there as well, so no rectangle or pointer
        // survives from an earlier build.
        m_cells.assign(static_cast<std::size_t>(std::max(0, count)), SLapCell{});
    } catch (const std::bad_alloc&) {
        // A failed allocation leaves no cells. The loops run over the vector's size, not over the
        // count asked for, so the control just shows no laps.
        std::vector<SLapCell>().swap(m_cells);
    }
}

void CXTLXRangeSlider::AllocBands(int count) {
    try {
        m_bands.assign(static_cast<std::size_t>(std::max(0, count)), SSegmentBand{});
    } catch (const std::bad_alloc&) {
        std::vector<SSegmentBand>().swap(m_bands);
    }
}

int CXTLXRangeSlider::ShownSegmentOfLap(int lap) const {
    const CTLXGiroList* laps = m_test != nullptr ? m_test->GetLapList() : nullptr;
    const CTLXGiro* giro = laps != nullptr ? laps->GetAt(lap) : nullptr;
    int id = -1;
    // A lap without a segment and one with a negative id both count as not shown.
    if (giro == nullptr || !giro->FindSegmentId(id)) {
        return -1;
    }
    return id >= 0 ? id : -1;
}

// Gives each lap two positions: its absolute one from the distance table, and one on an axis where
// disabled laps take no room. For laps of 60000, 50000 and 70000 ms with the second disabled, the
// enabled starts are 0, 60000 and 60000, and the enabled total is 130000.
void CXTLXRangeSlider::BuildLapCells() {
    const CTLXGiroList* laps = m_test != nullptr ? m_test->GetLapList() : nullptr;
    AllocLapCells(laps != nullptr ? laps->GetCount() : 0);
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    // A named empty table gives the reference below something that lives to the end of the
    // function when there is no test.
    const std::vector<LapDistanceEntry> noTable;
    const std::vector<LapDistanceEntry>& table =
        m_test != nullptr ? m_test->GetLapDistanceTable() : noTable;
    int enabledTime = 0;
    float enabledLength = 0.0F;
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        SLapCell& cell = m_cells[i];
        // Without a lap list the cell count is 0, so laps is not null wherever this line runs.
        cell.lap = laps->GetAt(static_cast<int>(i));
        cell.enabled = cell.lap != nullptr && cell.lap->IsEnabled();
        // A lap past the end of the table keeps the cell's default times and distances.
        if (i < table.size()) {
            cell.startTimeMs = static_cast<int>(table[i].startMs);
            cell.durationMs = static_cast<int>(table[i].durationMs);
            cell.startDistance = table[i].startDistance;
            cell.length = table[i].length;
        }
        // Taken before this lap's own share is added, so it is the sum of the enabled laps before
        // it.
        cell.enabledStartTimeMs = enabledTime;
        cell.enabledStartDistance = enabledLength;
        cell.enabledDurationMs = cell.enabled ? cell.durationMs : 0;
        cell.enabledLength = cell.enabled ? cell.length : 0.0F;
        enabledTime += cell.enabledDurationMs;
        enabledLength += cell.enabledLength;
        if (layout != nullptr) {
            cell.fillColour =
                cell.enabled ? layout->GetColoreSfondoV() : layout->GetColoreSfondoGiriDisabV();
        }
        cell.checkState = DFCS_BUTTONCHECK | DFCS_FLAT |
                          (ShownSegmentOfLap(static_cast<int>(i)) >= 0 ? DFCS_CHECKED : 0U);
        if (cell.lap != nullptr) {
            cell.labelText = cell.lap->GetShortLabel();
            cell.toolTip = cell.lap->GetLabelWithTime();
        }
    }
    if (m_range == nullptr) {
        return;
    }
    // Explicit zeros, so that the range does not keep the totals of a test shown before.
    if (m_cells.empty()) {
        m_range->totalTimeMs = 0;
        m_range->totalLength = 0.0F;
        m_range->enabledTimeMs = 0;
        m_range->enabledLength = 0.0F;
        return;
    }
    const SLapCell& last = m_cells.back();
    // The end of the last lap, not the sum of the durations, so gaps between laps count too. A
    // last lap that starts at 110000 ms and lasts 70000 gives 180000.
    m_range->totalTimeMs = last.startTimeMs + last.durationMs;
    m_range->totalLength = last.startDistance + last.length;
    m_range->enabledTimeMs = last.enabledStartTimeMs + last.enabledDurationMs;
    m_range->enabledLength = last.enabledStartDistance + last.enabledLength;
}

// Turns a segment's zoom window into a span on the current axis, cut off at the range's maximum.
// The caller must have checked the segment and the range for null.
void CXTLXRangeSlider::SpanBand(SSegmentBand& band) const {
    const CTLXTratto& segment = *band.segment;
    // Widened before subtracting, so the difference is not rounded to float.
    const double fraction =
        static_cast<double>(segment.GetZoomEnd()) - static_cast<double>(segment.GetZoomStart());
    if (DistanceBase()) {
        // The zoom limits are fractions of the segment. One that starts at 1000 with length 4000
        // and is zoomed from 0.25 to 0.75 gives a band from 2000 to 4000.
        const double start = static_cast<double>(segment.GetZoomStart()) * segment.GetLength() +
                             segment.GetStartDistance();
        (void)band.SetSpan(start,
                           std::min(start + fraction * segment.GetLength(), m_range->maximum));
        return;
    }
    const double start = segment.GetWindowStartTime();
    // On the time axis the span and the maximum are cut to whole units. Half of a duration of
    // 80001 gives 40000, not 40000.5.
    const double span = std::trunc(fraction * segment.GetDuration());
    (void)band.SetSpan(start, std::min(start + span, std::trunc(m_range->maximum)));
}

void CXTLXRangeSlider::BuildBands() {
    const CTLXTrattoList* list = Attached() ? m_test->GetSegmentList() : nullptr;
    // Without a range the count is 0 even if segments exist, since SpanBand could not clip them.
    AllocBands(list != nullptr && m_range != nullptr ? list->GetCount() : 0);
    if (m_range == nullptr) {
        return;
    }
    // Starts at zero and grows to the widest band: bands of 20000 and 45000 leave 45000. It is
    // collected afresh here, so a segment that was removed no longer counts.
    m_range->minimumSpan = 0.0;
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        SSegmentBand& band = m_bands[i];
        band.segment = list->GetAt(static_cast<int>(i));
        // An empty slot stays in the vector so that band indices keep matching the segment list;
        // drawing and hit tests skip it.
        if (band.segment == nullptr) {
            continue;
        }
        band.segmentId = band.segment->GetId();
        band.colour =
            m_profile != nullptr ? m_profile->GetMeasureColour(band.segmentId, nullptr) : 0;
        SpanBand(band);
        m_range->minimumSpan = std::max(m_range->minimumSpan, band.end - band.start);
    }
}

// --- Geometry --------------------------------------------------------------------------------------

CRect CXTLXRangeSlider::ClientRect() const {
    return CRect(0, 0, width(), height());
}

panels::SRangeSliderGeometry CXTLXRangeSlider::CurrentGeometry() const {
    // A default selection stands in when no range is attached, so callers get a geometry without
    // testing for one.
    static const SRangeSelection none;
    return panels::ComputeRangeSliderGeometry(ClientRect(), m_range != nullptr ? *m_range : none);
}

panels::SVisibleLaps CXTLXRangeSlider::LayoutLapCells() {
    const panels::SRangeSliderGeometry g = CurrentGeometry();
    // Cleared before the early return, so an unusable geometry leaves no lap range from an earlier
    // size behind.
    m_visible = {};
    if (m_range == nullptr || !g.usable) {
        return m_visible;
    }
    // Gives the cells their rectangles and returns which laps fall in the window. The check
    // buttons and bands are placed afterwards from the same geometry, so drawing and hit tests
    // agree.
    m_visible = panels::LayoutLapCells(m_cells, *m_range, Axis(), g.zoom, g.plot);
    PlaceCheckButtons();
    PlaceBands(g);
    return m_visible;
}

// Runs for empty slots as well, which is why users of the rectangles check the segment first.
// Needs a range.
void CXTLXRangeSlider::PlaceBands(const panels::SRangeSliderGeometry& g) {
    for (SSegmentBand& band : m_bands) {
        band.band = panels::RangeBandRect(band.start, band.end, *m_range, g);
        band.closeBox = panels::RangeCloseBoxRect(band.band, g);
    }
}

int CXTLXRangeSlider::BandAt(CPoint point) const {
    // Where bands overlap, the one with the lowest index is reported.
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        if (m_bands[i].segment != nullptr && m_bands[i].band.PtInRect(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CXTLXRangeSlider::CellAt(CPoint point) const {
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i].hit.PtInRect(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// --- Painting ------------------------------------------------------------------------------------

void CXTLXRangeSlider::paintEvent(QPaintEvent* event) {
    CPaintDC dc(this, event);
    const CRect client = ClientRect();
    // Created after the paint DC and so destroyed before it, while its target still exists.
    CMemDC buffer(&dc, &client);
    OnPaint(*buffer.GetDC());
}

std::unique_ptr<CDC> CXTLXRangeSlider::MakeCacheDC(CDC& reference) {
    auto dc = std::make_unique<CDC>();
    auto bitmap = std::make_unique<CBitmap>();
    // A client of zero width or height still asks for a bitmap of at least one pixel each way.
    if (!dc->CreateCompatibleDC(&reference) ||
        !bitmap->CreateCompatibleBitmap(&reference, std::max(1, width()), std::max(1, height()))) {
        return nullptr;
    }
    (void)dc->SelectObject(bitmap.get());
    // The DC merely refers to the bitmap, so the member keeps it alive for as long as the cache is
    // used. On the failing path both locals are freed and the member stays as it was.
    m_cacheBitmap = std::move(bitmap);
    return dc;
}

void CXTLXRangeSlider::DrawBackground(CDC& dc, const CRect& client) {
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    CBrush brush(GetSysColor(COLOR_BTNFACE));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(client);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CXTLXRangeSlider::OnPaint(CDC& dc) {
    const CRect client = ClientRect();
    const int oldMapMode = dc.SetMapMode(MM_TEXT);
    if (!Attached() || m_range == nullptr) {
        CPen pen(PS_SOLID, 1, GetSysColor(COLOR_APPWORKSPACE));
        CBrush brush(GetSysColor(COLOR_APPWORKSPACE));
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.Rectangle(client);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
        dc.SetMapMode(oldMapMode);
        return;
    }
    const panels::SRangeSliderGeometry g = CurrentGeometry();
    (void)LayoutLapCells();
    // Too small to lay out: the plain background is drawn, and the cache is neither built nor
    // used.
    if (!g.usable) {
        DrawBackground(dc, client);
        dc.SetMapMode(oldMapMode);
        return;
    }
    // Built on the first paint after InvalidateBackground and reused until the next one.
    if (m_cache == nullptr) {
        BuildCache(dc, g);
    }
    // If no cache could be made, the parts below are still drawn, and the next paint tries again.
    if (m_cache != nullptr) {
        (void)dc.BitBlt(0, 0, client.Width(), client.Height(), m_cache.get(), 0, 0, SRCCOPY);
    }
    DrawBands(dc, g);
    DrawLapLabels(dc);
    DrawCloseBoxes(dc);
    dc.SetMapMode(oldMapMode);
}

// Draws from the back to the front. LayoutLapCells must have run first, since the laps are taken
// from m_visible and the cells' rectangles. The top bar's pressed thumbs and arrows are part of
// this picture, so a change in their state needs InvalidateBackground.
void CXTLXRangeSlider::BuildCache(CDC& dc, const panels::SRangeSliderGeometry& g) {
    m_cache = MakeCacheDC(dc);
    if (m_cache == nullptr) {
        return;
    }
    DrawBackground(*m_cache, g.client);
    DrawLapBackground(*m_cache, g);
    DrawTopBar(*m_cache, g);
}

void CXTLXRangeSlider::DrawLapBackground(CDC& dc, const panels::SRangeSliderGeometry& g) {
    CBrush background(m_range->backgroundColour);
    CBrush* oldBrush = dc.SelectObject(&background);
    CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
    dc.Rectangle(g.plot);
    CBrush grid(m_range->gridColour);
    // Collected once for all laps, as the measures and their limits do not depend on the lap.
    const std::vector<STrace> traces = ShownTraces();
    // A negative first lap ends the loop at once, so no visible lap means no drawing.
    for (int lap = m_visible.first; lap >= 0 && lap <= m_visible.last; ++lap) {
        const SLapCell& cell = m_cells[static_cast<std::size_t>(lap)];
        if (panels::CellSpan(cell, Axis()) <= 0.0 || cell.cell.IsRectEmpty()) {
            continue;
        }
        dc.FillSolidRect(cell.cell, cell.fillColour);
        dc.FrameRect(cell.cell, &grid);
        // Traces come after the cell's fill and frame, which would otherwise cover them.
        for (const STrace& trace : traces) {
            DrawTrace(dc, cell, trace, g);
        }
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// Picks the measures shown in the layout's current window that the test also has as channels, each
// with its scale and colour. A null profile leads to a null window, so the early return also
// guards the uses of m_profile further down.
std::vector<CXTLXRangeSlider::STrace> CXTLXRangeSlider::ShownTraces() const {
    std::vector<STrace> traces;
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    IFinestra* window = layout != nullptr ? layout->GetCurrentWindow() : nullptr;
    const CTLXTrattoList* list = m_test->GetSegmentList();
    // The traces come from the test's first shown segment; none without one.
    CTLXTratto* segment = list != nullptr && list->GetCount() > 0 ? list->GetAt(0) : nullptr;
    if (window == nullptr || segment == nullptr) {
        return traces;
    }
    std::vector<IMisura*> measures;
    m_profile->GetWindowMeasures(window, measures, false);
    for (IMisura* measure : measures) {
        if (measure == nullptr || !measure->IsShown(window)) {
            continue;
        }
        const int channel = m_test->FindChannelByName(measure->GetName());
        if (channel < 0) {
            continue;
        }
        const CTLXMisura* copy = segment->GetMisura(channel);
        // The limits are asked for in the unit of the segment's own measure; without one the unit
        // text is empty.
        const std::string unit = copy != nullptr ? copy->GetUnitText() : std::string();
        const double lo = measure->GetMinValue(unit);
        const double hi = measure->GetMaxValue(unit);
        // Equal limits leave no scale to draw by.
        if (hi == lo) {
            continue;
        }
        traces.push_back({channel, lo, hi, m_profile->GetMeasureColour(segment->GetId(), measure)});
    }
    return traces;
}

void CXTLXRangeSlider::DrawTrace(CDC& dc, const SLapCell& cell, const STrace& trace,
                                 const panels::SRangeSliderGeometry& g) {
    if (g.plot.Width() <= 0) {
        return;
    }
    const bool distance = DistanceBase();
    // Axis units per pixel column: a visible total of 90000 ms over 600 pixels makes 150 ms each.
    const double perPixel = m_visible.total / g.plot.Width();
    // Where the window's left end falls inside the lap, on the lap's own absolute axis.
    const double axisLeft = distance ? m_range->left : std::trunc(m_range->left);
    // For a lap that starts at 60000 with the window's left end at 75000, the trace begins 15000
    // into the lap. A lap that starts inside the window gives a negative difference, and thus 0.
    const double into = std::max(0.0, axisLeft - panels::CellStart(cell, Axis()));
    const double start = distance ? static_cast<double>(cell.startDistance) + into
                                  : static_cast<double>(cell.startTimeMs) + std::trunc(into);
    // Maps values to pixels as v * s + o, with s negative because y grows downwards. For a cell
    // from top 20 to bottom 120 and limits 0 to 200, s is -0.5 and o is 120.5, so the value 100
    // gives 70.5 and lands on 70. The added half turns the cast's truncation into rounding.
    const double s = (cell.cell.top - cell.cell.bottom) / (trace.hi - trace.lo);
    const double o = cell.cell.bottom + 0.5 - trace.lo * s;
    const auto y = [&](double at) {
        const double v =
            distance ? m_test->GetChannelValueAtDistance(trace.channel, static_cast<float>(at))
                     : m_test->GetChannelValueAtTime(trace.channel, static_cast<std::uint32_t>(at));
        // A value that is no number sits on the plot's bottom edge.
        if (!std::isfinite(v)) {
            return g.plot.bottom;
        }
        // Clamped while still a double, so a value far outside the limits cannot overflow the int.
        // It then runs along the plot's edge.
        return static_cast<int>(std::clamp(v * s + o, static_cast<double>(g.plot.top),
                                           static_cast<double>(g.plot.bottom)));
    };
    CPen pen(PS_INSIDEFRAME, 1, trace.colour);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(cell.cell.left, y(start));
    for (int x = cell.cell.left; x < cell.cell.right; ++x) {
        const double step = (x - cell.cell.left) * perPixel;
        // One sample for each pixel column. On the time axis the step is cut to whole
        // milliseconds, as the lookup takes an integer time.
        dc.LineTo(x, y(start + (distance ? step : std::trunc(step))));
    }
    dc.SelectObject(oldPen);
}

void CXTLXRangeSlider::DrawTopBar(CDC& dc, const panels::SRangeSliderGeometry& g) {
    CBrush bar(GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    CBrush* oldBrush = dc.SelectObject(&bar);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.Rectangle(g.topBar);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    const auto pushed = [](bool on) { return on ? DFCS_PUSHED : 0U; };
    // Dragging a band also sets m_dragging; the band index keeps the top bar's thumbs from looking
    // pressed meanwhile.
    const bool dragging = m_dragging && m_draggedBand < 0;
    CRect leftThumb = g.leftThumb;
    CRect rightThumb = g.rightThumb;
    CRect button = g.rangeButton;
    CRect leftArrow = g.topLeftArrow;
    CRect rightArrow = g.topRightArrow;
    dc.DrawFrameControl(&leftThumb, DFC_SCROLL,
                        DFCS_SCROLLLEFT | pushed(dragging && m_dragPart == DragPart::LeftThumb));
    dc.DrawFrameControl(&rightThumb, DFC_SCROLL,
                        DFCS_SCROLLRIGHT | pushed(dragging && m_dragPart == DragPart::RightThumb));
    dc.DrawFrameControl(&button, DFC_BUTTON,
                        DFCS_BUTTONPUSH | pushed(dragging && m_dragPart == DragPart::RangeButton));
    dc.DrawFrameControl(&leftArrow, DFC_SCROLL,
                        DFCS_SCROLLLEFT | pushed(m_arrowHeld && m_heldArrow == Arrow::RangeLeft));
    dc.DrawFrameControl(&rightArrow, DFC_SCROLL,
                        DFCS_SCROLLRIGHT | pushed(m_arrowHeld && m_heldArrow == Arrow::RangeRight));
}

void CXTLXRangeSlider::DrawBands(CDC& dc, const panels::SRangeSliderGeometry& g) {
    // The pan arrows are drawn on every paint and not cached, so their pressed look follows
    // m_heldArrow without a rebuild.
    CRect panLeft = g.panLeft;
    CRect panRight = g.panRight;
    dc.DrawFrameControl(&panLeft, DFC_SCROLL,
                        DFCS_SCROLLLEFT |
                            (m_arrowHeld && m_heldArrow == Arrow::PanLeft ? DFCS_PUSHED : 0U));
    dc.DrawFrameControl(&panRight, DFC_SCROLL,
                        DFCS_SCROLLRIGHT |
                            (m_arrowHeld && m_heldArrow == Arrow::PanRight ? DFCS_PUSHED : 0U));
    for (const SSegmentBand& band : m_bands) {
        if (band.segment == nullptr) {
            continue;
        }
        CBrush frame(band.colour);
        dc.FrameRect(band.band, &frame);
        // A solid strip from the band's top to just above the plot; inside the plot only the frame
        // shows, leaving the traces readable.
        dc.FillSolidRect(CRect(band.band.left, band.band.top, band.band.right, g.plot.top - 1),
                         band.colour);
    }
}

void CXTLXRangeSlider::DrawLapLabels(CDC& dc) {
    CGdiObject* oldFont = dc.SelectStockObject(SYSTEM_FONT);
    const COLORREF oldColour = dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    // Asks for full containment. A box or label cut off at the cell's edge is left out rather than
    // drawn in part, and an empty rectangle counts as outside.
    const auto inside = [](const CRect& inner, const CRect& outer) {
        return !inner.IsRectEmpty() && inner.left >= outer.left && inner.right <= outer.right &&
               inner.top >= outer.top && inner.bottom <= outer.bottom;
    };
    for (int lap = m_visible.first; lap >= 0 && lap <= m_visible.last; ++lap) {
        // Not const, because drawing may empty the check button. Hit tests on that rectangle thus
        // depend on the last paint.
        SLapCell& cell = m_cells[static_cast<std::size_t>(lap)];
        if (panels::CellSpan(cell, Axis()) <= 0.0) {
            continue;
        }
        if (!cell.checkButton.IsRectEmpty()) {
            if (inside(cell.checkButton, cell.hit)) {
                CRect box = cell.checkButton;
                dc.DrawFrameControl(&box, DFC_BUTTON, cell.checkState);
            } else {
                // Too narrow for its box: the box cannot be clicked either.
                cell.checkButton.SetRectEmpty();
            }
        }
        if (inside(cell.label, cell.hit)) {
            CRect text = cell.label;
            dc.DrawText(cell.labelText, &text, DT_LEFT | DT_TOP);
        }
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    dc.SelectObject(oldFont);
}

void CXTLXRangeSlider::DrawCloseBoxes(CDC& dc) {
    if (!HasCloseBoxes()) {
        return;
    }
    for (const SSegmentBand& band : m_bands) {
        CRect box = band.closeBox;
        // Takes its own copy of the box because DrawFrameControl wants a non-const pointer. A band
        // with no segment or with an empty box gets no button.
        if (band.segment != nullptr && !box.IsRectEmpty()) {
            dc.DrawFrameControl(&box, DFC_CAPTION, DFCS_CAPTIONCLOSE);
        }
    }
}
