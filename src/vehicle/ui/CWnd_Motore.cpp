// The engine window: the layout of its three diagrams, their axes, grids, titles, traces and
// curves, the cursor overlay, and the mouse.

#include "vehicle/ui/CWnd_Motore.h"

#include "app/core/IAnalysisViewDocument.h"
#include "charts/ScaleValueToPixel.h"
#include "charts/ui/CViewBase.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/FontRecord.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/ILayout.h"
#include "profile/ISalvaDatiMotore.h"
#include "vehicle/CCalcoliMotore.h"
#include "vehicle/ui/VehicleWindowParts.h"

#include <algorithm>
#include <cmath>

using vehicleui::AlongAxis;
using vehicleui::FormatFixed;
using vehicleui::OffsetPixel;

namespace {

// Ticks start at the band's right edge, which is the plot's left edge, and run outwards by this
// length, in pixels on screen and in 0.1 mm on paper.
constexpr int kEngineTickLength = 5;
constexpr int kEngineLabelGap = 5;
// Negative because y grows upwards on paper: adding -10 to the plot's bottom edge still moves the
// label away from the plot, as +5 does on screen.
constexpr int kEnginePrintLabelGap = -10;
constexpr int kEngineAxisFont = 12;
constexpr int kEnginePrintAxisFont = 20;
constexpr int kEngineScaleFont = 15;
constexpr int kEngineReadoutInset = 3;
constexpr COLORREF kEngineWhite = RGB(255, 255, 255);
constexpr COLORREF kEngineBlack = RGB(0, 0, 0);

// The traces of a calculator, by the channel they draw.
enum EngineTrace : std::uint32_t {
    // DrawTrace switches on these values to choose the calculator's pixel mapping. Throttle has no
    // case of its own there and is reached through the default branch.
    kEngineRpm = 0,
    kEngineSpeed,
    kEngineAcceleration,
    kEngineThrottle
};

// A text x centred on x, not left of left.
int EngineLabelLeft(CDC& dc, const std::string& text, int x, int left) {
    // With x = 60, a text 40 wide and left = 50, the centred start would be 40, so the label
    // starts at 50 and does not run into the vertical axis's band.
    return std::max(x - std::abs(dc.GetTextExtent(text).cx) / 2, left);
}

} // namespace

// The state of one Draw call, passed by reference to the drawing helpers. Draw creates the fonts
// once and the helpers select them, so each helper has to put the old font back before it returns.
struct CWnd_Motore::SPaint {
    SPaint(CDC& context, bool onPaper) : dc(context), print(onPaper) {}
    CDC& dc;
    bool print = false;
    COLORREF grid = kEngineBlack;
    CFont vertical;
    CFont title;
    CFont scale;
};

CWnd_Motore::CWnd_Motore(QWidget* parent) : CVehiclePlotWindow(parent) {}

CWnd_Motore::~CWnd_Motore() = default;

// --- Layout --------------------------------------------------------------------------------------

CWnd_Motore::SAreas CWnd_Motore::LayoutAreas(const CRect& r, bool timeBased, bool power,
                                             bool torque) {
    // Neighbouring areas share these middle coordinates, so they meet without a gap. For a
    // rectangle 0, 0, 800, 600 with all three diagrams, time takes x 0 to 400, torque the upper
    // right down to y 300, and power the rest below it.
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;
    // An area that no branch assigns stays a default rectangle, and Draw recognises it with
    // IsRectNull.
    SAreas a;
    if (timeBased) {
        if (!power && !torque) {
            a.timeBased = r;
            return a;
        }
        a.timeBased = CRect(r.left, r.top, midX, r.bottom);
        if (power && torque) {
            a.torque = CRect(midX, r.top, r.right, midY);
            a.power = CRect(midX, midY, r.right, r.bottom);
        } else if (power) {
            a.power = CRect(midX, r.top, r.right, r.bottom);
        } else {
            a.torque = CRect(midX, r.top, r.right, r.bottom);
        }
        return a;
    }
    if (power && torque) {
        a.torque = CRect(r.left, r.top, r.right, midY);
        a.power = CRect(r.left, midY, r.right, r.bottom);
    } else if (power) {
        a.power = r;
    } else if (torque) {
        a.torque = r;
    }
    return a;
}

