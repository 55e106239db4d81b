// The dashboard view's drawing: the dials with their scales and ticks, the bars' labels, the
// steering wheel's rim, and the moving parts (needles and value boxes, lamp, gear digit, bars,
// spokes), which erase themselves NOT-XOR when they move.

#include "vehicle/ui/CView_Cruscotto.h"

#include "app/core/IAnalysisViewDocument.h"
#include "base/FormatValue.h"
#include "data/CTLXMisura.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/ResourceImages.h"
#include "platform/ui/CClientDC.h"
#include "profile/ISalvaDatiCruscotto.h"

#include <cmath>
#include <string>

namespace {

// Draws the dashboard in two layers. A full paint fills the background, draws the dials, scales,
// bar labels and wheel rim, then hands the same context to UpdateInstruments; between paints
// UpdateInstruments runs alone on the window. Each pass looks the channels up again and draws the
// values at the cursor. The gauges' stored tips, m_spokes and m_movingPartsDrawn record which
// needle and spoke lines are on screen, so they must change together with the pixels. The gauges,
// bars and wheel box must already be laid out.
constexpr double kDashDegreesToRadians = 3.14159265358979323846 / 180.0;
// Pairs with the factor 0.5 (the sine of 30 degrees) in OnDraw to end each dial 30 degrees below
// the horizontal.
constexpr double kDialCos30 = 0.86602540378443864676;
// Measured, not drawn: it gives the value box one fixed size, so each fill covers the number drawn
// before, whatever its digit count up to five.
constexpr const char* kWidestValue = "99999";

void Line(CDC& dc, CPoint from, CPoint to) {
    (void)dc.MoveTo(from);
    (void)dc.LineTo(to);
}

// A text with its top centre at (x, y).
void CentredText(CDC& dc, int x, int y, const std::string& text) {
    // The extent depends on the font selected now, so the caller selects its font first.
    const CSize size = dc.GetTextExtent(text);
    (void)dc.TextOut(x - size.cx / 2, y, text);
}

} // namespace

void CView_Cruscotto::OnDraw(CDC* dc) {
    ++m_paints;
    if (dc == nullptr) {
        return;
    }
    // Filled before the segment test, so that without a segment the view is a plain face-coloured
    // area.
    dc->FillSolidRect(CRect(0, 0, width(), height()), kFaceColour);
    if (!HasSegment()) {
        return;
    }
    // A fresh paint holds no moving part to erase.
    m_movingPartsDrawn = false;
    // -1 means no needle on screen. The fill above has wiped the old one, and "erasing" it now
    // would draw it back.
    m_rpm.tipX = m_rpm.tipY = -1;
    m_speed.tipX = m_speed.tipY = -1;
    m_spokes.clear();

    const COLORREF oldBack = dc->SetBkColor(kFaceColour);
    CPen dialPen(PS_SOLID, kDialPenWidth, kDialColour);
    // Stays selected until the end: the arcs and the gauge ticks are drawn with it, and the
    // helpers that select another pen put it back.
    CPen* oldPen = dc->SelectObject(&dialPen);
    for (const SDashGauge* gauge : {&m_rpm, &m_speed}) {
        const int w2 = gauge->width / 2;
        const int h2 = gauge->height / 2;
        const int cx = gauge->centreX;
        const int cy = gauge->centreY;
        // For a dial 200 by 200, side is 86 and below is 50. The arc runs counter-clockwise from
        // the lower right end over the top to the lower left end, 240 degrees, leaving the bottom
        // 120 open for the value box.
        const int side = static_cast<int>(w2 * kDialCos30);
        const int below = static_cast<int>(h2 * 0.5);
        (void)dc->Arc(CRect(cx - w2, cy - h2, cx + w2, cy + h2), CPoint(cx + side, cy + below),
                      CPoint(cx - side, cy + below));
    }
    // The arcs above are drawn in any case; the numbers and ticks need the channel.
    if (Read(Instrument::Rpm).channel != nullptr) {
        DrawGaugeScale(*dc, m_rpm, m_rpm.width / 10);
    }
    if (Read(Instrument::Speed).channel != nullptr) {
        DrawGaugeScale(*dc, m_speed, m_speed.width / 10);
    }
    (void)dc->SetBkColor(oldBack);
    if (const SReading r = Read(Instrument::Brake); r.channel != nullptr && m_brake != nullptr) {
        m_brake->DrawValueOn(*dc, r.channel->GetCurrentValue(), CVEKBarGraph::kNoText, 0);
        DrawBarLabels(*dc, *m_brake, r, true);
    }
    if (const SReading r = Read(Instrument::Throttle);
        r.channel != nullptr && m_throttle != nullptr) {
        m_throttle->DrawValueOn(*dc, r.channel->GetCurrentValue(), CVEKBarGraph::kNoText, 0);
        DrawBarLabels(*dc, *m_throttle, r, false);
    }
    DrawSteeringRim(*dc);
    // Comes last so that the moving parts lie over the finished dials and rim. It also sets
    // m_movingPartsDrawn, which lets the next update erase what this paint drew.
    UpdateInstruments(*dc);
    (void)dc->SelectObject(oldPen);
}

