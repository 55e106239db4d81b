// The G-G window: rings, dashed axes, the area texts in the titles, the dot clouds, the XOR
// cursor vector and the right-click menu.

#include "vehicle/ui/CWnd_GG.h"

#include "app/core/CommandIds.h"
#include "app/core/IAnalysisViewDocument.h"
#include "charts/ScaleValueToPixel.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/FontRecord.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/ui/CPopupMenu.h"
#include "profile/ILayout.h"
#include "profile/ISalvaDatiGG.h"
#include "vehicle/CCalcoliGG.h"
#include "vehicle/ui/VehicleWindowParts.h"

#include <QMenu>

#include <algorithm>
#include <cmath>

using vehicleui::AlongAxis;
using vehicleui::FormatFixed;
using vehicleui::OffsetPixel;

namespace {

// Lengths are in the units of the DC, so pixels on screen and 0.1 mm in the MM_LOMETRIC mode that
// PrintBody sets.
constexpr int kGgBand = 20;
constexpr int kGgMargin = 20;
// Negative because y grows upwards on paper: adding it to a top edge or taking it from a bottom
// edge still moves inwards, here by 4 mm.
constexpr int kGgPrintMargin = -40;
constexpr int kGgTickLength = 5;
constexpr int kGgAxisFont = 12;
constexpr int kGgPrintAxisFont = 20;
constexpr int kGgScaleFont = 15;
constexpr int kGgLabelGap = 5;
// Negative for the same reason as the print margin, so that the numbers go 1 mm below the top of
// their band on paper.
constexpr int kGgPrintLabelGap = -10;
constexpr int kGgGridEndInset = 5;
constexpr COLORREF kGgWhite = RGB(255, 255, 255);
constexpr COLORREF kGgBlack = RGB(0, 0, 0);

constexpr const char* kGgTitle = "GG Diagram";
constexpr const char* kGgGpsTitle = "GG Diagram GPS";
constexpr const char* kGgInertialTitle = "GG Diagram Inertial";

// A pair counts only when both directions have samples, since a dot needs a lateral and a
// longitudinal value.
bool HasGGPair(const CCalcoliGG& c, bool gps) {
    return gps ? !c.m_gpsLateral.empty() && !c.m_gpsLongitudinal.empty()
               : !c.m_inertialLateral.empty() && !c.m_inertialLongitudinal.empty();
}

// The pairs a calculator's flags ask for have their series.
bool HasFlaggedGGPairs(const CCalcoliGG& c) {
    // With neither flag set the test at the end would be true for lack of anything to check, so
    // this case is refused first.
    if (c.m_useGps == 0 && c.m_useInertial == 0) {
        return false;
    }
    // One flagged pair without samples rejects the whole calculator, even when the other pair is
    // complete. Draw then leaves out its axes, area text and dots.
    return (c.m_useGps == 0 || HasGGPair(c, true)) && (c.m_useInertial == 0 || HasGGPair(c, false));
}

} // namespace

// What one call of Draw shares with its helpers. It refers to the DC and owns the fonts, so it has
// to outlive every selection of them; Draw declares it before SaveDC and restores the DC before it
// is destroyed.
struct CWnd_GG::SPaint {
    SPaint(CDC& context, bool onPaper, int margin, const CRect& rect)
        : dc(context), print(onPaper), e(margin), r(rect) {}
    CDC& dc;
    bool print = false;
    int e = kGgMargin;
    CRect r;
    COLORREF grid = kGgBlack;
    CFont vertical;
    CFont title;
    CFont scale;
};

CWnd_GG::CWnd_GG(QWidget* parent) : CVehiclePlotWindow(parent) {}

CWnd_GG::~CWnd_GG() = default;