CWnd_Motore::SBands CWnd_Motore::BandsOf(const CRect& area) {
    // Only the vertical margin depends on the medium, because y runs the other way on paper. The
    // horizontal margin is the same for both.
    const int e = vehicleui::IsPrintRect(area) ? kPrintMargin : kMargin;
    SBands b;
    b.plot = CRect(area.left + kMargin, area.top + e, area.right - kMargin, area.bottom - e);
    // The bands share their edges with the plot: the right edge of the vertical band is the plot's
    // left side and the top of the horizontal band is the plot's bottom. The axis methods rely on
    // this to draw from a band straight into the plot.
    b.vertical = CRect(b.plot.left - kMargin, b.plot.top, b.plot.left, b.plot.bottom);
    b.horizontal = CRect(b.plot.left, b.plot.bottom, b.plot.right, area.bottom);
    b.title = CRect(b.plot.left, area.top, b.plot.right, b.plot.top);
    return b;
}

double CWnd_Motore::TimeAxisStep(double spanSeconds) {
    // Written as a negation so that NaN is refused together with zero and negative spans.
    // DrawTimeAxis takes the 0 as "draw nothing".
    if (!(spanSeconds > 0.0)) {
        return 0.0;
    }
    // The step goes 100, 20, 4, 0.8 and so on until at least five whole steps fit. For 30 s, 100
    // and 20 fit fewer than five times, while 4 fits seven times and is returned. Below 500 s this
    // leaves at most 25 labels, since the step before, five times larger, fitted fewer than five
    // times.
    double step = 100.0;
    // A span far below a microsecond still ends: the step stops shrinking long before.
    for (int k = 0; k < 64; ++k) {
        if (step < spanSeconds && std::trunc(spanSeconds / step) >= 5.0) {
            break;
        }
        step /= 5.0;
    }
    return step;
}

// --- Data ----------------------------------------------------------------------------------------

int CWnd_Motore::SetData(ILayout* layout, ISalvaDatiMotore* settings,
                         std::span<CCalcoliMotore* const> calculators, bool showTimeBased,
                         bool showPower, bool showTorque, CViewBase* view) {
    m_layout = layout;
    m_settings = settings;
    // The vector is a copy but its elements are plain pointers, so the calculators have to outlive
    // their use here, until the next SetData replaces them.
    m_calculators.assign(calculators.begin(), calculators.end());
    m_showTimeBased = showTimeBased;
    m_showPower = showPower;
    m_showTorque = showTorque;
    m_view = view;
    m_lineWidth = settings != nullptr ? settings->GetSpessoreLinea() : 1;
    // The records hold channel and segment pointers taken from the previous calculators. They go
    // at once, so that the overlay cannot follow them before the next DrawCache fills the list
    // again.
    m_cursors.clear();
    DiscardCache();
    return 1;
}

bool CWnd_Motore::HasData() const {
    // Judged by the first calculator alone, whose segment also supplies the time axis. The
    // emptiness test has to stay ahead of front(), which is undefined on an empty vector.
    return m_layout != nullptr && !m_calculators.empty() && m_calculators.front() != nullptr &&
           m_calculators.front()->m_segment != nullptr;
}

COLORREF CWnd_Motore::ScreenBackground() const {
    return m_layout != nullptr ? m_layout->GetColoreSfondoV() : kEngineWhite;
}

// --- Drawing -------------------------------------------------------------------------------------

void CWnd_Motore::DrawCache(CDC& dc, const CRect& client) {
    // DrawTrace appends a record per trace and Draw does not clear the list, so without this each
    // rebuild of the cache would leave a second set of cursor marks.
    m_cursors.clear();
    Draw(dc, client);
}