void CView_Cruscotto::DrawBarLabels(CDC& dc, const CVEKBarGraph& bar, const SReading& reading,
                                    bool left) {
    // The bar is recognised by its address: the brake's own object takes the brake scale, anything
    // else the throttle's.
    const std::array<float, 2>& scale = &bar == m_brake.get() ? m_brakeScale : m_throttleScale;
    const CRect& outer = bar.GetOuterRect();
    // The channel is dereferenced untested; both calls in OnDraw come after a check for null.
    const std::string& format = reading.channel->GetValueFormat();
    // y grows downwards, so the first scale end stands at the bottom. A scale of 0 to 100 on a bar
    // from y 40 to 140 gives 0 at 140, 50 at 90 and 100 at 40.
    const struct {
        double value;
        int y;
    } labels[] = {
        {scale[0], outer.bottom},
        {(static_cast<double>(scale[0]) + scale[1]) * 0.5, (outer.top + outer.bottom) / 2},
        {scale[1], outer.top},
    };
    // The form's font, whatever context draws.
    CFont font;
    (void)font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, m_charSet, 0, 0, DEFAULT_QUALITY, 0,
                          "MS Shell Dlg");
    CFont* oldFont = dc.SelectObject(&font);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    for (const auto& label : labels) {
        const std::string text = base::FormatValue(format, label.value);
        const CSize size = dc.GetTextExtent(text);
        // Both sides keep a gap of 5 pixels. With the bar's left edge at 60, a text 20 wide starts
        // at 35 and ends at 55.
        const int x = left ? outer.left - 5 - size.cx : outer.right + 5;
        (void)dc.TextOut(x, label.y - size.cy / 2, text);
    }
    (void)dc.SetBkMode(oldMode);
    (void)dc.SelectObject(oldFont);
}

// Draws the texts in its own font but the ticks with whatever pen the caller has selected, which
// is OnDraw's dial pen.
void CView_Cruscotto::DrawGaugeScale(CDC& dc, const SDashGauge& gauge, int tickLength) {
    CFont font;
    (void)font.CreateFont(12, 10, 0, 0, FW_BOLD, 0, 0, 0, m_charSet, 0, 0, DEFAULT_QUALITY, 0,
                          "Arial");
    CFont* oldFont = dc.SelectObject(&font);
    const int cx = gauge.centreX;
    const int cy = gauge.centreY;
    // A divisor of 1 needs no multiplier text; 100 gives "x100". On a dial 240 high the unit
    // starts 24 pixels below the centre and the multiplier 40.
    if (gauge.divisor != 1) {
        CentredText(dc, cx, cy + gauge.height / 6, "x" + std::to_string(gauge.divisor));
    }
    if (!gauge.unit.empty()) {
        CentredText(dc, cx, cy + gauge.height / 10, gauge.unit);
    }
    // Set only now, so the multiplier and the unit above keep the context's own text colour.
    const COLORREF oldText = dc.SetTextColor(kScaleNumberColour);
    const auto labels = vehicle::GaugeScaleLabels(gauge.minimum, gauge.maximum, gauge.divisor);
    for (int i = 0; i < vehicle::kScaleLabelCount; ++i) {
        const std::string text = std::to_string(labels[static_cast<std::size_t>(i)]);
        // The position depends on the text's size, so it is measured in the scale font selected
        // above.
        const CPoint at = vehicle::GaugeLabelPosition(gauge, i, dc.GetTextExtent(text));
        (void)dc.TextOut(at.x, at.y, text);
    }
    (void)dc.SetTextColor(oldText);
    DrawGaugeTicks(dc, gauge, tickLength);
    (void)dc.SelectObject(oldFont);
}