// Only the pointers are copied out of the span, so the caller's array may go away after the call,
// but the layout, settings and calculators must live as long as they are set here. The cache is
// discarded last, because its picture was made from the previous data.
int CWnd_GG::SetData(ILayout* layout, ISalvaDatiGG* settings,
                     std::span<CCalcoliGG* const> calculators) {
    m_layout = layout;
    m_settings = settings;
    m_calculators.assign(calculators.begin(), calculators.end());
    m_lineWidth = settings != nullptr ? settings->GetLineWidth() : 1;
    DiscardCache();
    return 1;
}

// DrawCursorVector mixes this colour into its XOR pen, so the cursor appears in its own colour
// only over pixels that have exactly this background.
COLORREF CWnd_GG::ScreenBackground() const {
    return m_layout != nullptr ? m_layout->GetColoreSfondoV() : kGgWhite;
}

// Splits the rectangle by the calculator's flags: two cells when both sources are used, the whole
// rectangle for one. A source that is not used keeps a null rectangle, and the callers test for
// that with IsRectNull before drawing.
CWnd_GG::SDiagrams CWnd_GG::DiagramsOf(const CCalcoliGG& first, const CRect& r) {
    SDiagrams d;
    if (first.m_useGps != 0 && first.m_useInertial != 0) {
        d.gps = GridCell(2, 1, r, 0, 0);
        d.inertial = GridCell(2, 1, r, 1, 0);
    } else if (first.m_useGps != 0) {
        d.gps = r;
    } else if (first.m_useInertial != 0) {
        d.inertial = r;
    }
    return d;
}

// The text starts with a space because Draw appends it to a title, once per calculator. Values
// have two decimals, and a calculator without a segment gets an empty label.
std::string CWnd_GG::AreaText(const CCalcoliGG& c) {
    using Pair = CCalcoliGG::Pair;
    const std::string label = c.m_segment != nullptr ? c.m_segment->GetShortLabel() : "";
    const auto f = [](float v) { return FormatFixed(v, 2); };
    const bool gpsOnly = c.m_useGps != 0 && c.m_useInertial == 0;
    const bool inertialOnly = c.m_useInertial != 0 && c.m_useGps == 0;
    // In this wording the printed numbers run from 0 to 3 while the quadrants asked for run from 1
    // to 4, so "area 0" is quadrant 1.
    if (inertialOnly) {
        return " giro " + label + ": area = " + f(c.m_inertialTotal) +
               " area 0=" + f(c.GetQuadrantSum(Pair::Inertial, 1)) +
               " area1=" + f(c.GetQuadrantSum(Pair::Inertial, 2)) +
               " area2=" + f(c.GetQuadrantSum(Pair::Inertial, 3)) +
               " area3=" + f(c.GetQuadrantSum(Pair::Inertial, 4));
    }
    // GPS alone gives its own areas; both give the inertial ones in the same words.
    const Pair pair = gpsOnly ? Pair::Gps : Pair::Inertial;
    const float total = gpsOnly ? c.m_gpsTotal : c.m_inertialTotal;
    return " giro " + label + ": area: totale = " + f(total) +
           " quadrante 1=" + f(c.GetQuadrantSum(pair, 1)) +
           " quadrante 2=" + f(c.GetQuadrantSum(pair, 2)) +
           " quadrante 3=" + f(c.GetQuadrantSum(pair, 3)) +
           " quadrante 4=" + f(c.GetQuadrantSum(pair, 4));
}

// --- Drawing -------------------------------------------------------------------------------------

void CWnd_GG::DrawCache(CDC& dc, const CRect& client) {
    Draw(dc, client);
}

