/*
 * Draws the laps' split times as bars over the track segments, on screen and on paper, and answers
 * the pointer with the figures of one segment. Draw and Print rank the laps and set the rectangles
 * for their coordinate direction before they share DrawBody: the drawing helpers read ranks, value
 * scale and rectangles from members, so this order must hold. The pointer code uses the rectangles
 * the latest drawing left. OnMouseMove picks a segment and asks for a repaint, and paintEvent then
 * writes that segment's texts over the legend rows.
 */
#include "trackmap/splits/ui/CWnd_Graph_Intertempi.h"

#include "data/LapTimeText.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CPaintDC.h"
#include "trackmap/splits/ui/TimingViewParts.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr COLORREF kGraphBlack = RGB(0, 0, 0);
constexpr COLORREF kGraphWhite = RGB(255, 255, 255);
constexpr int kScreenFont = 15;
// In tenths of a millimetre, the unit of MM_LOMETRIC: 25 is 2.5 mm on paper, while the screen
// height is in pixels.
constexpr int kPrintFont = 25;

using Kind = CVEKGestioneMappa::SegmentKind;

// The format's "%d", "%s" and "%.3f" replaced in order by the texts (a language text is never
// handed to printf).
std::string Fill(std::string format, std::initializer_list<std::string> args) {
    std::size_t at = 0;
    for (const std::string& arg : args) {
        std::size_t best = std::string::npos;
        std::size_t length = 0;
        for (const char* token : {"%d", "%s", "%.3f", "%u"}) {
            const std::size_t found = format.find(token, at);
            // npos is the largest size_t, so a token that is absent never wins. The earliest
            // placeholder takes the argument whatever its type: " lap %d - %s " with "7" and
            // "1:02" gives " lap 7 - 1:02 ".
            if (found < best) {
                best = found;
                length = std::char_traits<char>::length(token);
            }
        }
        if (best == std::string::npos) {
            break;
        }
        format.replace(best, length, arg);
        // The search goes on behind the inserted text, so a "%s" inside a test name or time is not
        // taken for a placeholder.
        at = best + arg.size();
    }
    return format;
}

std::string LapTime(std::uint32_t ms) {
    std::string text;
    FormatLapTime(text, ms);
    return text;
}

// On paper a rectangle's top is greater than its bottom, and bars grow either way from the
// baseline; fills get the corners in order.
CRect Normalized(CRect r) {
    r.NormalizeRect();
    return r;
}

} // namespace

CWnd_Graph_Intertempi::CWnd_Graph_Intertempi(std::uint8_t charSet, QWidget* parent)
    : QWidget(parent), m_charSet(charSet) {
    // Qt sends move events without a pressed button only to widgets that track the mouse, and the
    // legend must follow plain hovering.
    setMouseTracking(true);
}

void CWnd_Graph_Intertempi::SetSegmentColours(COLORREF straight, COLORREF cornerPlus,
                                              COLORREF cornerMinus) {
    m_straight = straight;
    m_cornerPlus = cornerPlus;
    m_cornerMinus = cornerMinus;
}

// --- Layout --------------------------------------------------------------------------------------

void CWnd_Graph_Intertempi::LayoutForScreen(const CRect& r) {
    // Pixels, y growing downwards. The legend takes 20 pixels per lap and 20 spare, and everything
    // below shifts with it: three laps in a rectangle from 0 give the legend 0 to 80, the strip 83
    // to 100 and the plot from 103 to 30 above the bottom. Strip and plot share left and right, so
    // one x means the same segment in both.
    const int k = static_cast<int>(m_laps.size());
    m_legend = CRect(r.left, r.top, r.right, r.top + 20 * k + 20);
    m_strip = CRect(r.left + 80, r.top + 20 * k + 23, r.right - 10, r.top + 20 * k + 40);
    m_plot = CRect(r.left + 80, r.top + 20 * k + 43, r.right - 10, r.bottom - 30);
    m_distance = CRect(r.left + 80, r.bottom - 29, r.right - 10, r.bottom);
    m_timeBand = CRect(r.left, r.top + 20 * k + 43, r.left + 79, r.bottom - 30);
}