void CWnd_Motore::Draw(CDC& dc, const CRect& rect) {
    // Areas and time bands are kept in members because the cursor overlay and the mouse read them
    // long after this call. They are set before the early return, so they match the rectangle even
    // when there is nothing to plot.
    m_areas = LayoutAreas(rect, m_showTimeBased, m_showPower, m_showTorque);
    m_timeBands = BandsOf(m_areas.timeBased);
    if (m_calculators.empty()) {
        return;
    }
    const bool print = vehicleui::IsPrintRect(rect);
    SPaint paint(dc, print);
    paint.grid = m_layout != nullptr ? m_layout->GetColoreGrigliaV() : kEngineBlack;
    // The angle is in tenths of a degree, so 900 is a quarter turn. Paper takes the opposite sign,
    // matching its upward y axis.
    vehicleui::MakeArial(paint.vertical, print ? kEnginePrintAxisFont : kEngineAxisFont, FW_THIN,
                         print ? -900 : 900);
    vehicleui::MakeArial(paint.title, print ? kEnginePrintAxisFont : kEngineAxisFont, FW_THIN);
    vehicleui::MakeArial(paint.scale, kEngineScaleFont, FW_NORMAL);
    // Saved and restored around all the drawing, so the transparent background mode does not leak
    // to the caller. The restore also comes before the fonts in paint are destroyed.
    const int savedDC = dc.SaveDC();
    (void)dc.SetBkMode(TRANSPARENT);
    // The calculators share the same rectangles, so their traces and curves are laid over one
    // another in list order, the last on top.
    for (const CCalcoliMotore* c : m_calculators) {
        if (c == nullptr) {
            continue;
        }
        if (m_showTimeBased && !m_areas.timeBased.IsRectNull()) {
            DrawTimeArea(paint, *c);
        }
        if (m_showTorque && !m_areas.torque.IsRectNull()) {
            DrawCurveArea(paint, *c, false);
        }
        if (m_showPower && !m_areas.power.IsRectNull()) {
            DrawCurveArea(paint, *c, true);
        }
    }
    (void)dc.RestoreDC(savedDC);
}

void CWnd_Motore::PrintBody(CDC& dc, const CRect& rect) {
    (void)dc.SetMapMode(MM_LOMETRIC);
    dc.FillSolidRect(rect, m_layout != nullptr ? m_layout->GetColoreSfondoP() : kEngineWhite);
    // The printed drawing keeps no cursor records: the screen's stay those of its cache.
    const std::vector<PRO_CURSOR> screen = m_cursors;
    // Draw overwrites these members with paper coordinates. Without the copies, the overlay and
    // the mouse would measure against the printed page until the screen cache was next rebuilt.
    const SAreas areas = m_areas;
    const SBands bands = m_timeBands;
    Draw(dc, rect);
    m_cursors = screen;
    m_areas = areas;
    m_timeBands = bands;
}

void CWnd_Motore::DrawTimeArea(SPaint& paint, const CCalcoliMotore& c) {
    const SBands& b = m_timeBands;
    // The labels show the rpm range alone. Speed, acceleration and throttle share the plot but
    // hand their own ranges to the cursor records.
    DrawVerticalAxis(paint, b.vertical, 3, c.m_rpmRange.minimum, c.m_rpmRange.maximum,
                     c.m_rpmUnitText);
    DrawTimeAxis(paint, b);
    DrawTitle(paint, b.title, std::string());
    DrawGrid(paint, b.plot);
    // Rpm has no use flag and its channel is not tested here. A null channel may therefore enter
    // the cursor records, and the overlay skips it there.
    DrawTrace(paint, c, c.m_rpmChannel, kEngineRpm, c.m_rpmColour, c.m_rpmRange.minimum,
              c.m_rpmRange.maximum);
    if (c.m_useSpeedChannel != 0 && c.m_speedChannel != nullptr) {
        DrawTrace(paint, c, c.m_speedChannel, kEngineSpeed, c.m_speedColour, c.m_speedRange.minimum,
                  c.m_speedRange.maximum);
    }
    if (c.m_useAccelerationChannel != 0 && c.m_accelerationChannel != nullptr) {
        DrawTrace(paint, c, c.m_accelerationChannel, kEngineAcceleration, c.m_accelerationColour,
                  c.m_accelerationRange.minimum, c.m_accelerationRange.maximum);
    }
    if (c.m_useThrottleChannel != 0 && c.m_throttleChannel != nullptr) {
        DrawTrace(paint, c, c.m_throttleChannel, kEngineThrottle, c.m_throttleColour,
                  c.m_throttleRange.minimum, c.m_throttleRange.maximum);
    }
}