// Serves both the screen cache and the printed page; the rectangle decides which. Rings come
// first, then each calculator's axes and dots in list order, so later calculators lie on top. The
// titles come last because their text is gathered in that loop.
void CWnd_GG::Draw(CDC& dc, const CRect& rect) {
    // Starting afresh on each drawing keeps the area texts from piling up. The order matters
    // below: 0 is the title of a single diagram, 1 the GPS one and 2 the inertial one of a pair.
    m_titles = {kGgTitle, kGgGpsTitle, kGgInertialTitle};
    // A printed page must not replace the rectangle remembered for the window.
    if (!vehicleui::IsPrintRect(rect)) {
        m_client = rect;
    }
    if (m_calculators.empty() || m_calculators.front() == nullptr) {
        return;
    }
    const bool print = vehicleui::IsPrintRect(rect);
    SPaint paint(dc, print, print ? kGgPrintMargin : kGgMargin, rect);
    paint.grid = m_layout != nullptr ? m_layout->GetColoreGrigliaV() : kGgBlack;
    // Font angles are in tenths of a degree, so this is a quarter turn, with the opposite sign on
    // paper.
    vehicleui::MakeArial(paint.vertical, print ? kGgPrintAxisFont : kGgAxisFont, FW_THIN,
                         print ? -900 : 900);
    vehicleui::MakeArial(paint.title, print ? kGgPrintAxisFont : kGgAxisFont, FW_THIN);
    vehicleui::MakeArial(paint.scale, kGgScaleFont, FW_NORMAL);
    // Taken after the early return, so each SaveDC meets its RestoreDC. A new return further down
    // would have to restore the DC as well.
    const int savedDC = dc.SaveDC();
    (void)dc.SetBkMode(TRANSPARENT);

    const CCalcoliGG& first = *m_calculators.front();
    const SDiagrams d = DiagramsOf(first, rect);
    // Decides both the number of rings and which titles are drawn.
    const bool two = !d.gps.IsRectNull() && !d.inertial.IsRectNull();
    for (const CRect& diagram : {d.gps, d.inertial}) {
        if (!diagram.IsRectNull()) {
            DrawRings(paint, diagram, two ? kDoubleRings : kSingleRings);
        }
    }
    for (const CCalcoliGG* c : m_calculators) {
        if (c == nullptr || !HasFlaggedGGPairs(*c)) {
            continue;
        }
        const SDiagrams own = DiagramsOf(*c, rect);
        if (!own.gps.IsRectNull()) {
            // The longitudinal range goes to the vertical axis and the lateral one to the
            // horizontal axis, matching the way DrawCloud places its dots.
            DrawAxes(paint, own.gps, c->m_gpsLongitudinalRange.minimum,
                     c->m_gpsLongitudinalRange.maximum, c->m_gpsLateralRange.minimum,
                     c->m_gpsLateralRange.maximum, c->m_unitTexts[2]);
        }
        if (!own.inertial.IsRectNull()) {
            DrawAxes(paint, own.inertial, c->m_inertialLongitudinalRange.minimum,
                     c->m_inertialLongitudinalRange.maximum, c->m_inertialLateralRange.minimum,
                     c->m_inertialLateralRange.maximum, c->m_unitTexts[0]);
        }
        const std::string area = AreaText(*c);
        // All three titles take the same text, whichever of them is drawn in the end.
        for (std::string& title : m_titles) {
            title += area;
        }
        if (!own.gps.IsRectNull()) {
            DrawCloud(paint, *c, own.gps, true);
        }
        if (!own.inertial.IsRectNull()) {
            DrawCloud(paint, *c, own.inertial, false);
        }
    }
    if (two) {
        DrawTitle(paint, d.gps, m_titles[1]);
        DrawTitle(paint, d.inertial, m_titles[2]);
    } else if (!d.gps.IsRectNull() || !d.inertial.IsRectNull()) {
        DrawTitle(paint, rect, m_titles[0]);
    }
    (void)dc.RestoreDC(savedDC);
}

void CWnd_GG::PrintBody(CDC& dc, const CRect& rect) {
    (void)dc.SetMapMode(MM_LOMETRIC);
    dc.FillSolidRect(rect, m_layout != nullptr ? m_layout->GetColoreSfondoP() : kGgWhite);
    // Draw rebuilds m_titles for the page, so the window's own titles are kept aside and put back
    // afterwards.
    const std::vector<std::string> screenTitles = m_titles;
    Draw(dc, rect);
    m_titles = screenTitles;
}