// The same arrangement in tenths of a millimetre, y growing upwards: moving down subtracts, so
// Height() of these rectangles is negative. Three laps put the legend's lower edge at top - 200
// and the plot's upper edge at top - 253.
void CWnd_Graph_Intertempi::LayoutForPrint(const CRect& r) {
    const int k = static_cast<int>(m_laps.size());
    m_legend = CRect(r.left, r.top, r.right, r.top - 50 * k - 50);
    m_strip = CRect(r.left + 180, r.top - 50 * k - 53, r.right - 10, r.top - 50 * k - 100);
    m_plot = CRect(r.left + 180, r.top - 50 * k - 103, r.right - 10, r.bottom + 50);
    m_distance = CRect(r.left + 180, r.bottom + 49, r.right - 10, r.bottom);
    m_timeBand = CRect(r.left, r.top - 50 * k - 103, r.left + 179, r.bottom + 30);
}

std::uint32_t CWnd_Graph_Intertempi::TotalLength() const {
    std::uint32_t total = 0;
    for (const CVEKGestioneMappa::TRATTOMAPPA& s : m_segments) {
        // A segment whose end lies before its start counts as 0; the unsigned sum would otherwise
        // jump to a huge length.
        total += s.end >= s.start ? static_cast<std::uint32_t>(s.end - s.start) : 0u;
    }
    return total;
}

// Scales the segment's positions by the summed length, so the cells fill the strip when the
// segments follow one another from 0. With a strip from 80, 400 wide, and a total of 2000, the
// segment 500 to 1000 gets 180 to 280. A bad index, a zero total or a start beyond the total gives
// a null rectangle, which DrawSegmentCells takes as nothing to draw.
CRect CWnd_Graph_Intertempi::CellOf(int segment) const {
    const std::uint32_t total = TotalLength();
    if (segment < 0 || static_cast<std::size_t>(segment) >= m_segments.size() || total == 0) {
        return {};
    }
    const CVEKGestioneMappa::TRATTOMAPPA& s = m_segments[static_cast<std::size_t>(segment)];
    if (s.start > total) {
        return {};
    }
    // 64 bits, as width times position may exceed an int.
    const long long w = m_strip.Width();
    return CRect(m_strip.left + static_cast<int>(w * s.start / total), m_strip.top,
                 m_strip.left + static_cast<int>(w * s.end / total), m_strip.bottom);
}

CRect CWnd_Graph_Intertempi::LegendRow(int lap) const {
    // At least 1, so that an empty lap list does not divide by zero.
    const int k = std::max<int>(1, static_cast<int>(m_laps.size()));
    const int top = m_legend.top + m_legend.Height() * lap / k;
    // The sign of the legend's height tells screen from paper. The tops are spread over the whole
    // legend: with three laps on screen they lie at 0, 26 and 53, each row 20 high, so the last
    // one ends at 73 of 80.
    const int row = m_legend.Height() >= 0 ? 20 : -50;
    return CRect(m_legend.left, top, m_legend.right, top + row);
}

// --- Drawing -------------------------------------------------------------------------------------

void CWnd_Graph_Intertempi::ComputeRanks() {
    m_top = 0.0F;
    m_bottom = 0.0F;
    // The ranks array has kMaxSegments entries, so segments beyond it get neither a rank nor bars.
    for (std::size_t j = 0; j < m_segments.size() && j < kMaxSegments; ++j) {
        for (CFGGIRO& f : m_laps) {
            const float mine = j < f.splitsMs.size() ? f.splitsMs[j] : 0.0F;
            int rank = 0;
            for (const CFGGIRO& other : m_laps) {
                const float theirs = j < other.splitsMs.size() ? other.splitsMs[j] : 0.0F;
                // Strictly faster laps count, so equal laps share a rank: 21000, 20500 and 21000
                // ms give 1, 0 and 1. A lap without a split here counts as 0 ms.
                rank += &other != &f && theirs < mine ? 1 : 0;
            }
            f.ranks[j] = rank;
            m_top = std::max(m_top, mine);
        }
    }
    // A tenth of headroom above the slowest split: 20000 ms gives a scale up to 22000.
    m_top *= 1.1F;
}

void CWnd_Graph_Intertempi::DrawPlotFrame(CDC& dc) {
    if (m_segments.empty()) {
        return;
    }
    const CRect& p = m_plot;
    dc.MoveTo(p.left, p.bottom);
    dc.LineTo(p.left, p.top);
    dc.LineTo(p.right, p.top);
    dc.MoveTo(p.left, p.bottom);
    dc.LineTo(p.right, p.bottom);
    // Grid lines at the quarters; DrawTimeLabels computes the same heights. The signed height
    // makes them run downwards from the top on paper too.
    for (const int y :
         {p.top + p.Height() / 4, p.top + 2 * p.Height() / 4, p.bottom - p.Height() / 4}) {
        dc.MoveTo(p.left, y);
        dc.LineTo(p.right, y);
    }
}