void CView_Cruscotto::DrawGaugeTicks(CDC& dc, const SDashGauge& gauge, int tickLength) {
    for (int i = 0; i < vehicle::kScaleLabelCount; ++i) {
        // The tick takes the same index as its number, which keeps the two aligned.
        const auto [rim, inner] = vehicle::GaugeTick(gauge, i, tickLength);
        Line(dc, rim, inner);
    }
}

// --- Moving parts ------------------------------------------------------------------------------------

void CView_Cruscotto::UpdateInstruments() {
    if (!HasSegment()) {
        return;
    }
    // Draws outside a paint, with no background fill, so the old needles and spokes must be erased
    // by drawing them again.
    CClientDC dc(this);
    UpdateInstruments(dc);
}

// Each instrument is handled on its own: one whose channel is not found is skipped and the others
// still move.
void CView_Cruscotto::UpdateInstruments(CDC& dc) {
    if (!HasSegment()) {
        return;
    }
    ++m_updates;
    if (const SReading r = Read(Instrument::Rpm); r.channel != nullptr) {
        // Stored in the gauge because DrawNeedle takes the value from there, for the angle and for
        // the number.
        m_rpm.value = r.channel->GetCurrentValue();
        DrawNeedle(dc, m_rpm);
        // The lamp has no channel of its own; it follows the engine speed and is not drawn without
        // it.
        DrawLimiterLamp(dc, m_rpm.value);
    }
    if (const SReading r = Read(Instrument::Gear); r.channel != nullptr) {
        DrawGearDigit(dc, r.channel->GetCurrentValue());
    }
    if (const SReading r = Read(Instrument::Speed); r.channel != nullptr) {
        m_speed.value = r.channel->GetCurrentValue();
        DrawNeedle(dc, m_speed);
    }
    if (const SReading r = Read(Instrument::Brake); r.channel != nullptr && m_brake != nullptr) {
        m_brake->DrawValueOn(dc, r.channel->GetCurrentValue(), CVEKBarGraph::kNoText, 0);
    }
    if (const SReading r = Read(Instrument::Throttle);
        r.channel != nullptr && m_throttle != nullptr) {
        m_throttle->DrawValueOn(dc, r.channel->GetCurrentValue(), CVEKBarGraph::kNoText, 0);
    }
    if (const SReading r = Read(Instrument::Steer); r.channel != nullptr) {
        DrawSteeringSpokes(dc, r.channel->GetCurrentValue());
    }
    // Set after all the parts, because DrawNeedle and DrawSteeringSpokes read it as "the lines of
    // the previous pass are on screen".
    m_movingPartsDrawn = true;
}

void CView_Cruscotto::DrawNeedle(CDC& dc, SDashGauge& gauge) {
    const float degrees = vehicle::NeedleAngleDegrees(gauge.value, gauge.minimum, gauge.maximum);
    gauge.angle = static_cast<float>(degrees * kDashDegreesToRadians);
    CPen pen(PS_SOLID, kNeedlePenWidth, kNeedleColour);
    CPen* oldPen = dc.SelectObject(&pen);
    // With a black pen this mode inverts the pixels: a face grey of C0 becomes 3F, and the same
    // line drawn again turns it back to C0.
    const int oldRop = dc.SetROP2(R2_NOTXORPEN);
    const CPoint centre(gauge.centreX, gauge.centreY);
    // Erases with the stored pixel tip, not one worked out again from the angle: only exactly the
    // same line restores the pixels.
    if (m_movingPartsDrawn && gauge.tipX != -1 && gauge.tipY != -1) {
        Line(dc, centre, CPoint(gauge.tipX, gauge.tipY));
    }
    const CPoint tip = vehicle::NeedleTip(gauge, gauge.angle);
    Line(dc, centre, tip);
    gauge.tipX = tip.x;
    gauge.tipY = tip.y;
    (void)dc.SetROP2(oldRop);
    (void)dc.SelectObject(oldPen);

    // The value box, drawn over whatever the needle crossed.
    CFont font;
    (void)font.CreateFont(18, 18, 0, 0, FW_BOLD, 0, 0, 0, m_charSet, 0, 0, DEFAULT_QUALITY, 0,
                          "LCD");
    CFont* oldFont = dc.SelectObject(&font);
    const CSize box = dc.GetTextExtent(kWidestValue);
    // The text's bottom lies a third of the gauge's height below the centre.
    const int top = gauge.centreY + gauge.height / 3 - box.cy;
    // Black, with a margin of 2 pixels on each side: a text extent of 90 by 18 gives a box of 94
    // by 22.
    dc.FillSolidRect(gauge.centreX - box.cx / 2 - 2, top - 2, box.cx + 4, box.cy + 4, 0);
    // A value that is not finite leaves the box empty.
    if (std::isfinite(gauge.value)) {
        const std::string text = base::FormatValue("%d", gauge.value);
        const CSize size = dc.GetTextExtent(text);
        const COLORREF oldText = dc.SetTextColor(kValueColour);
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        (void)dc.TextOut(gauge.centreX - size.cx / 2, top, text);
        (void)dc.SetBkMode(oldMode);
        (void)dc.SetTextColor(oldText);
    }
    (void)dc.SelectObject(oldFont);
}