void CWnd_GG::DrawRings(SPaint& paint, const CRect& diagram, int rings) {
    CDC& dc = paint.dc;
    CPen pen(PS_INSIDEFRAME, 0, paint.grid);
    CPen* oldPen = dc.SelectObject(&pen);
    const CPoint c = diagram.CenterPoint();
    // From the largest to the smallest, because Ellipse also fills with the DC's current brush and
    // a larger ring drawn later would cover the smaller ones. For the same reason the rings
    // precede axes and dots.
    for (int k = rings; k >= 1; --k) {
        // The step is a diameter: ring 2 has a radius of one full step, ring 1 of half a step. The
        // size does not depend on the channels' ranges.
        const int radius = k * kRingStep / 2;
        (void)dc.Ellipse(c.x - radius, c.y - radius, c.x + radius, c.y + radius);
    }
    (void)dc.SelectObject(oldPen);
}

void CWnd_GG::DrawAxes(SPaint& paint, const CRect& diagram, float verticalMin, float verticalMax,
                       float horizontalMin, float horizontalMax, const std::string& unit) {
    CDC& dc = paint.dc;
    const int e = paint.e;
    // On screen a diagram of (0, 0, 420, 320) with a margin of 20 gives a vertical band of (0, 20,
    // 20, 300) and a horizontal one of (20, 300, 400, 320).
    const CRect vertical(diagram.left, diagram.top + e, diagram.left + kGgBand, diagram.bottom - e);
    const CRect horizontal(diagram.left + kGgBand, diagram.bottom - e, diagram.right - kGgBand,
                           diagram.bottom);
    CPen pen(PS_DASH, 0, paint.grid);
    CPen* oldPen = dc.SelectObject(&pen);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    (void)dc.MoveTo(vertical.right, vertical.bottom);
    (void)dc.LineTo(vertical.right, vertical.top);
    // Six lines bound five equal parts. With the band from 300 up to 20, k = 1 gives 300 - 280 / 5
    // = 244. On paper bottom minus top is negative, so the same formula still climbs.
    for (int k = 0; k <= 5; ++k) {
        const int y = vertical.bottom - k * (vertical.bottom - vertical.top) / 5;
        (void)dc.MoveTo(vertical.right, y);
        (void)dc.LineTo(vertical.right - kGgTickLength, y);
        (void)dc.MoveTo(vertical.right, y);
        (void)dc.LineTo(paint.r.right - kGgGridEndInset, y);
    }
    // This first selection returns the DC's original font, which is the one put back at the end,
    // although the scale font is selected in between.
    CFont* oldFont = dc.SelectObject(&paint.vertical);
    const COLORREF oldColour = dc.SetTextColor(paint.grid);
    // Only the ends and the middle are labelled, so the middle number stands between the third and
    // fourth grid lines. A range of -1.5 to 2.5 shows 0.5 there.
    const double mid = (static_cast<double>(verticalMin) + verticalMax) / 2.0;
    vehicleui::DrawRotatedLabel(dc, vertical, vertical.bottom, FormatFixed(verticalMin, 1) + " ",
                                AlongAxis::FromBottom, paint.print);
    vehicleui::DrawRotatedLabel(dc, vertical, (vertical.top + vertical.bottom) / 2,
                                FormatFixed(mid, 1), AlongAxis::Centred, paint.print);
    vehicleui::DrawRotatedLabel(dc, vertical, vertical.top, FormatFixed(verticalMax, 1),
                                AlongAxis::ToTop, paint.print);
    (void)dc.SetTextColor(oldColour);
    (void)dc.SelectObject(&paint.scale);
    const double range = static_cast<double>(horizontalMax) - horizontalMin;
    // An empty range would divide by zero; a scale of 0 puts all eight lines at the left edge
    // instead.
    const double scale = range != 0.0 ? (horizontal.right - horizontal.left) / range : 0.0;
    const int labelY = horizontal.top + (paint.print ? kGgPrintLabelGap : kGgLabelGap);
    for (int k = 0; k <= 7; ++k) {
        // Eight values in seven equal steps: from -2.0 to 1.5 they are 0.5 apart. In a band 380
        // wide the scale is about 108.6 per unit, so the second line lies about 54 right of the
        // first.
        const double value = horizontalMin + range * k / 7.0;
        const int x = OffsetPixel(horizontal.left, (value - horizontalMin) * scale, horizontal.left,
                                  horizontal.right);
        const std::string text =
            k == 0 ? FormatFixed(value, 1) + " " + unit : FormatFixed(value, 1);
        // Centres the number on its line but never starts left of the band, which shifts the first
        // label, the one carrying the unit. The width is measured with the selected font, so the
        // scale font must be selected before this.
        const int left = std::max(x - std::abs(dc.GetTextExtent(text).cx) / 2, horizontal.left);
        (void)dc.TextOut(left, labelY, text);
        (void)dc.MoveTo(x, horizontal.top);
        (void)dc.LineTo(x, paint.r.top);
    }
    (void)dc.SelectObject(oldFont);
    (void)dc.SetBkMode(oldMode);
    (void)dc.SelectObject(oldPen);
}