std::string CWnd_Graph_Intertempi::LegendText(const CFGGIRO& lap) const {
    std::array<char, 256> buffer{};
    std::string text =
        _LANG_String_Get(1, buffer.data(), "Test", "APP_MESSAGES", "IDS_10089_TEST", 10);
    // The first language text is already copied into the string when the buffer is used for the
    // second one.
    text += " " + lap.testName + " ";
    text += Fill(_LANG_String_Get(1, buffer.data(), " lap %d - %s ", "APP_MESSAGES",
                                  "ID_MSGAPP_STRINGASPL", 10),
                 {std::to_string(lap.lapNumber), LapTime(lap.officialMs)});
    return text;
}

void CWnd_Graph_Intertempi::DrawBody(CDC& dc, bool print) {
    const int fontHeight = print ? kPrintFont : kScreenFont;
    const int up = print ? 1 : -1; // the direction of "up" in the context's units
    CFont font;
    (void)font.CreateFont(fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, m_charSet, 0, 0, DEFAULT_QUALITY,
                          0, "Arial");
    CFont* oldFont = dc.SelectObject(&font);
    CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
    dc.SetTextColor(kGraphBlack);
    dc.SetBkMode(TRANSPARENT);
    // The frame comes first, so the bars cover its grid lines.
    DrawPlotFrame(dc);

    const std::uint32_t total = TotalLength();
    const UINT align = dc.SetTextAlign(TA_LEFT | TA_TOP);
    DrawSegmentCells(dc, total, up);
    DrawTimeLabels(dc, print, fontHeight, up);
    DrawLegendAndDistance(dc, print, total, up);
    dc.SetTextAlign(align);

    // The local font must be out of the context before it is destroyed at the end of this method.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldFont);
}

// The strip's cells, coloured by kind and numbered at their corners, each with its bars.
void CWnd_Graph_Intertempi::DrawSegmentCells(CDC& dc, std::uint32_t total, int up) const {
    const float scale = m_top - m_bottom;
    int corner = 1;
    for (std::size_t j = 0; j < m_segments.size() && j < kMaxSegments; ++j) {
        const auto kind = static_cast<Kind>(m_segments[j].kind);
        const CRect cell = CellOf(static_cast<int>(j));
        const bool drawn = total > 0 && !cell.IsRectNull();
        const bool isCorner = kind == Kind::Corner1 || kind == Kind::Corner2;
        if (drawn) {
            if (kind == Kind::Straight) {
                dc.FillSolidRect(Normalized(cell), m_straight);
            } else if (isCorner) {
                dc.FillSolidRect(Normalized(cell),
                                 kind == Kind::Corner1 ? m_cornerPlus : m_cornerMinus);
                // Centred across the cell, at its top: the centring without the single line.
                const UINT align = dc.SetTextAlign(TA_CENTER | TA_TOP);
                dc.TextOut((cell.left + cell.right) / 2, cell.top, std::to_string(corner));
                dc.SetTextAlign(align);
            }
            // The line at the cell's right edge is drawn before the bars, which reach one unit
            // further and cover it up to their height.
            dc.MoveTo(cell.right, m_plot.top);
            dc.LineTo(cell.right, m_plot.bottom);
        }
        // Counted even when the cell is not drawn, so a corner keeps its number whatever happens
        // to its neighbours.
        if (isCorner) {
            ++corner;
        }
        if (!drawn || scale <= 0.0F || m_laps.empty()) {
            continue; // no strip cell, or a zero scale: no bars
        }
        DrawLapBars(dc, j, cell, up);
    }
}

// The laps' bars of segment j, from the last rank to the first: the first rank's bar is drawn
// over the others.
void CWnd_Graph_Intertempi::DrawLapBars(CDC& dc, std::size_t j, const CRect& cell, int up) const {
    const int plotHeight = std::abs(m_plot.Height());
    const float scale = m_top - m_bottom;
    for (int q = static_cast<int>(m_laps.size()) - 1; q >= 0; --q) {
        const CFGGIRO* lap = &m_laps.back();
        for (const CFGGIRO& f : m_laps) {
            if (f.ranks[j] == q) {
                lap = &f;
                break;
            }
        }
        const float s = j < lap->splitsMs.size() ? lap->splitsMs[j] : 0.0F;
        // The bar's share of the plot: 20000 ms on a scale of 22000 in a plot 300 high gives 272.
        // Bars of one segment share baseline and width, so a shorter bar drawn later leaves the
        // top of a longer one in view.
        const int h = static_cast<int>(s / scale * static_cast<float>(plotHeight));
        if (h > 0) {
            dc.FillSolidRect(
                Normalized(CRect(cell.left, m_plot.bottom + up * h, cell.right + 1, m_plot.bottom)),
                lap->colour);
        }
    }
}