void CWnd_Motore::DrawCurveArea(SPaint& paint, const CCalcoliMotore& c, bool power) {
    // Computed afresh and kept local, because the cursor and the mouse work on the time diagram
    // and need no bands from the curves.
    const SBands b = BandsOf(power ? m_areas.power : m_areas.torque);
    const float axisMin = power ? c.m_powerAxisMin : c.m_torqueAxisMin;
    const float axisMax = power ? c.m_powerAxisMax : c.m_torqueAxisMax;
    // No unit on this axis: the title below carries it in brackets after the name.
    DrawVerticalAxis(paint, b.vertical, 3, axisMin, axisMax, std::string());
    DrawRpmAxis(paint, b, c.m_rpmRange.minimum, c.m_rpmRange.maximum, c.m_rpmUnitText);
    const std::string name = power ? lang::Text("power", "MSG_TABLE", "MSG_POWER")
                                   : lang::Text("Torque", "MSG_TABLE", "MSG_TORQUE");
    DrawTitle(paint, b.title, name + " [" + (power ? c.m_powerUnitText : c.m_torqueUnitText) + "]");
    DrawGrid(paint, b.plot);
    if (c.m_showLine != 0) {
        DrawLineCurve(paint, c, b.plot, power);
    }
    // Drawn after the line, so where both are shown the dots cover it.
    if (c.m_showPoints != 0) {
        DrawPointCloud(paint, c, b.plot, power);
    }
}

void CWnd_Motore::DrawVerticalAxis(SPaint& paint, const CRect& band, int ticks, float min,
                                   float max, const std::string& unit) {
    // The tick spacing divides by ticks - 1, so a single tick would divide by zero.
    if (ticks < 2) {
        return;
    }
    CDC& dc = paint.dc;
    // Width 0 gives a line one device pixel wide whatever the mapping mode, so the axes stay thin
    // on paper too.
    CPen pen(PS_SOLID, 0, paint.grid);
    CPen* oldPen = dc.SelectObject(&pen);
    (void)dc.MoveTo(band.right, band.bottom);
    (void)dc.LineTo(band.right, band.top);
    for (int k = 0; k < ticks; ++k) {
        // Multiplied before dividing, to keep integer precision. With bottom 500, top 100 and
        // three ticks, the rows are 500, 300 and 100; on paper the signed height makes the same
        // formula climb the other way.
        const int y = band.bottom - k * (band.bottom - band.top) / (ticks - 1);
        (void)dc.MoveTo(band.right, y);
        (void)dc.LineTo(band.right - kEngineTickLength, y);
    }
    (void)dc.SelectObject(oldPen);
    CFont* oldFont = dc.SelectObject(&paint.vertical);
    const COLORREF oldColour = dc.SetTextColor(paint.grid);
    vehicleui::DrawRotatedLabel(dc, band, band.bottom, FormatFixed(min, 0) + " " + unit,
                                AlongAxis::FromBottom, paint.print);
    // With two ticks there is no middle one, so the middle label would stand beside nothing.
    if (ticks > 2) {
        const double mid = (static_cast<double>(min) + static_cast<double>(max)) / 2.0;
        vehicleui::DrawRotatedLabel(dc, band, (band.top + band.bottom) / 2, FormatFixed(mid, 0),
                                    AlongAxis::Centred, paint.print);
    }
    vehicleui::DrawRotatedLabel(dc, band, band.top, FormatFixed(max, 0), AlongAxis::ToTop,
                                paint.print);
    (void)dc.SetTextColor(oldColour);
    (void)dc.SelectObject(oldFont);
}

void CWnd_Motore::DrawRpmAxis(SPaint& paint, const SBands& bands, float min, float max,
                              const std::string& unit) {
    CDC& dc = paint.dc;
    const CRect& band = bands.horizontal;
    const double range = static_cast<double>(max) - static_cast<double>(min);
    // A range of zero gives scale 0 instead of a division by zero, and the eight lines then fall
    // together on the left edge.
    const double scale = range != 0.0 ? (band.right - band.left) / range : 0.0;
    CPen pen(PS_SOLID, 0, paint.grid);
    CPen* oldPen = dc.SelectObject(&pen);
    CFont* oldFont = dc.SelectObject(&paint.scale);
    const int labelY = band.top + (paint.print ? kEnginePrintLabelGap : kEngineLabelGap);
    // Eight lines bound seven equal parts. From 0 to 14000 the labels are 0, 2000, 4000 and so on,
    // and in a band 700 wide the lines stand 100 apart. Each line runs the full height of the
    // plot, so this axis also supplies the vertical grid.
    for (int k = 0; k <= 7; ++k) {
        const double value = static_cast<double>(min) + range * k / 7.0;
        const int x = OffsetPixel(band.left, (value - min) * scale, band.left, band.right);
        // The first label alone carries the unit, which leaves more room between the others.
        const std::string text =
            k == 0 ? FormatFixed(value, 0) + " " + unit : FormatFixed(value, 0);
        (void)dc.TextOut(EngineLabelLeft(dc, text, x, bands.plot.left), labelY, text);
        (void)dc.MoveTo(x, band.top);
        (void)dc.LineTo(x, bands.plot.top);
    }
    (void)dc.SelectObject(oldFont);
    (void)dc.SelectObject(oldPen);
}