// Walks the segment in kDotSteps steps and draws a dot for each step that yields a time and both
// coordinates. Steps that fail are left out, not drawn at a default place.
void CWnd_GG::DrawCloud(SPaint& paint, const CCalcoliGG& c, const CRect& diagram, bool gps) {
    if (c.m_segment == nullptr) {
        return;
    }
    CDC& dc = paint.dc;
    // Half the dot's size: a line width of 1 gives 2, so the ellipse's box is 4 units wide and
    // high.
    const int d = m_lineWidth + 1;
    const COLORREF colour =
        m_layout != nullptr ? m_layout->GetTrattoColour(c.m_segment->GetId()) : kGgBlack;
    CBrush brush(colour);
    CBrush* oldBrush = dc.SelectObject(&brush);
    // Outlined in their own colour: a black outline would hide the fill of dots this small.
    CPen pen(PS_SOLID, 0, colour);
    CPen* oldPen = dc.SelectObject(&pen);
    for (int i = 0; i < kDotSteps; ++i) {
        std::uint32_t time = 0;
        if (!c.m_segment->StepToTime(time, kDotSteps, i)) {
            continue;
        }
        int x = diagram.left;
        int y = diagram.bottom;
        // Bottom is passed before top so that larger longitudinal values lie higher. The starting
        // values of x and y are not drawn unless both conversions succeed.
        const bool mapped =
            gps ? c.GpsLateralToPixel(time, diagram.left, diagram.right, x) &&
                      c.GpsLongitudinalToPixel(time, diagram.bottom, diagram.top, y)
                : c.InertialLateralToPixel(time, diagram.left, diagram.right, x) &&
                      c.InertialLongitudinalToPixel(time, diagram.bottom, diagram.top, y);
        if (mapped) {
            (void)dc.Ellipse(x - d, y + d, x + d, y - d);
        }
    }
    (void)dc.SelectObject(oldPen);
    (void)dc.SelectObject(oldBrush);
}