// The time labels, right-aligned in the time band.
void CWnd_Graph_Intertempi::DrawTimeLabels(CDC& dc, bool print, int fontHeight, int up) const {
    const float scale = m_top - m_bottom;
    const int labelRight = m_timeBand.right - (print ? 15 : 5);
    const int half = fontHeight / 2;
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    dc.TextOut(labelRight, m_plot.top, splits::FormatSecondsWithUnit(m_top / 1000.0));
    const int ph = m_plot.Height();
    // Heights with their share of the scale in quarters; dividing by 4000 takes the quarter and
    // turns milliseconds into seconds. A scale of 22000 labels 16.500, 11.000 and 5.500.
    const std::array<std::pair<int, float>, 3> grid{{{m_plot.top + ph / 4, 3.0F},
                                                     {m_plot.top + 2 * ph / 4, 2.0F},
                                                     {m_plot.bottom - ph / 4, 1.0F}}};
    for (const auto& [y, quarters] : grid) {
        dc.TextOut(labelRight, y - up * half,
                   splits::FormatSecondsWithUnit(scale * quarters / 4000.0F));
    }
    // Bottom alignment keeps the zero label above the baseline, inside the plot's height.
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    dc.TextOut(labelRight, m_plot.bottom, splits::FormatSecondsWithUnit(0.0));
}

void CWnd_Graph_Intertempi::DrawLegendAndDistance(CDC& dc, bool print, std::uint32_t total,
                                                  int up) const {
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    for (std::size_t i = 0; i < m_laps.size(); ++i) {
        const CRect row = LegendRow(static_cast<int>(i));
        if (!print) {
            dc.FillSolidRect(Normalized(row), kGraphWhite);
        }
        dc.SetTextColor(m_laps[i].colour);
        dc.TextOut(row.left, row.top, LegendText(m_laps[i]));
    }

    // Distance labels.
    dc.SetTextColor(kGraphBlack);
    // Below the band's top in both directions: minus up is down on screen and on paper.
    const int labelTop = m_distance.top - up * (print ? 15 : 5);
    dc.TextOut(m_distance.left, labelTop, "0 " + m_unitLabel);
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    dc.TextOut(m_distance.right, labelTop, std::to_string(total) + " " + m_unitLabel);
}

void CWnd_Graph_Intertempi::Draw(CDC& dc, const CRect& rect) {
    if (!m_segments.empty()) {
        ComputeRanks();
    } else {
        // A zero scale makes DrawSegmentCells skip the bars.
        m_top = m_bottom = 0.0F;
    }
    LayoutForScreen(rect);
    dc.FillSolidRect(rect, kGraphWhite);
    // A window too low for legend and bands puts the plot's top below its bottom; with three laps
    // that is under 133 pixels. Ordering the corners keeps the plot usable for PtInRect and the
    // bar heights.
    m_plot.NormalizeRect();
    DrawBody(dc, false);
}

void CWnd_Graph_Intertempi::Print(CDC& dc, const CRect& rect) {
    if (m_segments.empty()) {
        return;
    }
    // Set before anything is drawn, since LayoutForPrint counts on y growing upwards; the caller's
    // mode comes back at the end.
    const int mode = dc.SetMapMode(MM_LOMETRIC);
    ComputeRanks();
    LayoutForPrint(rect);
    DrawBody(dc, true);
    dc.SetMapMode(mode);
}

void CWnd_Graph_Intertempi::paintEvent(QPaintEvent* event) {
    CPaintDC dc(this, event);
    // The whole graph first, as the details are painted over its legend rows.
    Draw(dc, CRect(0, 0, width(), height()));
    // The details of a segment last until the next paint after the one that shows them.
    if (m_shownSegment >= 0 && m_detailsPending) {
        DrawPartDetails(dc, m_shownSegment);
        m_detailsPending = false;
    }
}

// --- The pointer ---------------------------------------------------------------------------------

