// The track report's drawing window: the back buffer of lines and ticks, the labels placed
// over it, the cursor boxes, the legend, the mouse and the printed page.

#include "trackmap/reports/ui/CWndTrackReport.h"

#include "app/core/IAnalysisViewDocument.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "platform/FontRecord.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/MousePoint.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiTrackReport.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "trackmap/draw/CDisegnaMappaMFC.h"

#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr COLORREF kReportBlack = 0;
constexpr COLORREF kReportWhite = 0xFFFFFF;
// PlaceLabels tries these distances in order and stops at the first that overlaps nothing, so the
// near ones come first and the sign alternates. When every try overlaps, the last one, 150,
// stands.
constexpr std::array<int, CWndTrackReport::kPlacementTries> kTries = {-50, 50,   -100,
                                                                      100, -150, 150};
constexpr int kArrowLength = 18;
// The print sizes are in tenths of a millimetre, because Print sets MM_LOMETRIC: 30 is 3 mm.
constexpr int kArrowLengthPrint = 30;
constexpr int kArrowHalfWidth = 6;
constexpr int kArrowHalfWidthPrint = 12;
constexpr int kArrowHead = 10;

// An inclusive range test on the enumerators' numbers, so it depends on their order: a kind added
// between Minimum and Reserved counts as a flag kind too.
bool IsFlagKind(TrackReportKind kind) {
    const auto k = static_cast<int>(kind);
    return k >= static_cast<int>(TrackReportKind::Minimum) &&
           k <= static_cast<int>(TrackReportKind::Reserved);
}

// The height goes to CreateFont with its sign. By the GDI convention a negative value is the
// height of the characters and a positive one that of the whole cell, and callers pass both.
CFont MakeArial(int height, int weight, std::uint8_t charSet) {
    CFont font;
    (void)font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, charSet, 0, 0, DEFAULT_QUALITY, 0,
                          "Arial");
    return font;
}

// Truncation towards zero makes opposite offsets symmetric: 2.7 and -2.7 move the point by 2 and
// -2.
CPoint Offset(CPoint p, double x, double y) {
    return {p.x + static_cast<int>(std::trunc(x)), p.y + static_cast<int>(std::trunc(y))};
}

} // namespace