void CWnd_Motore::DrawTimeAxis(SPaint& paint, const SBands& bands) {
    // The axis follows the first calculator's segment even while another calculator's area is
    // drawn. front() is valid here because Draw has already returned for an empty list.
    const CCalcoliMotore* first = m_calculators.front();
    if (first == nullptr || first->m_segment == nullptr) {
        return;
    }
    const CTLXTratto& segment = *first->m_segment;
    // The zoom limits are fractions of the duration, and the product is cut to whole milliseconds.
    // A zoom from 0.25 to 0.75 of 60000 ms gives 30000, a span of 30 s. Labels count from the
    // start of the zoom, not of the segment.
    const double spanMs = std::trunc(
        (static_cast<double>(segment.GetZoomEnd()) - static_cast<double>(segment.GetZoomStart())) *
        static_cast<double>(segment.GetDuration()));
    const double span = spanMs / 1000.0;
    const double step = TimeAxisStep(span);
    // An empty or reversed zoom range arrives here as step 0 and leaves the diagram without time
    // labels.
    if (step <= 0.0) {
        return;
    }
    CDC& dc = paint.dc;
    const CRect& band = bands.horizontal;
    CPen pen(PS_SOLID, 0, paint.grid);
    CPen* oldPen = dc.SelectObject(&pen);
    CFont* oldFont = dc.SelectObject(&paint.scale);
    const int labelY = band.top + (paint.print ? kEnginePrintLabelGap : kEngineLabelGap);
    for (int k = 0;; ++k) {
        // Taken as k * step rather than by repeated addition, so rounding errors do not build up
        // along the axis. The test below is strict: no line is drawn at the span itself, and
        // DrawGrid closes the right edge.
        const double t = k * step;
        if (!(t < span)) {
            break;
        }
        const int x =
            OffsetPixel(band.left, t * (band.right - band.left) / span, band.left, band.right);
        const std::string text = FormatFixed(t, 1);
        (void)dc.TextOut(EngineLabelLeft(dc, text, x, bands.plot.left), labelY, text);
        (void)dc.MoveTo(x, band.top);
        (void)dc.LineTo(x, bands.plot.top);
    }
    (void)dc.SelectObject(oldFont);
    (void)dc.SelectObject(oldPen);
}

void CWnd_Motore::DrawGrid(SPaint& paint, const CRect& plot) {
    CDC& dc = paint.dc;
    CPen pen(PS_SOLID, 0, paint.grid);
    CPen* oldPen = dc.SelectObject(&pen);
    // Bottom, middle and top: the same rows at which DrawVerticalAxis sets its three ticks. The
    // inner vertical lines come from the rpm or time axis.
    for (int k = 0; k <= 2; ++k) {
        const int y = plot.bottom - k * (plot.bottom - plot.top) / 2;
        (void)dc.MoveTo(plot.left, y);
        (void)dc.LineTo(plot.right, y);
    }
    for (const int x : {plot.left, plot.right}) {
        (void)dc.MoveTo(x, plot.bottom);
        (void)dc.LineTo(x, plot.top);
    }
    (void)dc.SelectObject(oldPen);
}

void CWnd_Motore::DrawTitle(SPaint& paint, const CRect& band, const std::string& text) {
    if (text.empty()) {
        return;
    }
    CDC& dc = paint.dc;
    CFont* oldFont = dc.SelectObject(&paint.title);
    // DrawText takes a pointer to a rectangle it may change, so it gets a copy of the const band.
    CRect r = band;
    (void)dc.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    (void)dc.SelectObject(oldFont);
}