void CWnd_Graph_Intertempi::OnMouseMove(CPoint point) {
    if (!m_plot.PtInRect(point) || m_segments.empty()) {
        return;
    }
    const std::uint32_t total = TotalLength();
    // Segment 0 is the answer when no cell matches, as at the strip's first pixel column or with a
    // zero total length.
    int found = 0;
    if (total > 0) {
        const long long w = m_strip.Width();
        for (std::size_t j = 0; j < m_segments.size(); ++j) {
            const int a = m_strip.left + static_cast<int>(w * m_segments[j].start / total);
            const int b = m_strip.left + static_cast<int>(w * m_segments[j].end / total) + 1;
            // Both bounds are exclusive and b lies one past the cell, so a pixel on a shared edge
            // belongs to the earlier segment: the cell 180 to 280 takes x from 181 to 280.
            if (a < point.x && point.x < b) {
                found = static_cast<int>(j);
                break;
            }
        }
    }
    // A repaint is asked for only when the segment changes, not at each move within it.
    if (found != m_shownSegment) {
        ShowPartDetails(found);
        m_shownSegment = found;
    }
}

void CWnd_Graph_Intertempi::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(
        CPoint(static_cast<int>(event->position().x()), static_cast<int>(event->position().y())));
    QWidget::mouseMoveEvent(event);
}

std::vector<std::string> CWnd_Graph_Intertempi::PartDetailTexts(int segment) const {
    std::vector<std::string> texts;
    const auto j = static_cast<std::size_t>(segment);
    if (segment < 0 || j >= kMaxSegments) {
        return texts;
    }
    // The first lap of rank 0 stands for the fastest; a lap that ties with it is listed as slower
    // by 0.000.
    const CFGGIRO* fastest = nullptr;
    for (const CFGGIRO& f : m_laps) {
        if (f.ranks[j] == 0) {
            fastest = &f;
            break;
        }
    }
    const auto split = [j](const CFGGIRO& f) {
        return j < f.splitsMs.size() ? f.splitsMs[j] : 0.0F;
    };
    std::array<char, 256> buffer{};
    const std::string test =
        _LANG_String_Get(1, buffer.data(), "Test", "APP_MESSAGES", "IDS_10089_TEST", 10);
    const std::string format = _LANG_String_Get(1, buffer.data(), " lap %d - %s - %.3f",
                                                "APP_MESSAGES", "ID_MSGAPP_STRINGASPLIT", 10);
    const std::string bestSplit =
        _LANG_String_Get(1, buffer.data(), "best split", "MSG_TABLE", "MSG_BESTSPLIT", 10);
    const std::string slower =
        _LANG_String_Get(1, buffer.data(), "slower", "MSG_TABLE", "MSG_SLOWER", 10);
    for (const CFGGIRO& f : m_laps) {
        std::string text = test + " " + f.testName + " - ";
        text += Fill(format, {std::to_string(f.lapNumber), LapTime(f.officialMs),
                              splits::FormatSeconds(split(f) / 1000.0F)});
        // Test and lap index together identify a lap, since several tests may be shown.
        const bool isFastest =
            fastest != nullptr && fastest->test == f.test && fastest->lapIndex == f.lapIndex;
        if (isFastest) {
            text += " [s] ";
            if (m_laps.size() >= 2) {
                text += bestSplit;
            }
        } else {
            // Splits of 20500 and 21000 ms give the second lap " [s] 0.500 [s] slower" behind its
            // own 21.000.
            const float gap = fastest != nullptr ? std::fabs(split(f) - split(*fastest)) : 0.0F;
            text += " [s] " + splits::FormatSeconds(gap / 1000.0F) + " [s] " + slower;
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

void CWnd_Graph_Intertempi::ShowPartDetails(int segment) {
    m_shownSegment = segment;
    // Nothing is drawn here: update() queues a paint, and paintEvent clears this flag once the
    // texts are out.
    m_detailsPending = true;
    update();
}

void CWnd_Graph_Intertempi::DrawPartDetails(CDC& dc, int segment) {
    CFont font;
    (void)font.CreateFont(kScreenFont, 0, 0, 0, FW_NORMAL, 0, 0, 0, m_charSet, 0, 0,
                          DEFAULT_QUALITY, 0, "Arial");
    CFont* oldFont = dc.SelectObject(&font);
    const COLORREF oldColour = dc.GetTextColor();
    const UINT align = dc.SetTextAlign(TA_LEFT | TA_TOP);
    // One text per lap in the order of m_laps, so index i gives row and colour alike; a segment
    // out of range gives no texts and leaves the legend as drawn.
    const std::vector<std::string> texts = PartDetailTexts(segment);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const CRect row = LegendRow(static_cast<int>(i));
        dc.FillSolidRect(Normalized(row), kGraphWhite);
        dc.SetTextColor(m_laps[i].colour);
        dc.TextOut(row.left, row.top, texts[i]);
    }
    dc.SetTextAlign(align);
    dc.SetTextColor(oldColour);
    dc.SelectObject(oldFont);
}