void CView_Cruscotto::DrawIconAt(CDC& dc, int placeId, unsigned icon) {
    const CRect place = GetPlaceholderRect(placeId);
    const HICON handle = platform::LoadIconResource(icon);
    // An icon that does not load draws nothing, so what was at the place stays.
    if (handle != nullptr) {
        (void)dc.DrawIcon(place.left, place.top, handle);
    }
}

void CView_Cruscotto::DrawLimiterLamp(CDC& dc, float value) {
    // Read at each update, so a changed threshold counts from the next one; without settings it is
    // 0.
    const float threshold = m_pSettings != nullptr ? m_pSettings->GetThresholdLimitatore() : 0.0F;
    m_lampIcon = vehicle::LimiterLampIcon(value, threshold);
    DrawIconAt(dc, kLampPlaceId, m_lampIcon);
}

void CView_Cruscotto::DrawGearDigit(CDC& dc, float value) {
    m_gearIcon = vehicle::GearDigitIcon(value);
    DrawIconAt(dc, kGearPlaceId, m_gearIcon);
}

void CView_Cruscotto::DrawSteeringRim(CDC& dc) {
    const auto [outer, inner] = vehicle::SteeringRimBoxes(m_steerBox);
    CPen pen(PS_SOLID, kSteeringPenWidth, kSteeringColour);
    CBrush blue(kSteeringColour);
    CBrush grey(kFaceColour);
    CPen* oldPen = dc.SelectObject(&pen);
    // The ring is made by covering: a full disc in the wheel's colour, then a smaller one in the
    // face colour. Drawn after the spokes, the inner disc would hide them.
    CBrush* oldBrush = dc.SelectObject(&blue);
    (void)dc.Ellipse(outer);
    (void)dc.SelectObject(&grey);
    (void)dc.Ellipse(inner);
    (void)dc.SelectObject(oldBrush);
    (void)dc.SelectObject(oldPen);
}

void CView_Cruscotto::DrawSteeringSpokes(CDC& dc, float value) {
    const int signType = m_pSettings != nullptr ? m_pSettings->GetTipoVolante() : 0;
    const double theta = vehicle::SteeringAngleDegrees(value, signType);
    CPen pen(PS_SOLID, kSteeringPenWidth, kSteeringColour);
    CPen* oldPen = dc.SelectObject(&pen);
    const int oldRop = dc.SetROP2(R2_NOTXORPEN);
    if (m_movingPartsDrawn) {
        // The stored end points are drawn again with the same pen and mode, which removes the
        // previous spokes.
        for (const auto& [from, to] : m_spokes) {
            Line(dc, from, to);
        }
    }
    const vehicle::SpokeLines lines = vehicle::SteeringSpokeLines(m_steerBox, theta);
    for (const auto& [from, to] : lines) {
        Line(dc, from, to);
    }
    m_spokes.assign(lines.begin(), lines.end());
    // In radians: a wheel at 30 degrees stores the angles 210, 30 and -60 as about 3.67, 0.52 and
    // -1.05.
    m_spokeAngles = {(theta + 180.0) * kDashDegreesToRadians, theta * kDashDegreesToRadians,
                     (theta - 90.0) * kDashDegreesToRadians};
    (void)dc.SetROP2(oldRop);
    (void)dc.SelectObject(oldPen);
}