void CWnd_Motore::DrawTrace(SPaint& paint, const CCalcoliMotore& c, CTLXMisura* channel,
                            std::uint32_t which, COLORREF colour, float min, float max) {
    const CRect& plot = m_timeBands.plot;
    // The overlay later finds these records by segment and uses the rectangle and range to place
    // its marks. Paper gets none, since the cursor is not printed.
    if (!paint.print) {
        m_cursors.push_back(
            {plot.left, plot.top, plot.right, plot.bottom, channel, min, max, c.m_segment});
    }
    // Checked after the record is stored, so a channel without a series still has its cursor
    // record but no trace.
    if (c.m_segment == nullptr || !c.HasSeries()) {
        return;
    }
    CDC& dc = paint.dc;
    CPen pen(PS_INSIDEFRAME, m_lineWidth, colour);
    CPen* oldPen = dc.SelectObject(&pen);
    bool started = false;
    // One value per pixel column, so the work depends on the plot's width and not on the number of
    // samples. A column without a time or a mapped value is skipped and the next good one is
    // joined to the last, so gaps are bridged by a straight line.
    for (int x = plot.left; x < plot.right; ++x) {
        std::uint32_t time = 0;
        if (!c.m_segment->PositionToTime(time, plot.left, plot.right, x)) {
            continue;
        }
        int y = 0;
        bool mapped = false;
        // Each mapping receives the bottom before the top, so its low end lies at the bottom on
        // screen and on paper alike.
        switch (which) {
        case kEngineRpm:
            mapped = c.RpmToPixel(time, plot.bottom, plot.top, y);
            break;
        case kEngineSpeed:
            mapped = c.SpeedToPixel(time, plot.bottom, plot.top, y);
            break;
        case kEngineAcceleration:
            mapped = c.AccelerationToPixel(time, plot.bottom, plot.top, y);
            break;
        default:
            mapped = c.ThrottleToPixel(time, plot.bottom, plot.top, y);
            break;
        }
        if (!mapped) {
            continue;
        }
        // The first usable column only sets the pen position; otherwise a line would run in from
        // wherever the pen was left.
        if (!started) {
            (void)dc.MoveTo(x, y);
            started = true;
        } else {
            (void)dc.LineTo(x, y);
        }
    }
    (void)dc.SelectObject(oldPen);
}

void CWnd_Motore::DrawLineCurve(SPaint& paint, const CCalcoliMotore& c, const CRect& plot,
                                bool power) {
    const double rpmRange =
        static_cast<double>(c.m_rpmRange.maximum) - static_cast<double>(c.m_rpmRange.minimum);
    const double axisMin = power ? c.m_powerAxisMin : c.m_torqueAxisMin;
    const double axisRange = (power ? c.m_powerAxisMax : c.m_torqueAxisMax) - axisMin;
    const double sx = rpmRange != 0.0 ? (plot.right - plot.left) / rpmRange : 0.0;
    // The signed height, negative on screen and positive on paper, makes larger values rise in
    // both. With an axis from 0 to 200, bottom 500 and top 100, sy is -2 and a value of 150 lands
    // at 500 - 300 = 200.
    const double sy = axisRange != 0.0 ? (plot.top - plot.bottom) / axisRange : 0.0;
    const auto rowMax = [&](int k) {
        return static_cast<double>(power ? c.GetPowerCurve(k) : c.GetTorqueCurve(k));
    };
    const auto xAt = [&](double offset) {
        // The limit is one short of the right edge, the last column that DrawTrace also uses.
        return OffsetPixel(plot.left, offset, plot.left, plot.right - 1);
    };
    const auto yAt = [&](int k) {
        return OffsetPixel(plot.bottom, (rowMax(k) - axisMin) * sy, plot.bottom, plot.top);
    };
    CDC& dc = paint.dc;
    CPen pen(PS_INSIDEFRAME, m_lineWidth, power ? c.m_powerColour : c.m_torqueColour);
    CPen* oldPen = dc.SelectObject(&pen);
    (void)dc.MoveTo(xAt(rpmRange * 0.25 / kCurveBins * sx), yAt(0));
    for (int k = 0; k < kCurveBins; ++k) {
        // The vertex sits three quarters into its bin up to bin 30 and one quarter in from bin 31.
        // Bin 30 is drawn at 30.75 and bin 31 at 31.25, so x still increases across the change.
        // The MoveTo at a quarter of bin 0 gives the curve a short level start.
        const double f = k <= 30 ? 0.75 : 0.25;
        (void)dc.LineTo(xAt(sx * rpmRange * (k + f) / kCurveBins), yAt(k));
    }
    (void)dc.SelectObject(oldPen);
}