void CWnd_GG::DrawTitle(SPaint& paint, const CRect& diagram, const std::string& text) {
    CDC& dc = paint.dc;
    // The band is as high as the margin; on paper the negative margin puts its lower edge below
    // the top. DT_NOCLIP lets a title that has grown with several calculators run past it.
    CRect band(diagram.left + kGgMargin, diagram.top, diagram.right - kGgMargin,
               diagram.top + paint.e);
    CFont* oldFont = dc.SelectObject(&paint.title);
    (void)dc.DrawText(text, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    (void)dc.SelectObject(oldFont);
}

// --- Cursor vector -------------------------------------------------------------------------------

void CWnd_GG::DrawOverlay(CDC& dc, const CRect& client) {
    DrawCursorVector(dc, client);
}

// Draws over the cached picture, so moving the cursor needs no new rings or dots. It draws nothing
// when printing, without segments or in a window of no width.
void CWnd_GG::DrawCursorVector(CDC& dc, const CRect& client) {
    const IAnalysisViewDocument* document = GetDocument();
    if (dc.IsPrinting() || document == nullptr || document->GetSegmentCount() == 0 ||
        client.Width() == 0 || m_calculators.empty() || m_calculators.front() == nullptr) {
        return;
    }
    const COLORREF cursor = m_layout != nullptr ? m_layout->GetColoreCursoreV() : kGgBlack;
    // XOR with the background cancels out: over white FFFFFF a cursor of 0000FF gives a pen of
    // FFFF00, and FFFFFF ^ FFFF00 is 0000FF again. Over dots or grid lines the result is another
    // colour.
    CPen pen(PS_SOLID, m_lineWidth, cursor ^ ScreenBackground());
    CPen* oldPen = dc.SelectObject(&pen);
    const int oldRop = dc.SetROP2(R2_XORPEN);
    const SDiagrams d = DiagramsOf(*m_calculators.front(), client);
    for (const CCalcoliGG* c : m_calculators) {
        // Ends the loop instead of skipping one entry, so the calculators after this one get no
        // vector either.
        if (c == nullptr || !c->HasSeries() || c->m_segment == nullptr) {
            break;
        }
        // Each calculator at its own segment's cursor.
        const std::uint32_t time = c->m_segment->GetCursorTime();
        // Draws one line from the point of the current values to the middle of the diagram,
        // whatever the ranges are. A diagram that is not shown or a missing channel draws nothing,
        // so both sources can be passed without a test.
        const auto vector = [&](const CRect& diagram, const CTLXMisura* lateral,
                                const CTLXMisura* longitudinal, vehicle::SValueRange x,
                                vehicle::SValueRange y) {
            if (diagram.IsRectNull() || lateral == nullptr || longitudinal == nullptr) {
                return;
            }
            const int px = ScaleValueToPixel(lateral->GetValueAtTime(time), x.minimum, x.maximum,
                                             diagram.left, diagram.right);
            const int py = ScaleValueToPixel(longitudinal->GetValueAtTime(time), y.minimum,
                                             y.maximum, diagram.bottom, diagram.top);
            const CPoint centre = diagram.CenterPoint();
            (void)dc.MoveTo(px, py);
            (void)dc.LineTo(centre.x, centre.y);
        };
        vector(d.gps, c->m_gpsLateralChannel, c->m_gpsLongitudinalChannel, c->m_gpsLateralRange,
               c->m_gpsLongitudinalRange);
        vector(d.inertial, c->m_inertialLateralChannel, c->m_inertialLongitudinalChannel,
               c->m_inertialLateralRange, c->m_inertialLongitudinalRange);
    }
    (void)dc.SetROP2(oldRop);
    (void)dc.SelectObject(oldPen);
}

// --- Mouse ---------------------------------------------------------------------------------------

void CWnd_GG::OnRButtonDown(CPoint point) {
    CPopupMenu menu({{static_cast<int>(cmd::kSettings), "Settings"}});
    (void)__LANG_FillMenuI(1, menu.GetMenu(), "IDENTIFIED_MENU", 10);
    // The point is relative to this window, while the menu is placed in screen coordinates.
    const QPoint screen = mapToGlobal(QPoint(point.x, point.y));
    // The choice goes to the view, which opens its settings.
    (void)menu.TrackPopupMenuToOwner(CPoint(screen.x(), screen.y()), parentWidget());
}