CWndTrackReport::CWndTrackReport(std::uint8_t charSet, QWidget* parent)
    : QWidget(parent), m_charSet(charSet) {
    // Qt then leaves the background unerased before a paint, which avoids flicker but obliges
    // DrawWindow to cover the whole client area. The back buffer image does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

CWndTrackReport::~CWndTrackReport() {
    m_drawing.Clear();
}

// Stores the pointer without asking for a paint; the back buffer keeps its picture until
// ReleaseBackBuffer or a change of size.
void CWndTrackReport::SetDocument(IAnalysisViewDocument* document) {
    m_document = document;
}

int CWndTrackReport::LabelFontHeight() {
    // 96 dpi is the unscaled display, so exactly 96 still takes the normal height.
    return platform::WindowEnvironment().GetDisplayDpi() > 96 ? kLabelFontHeightHighDpi
                                                              : kLabelFontHeight;
}

// While snap is on, the screen and the printed page show only the message and plain black lines:
// no ticks, flags, cursor boxes or legend.
bool CWndTrackReport::IsSnapOn() const {
    return m_document != nullptr && m_document->GetPlotState().SnapMode != 0;
}

// Null without a document, a profile or a current layout; the drawing methods then fall back to a
// white background.
ILayout* CWndTrackReport::CurrentLayout() const {
    IProfile* profile = m_document != nullptr ? m_document->GetProfile() : nullptr;
    return profile != nullptr ? profile->GetCurrentLayout() : nullptr;
}

// --- Flags ---------------------------------------------------------------------------------------

int CWndTrackReport::SetFlagsFromCalculators(const Calculators* calculators) {
    // Keeps the address of the map, not a copy. Later paints read it through Segments,
    // CalculatorOf and DrawCursors, so the map must live until another pointer is set.
    m_calculators = calculators;
    // With nothing to add, the labels already in m_flags stay and no rebuild is asked for.
    if (calculators == nullptr || calculators->empty()) {
        return 0;
    }
    for (const auto& [segment, calculator] : *calculators) {
        for (const auto& flag : calculator->GetFlags()) {
            // Flags are matched by address. One that already has a label keeps it, with its place
            // and its drawing order, so repeated calls add only the new ones: with three flags of
            // which two are known, one label is made.
            const bool drawn = std::any_of(m_flags.begin(), m_flags.end(),
                                           [&](const auto& f) { return f->m_flag == flag.get(); });
            if (!drawn) {
                // The label holds the plain address of a flag kept by the calculator. It has to be
                // removed before that calculator is destroyed, or the next paint reads freed
                // memory.
                m_flags.push_back(std::make_unique<CBandierina>(segment, flag.get()));
            }
        }
    }
    ReleaseBackBuffer();
    return 1;
}

void CWndTrackReport::RemoveFlagsOfSegment(const CTLXTratto* segment) {
    // m_captured points at an object owned by m_flags, so it is cleared before the erase destroys
    // that object; otherwise the next mouse move would drag a dead label.
    if (m_captured != nullptr && m_captured->m_segment == segment) {
        m_captured = nullptr;
    }
    std::erase_if(m_flags, [&](const auto& f) { return f->m_segment == segment; });
}

void CWndTrackReport::RemoveFlagsOfKey(const CTLXTratto* segment,
                                       const CCalcoliTrackReport::SCalcoli& key) {
    // Both the segment and the key must match, so the same channel's labels on other laps stay. A
    // label without a flag never matches.
    const auto matches = [&](const CBandierina& f) {
        return f.m_segment == segment && f.m_flag != nullptr && f.m_flag->key.IsEqual(key) != 0;
    };
    if (m_captured != nullptr && matches(*m_captured)) {
        m_captured = nullptr;
    }
    std::erase_if(m_flags, [&](const auto& f) { return matches(*f); });
}

void CWndTrackReport::SetKeepPositions(bool keep) {
    for (const auto& flag : m_flags) {
        flag->m_keepPosition = keep;
    }
}

// Clears the mark of a hand-dragged label as well as the temporary one, so the next paint may
// place every label anew.
void CWndTrackReport::ReleaseKeptPositions() {
    for (const auto& flag : m_flags) {
        flag->m_keepPosition = false;
        flag->m_dropped = false;
    }
}

void CWndTrackReport::RepaintCursors() {
    SetKeepPositions(true);
    // repaint() paints before it returns, which is why the marks can be taken back on the next
    // line. With update() the paint would come after that and place the labels again.
    repaint();
    SetKeepPositions(false);
}

void CWndTrackReport::ReleaseBackBuffer() {
    // A null image makes DrawWindow rebuild at the next paint. update() only queues that paint, so
    // several releases in a row cost one rebuild.
    m_backBuffer = QImage();
    update();
}

// --- Lines ---------------------------------------------------------------------------------------

std::vector<CTLXTratto*> CWndTrackReport::Segments() const {
    std::vector<CTLXTratto*> segments;
    if (m_document == nullptr || m_calculators == nullptr) {
        return segments;
    }
    // In the document's order of the shown segments, which is the map's.
    for (int i = 0; i < m_document->GetSegmentCount(); ++i) {
        CTLXTratto* segment = m_document->GetSegment(i);
        // Only segments known to both sides get a line: a shown segment without a calculator is
        // left out, and so is a calculator whose segment the document no longer shows.
        if (segment != nullptr && m_calculators->contains(segment)) {
            segments.push_back(segment);
        }
    }
    return segments;
}

const CCalcoliTrackReport* CWndTrackReport::CalculatorOf(const CTLXTratto* segment) const {
    if (m_calculators == nullptr) {
        return nullptr;
    }
    // The cast is needed only because the map's key is a non-const pointer; the lookup changes
    // nothing.
    const auto found = m_calculators->find(const_cast<CTLXTratto*>(segment));
    return found != m_calculators->end() ? found->second.get() : nullptr;
}

// The result points into m_drawing and is valid only until the next FitLines or Clear, so it must
// not be stored.
const std::vector<CPoint>* CWndTrackReport::LineOf(const CTLXTratto* segment) const {
    for (const auto& line : m_drawing.lines) {
        if (line->segment == segment) {
            return &line->points;
        }
    }
    return nullptr;
}

void CWndTrackReport::FitLines(const CRect& rect, int offset) {
    // Cleared before the document is checked, so that without one no lines of an earlier fit
    // remain.
    m_drawing.Clear();
    if (m_document == nullptr) {
        return;
    }
    const std::vector<CTLXTratto*> segments = Segments();
    // On the screen y grows downwards, on a page in MM_LOMETRIC upwards, and the order of top and
    // bottom tells which. An offset of 40 turns a screen top of 0 into 40 and a page top of -100
    // into -140.
    const int step = rect.bottom >= rect.top ? 1 : -1;
    CDisegnaMappaMFC::FitSegmentsToRect(rect.top + step * offset, rect.bottom, rect.left,
                                        rect.right, &m_drawing, kLineSpacing, true, segments,
                                        m_document->GetMapManager());
}

void CWndTrackReport::DrawSnapMessage(CDC& dc, const CRect& rect) {
    const int step = rect.bottom >= rect.top ? 1 : -1;
    // The same strip that FitLines leaves free when it gets kSnapOffset, so the message and the
    // lines don't overlap.
    const CRect line(rect.left, rect.top, rect.right, rect.top + step * kSnapOffset);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(kReportBlack);
    (void)dc.DrawText(kSnapMessage, line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    (void)dc.SetTextColor(oldColour);
    (void)dc.SetBkMode(oldMode);
}

// Fits the lines to rect and draws them. The fitted points stay in m_drawing in this context's
// coordinates, and the ticks, labels, cursor boxes and mouse search read them there, so this has
// to run first.
void CWndTrackReport::DrawMap(CDC& dc, const CRect& rect) {
    if (m_calculators == nullptr || m_calculators->empty()) {
        m_drawing.Clear();
        return;
    }
    const bool snap = IsSnapOn();
    if (snap) {
        DrawSnapMessage(dc, rect);
    }
    FitLines(rect, snap ? kSnapOffset : 0);
    for (const auto& line : m_drawing.lines) {
        const std::vector<CPoint>& points = line->points;
        if (points.empty()) {
            continue;
        }
        const CCalcoliTrackReport* calculator = CalculatorOf(line->segment);
        // Null stands for a plain black line. Empty colour lists are sorted out here, so the first
        // colour can be read below without a check.
        const std::vector<COLORREF>* colours =
            calculator != nullptr && !snap && !calculator->GetPointColours().empty()
                ? &calculator->GetPointColours()
                : nullptr;
        (void)dc.MoveTo(points.front());
        COLORREF current = colours != nullptr ? (*colours)[0] : kReportBlack;
        CPen pen(PS_SOLID, kLinePenWidth, current);
        CPen* oldPen = dc.SelectObject(&pen);
        for (std::size_t k = 1; k < points.size(); ++k) {
            // The piece from point k - 1 to point k takes the colour of its start. If there are
            // fewer colours than points, the last one is repeated: three colours on five points
            // give the pieces 0, 1, 2, 2.
            const COLORREF colour = colours != nullptr
                                        ? (*colours)[std::min(k - 1, colours->size() - 1)]
                                        : kReportBlack;
            if (colour != current) {
                // A pen per run of one colour, not per point.
                (void)pen.DeleteObject();
                (void)pen.CreatePen(PS_SOLID, kLinePenWidth, colour);
                (void)dc.SelectObject(&pen);
                current = colour;
            }
            (void)dc.LineTo(points[k]);
        }
        (void)dc.SelectObject(oldPen);
    }
}

void CWndTrackReport::DrawDirectionArrow(CDC& dc, const CVEKGestioneMappa::SCircuitoTratto& tick,
                                         const CRect& rect) {
    const double dx = static_cast<double>(tick.direction.x) - tick.start.x;
    const double dy = static_cast<double>(tick.direction.y) - tick.start.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Equal points give no direction, and the divisions below would be by zero.
    if (length == 0.0) {
        return;
    }
    const bool printing = dc.IsPrinting();
    const double l = printing ? kArrowLengthPrint : kArrowLength;
    const double w = printing ? kArrowHalfWidthPrint : kArrowHalfWidth;
    // Along the way from the start point to the direction point, in the context's own units.
    const double sign = tick.directionFound != 0 ? 1.0 : -1.0;
    const double ux = sign * dx / length;
    const double uy = sign * dy / length;
    CPoint base = tick.tickEnd1;
    CPoint tip = Offset(base, l * ux, l * uy);
    CRect area = rect;
    area.NormalizeRect();
    // On the screen the arrow moves to the tick's other end when its tip would leave the window,
    // and is dropped if it doesn't fit there either. On paper the first end is used unchecked.
    if (!printing && !area.PtInRect(tip)) {
        base = tick.tickEnd2;
        tip = Offset(base, l * ux, l * uy);
        if (!area.PtInRect(tip)) {
            return;
        }
    }
    // The unit direction turned by 90 degrees, used to give the shaft its width. On screen, base
    // (100, 50) and direction (1, 0) give a shaft from x 100 to 118 and y 44 to 56, and a head
    // with corners (118, 62), (128, 50) and (118, 38).
    const double nx = -uy;
    const double ny = ux;
    const std::array<CPoint, 4> shaft = {Offset(base, w * nx, w * ny), Offset(tip, w * nx, w * ny),
                                         Offset(tip, -w * nx, -w * ny),
                                         Offset(base, -w * nx, -w * ny)};
    const double hw = 2.0 * w;
    const std::array<CPoint, 3> head = {Offset(tip, hw * nx, hw * ny),
                                        Offset(tip, kArrowHead * ux, kArrowHead * uy),
                                        Offset(tip, -hw * nx, -hw * ny)};
    CBrush red(kArrowColour);
    CPen outline(PS_SOLID, 2, kArrowColour);
    CBrush* oldBrush = dc.SelectObject(&red);
    CPen* oldPen = dc.SelectObject(&outline);
    (void)dc.Polygon(shaft.data(), static_cast<int>(shaft.size()));
    (void)dc.Polygon(head.data(), static_cast<int>(head.size()));
    (void)dc.SelectObject(oldPen);
    (void)dc.SelectObject(oldBrush);
}

void CWndTrackReport::DrawSplitMarks(CDC& dc, const CRect& rect) {
    CPen black(PS_SOLID, 2, kReportBlack);
    for (std::size_t i = 0; i < m_drawing.segments.size(); ++i) {
        const CVEKGestioneMappa::SCircuitoTratto& tick = m_drawing.segments[i];
        // Only the first tick carries the arrow, and it is drawn before the tick so that the black
        // line lies over it.
        if (i == 0) {
            DrawDirectionArrow(dc, tick, rect);
        }
        CPen* oldPen = dc.SelectObject(&black);
        (void)dc.MoveTo(tick.tickEnd1);
        (void)dc.LineTo(tick.tickEnd2);
        (void)dc.SelectObject(oldPen);
    }
}

void CWndTrackReport::BuildBackBuffer() {
    ++m_backBuilds;
    // At least one pixel each way, since an image of zero size is null and DrawWindow would
    // rebuild it on every paint. DrawWindow compares with the same minimum.
    m_backBuffer = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    // Gives the image the window's resolution instead of QImage's default, converted from inches
    // to metres: 96 / 0.0254 is rounded to 3780.
    m_backBuffer.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
    m_backBuffer.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
    CImageDC dc(m_backBuffer);
    const ILayout* layout = CurrentLayout();
    const CRect client(0, 0, width(), height());
    dc.FillSolidRect(client, layout != nullptr ? layout->GetColoreMappaSfondoV() : kReportWhite);
    // The lines are drawn only while the window has room for them.
    if (width() > 0 && height() > 0 && !isMinimized()) {
        DrawMap(dc, client);
        if (!IsSnapOn()) {
            DrawSplitMarks(dc, client);
        }
    }
}

// --- Labels --------------------------------------------------------------------------------------

bool CWndTrackReport::FindAnchor(const CBandierina& flag, CPoint& anchor, CPoint& direction) const {
    const std::vector<CPoint>* line = LineOf(flag.m_segment);
    if (line == nullptr || line->empty() || flag.m_flag == nullptr || flag.m_flag->position < 0) {
        return false;
    }
    // The flag's position is an index into the line's points. It is held to the last one, so
    // position 120 on a line of 100 points anchors at point 99.
    const std::size_t a =
        std::min(static_cast<std::size_t>(flag.m_flag->position), line->size() - 1);
    anchor = (*line)[a];
    direction = anchor;
    // Points closer than the spread are passed over, because between whole-number coordinates a
    // step of a pixel or two says little about where the line is heading.
    const auto apart = [&](CPoint p) {
        return std::abs(p.x - anchor.x) > kDirectionSpread ||
               std::abs(p.y - anchor.y) > kDirectionSpread;
    };
    for (std::size_t k = a + 1; k < line->size(); ++k) {
        if (apart((*line)[k])) {
            direction = (*line)[k];
            return true;
        }
    }
    // At the end of the line the direction comes from the points before.
    for (std::size_t k = a; k-- > 0;) {
        if (apart((*line)[k])) {
            direction = (*line)[k];
            return true;
        }
    }
    // On a line where no point is far enough away, the anchor still counts as found and direction
    // equals it.
    return true;
}

// Gives each flag with an anchor a box that overlaps no other where possible. The label font must
// already be selected in dc, as both callers do.
bool CWndTrackReport::PlaceLabels(CDC& dc, const CRect& rect, int fontHeight) {
    if (!IsDrawingValid()) {
        return false;
    }
    const bool printing = dc.IsPrinting();
    for (const auto& flag : m_flags) {
        CPoint anchor;
        CPoint direction;
        if (!FindAnchor(*flag, anchor, direction)) {
            continue;
        }
        // A kept label stays where it is and only its anchor follows the line, so that the
        // connecting line still ends on the track. Printing ignores the mark, as a page needs its
        // own places.
        if (!printing && flag->IsPositionKept()) {
            flag->m_anchor = anchor;
            continue;
        }
        for (const int distance : kTries) {
            flag->PlaceInRect(dc, anchor, direction, rect, distance, fontHeight);
            const CRect box = flag->OverlapBox(printing);
            // The comparison runs over all other flags, including those not yet placed in this
            // round, which still have their earlier boxes. The result therefore depends on the
            // order of m_flags.
            const bool overlaps = std::any_of(m_flags.begin(), m_flags.end(), [&](const auto& o) {
                CRect common;
                return o.get() != flag.get() && common.IntersectRect(box, o->OverlapBox(printing));
            });
            if (!overlaps) {
                break;
            }
        }
    }
    return true;
}

void CWndTrackReport::DrawFlags(CDC& dc, const CRect& rect, int fontHeight) {
    if (m_flags.empty() || !IsDrawingValid()) {
        return;
    }
    const bool printing = dc.IsPrinting();
    CFont font = MakeArial(std::abs(fontHeight), FW_BOLD, m_charSet);
    CFont* oldFont = dc.SelectObject(&font);
    CPen black(PS_SOLID, 1, kReportBlack);
    CPen* oldPen = dc.SelectObject(&black);
    const COLORREF oldBack = dc.SetBkColor(kReportWhite);
    // Both passes below use this one test, so no label appears without its connecting line and no
    // line without its label.
    const auto drawn = [&](const CBandierina& f) {
        return f.m_flag != nullptr && IsFlagKind(f.m_flag->key.kind) &&
               LineOf(f.m_segment) != nullptr && f.m_flag->position >= 0;
    };
    // All connecting lines come first, so that none runs across a label. Each box is clamped
    // before its line starts from the centre; otherwise the line would begin where the label no
    // longer is.
    for (const auto& flag : m_flags) {
        if (drawn(*flag)) {
            flag->ClampToRect(rect, printing);
            (void)dc.MoveTo(flag->Rect(printing).CenterPoint());
            (void)dc.LineTo(flag->m_anchor);
        }
    }
    // Drawn in the order of m_flags, so the last label lies on top; mousePressEvent searches from
    // the end for the same reason.
    for (const auto& flag : m_flags) {
        if (!drawn(*flag)) {
            continue;
        }
        flag->DrawMarker(dc, fontHeight);
        if (flag->ShowsReference()) {
            flag->DrawFrame(dc, fontHeight);
        }
        flag->DrawLabel(dc, fontHeight);
    }
    (void)dc.SetBkColor(oldBack);
    (void)dc.SelectObject(oldPen);
    (void)dc.SelectObject(oldFont);
}

// --- Cursors and legend --------------------------------------------------------------------------

void CWndTrackReport::DrawCursors(CDC& dc) {
    if (!IsDrawingValid() || m_calculators == nullptr) {
        return;
    }
    const ILayout* layout = CurrentLayout();
    const COLORREF back = layout != nullptr ? layout->GetColoreSfondoV() : kReportWhite;
    for (const auto& [segment, calculator] : *m_calculators) {
        const std::vector<CPoint>* line = LineOf(segment);
        CTLX* test = calculator->GetTest();
        if (line == nullptr || line->empty() || calculator->GetLap() == nullptr ||
            test == nullptr) {
            continue;
        }
        std::uint32_t lapStart = 0;
        (void)test->GetLapStartTime(calculator->GetLapIndex(), lapStart);
        const std::uint32_t cursor = segment->GetCursorTime();
        // The cursor time is turned into time since the start of the lap. The values are unsigned,
        // so a cursor before the lap must be caught or it would wrap: with a start of 60000, 75000
        // gives 15000 and 59000 gives 0.
        const std::uint32_t inLap = cursor >= lapStart ? cursor - lapStart : 0;
        // Dividing by the length per point turns the distance into an index on the line: 250 at 2
        // per point is point 125.
        const float distance = test->GetLapDistanceAtTime(inLap, calculator->GetLapIndex()) /
                               calculator->GetLengthPerPoint();
        // Written as a negation so that NaN, which fails every comparison, is skipped along with
        // negative values; 0 / 0 would give one.
        if (!(distance >= 0.0F)) {
            continue;
        }
        const std::size_t index =
            std::min(static_cast<std::size_t>(std::trunc(distance)), line->size() - 1);
        const CPoint at = (*line)[index];
        const std::string& label = segment->GetShortLabel();
        const CSize size = dc.GetTextExtent(label);
        // The box is centred on the point with a margin of 3 at the sides and 2 above and below: a
        // text of 20 by 12 at (100, 50) gives (87, 42) to (113, 58).
        CRect box(at.x - size.cx / 2 - 3, at.y - size.cy / 2 - 2, at.x + size.cx / 2 + 3,
                  at.y + size.cy / 2 + 2);
        dc.FillSolidRect(box, back);
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        const COLORREF oldColour = dc.SetTextColor(kReportBlack);
        (void)dc.DrawText(label, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        (void)dc.SetTextColor(oldColour);
        (void)dc.SetBkMode(oldMode);
        (void)dc.DrawEdge(&box, EDGE_RAISED, BF_RECT);
    }
}

// Rows go down from the top, which on paper means towards smaller y. On screen with top 0 and h 14
// the rows start at 5, 21 and 37; on a page with top -100 and h 40 at -110 and -160.
int CWndTrackReport::LegendRowTop(const CRect& rect, int i, int h, bool printing) {
    return printing ? rect.top - 10 - i * (h + 10) : rect.top + 5 + i * (h + 2);
}

void CWndTrackReport::DrawLegend(CDC& dc, const CRect& rect, int rowHeight) {
    ILayout* layout = CurrentLayout();
    IFinestra* window = layout != nullptr ? layout->GetTrackReportWindow() : nullptr;
    ISalvaDatiTrackReport* settings =
        window != nullptr ? window->GetSettingsTrackReport() : nullptr;
    // Missing settings don't hide the legend; only a stored choice against it does.
    if (m_legend == nullptr || m_legend->empty() ||
        (settings != nullptr && !settings->GetShowLegend())) {
        return;
    }
    const bool printing = dc.IsPrinting();
    const int h = rowHeight;
    // Used as a row index, the count gives the place just below the last row, which the check
    // compares with half the height. Five screen rows of 14 reach 85, so the window must be at
    // least 170 high, or no row is drawn.
    const int count = static_cast<int>(m_legend->size());
    // Only when every row fits in the upper half.
    if (std::abs(LegendRowTop(rect, count, h, printing) - rect.top) > std::abs(rect.Height()) / 2) {
        return;
    }
    const int r = rect.right;
    const int down = printing ? -1 : 1;
    CFont suffixFont =
        MakeArial(printing ? -kPrintLabelFontHeight : LabelFontHeight(), FW_BOLD, m_charSet);
    CFont printFont = MakeArial(-kPrintLabelFontHeight, FW_NORMAL, m_charSet);
    CPen black(PS_SOLID, 1, kReportBlack);
    CPen white(PS_SOLID, 1, kReportWhite);
    CBrush whiteBrush(kReportWhite);
    CPen* oldPen = dc.SelectObject(&black);
    CBrush* oldBrush = dc.SelectObject(&whiteBrush);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(kReportBlack);
    for (int i = 0; i < count; ++i) {
        const CCalcoliTrackReport::SLegendaMisura& row = *(*m_legend)[static_cast<std::size_t>(i)];
        const int top = LegendRowTop(rect, i, h, printing);
        const int bottom = top + down * h;
        const CRect box =
            printing ? CRect(r - 305, top, r - 5, bottom) : CRect(r - 205, top, r - 5, bottom);
        const int inset = printing ? 4 : 2;
        // The insets change sign on paper, where bottom is the smaller y. On screen with h 14 the
        // dot runs from r - 203 to r - 195, and the text field starts 5 to the right of it.
        const CRect dot = printing ? CRect(r - 301, top - inset, r + h - 313, bottom + inset)
                                   : CRect(r - 203, top + inset, r + h - 209, bottom - inset);
        const int textInset = printing ? 2 : 1;
        const CRect text(dot.right + 5, top + down * textInset, printing ? r - 25 : r - 6,
                         bottom - down * textInset);
        (void)dc.SelectObject(&black);
        (void)dc.SelectObject(&whiteBrush);
        (void)dc.Rectangle(box);
        // This brush lives for one row only, so the white one is selected again before the row
        // ends; a destroyed brush must not stay selected.
        CBrush dotBrush(row.colour);
        (void)dc.SelectObject(&dotBrush);
        (void)dc.Ellipse(dot);
        (void)dc.SelectObject(&white);
        (void)dc.SelectObject(&whiteBrush);
        (void)dc.Rectangle(text);
        constexpr UINT kLine = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        if (!row.suffix.empty()) {
            CFont* previous = dc.SelectObject(&suffixFont);
            (void)dc.DrawText(row.suffix, text, kLine | DT_LEFT);
            (void)dc.SelectObject(previous);
            // The page leaves out the value at the cursor, since no cursor boxes are printed
            // either, and puts the name at the right instead.
            if (printing) {
                previous = dc.SelectObject(&printFont);
                (void)dc.DrawText(row.name, text, kLine | DT_RIGHT);
                (void)dc.SelectObject(previous);
            } else {
                (void)dc.DrawText(row.name, text, kLine | DT_CENTER);
                (void)dc.DrawText(row.valueText, text, kLine | DT_RIGHT);
            }
        } else if (printing) {
            CFont* previous = dc.SelectObject(&printFont);
            (void)dc.DrawText(row.name, text, kLine | DT_LEFT);
            (void)dc.SelectObject(previous);
        } else {
            (void)dc.DrawText(row.name, text, kLine | DT_LEFT);
            (void)dc.DrawText(row.valueText, text, kLine | DT_RIGHT);
        }
    }
    (void)dc.SetTextColor(oldColour);
    (void)dc.SetBkMode(oldMode);
    (void)dc.SelectObject(oldBrush);
    (void)dc.SelectObject(oldPen);
}

// --- Window --------------------------------------------------------------------------------------

void CWndTrackReport::DrawWindow(CDC& dc) {
    ++m_paints;
    // The lines and ticks are costly and change seldom, so they are redrawn only when the buffer
    // was released or the size differs. Labels, cursor boxes and legend are drawn over the copy on
    // each paint, so a moved cursor needs no rebuild.
    if (m_backBuffer.isNull() || m_backBuffer.width() != std::max(1, width()) ||
        m_backBuffer.height() != std::max(1, height())) {
        BuildBackBuffer();
    }
    const CRect client(0, 0, width(), height());
    (void)dc.DrawImage(client, m_backBuffer);
    if (IsSnapOn()) {
        return;
    }
    // The font in which DrawCursors measures and writes and in which the legend's names and values
    // appear; the flags select their own.
    CFont* oldFont = dc.SelectObject(platform::StockFont(DEFAULT_GUI_FONT));
    const int h = LabelFontHeight();
    {
        // Measured in the font the labels are drawn with.
        CFont label = MakeArial(h, FW_BOLD, m_charSet);
        CFont* previous = dc.SelectObject(&label);
        (void)PlaceLabels(dc, client, h);
        (void)dc.SelectObject(previous);
    }
    // The order decides what covers what: cursor boxes lie over the flags and the legend over
    // both.
    DrawFlags(dc, client, h);
    DrawCursors(dc);
    DrawLegend(dc, client, h);
    (void)dc.SelectObject(oldFont);
}

void CWndTrackReport::paintEvent(QPaintEvent* event) {
    CPaintDC dc(this, event);
    DrawWindow(dc);
}

void CWndTrackReport::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ReleaseBackBuffer();
    // Without a valid drawing the lines are fitted here, ahead of the paint. If there are still
    // none, the labels have nothing to be placed on and keep their marks; the paint is already
    // queued.
    if (!IsDrawingValid()) {
        FitLines(CRect(0, 0, width(), height()), IsSnapOn() ? kSnapOffset : 0);
        if (!IsDrawingValid()) {
            return;
        }
    }
    // A new size places every label again; the paint does the placing.
    ReleaseKeptPositions();
    update();
}

void CWndTrackReport::Print(CDC& dc, const CRect& page) {
    // From here units are tenths of a millimetre and y grows upwards. The print constants count on
    // this, and the old mode is put back at the end.
    const int mode = dc.SetMapMode(MM_LOMETRIC);
    CFont* oldFont = dc.SelectObject(platform::StockFont(DEFAULT_GUI_FONT));
    const ILayout* layout = CurrentLayout();
    // Only the fill gets a normalised copy. DrawMap needs the page as it came, because the order
    // of top and bottom tells it which way is down.
    CRect fill = page;
    fill.NormalizeRect();
    dc.FillSolidRect(fill, layout != nullptr ? layout->GetColoreMappaSfondoP() : kReportWhite);
    DrawMap(dc, page);
    if (!IsSnapOn()) {
        DrawSplitMarks(dc, page);
        CFont label = MakeArial(-kPrintLabelFontHeight, FW_BOLD, m_charSet);
        CFont* previous = dc.SelectObject(&label);
        // Twice: the second round sees where the first put every label.
        (void)PlaceLabels(dc, page, kPrintLabelFontHeight);
        (void)PlaceLabels(dc, page, kPrintLabelFontHeight);
        (void)dc.SelectObject(previous);
        DrawFlags(dc, page, kPrintLabelFontHeight);
        DrawLegend(dc, page, kPrintLegendRowHeight);
    }
    (void)dc.SelectObject(oldFont);
    (void)dc.SetMapMode(mode);
    // The screen's lines are fitted again with the next paint.
    m_drawing.Clear();
    // Needed with the clearing above: if the old buffer stayed, DrawWindow would copy it without
    // fitting the lines again, and labels, cursor boxes and mouse would find none.
    ReleaseBackBuffer();
}

// --- Mouse ---------------------------------------------------------------------------------------

void CWndTrackReport::CursorToNearestPoint(CPoint point) {
    if (m_document == nullptr) {
        return;
    }
    long long best = std::numeric_limits<long long>::max();
    int found = -1;
    for (const auto& line : m_drawing.lines) {
        for (std::size_t k = 0; k < line->points.size(); ++k) {
            const double dx = static_cast<double>(line->points[k].x) - point.x;
            const double dy = static_cast<double>(line->points[k].y) - point.y;
            // Distances are cut to whole units and only a smaller one replaces the best, so of two
            // points at 5.0 and 5.9 the first one met wins.
            const auto d = static_cast<long long>(std::sqrt(dx * dx + dy * dy));
            if (d < best) {
                best = d;
                found = static_cast<int>(k);
            }
        }
    }
    // Without any line nothing was found and the cursor stays where it is.
    if (found >= 0) {
        m_document->SetCursorAtDistance(static_cast<float>(found));
    }
}

void CWndTrackReport::DragLabel(CPoint point) {
    // A point outside the window is ignored, so a label dragged past the edge waits at its last
    // place inside until the mouse returns.
    if (m_captured == nullptr || point == m_lastDrag || !rect().contains(point.x, point.y)) {
        return;
    }
    m_lastDrag = point;
    CRect& box = m_captured->m_screenRect;
    // The offset taken at the press keeps the grabbed spot under the mouse: a box at 100 pressed
    // at 108 has the offset 8, and dragging to 150 puts its left edge at 142.
    box.MoveToXY(point.x - m_captured->m_dragOffset.x, point.y - m_captured->m_dragOffset.y);
    // Set during the drag, not only at the release, so the paint queued below already sees it. The
    // next resize clears it through ReleaseKeptPositions.
    m_captured->m_dropped = true;
    update();
}

void CWndTrackReport::mousePressEvent(QMouseEvent* event) {
    const CPoint p = platform::PointOf(*event);
    if (event->button() == Qt::RightButton) {
        if (rect().contains(p.x, p.y) && m_document != nullptr) {
            ILayout* layout = CurrentLayout();
            if (IFinestra* window = layout != nullptr ? layout->GetTrackReportWindow() : nullptr) {
                m_document->EditReportWindowContents(window);
            }
        }
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_captured = nullptr;
    // Searched from the end because later labels are drawn on top: where two overlap, the visible
    // one is taken.
    for (auto it = m_flags.rbegin(); it != m_flags.rend(); ++it) {
        if ((*it)->m_screenRect.PtInRect(p)) {
            CBandierina* hit = it->get();
            hit->m_dragOffset = CPoint(p.x - hit->m_screenRect.left, p.y - hit->m_screenRect.top);
            // Drawn on top from now on.
            auto owned = std::move(*it);
            // The label was moved out first, so the erase removes an empty slot and hit stays
            // valid. std::next(it).base() is the forward iterator to the same element. The erase
            // invalidates the loop's iterators, hence the break.
            m_flags.erase(std::next(it).base());
            m_flags.push_back(std::move(owned));
            m_captured = hit;
            m_lastDrag = p;
            break;
        }
    }
    // A press beside all labels moves the cursor at once, without waiting for a mouse move.
    if (m_captured == nullptr) {
        CursorToNearestPoint(p);
    }
    event->accept();
}

void CWndTrackReport::mouseMoveEvent(QMouseEvent* event) {
    // A move event reports the held buttons in buttons(); button() is Qt::NoButton for it.
    if ((event->buttons() & Qt::LeftButton) == 0) {
        return;
    }
    const CPoint p = platform::PointOf(*event);
    // The press decides what the whole drag does: a drag begun on a label never moves the cursor,
    // and one begun beside them never picks a label up.
    if (m_captured != nullptr) {
        DragLabel(p);
    } else {
        CursorToNearestPoint(p);
    }
    event->accept();
}

void CWndTrackReport::mouseReleaseEvent(QMouseEvent* event) {
    if (m_captured != nullptr) {
        // A click without movement marks the label as well, since DragLabel may not have run.
        m_captured->m_dropped = true;
    }
    m_captured = nullptr;
    event->accept();
}