void CWnd_Motore::DrawPointCloud(SPaint& paint, const CCalcoliMotore& c, const CRect& plot,
                                 bool power) {
    const vehicle::Series& values = power ? c.m_power : c.m_torque;
    // Rpm and value are paired by index, so the shorter series sets the count and the surplus of
    // the longer one is ignored.
    const std::size_t n = std::min(c.m_rpm.size(), values.size());
    if (n == 0) {
        return;
    }
    const double rpmMin = c.m_rpmRange.minimum;
    const double rpmRange = static_cast<double>(c.m_rpmRange.maximum) - rpmMin;
    const double axisMin = power ? c.m_powerAxisMin : c.m_torqueAxisMin;
    const double axisRange = (power ? c.m_powerAxisMax : c.m_torqueAxisMax) - axisMin;
    const double sx = rpmRange != 0.0 ? (plot.right - plot.left) / rpmRange : 0.0;
    const double sy = axisRange != 0.0 ? (plot.top - plot.bottom) / axisRange : 0.0;
    // Half the dot's size, growing with the line width and doubled on paper. Width 1 gives 2, a
    // dot 4 pixels across, or 4 on paper, a dot 0.8 mm across.
    const int u = (m_lineWidth + 1) * (paint.print ? 2 : 1);
    std::vector<CPoint> centres(n);
    for (std::size_t i = 0; i < n; ++i) {
        centres[i].x =
            OffsetPixel(plot.left, (c.m_rpm[i] - rpmMin) * sx, plot.left, plot.right - 1);
        centres[i].y = OffsetPixel(plot.bottom, (values[i] - axisMin) * sy, plot.bottom, plot.top);
    }
    CDC& dc = paint.dc;
    const COLORREF colour = power ? c.m_powerColour : c.m_torqueColour;
    CPen pen(PS_INSIDEFRAME, m_lineWidth, colour);
    CBrush brush(colour);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    // One ellipse around the origin, stamped at every sample.
    (void)dc.EllipseStamps(CRect(-u, u, u, -u), centres.data(), static_cast<int>(n));
    (void)dc.SelectObject(oldBrush);
    (void)dc.SelectObject(oldPen);
}

// --- Cursor overlay ------------------------------------------------------------------------------

std::string CWnd_Motore::ReadoutText() const {
    std::string text;
    // One line of name and value per channel. A null channel adds nothing, so the callers need not
    // test for it.
    const auto add = [&text](const CTLXMisura* channel) {
        if (channel != nullptr) {
            text += channel->GetName() + " " + channel->GetValueText() + "\n";
        }
    };
    for (const CCalcoliMotore* c : m_calculators) {
        if (c == nullptr) {
            continue;
        }
        // Rpm is listed regardless of flags and the other three follow their use flags, the same
        // choice that DrawTimeArea makes for the traces.
        add(c->m_rpmChannel);
        if (c->m_useSpeedChannel != 0) {
            add(c->m_speedChannel);
        }
        if (c->m_useAccelerationChannel != 0) {
            add(c->m_accelerationChannel);
        }
        if (c->m_useThrottleChannel != 0) {
            add(c->m_throttleChannel);
        }
    }
    return text;
}

void CWnd_Motore::DrawOverlay(CDC& dc, const CRect& client) {
    DrawCursorOverlay(dc, client);
}

void CWnd_Motore::DrawCursorOverlay(CDC& dc, const CRect& /*client*/) {
    const IAnalysisViewDocument* document = GetDocument();
    if (dc.IsPrinting() || m_calculators.empty() || document == nullptr ||
        document->GetSegmentCount() == 0 || !m_showTimeBased) {
        return;
    }
    // These bands come from the last Draw for the screen, so the overlay fits the cached image
    // only if that has run before.
    const CRect& plot = m_timeBands.plot;
    if (plot.right <= plot.left) {
        return;
    }
    const COLORREF cursor = m_layout != nullptr ? m_layout->GetColoreCursoreV() : kEngineBlack;
    // Each calculator's cursor stands where its own segment's cursor is.
    struct SMarkAt {
        const CTLXTratto* segment;
        int x;
        bool timed;
        std::uint32_t time;
    };
    // The places are collected before anything is drawn, because the side of the readout depends
    // on the first cursor. The text then goes down first and the cursor lines over it.
    std::vector<SMarkAt> places;
    for (const CCalcoliMotore* c : m_calculators) {
        if (c == nullptr || c->m_segment == nullptr) {
            continue;
        }
        SMarkAt at{c->m_segment, plot.left, false, 0};
        c->m_segment->InterpolateAtCursor(at.x, plot.left, plot.right);
        // The same conversion from column to time as in DrawTrace, so a mark shows the value at
        // the time plotted under the cursor. When it fails, the vertical line is still drawn but
        // without marks.
        at.timed = c->m_segment->PositionToTime(at.time, plot.left, plot.right, at.x);
        places.push_back(at);
    }
    if (places.empty()) {
        return;
    }
    const int firstX = places.front().x;
    // The readout on the side away from the cursor.
    CRect box(plot.left + kEngineReadoutInset, plot.top + kEngineReadoutInset,
              plot.right - kEngineReadoutInset, plot.bottom);
    // With a plot from 50 to 450 the middle is 250: a cursor at 120 sends the text to the right,
    // one at 300 to the left. With several segments the first one decides.
    const bool leftHalf = firstX < (plot.left + plot.right) / 2;
    CGdiObject* oldFont = dc.SelectStockObject(ANSI_VAR_FONT);
    const COLORREF oldColour = dc.SetTextColor(cursor);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    (void)dc.DrawText(ReadoutText(), &box, (leftHalf ? DT_RIGHT : DT_LEFT) | DT_NOCLIP);
    (void)dc.SetBkMode(oldMode);
    (void)dc.SetTextColor(oldColour);
    (void)dc.SelectObject(oldFont);

    CPen line(PS_SOLID, 2, cursor);
    CPen* oldPen = dc.SelectObject(&line);
    const int type = m_settings != nullptr ? m_settings->GetTipoCursore() : 0;
    const int width = plot.right - plot.left;
    // Half the length of a mark: in a plot 400 wide, 6 pixels for type 1 and 12 for type 2. Type 3
    // ignores it and spans the plot, and other types draw the vertical line alone. The
    // multiplication comes first because 3 / 200 is 0 in integers.
    int half = 0;
    if (type == 1) {
        half = width * 3 / 200;
    } else if (type == 2) {
        half = width * 3 / 100;
    }
    for (const SMarkAt& at : places) {
        (void)dc.MoveTo(at.x, plot.top);
        (void)dc.LineTo(at.x, plot.bottom);
        if (!at.timed || type < 1 || type > 3) {
            continue;
        }
        for (const PRO_CURSOR& record : m_cursors) {
            // Matching by segment keeps each cursor to the traces of its own segment, since
            // segments may have their cursors at different times.
            if (record.segment != at.segment || record.channel == nullptr) {
                continue;
            }
            const float value = record.channel->GetValueAtTime(at.time);
            // The range is the one stored when the trace was drawn, not the calculator's present
            // one, so the mark belongs to the cached picture.
            const int y =
                ScaleValueToPixel(value, record.min, record.max, record.bottom, record.top);
            // Short marks are cut at the plot's sides, so a cursor near an edge does not draw into
            // the labels.
            const int from = type == 3 ? record.left : std::max(at.x - half, record.left);
            const int to = type == 3 ? record.right : std::min(at.x + half, record.right);
            (void)dc.MoveTo(from, y);
            (void)dc.LineTo(to, y);
        }
    }
    (void)dc.SelectObject(oldPen);
}

// --- Mouse ---------------------------------------------------------------------------------------

void CWnd_Motore::OnRButtonDown(CPoint /*point*/) {
    if (m_view != nullptr) {
        m_view->OnSettings();
    }
}

void CWnd_Motore::OnLButtonDown(CPoint point) {
    const CRect& plot = m_timeBands.plot;
    // A plot without width means there is no time diagram to drag in, for instance before the
    // first drawing.
    if (plot.left == plot.right) {
        return;
    }
    if (IAnalysisViewDocument* document = GetDocument()) {
        // Clicks on the labels or on the power and torque diagrams start no drag. The plot goes
        // along with the point, so the document can relate the position to the diagram's width.
        if (plot.PtInRect(point)) {
            document->BeginCursorDrag(point, plot);
        }
    }
}
