// The frame of the suspension charts: titles, own-style scales, axes and grid, the common layout
// display's axis columns and segment axes, the cursor, and the rules they share.

#include "vehicle/ui/CWnd_Sospensioni.h"

#include "app/core/IAnalysisViewDocument.h"
#include "base/FormatValue.h"
#include "charts/CChan.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/FontRecord.h"
#include "platform/gdi/CFont.h"
#include "platform/lang/LanguageLibrary.h"
#include "settings/ui/CDlg_SetSospensioni_GenHistogram.h"
#include "settings/ui/CDlg_SetSospensioni_GenMethod.h"
#include "vehicle/CCalcoliSospensioni.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Names the text table in which BuildTitle looks up a kind's title, using the key that KindTitle
// returns.
constexpr const char* kMethodTable = "IDD_SET_SOSPENSIONI_GEN_METHOD";

struct SKindTitle {
    const char* key;
    const char* text;
    const char* suffix;
};

// Gives empty strings rather than nulls for All, since BuildTitle assigns these members straight
// to std::string.
SKindTitle KindTitle(CWnd_Sospensioni::ChartKind kind) {
    switch (kind) {
    case CWnd_Sospensioni::ChartKind::Position:
        return {"IDC_RADIO_POSITION", "Position", ""};
    case CWnd_Sospensioni::ChartKind::Velocity:
        return {"IDC_RADIO_VELOCITY", "Velocity", "/s"};
    case CWnd_Sospensioni::ChartKind::Histogram:
        return {"IDC_RADIO_HISTOGRAM", "Vel. Histogram", "/s"};
    case CWnd_Sospensioni::ChartKind::Spectrum:
        return {"IDC_RADIO_PSD", "Pos. Frequency", "s dB"};
    case CWnd_Sospensioni::ChartKind::All:
        break;
    }
    return {"", "", ""};
}

// The format must consume exactly one double. Text beyond 63 characters is cut off, and snprintf
// still terminates it.
std::string Printf1(const char* format, double value) {
    std::array<char, 64> text{};
    (void)std::snprintf(text.data(), text.size(), format, value);
    return text.data();
}

// y of a value on a vertical scale between the plot's bottom (minimum) and top (maximum).
int ValueToY(double value, double minimum, double maximum, const CRect& plot) {
    // Device y grows downwards, so the fraction of the height is subtracted from the bottom: 25 on
    // a scale of 0 to 100, in a plot from y 100 to 300, lands at 250. The two limits must differ,
    // which DrawAxisColumn checks before it calls this.
    return plot.bottom -
           static_cast<int>(std::lround((value - minimum) / (maximum - minimum) * plot.Height()));
}

} // namespace

// --- Rules ------------------------------------------------------------------------------------

double CWnd_Sospensioni::TickStep(double span, int n) {
    // Written as a negated comparison so that NaN is refused too. The 0 returned tells callers to
    // draw no ticks.
    if (!(span > 0.0) || n < 1 || !std::isfinite(span)) {
        return 0.0;
    }
    // The power of ten at or below span / n. The result is then raised to 2 or 5 times that power
    // while it stays below span / n, so the span holds at least n steps and at most 2.5 n. A span
    // of 100 with n = 3 gives e = 10, passes the test against 60 but not the one against 150, and
    // ends with 20, that is five intervals.
    const double e = std::pow(10.0, std::floor(std::log10(span / n)));
    double step = e;
    if (span > 2.0 * e * n) {
        step = 2.0 * e;
    }
    // Has to come after the test for 2: a span that passes here has passed that one as well, and
    // the later assignment wins.
    if (span > 5.0 * e * n) {
        step = 5.0 * e;
    }
    return step;
}

std::string CWnd_Sospensioni::ChooseNumberFormat(double step, const std::string& format) {
    // Whole-number steps need no decimals, so a format with a point becomes "%.0f", while one
    // without a point is kept as it is.
    if (step >= 1.0) {
        return format.find('.') != std::string::npos ? "%.0f" : format;
    }
    // A format with decimals of its own is used unchanged. One containing ".0" would print
    // fractional steps as equal whole numbers, so it falls through to the count below.
    if (format.find('.') != std::string::npos && format.find(".0") == std::string::npos) {
        return format;
    }
    int decimals = 0;
    // Counts how many times the step must be multiplied by ten to reach 1: 0.05 goes to 0.5 and
    // then 5, which gives two decimals and "%0.2f". The limit of 9 bounds the loop for tiny steps,
    // and a step of 0 leaves no decimals.
    for (double s = step; s < 1.0 && s > 0.0 && decimals < 9; s *= 10.0) {
        ++decimals;
    }
    return "%0." + std::to_string(decimals) + "f";
}

double CWnd_Sospensioni::TimeAxisStep(double durationS, int plotWidth) {
    if (!(durationS > 0.0) || !std::isfinite(durationS)) {
        return 0.0;
    }
    // Integer division: the plot counts in whole hundreds of pixels, and the doubling matches the
    // doubled duration in the loop.
    const int wanted = (plotWidth / 100) * 2;
    double step = 100.0;
    // Halves the step from 100 s until it is shorter than the duration and there is at least one
    // interval per 100 pixels. For 60 s on 800 pixels, wanted is 16: 12.5 s gives 9.6 and is too
    // coarse, 6.25 s gives 19.2 and is taken. The lower bound on the step ends the loop for very
    // short durations.
    while (!(step < durationS && durationS * 2.0 / step >= wanted) && step > 1e-6) {
        step /= 2.0;
    }
    return step;
}

std::vector<double> CWnd_Sospensioni::FrequencyAxisLabels(double minimum, double rate) {
    std::vector<double> labels;
    // The axis ends at half the rate, so callers pass the full rate. DrawFrequencyAxis places the
    // labels with the same half.
    const double half = rate / 2.0;
    const double step = (half - minimum) / 5.0;
    if (minimum == rate || !(step > 0.0) || !std::isfinite(step)) {
        return labels;
    }
    // Labels are multiples of the step, starting with the first one not below the minimum, so they
    // need not begin at the edge. Minimum 10 and rate 100 give a step of 8 and the labels 16, 24,
    // 32, 40 and 48.
    double f = std::ceil(minimum / step) * step;
    // The tolerance keeps a last label that repeated addition has pushed slightly past half the
    // rate. The count bounds the loop whatever the values.
    for (int k = 0; f <= half * (1.0 + 1e-9) && k < 100; ++k, f += step) {
        labels.push_back(f);
    }
    return labels;
}

float CWnd_Sospensioni::PercentAxisMaximum(float maximum) {
    if (!(maximum > 0.0F) || !std::isfinite(maximum)) {
        return 0.0F;
    }
    // Takes the next multiple of 5 strictly above the maximum, so the longest bar never touches
    // the edge: 12 gives 15, and 10 gives 15 as well.
    return 5.0F * (std::trunc(maximum / 5.0F) + 1.0F);
}

// Pixels per percent on the rounded axis: 300 pixels and a maximum of 12 give an axis of 15 and a
// scale of 20. Without an axis the scale is 0, which avoids dividing by zero.
float CWnd_Sospensioni::PercentScale(int width, float maximum) {
    const float axis = PercentAxisMaximum(maximum);
    return axis > 0.0F ? static_cast<float>(width) / axis : 0.0F;
}

// Turns a y position into the class under it and, when several calculators share the chart, into
// the bar within that class. Both are counted upwards from the plot's bottom. With classes 10
// pixels high and two calculators, a point 27 pixels up is in class 2, and the remaining 7 pixels
// fall in the bar of calculator 1.
CWnd_Sospensioni::SClassHit CWnd_Sospensioni::HistogramHit(const CRect& plot, int y, int count) {
    SClassHit hit;
    const double classHeight = plot.Height() / static_cast<double>(kClasses);
    // An empty or upside-down plot gives the default hit.
    if (!(classHeight > 0.0)) {
        return hit;
    }
    const double above = plot.bottom - y;
    // The clamp matters at the top edge, where the division gives kClasses, and for points outside
    // the plot, which count for the nearest class.
    hit.classIndex = std::clamp(static_cast<int>(above / classHeight), 0, kClasses - 1);
    if (count >= 2) {
        const double inClass = above - hit.classIndex * classHeight;
        hit.calculator =
            std::clamp(static_cast<int>(inClass / (classHeight / count)), 0, count - 1);
    }
    return hit;
}

// Sorts class k by its lower edge: 0 below the negative speed, 2 above the positive one, 1 between
// them. Equality counts as the middle, so with speeds of -50 and 30 a lower edge of 30 gives 1 and
// one of 40 gives 2. The negative test is made first and wins if both would apply.
int CWnd_Sospensioni::ClassZone(int k, float minimum, float maximum, float negative,
                                float positive) {
    const float lower = minimum + static_cast<float>(k) * (maximum - minimum) / kClasses;
    if (negative > lower) {
        return 0;
    }
    return lower > positive ? 2 : 1;
}

CWnd_Sospensioni::SZoneBands CWnd_Sospensioni::ZoneBandLimits(const CRect& plot, float minimum,
                                                              float maximum, float negative,
                                                              float positive, bool negativeSame,
                                                              bool positiveSame) {
    SZoneBands bands;
    const float step = (maximum - minimum) / kClasses;
    // The y of the boundary below class k. The product is rounded as a whole rather than a rounded
    // class height being multiplied, so errors don't add up over the classes.
    const auto edgeOf = [&](int k) {
        return plot.bottom -
               static_cast<int>(std::lround(static_cast<double>(k) * plot.Height() / kClasses));
    };
    // The first class (0 to 29) whose centre lies above the speed; -1 when none does.
    const auto firstAbove = [&](float speed) {
        for (int k = 0; k < kClasses - 1; ++k) {
            // Comparing with the centre of the class moves the limit to the nearest class
            // boundary, so a band covers whole classes.
            if (minimum + step * (static_cast<float>(k) + 0.5F) > speed) {
                return k;
            }
        }
        return -1;
    };
    // The lower band needs a shared negative speed that is not in the outer tenth of the range.
    // With a minimum of -100, a speed of -95 gives no band because -90 is above it, while -80
    // passes.
    if (negativeSame && !(0.9F * minimum > negative)) {
        const int k = firstAbove(negative);
        // An index of 0 means that no class lies below the limit, and -1 that no centre lies above
        // the speed. Either way there is no lower band.
        bands.lower = k > 0;
        bands.lowerEdge = k > 0 ? edgeOf(k) : plot.bottom;
    }
    // Mirrors the lower test: with a maximum of 100, a speed of 95 lies beyond 90 and gives no
    // band.
    if (positiveSame && !(0.9F * maximum < positive)) {
        const int k = firstAbove(positive);
        // Index 0 is valid here, unlike for the lower band, because the upper band may start at
        // the plot's bottom and cover every class.
        bands.upper = k >= 0;
        bands.upperEdge = k >= 0 ? edgeOf(k) : plot.top;
    }
    return bands;
}

// --- Title ------------------------------------------------------------------------------------

std::string CWnd_Sospensioni::BuildTitle(ChartKind kind) {
    const SKindTitle t = KindTitle(kind);
    // Must be set before the lambda below runs, since part() appends this member to the unit.
    m_unitSuffix = t.suffix;
    std::string title = lang::Text(t.text, kMethodTable, t.key);
    if (kind == ChartKind::Histogram) {
        title += m_commonLayout ? " [%]" : " [%] ";
    }
    // A calculator without a channel still gets its brackets, holding only the suffix of the kind.
    const auto part = [&](const CCalcoliSospensioni& c, bool withName) {
        const std::string unit = c.m_channel != nullptr ? c.m_channel->GetUnitText() : "";
        const std::string name = c.m_channel != nullptr ? c.m_channel->GetName() : "";
        return (withName ? " - " + name : std::string()) + " [" + unit + m_unitSuffix + "]";
    };
    // The first group that exists supplies the unit for a title without names, so it may be a
    // group other than 0.
    const CCalcoliSospensioni* first = nullptr;
    for (int g = 0; g < 4 && first == nullptr; ++g) {
        first = Group(g);
    }
    // Channel names go into the title in the own style, and in the common layout when they are
    // asked for and no legend shows them. Otherwise one unit stands for all groups.
    if (!m_commonLayout || (m_namesInTitle && !m_legend)) {
        for (int g = 0; g < 4; ++g) {
            if (const CCalcoliSospensioni* c = Group(g)) {
                title += part(*c, true);
            }
        }
    } else if (first != nullptr) {
        title += part(*first, false);
    }
    if (m_commonLayout) {
        // Only the stored text is emptied when names belong in the title; the returned string,
        // which is the one drawn, stays complete.
        m_titleText = m_namesInTitle ? std::string() : title;
    }
    return title;
}

// --- Own style --------------------------------------------------------------------------------

void CWnd_Sospensioni::SelectArial(CDC& dc, CFont& font, int height, int weight,
                                   int escapement) const {
    (void)font.CreateFont(height, 0, escapement, escapement, weight, 0, 0, 0, 0, 0, 0, 0, 0,
                          "Arial");
    (void)dc.SelectObject(&font);
}

// The title comes from the kind alone, through BuildTitle. The plot parameter is an output:
// whichever frame is drawn sets it, and it is then kept for this kind through ChartRect.
void CWnd_Sospensioni::DrawChartFrame(CRect& plot, float scaleMinimum, float scaleMaximum, CDC& dc,
                                      const CRect& rect, const char* titleDefault,
                                      const char* titleKey, float xMinimum, float xMaximum,
                                      ChartKind kind) {
    (void)titleDefault;
    (void)titleKey;
    // Comes before any drawing because it also updates m_unitSuffix and m_titleText.
    const std::string title = BuildTitle(kind);
    const int saved = dc.SaveDC();
    // DrawCommonFrame takes plot 0 without checking it, so this condition is its precondition.
    // Without a plot the own style is drawn even in the common layout.
    if (m_commonLayout && m_plotSet != nullptr && m_plotSet->GetPlotCount() > 0) {
        DrawCommonFrame(plot, dc, rect, title, xMinimum, xMaximum, kind);
    } else {
        DrawOwnFrame(plot, scaleMinimum, scaleMaximum, dc, rect, title, xMinimum, xMaximum, kind);
    }
    dc.RestoreDC(saved);
    ChartRect(kind) = plot;
}

void CWnd_Sospensioni::DrawOwnFrame(CRect& plot, float scaleMinimum, float scaleMaximum, CDC& dc,
                                    const CRect& rect, const std::string& title, float xMinimum,
                                    float xMaximum, ChartKind kind) {
    // Paper changes only the top and bottom margins. The left and right ones stay at kOwnMargin,
    // which is also the width of the scale strip.
    const int d = IsPaper(rect) ? kPaperMargin : kOwnMargin;
    if (Group(0) != nullptr) {
        DrawVerticalScale(dc,
                          CRect(rect.left, rect.top + d, rect.left + kOwnMargin, rect.bottom - d),
                          scaleMaximum, scaleMinimum, kind == ChartKind::Spectrum ? 5 : 3, "");
    }
    // Has to be set before the axes, the grid and the caller use it. Its left edge is the line
    // that DrawVerticalScale draws.
    plot = CRect(rect.left + kOwnMargin, rect.top + d, rect.right - kOwnMargin, rect.bottom - d);
    if (kind == ChartKind::Histogram) {
        // Percentages start at 0, so the minimum passed in is not used for the histogram.
        DrawPercentAxis(dc, plot, 0.0F, xMaximum);
    } else if (kind == ChartKind::Spectrum) {
        DrawFrequencyAxis(dc, plot, xMinimum, xMaximum);
    } else {
        DrawTimeAxis(dc, plot);
    }
    DrawTitle(dc, CRect(rect.left, rect.top, rect.right, rect.top + d), title);
    // Three horizontals mark the bottom, middle and top, level with the three labels of the
    // vertical scale. Only the side edges are drawn as verticals, because the axis functions add a
    // line at each of their labels.
    DrawGrid(dc, plot, 3, 2, false);
}

void CWnd_Sospensioni::DrawTitle(CDC& dc, const CRect& strip, const std::string& title) {
    const int saved = dc.SaveDC();
    // The font is local, so RestoreDC at the end must take it out of the device context before it
    // goes out of scope. The other drawing functions with local fonts and pens depend on the same
    // order.
    CFont font;
    SelectArial(dc, font, FontHeight(), FW_THIN);
    dc.SetBkMode(TRANSPARENT);
    if (m_commonLayout) {
        dc.FillSolidRect(strip, m_buttonFace);
        dc.SetTextColor(m_textColour);
    } else {
        dc.SetTextColor(m_colours.grid);
    }
    CRect r = strip;
    // Puts reversed edges in order before the text is centred between them.
    r.NormalizeRect();
    // DT_NOCLIP lets a title that is wider or taller than its strip run over the edges instead of
    // being cut.
    dc.DrawText(title, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    dc.RestoreDC(saved);
}

void CWnd_Sospensioni::DrawVerticalScale(CDC& dc, const CRect& strip, float maximum, float minimum,
                                         int ticks, const std::string& unit) {
    const int saved = dc.SaveDC();
    CFont font;
    // The angle is in tenths of a degree, so the text reads upwards on the screen. The sign is
    // reversed for printing, as are the offsets that depend on the direction.
    SelectArial(dc, font, FontHeight(), FW_THIN, m_printing ? -900 : 900);
    CPen pen(PS_SOLID, 1, m_colours.grid);
    (void)dc.SelectObject(&pen);
    dc.SetTextColor(m_colours.grid);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(strip.right, strip.top);
    dc.LineTo(strip.right, strip.bottom);
    // Testing ticks > 1 keeps the division below from dividing by zero. Three ticks on a strip
    // from y 100 to 300 land at 300, 200 and 100.
    for (int i = 0; i < ticks && ticks > 1; ++i) {
        const int y = strip.bottom + i * (strip.top - strip.bottom) / (ticks - 1);
        dc.MoveTo(strip.right - 5, y);
        dc.LineTo(strip.right, y);
    }
    const int x = strip.left + 2;
    const CSize h = dc.GetTextExtent("8");
    (void)h;
    char text[96];
    (void)std::snprintf(text, sizeof text, "%.0f %s", static_cast<double>(minimum), unit.c_str());
    dc.TextOut(x, strip.bottom, text);
    // However many ticks there are, at most three values are written: the minimum, the middle and
    // the maximum. The five ticks of a spectrum therefore leave two without a label.
    if (ticks > 2) {
        dc.TextOut(x, (strip.top + strip.bottom) / 2,
                   Printf1("%.0f", (static_cast<double>(maximum) + minimum) / 2.0));
    }
    const std::string top = Printf1("%.0f", maximum);
    const int w = dc.GetTextExtent(top).cx;
    // Rotated text runs upwards from its origin, so the origin is moved down by the text's length
    // to make the label end at the strip's top. In print the shift goes the other way.
    dc.TextOut(x, strip.top + (m_printing ? -w : w), top);
    dc.RestoreDC(saved);
}

void CWnd_Sospensioni::DrawGrid(CDC& dc, const CRect& rect, int horizontal, int vertical,
                                bool allVerticals) {
    const int saved = dc.SaveDC();
    CPen pen(PS_SOLID, 1, m_colours.grid);
    (void)dc.SelectObject(&pen);
    // Needs at least two lines, since the spacing divides by one less than their number; with
    // fewer, none is drawn.
    for (int i = 0; i < horizontal && horizontal > 1; ++i) {
        const int y = rect.bottom + i * (rect.top - rect.bottom) / (horizontal - 1);
        dc.MoveTo(rect.left, y);
        dc.LineTo(rect.right, y);
    }
    if (allVerticals && vertical > 1) {
        for (int i = 0; i < vertical; ++i) {
            const int x = rect.left + i * rect.Width() / (vertical - 1);
            dc.MoveTo(x, rect.top);
            dc.LineTo(x, rect.bottom);
        }
    } else {
        // Without allVerticals the number of verticals has no effect, and just the two side edges
        // are drawn.
        dc.MoveTo(rect.left, rect.top);
        dc.LineTo(rect.left, rect.bottom);
        dc.MoveTo(rect.right, rect.top);
        dc.LineTo(rect.right, rect.bottom);
    }
    dc.RestoreDC(saved);
}

namespace {

// A label centred at x below the axis, kept inside the left edge; a grid line from its top to
// the plot's top.
void AxisLabel(CDC& dc, const CRect& plot, int x, int y, const std::string& text) {
    const CSize size = dc.GetTextExtent(text);
    // Only the label is held back at the left edge. Its line stays at the true x, so the first
    // label of an axis starts at the line instead of being centred on it.
    const int left = std::max(x - size.cx / 2, plot.left);
    dc.TextOut(left, y, text);
    dc.MoveTo(x, y);
    dc.LineTo(x, plot.top);
}

} // namespace

void CWnd_Sospensioni::DrawTimeAxis(CDC& dc, const CRect& plot) {
    const CCalcoliSospensioni* first = Calculator(0);
    // The segment of the first calculator sets the time axis for the whole chart; without it no
    // axis is drawn.
    if (first == nullptr || first->m_segment == nullptr) {
        return;
    }
    const CTLXTratto& segment = *first->m_segment;
    // Length of the zoomed part in seconds: 90000 with a zoom from 0.25 to 0.75 gives 45. Labels
    // therefore count from the left edge of the zoom, not from the segment's start.
    const double duration = static_cast<double>(segment.GetDuration()) *
                            (segment.GetZoomEnd() - segment.GetZoomStart()) / 1000.0;
    const double step = TimeAxisStep(duration, std::abs(plot.Width()));
    if (step <= 0.0) {
        return;
    }
    const int saved = dc.SaveDC();
    CFont font;
    SelectArial(dc, font, 15, FW_NORMAL);
    CPen pen(PS_SOLID, 1, m_colours.grid);
    (void)dc.SelectObject(&pen);
    dc.SetTextColor(m_colours.grid);
    dc.SetBkMode(TRANSPARENT);
    const int y = plot.bottom + (m_printing ? -10 : 5);
    // The end itself gets no label. With 60 s on 800 pixels the step is 6.25 s, and the second
    // label falls 83 pixels from the left.
    for (double t = 0.0; t < duration; t += step) {
        const int x = plot.left + static_cast<int>(std::lround(t / duration * plot.Width()));
        AxisLabel(dc, plot, x, y, Printf1("%.1f", t));
    }
    dc.RestoreDC(saved);
}

void CWnd_Sospensioni::DrawFrequencyAxis(CDC& dc, const CRect& plot, float minimum, float rate) {
    const std::vector<double> labels = FrequencyAxisLabels(minimum, rate);
    if (labels.empty()) {
        return;
    }
    // Must match the upper end used by FrequencyAxisLabels, or the labels would not reach the
    // right edge where they should. With minimum 10 and rate 100, the label 16 sits at 6/40 of the
    // width.
    const double half = rate / 2.0;
    const int saved = dc.SaveDC();
    CFont font;
    SelectArial(dc, font, 15, FW_NORMAL);
    CPen pen(PS_SOLID, 1, m_colours.grid);
    (void)dc.SelectObject(&pen);
    dc.SetTextColor(m_colours.grid);
    dc.SetBkMode(TRANSPARENT);
    const int y = plot.bottom + (m_printing ? -10 : 5);
    for (double f : labels) {
        const int x = plot.left + static_cast<int>(
                                      std::lround((f - minimum) / (half - minimum) * plot.Width()));
        const std::string text = Printf1("%.1f", f);
        const int w = dc.GetTextExtent(text).cx;
        // A label near the right edge is moved left by up to half its width to stay inside the
        // plot. AxisLabel draws the line at the x it is given, so the line moves too.
        AxisLabel(dc, plot, std::min(x, plot.right - w / 2), y, text);
    }
    dc.RestoreDC(saved);
}

void CWnd_Sospensioni::DrawPercentAxis(CDC& dc, const CRect& plot, float minimum, float maximum) {
    const float axis = PercentAxisMaximum(maximum);
    // Also leaves when PercentAxisMaximum returned 0 for an empty or invalid maximum.
    if (!(axis > minimum)) {
        return;
    }
    const int saved = dc.SaveDC();
    CFont font;
    SelectArial(dc, font, 15, FW_NORMAL);
    CPen pen(PS_SOLID, 1, m_colours.grid);
    (void)dc.SelectObject(&pen);
    dc.SetTextColor(m_colours.grid);
    dc.SetBkMode(TRANSPARENT);
    const int y = plot.bottom + (m_printing ? -10 : 5);
    // The axis end stays without a label: a maximum of 12 gives an axis of 15 and the labels 0, 5
    // and 10, which are 100 pixels apart on a width of 300.
    for (int v = 0; static_cast<float>(v) < axis; v += 5) {
        const int x =
            plot.left + static_cast<int>(std::lround(v * plot.Width() / (axis - minimum)));
        AxisLabel(dc, plot, x, y, std::to_string(v));
    }
    dc.RestoreDC(saved);
}

// --- Common layout display --------------------------------------------------------------------

void CWnd_Sospensioni::DrawCommonFrame(CRect& plot, CDC& dc, const CRect& rect,
                                       const std::string& title, float xMinimum, float xMaximum,
                                       ChartKind kind) {
    CPlot& chart = *m_plotSet->GetPlot(0);
    // One entry per distinct scale, not per trace, so traces with equal limits share an axis
    // column.
    const std::vector<ScalaAsse> left = BuildScaleList(kind, chart.GetLeftAxes());
    const std::vector<ScalaAsse> right = BuildScaleList(kind, chart.GetRightAxes());
    const int axisWidth = dc.GetTextExtent("123456").cx;
    // The width is at least 1, and exactly 1 stands for a side without axes; the test before
    // DrawRightAxes depends on that.
    m_leftAxesWidth = std::max(static_cast<int>(left.size()) * axisWidth, 1);
    m_rightAxesWidth = std::max(static_cast<int>(right.size()) * axisWidth, 1);
    // The plot's position and size are percentages of the window: left 10 and width 80 on 800
    // pixels give x from 80 to 720.
    m_plotRect = CRect(
        rect.left + static_cast<int>(rect.Width() * chart.m_fLeft / 100.0F),
        rect.top + static_cast<int>(rect.Height() * chart.m_fTop / 100.0F),
        rect.left + static_cast<int>(rect.Width() * (chart.m_fLeft + chart.m_fWidth) / 100.0F),
        rect.top + static_cast<int>(rect.Height() * (chart.m_fTop + chart.m_fHeight) / 100.0F));
    const int h = dc.GetTextExtent("8").cy;
    m_readoutHeight = m_readoutBox ? h + 4 : 0;
    m_titleHeight = title.empty() ? 0 : h + 4;
    // Reserves two text lines for each x axis, one row per axis in DrawSegmentAxes. Without labels
    // a single pixel remains for the line.
    const int axisStrip = m_axisLabels ? 2 * std::max(chart.GetXAxisCount(), 1) * h : 1;
    DrawTitle(dc,
              CRect(m_plotRect.left + m_leftAxesWidth, m_plotRect.top,
                    m_plotRect.right - m_rightAxesWidth, m_plotRect.top + m_titleHeight),
              title);
    // What is left after the axis columns, title, readout and x-axis strip have been taken off, so
    // those sizes must be known first.
    m_plotArea =
        CRect(m_plotRect.left + m_leftAxesWidth, m_plotRect.top + m_titleHeight + m_readoutHeight,
              m_plotRect.right - m_rightAxesWidth, m_plotRect.bottom - axisStrip);
    // Filled before the axes are drawn, because the grid and frame lines go on top of it.
    dc.FillSolidRect(m_plotArea, m_colours.background);
    m_axisStrip = CRect(m_plotArea.left, m_plotArea.bottom, m_plotArea.right, m_plotRect.bottom);
    if (m_axisLabels || m_axisTicks) {
        // DrawSegmentAxes labels exactly the range it gets, so the rate is halved here. In the own
        // style DrawFrequencyAxis does the halving itself.
        DrawSegmentAxes(dc, m_axisStrip, xMinimum,
                        kind == ChartKind::Spectrum ? xMaximum / 2.0F : xMaximum);
    }
    if (Group(0) != nullptr) {
        DrawLeftAxes(dc, CRect(m_plotRect.left, m_plotArea.top, m_plotArea.left, m_plotArea.bottom),
                     m_plotArea, left, kind != ChartKind::Histogram);
        if (m_rightAxesWidth > 1) {
            DrawRightAxes(
                dc, CRect(m_plotArea.right, m_plotArea.top, m_plotRect.right, m_plotArea.bottom),
                m_plotArea, right);
        }
    }
    plot = m_plotArea;
}

// Histogram classes are spread over the velocity range, so both kinds share it. The spectrum's
// limits belong to the window and are the same for each calculator.
float CWnd_Sospensioni::ScaleMinimum(const CCalcoliSospensioni& c, ChartKind kind) const {
    switch (kind) {
    case ChartKind::Position:
        return c.m_positionRange.minimum;
    case ChartKind::Velocity:
    case ChartKind::Histogram:
        return c.m_velocityRange.minimum;
    case ChartKind::Spectrum:
        return m_spectrumMinimum;
    case ChartKind::All:
        break;
    }
    return 0.0F;
}

// Must choose the same source as ScaleMinimum for each kind, because the two are read as a pair
// when scales are built and compared.
float CWnd_Sospensioni::ScaleMaximum(const CCalcoliSospensioni& c, ChartKind kind) const {
    switch (kind) {
    case ChartKind::Position:
        return c.m_positionRange.maximum;
    case ChartKind::Velocity:
    case ChartKind::Histogram:
        return c.m_velocityRange.maximum;
    case ChartKind::Spectrum:
        return m_spectrumMaximum;
    case ChartKind::All:
        break;
    }
    return 0.0F;
}

std::vector<CWnd_Sospensioni::ScalaAsse>
CWnd_Sospensioni::BuildScaleList(ChartKind kind, const std::vector<CChan*>& traces) const {
    std::vector<ScalaAsse> scales;
    // All has no single scale of its own, so the list stays empty, as it does without a plot.
    if (kind == ChartKind::All || m_plotSet == nullptr || m_plotSet->GetPlotCount() == 0) {
        return scales;
    }
    const CPlot& plot = *m_plotSet->GetPlot(0);
    for (std::size_t t = 0; t < traces.size(); ++t) {
        // The trace's calculator sits at the trace's place in the shown list.
        for (int i = 0; i < plot.GetChannelCount(); ++i) {
            // Channels without a calculator at the same index are skipped, which keeps the access
            // below within m_traceCalculators.
            if (plot.GetChannel(i) != traces[t] ||
                static_cast<std::size_t>(i) >= m_traceCalculators.size()) {
                continue;
            }
            const CCalcoliSospensioni& c = *m_traceCalculators[static_cast<std::size_t>(i)];
            // The trace index is kept so that DrawVerticalAxes can find the number format for the
            // column.
            const ScalaAsse scale{ScaleMinimum(c, kind), ScaleMaximum(c, kind),
                                  static_cast<std::int32_t>(t)};
            // Limits are compared exactly. Three traces with 0 to 100, 0 to 100 and -50 to 50 give
            // two scales, whose first traces are 0 and 2.
            const bool known = std::any_of(scales.begin(), scales.end(), [&](const ScalaAsse& s) {
                return s.minimum == scale.minimum && s.maximum == scale.maximum;
            });
            if (!known) {
                scales.push_back(scale);
            }
        }
    }
    return scales;
}

// True as soon as one of the traces has the calculator's scale, not only when all of them do.
bool CWnd_Sospensioni::HasSameScales(const std::vector<CChan*>& traces,
                                     const CCalcoliSospensioni& calculator, ChartKind kind) const {
    if (m_plotSet == nullptr || m_plotSet->GetPlotCount() == 0) {
        return false;
    }
    const CPlot& plot = *m_plotSet->GetPlot(0);
    const auto same = [&](const CCalcoliSospensioni& c) {
        if (kind != ChartKind::All) {
            return ScaleMinimum(c, kind) == ScaleMinimum(calculator, kind) &&
                   ScaleMaximum(c, kind) == ScaleMaximum(calculator, kind);
        }
        // For All, both ranges and both transition speeds must agree, so a single different limit
        // is enough to reject a trace.
        return c.m_positionRange.minimum == calculator.m_positionRange.minimum &&
               c.m_positionRange.maximum == calculator.m_positionRange.maximum &&
               c.m_velocityRange.minimum == calculator.m_velocityRange.minimum &&
               c.m_velocityRange.maximum == calculator.m_velocityRange.maximum &&
               c.m_positiveTransition == calculator.m_positiveTransition &&
               c.m_negativeTransition == calculator.m_negativeTransition;
    };
    for (const CChan* trace : traces) {
        for (int i = 0; i < plot.GetChannelCount(); ++i) {
            if (plot.GetChannel(i) == trace &&
                static_cast<std::size_t>(i) < m_traceCalculators.size() &&
                same(*m_traceCalculators[static_cast<std::size_t>(i)])) {
                return true;
            }
        }
    }
    return false;
}

void CWnd_Sospensioni::DrawLeftAxes(CDC& dc, const CRect& strip, const CRect& plot,
                                    const std::vector<ScalaAsse>& scales, bool grid) {
    // Uses the plot without a check, so it may be called only when plot 0 exists, as in
    // DrawCommonFrame.
    DrawVerticalAxes(dc, strip, plot, scales, m_plotSet->GetPlot(0)->GetLeftAxes(), true, grid);
}

void CWnd_Sospensioni::DrawRightAxes(CDC& dc, const CRect& strip, const CRect& plot,
                                     const std::vector<ScalaAsse>& scales) {
    DrawVerticalAxes(dc, strip, plot, scales, m_plotSet->GetPlot(0)->GetRightAxes(), false, false);
}

void CWnd_Sospensioni::DrawVerticalAxes(CDC& dc, const CRect& strip, const CRect& plot,
                                        const std::vector<ScalaAsse>& scales,
                                        const std::vector<CChan*>& traces, bool left, bool grid) {
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_textColour);
    // At least one column, so an empty scale list doesn't divide by zero.
    const int columns = std::max(static_cast<int>(scales.size()), 1);
    const int width = strip.Width() / columns;
    for (int c = 0; c < static_cast<int>(scales.size()); ++c) {
        // Columns are placed outwards from the plot: on the left, a strip from 0 to 120 with two
        // scales has its axes at 120 and 60.
        const int x = left ? strip.right - c * width : strip.left + c * width;
        const ScalaAsse& scale = scales[static_cast<std::size_t>(c)];
        const CChan* trace = scale.firstTrace < static_cast<int>(traces.size())
                                 ? traces[static_cast<std::size_t>(scale.firstTrace)]
                                 : nullptr;
        // Only the innermost column draws the grid, since lines from several different scales
        // would fall between each other.
        DrawAxisColumn(dc, x, left ? -1 : 1, plot, scale, trace, grid && c == 0);
    }
    (void)dc.SelectObject(&m_blackPen);
    // The border comes after the columns, so it covers the ends of grid lines. The right and
    // bottom edges are drawn one pixel inside the area.
    dc.MoveTo(plot.left, plot.top);
    dc.LineTo(plot.right, plot.top);
    dc.MoveTo(plot.left, plot.bottom - 1);
    dc.LineTo(plot.right, plot.bottom - 1);
    dc.MoveTo(plot.right - 1, plot.top);
    dc.LineTo(plot.right - 1, plot.bottom);
    dc.RestoreDC(saved);
}

void CWnd_Sospensioni::DrawAxisColumn(CDC& dc, int x, int direction, const CRect& plot,
                                      const ScalaAsse& scale, const CChan* trace, bool grid) {
    (void)dc.SelectObject(&m_blackPen);
    // The axis line is drawn even for a scale that is then found to be empty and gets no ticks.
    dc.MoveTo(x, plot.top);
    dc.LineTo(x, plot.bottom);
    const double minimum = scale.minimum;
    const double maximum = scale.maximum;
    if (minimum == maximum || plot.Height() <= 0) {
        return;
    }
    const double span = std::abs(maximum - minimum);
    // Ticks run upwards from the smaller limit, whichever way round the scale was given.
    const double lo = std::min(minimum, maximum);
    const double hi = std::max(minimum, maximum);
    const CSize text = dc.GetTextExtent("123456");
    // Aims at about a third of the labels that would fit: 400 pixels with text 16 high give 8. A
    // plot too low for one gives 0, for which TickStep returns 0 and the function leaves.
    const int n = static_cast<int>(0.35 * plot.Height() / std::max(text.cy, 1));
    const double step = TickStep(span, n);
    if (step <= 0.0) {
        return;
    }
    const std::string format =
        ChooseNumberFormat(step, trace != nullptr ? trace->m_strFormat : std::string("%.2f"));
    // The first multiple of the step inside the scale: from -37 with a step of 10, the ceiling of
    // -3.7 gives -30.
    double first = std::ceil(lo / step) * step;
    if (first < lo) {
        first += step;
    }
    // Starts one step early to fill the part below the first labelled tick. In the same example
    // -37.5 is rejected, while -35 and -32.5 are drawn.
    for (double minor = first - step; minor < hi; minor += step) {
        for (double q : {0.25, 0.5, 0.75}) {
            const double v = minor + q * step;
            if (v > lo && v < hi) {
                const int y = ValueToY(v, lo, hi, plot);
                dc.MoveTo(x, y);
                dc.LineTo(x + direction * 3, y);
            }
        }
    }
    // Far from any real position, so the first label always passes the overlap test.
    int lastLabel = -100000;
    // The small tolerance keeps the tick at the upper limit when repeated addition overshoots it
    // slightly.
    for (double v = first; v <= hi + step * 1e-9; v += step) {
        const int y = ValueToY(v, lo, hi, plot);
        (void)dc.SelectObject(&m_blackPen);
        dc.MoveTo(x, y);
        dc.LineTo(x + direction * 6, y);
        // Addition can leave a tiny remainder where 0 is meant, so it is replaced to avoid labels
        // such as "-0.00".
        const std::string label = base::FormatValue(format, std::abs(v) < step * 1e-6 ? 0.0 : v);
        const CSize size = dc.GetTextExtent(label);
        const int top = std::clamp(y - size.cy / 2, plot.top, plot.bottom - size.cy);
        // Overlapping labels leave their place free.
        if (std::abs(top - lastLabel) >= size.cy) {
            const int tx = direction < 0 ? x - 9 - size.cx : x + 9;
            dc.TextOut(tx, top, label);
            // Updated only when a label is drawn, so the next one is compared with the last
            // visible label, not with a skipped one.
            lastLabel = top;
        }
        // The limits get no grid line because the border lies there. The zero line has a pen of
        // its own, and the loop selects the black pen again for the next tick.
        if (grid && v != lo && v != hi) {
            (void)dc.SelectObject(std::abs(v) < step * 1e-6 ? &m_gridPen2 : &m_gridPen);
            dc.MoveTo(plot.left + 1, y);
            dc.LineTo(plot.right - 1, y);
        }
    }
}

void CWnd_Sospensioni::DrawSegmentAxes(CDC& dc, const CRect& strip, float xMinimum,
                                       float xMaximum) {
    if (m_plotSet == nullptr || m_plotSet->GetPlotCount() == 0) {
        return;
    }
    const CPlot& plot = *m_plotSet->GetPlot(0);
    const int rows = plot.GetXAxisCount();
    if (rows == 0) {
        return;
    }
    const int saved = dc.SaveDC();
    (void)dc.SelectObject(&m_blackPen);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_textColour);
    const int rowHeight = strip.Height() / rows;
    // Taken from m_chartKind, since the kind is not passed in. Time charts use each axis's own
    // limits, while the other kinds show the same given range in every row.
    const bool timeChart = m_chartKind == ChartKind::Position || m_chartKind == ChartKind::Velocity;
    const int n =
        static_cast<int>(0.4 * strip.Width() / std::max(dc.GetTextExtent("1234567").cx, 1));
    for (int r = 0; r < rows; ++r) {
        const CChan& axis = *plot.GetXAxis(r);
        const int y = strip.top + r * rowHeight;
        dc.MoveTo(strip.left, y);
        dc.LineTo(strip.right, y);
        double a = timeChart ? axis.m_fScaleA : xMinimum;
        double b = timeChart ? axis.m_fScaleB : xMaximum;
        if (m_chartKind == ChartKind::Histogram) {
            // Rounds the end as PercentScale does, so the labels agree with bars drawn at that
            // scale.
            b = PercentAxisMaximum(static_cast<float>(b));
        }
        // An axis without a range or labels keeps only its line.
        if (a == b || !m_axisLabels) {
            continue;
        }
        double step = TickStep(std::abs(b - a), n);
        // Replaces steps of 5 times a power of ten by finer ones. For 40 percent and n = 5,
        // TickStep gives 5, and this gives 2 because 40 exceeds 2 * 1 * 5. A step of at least 1
        // also means that n is not 0, so the division is defined.
        if (m_chartKind == ChartKind::Histogram && step >= 1.0) {
            const double e = std::pow(10.0, std::floor(std::log10(std::abs(b - a) / n)));
            step = std::abs(b - a) > 2.0 * e * n ? 2.0 * e : e;
        }
        if (step <= 0.0) {
            continue;
        }
        const std::string format =
            ChooseNumberFormat(step, axis.m_strFormat.empty() ? "%.1f" : axis.m_strFormat);
        const double lo = std::min(a, b);
        const double hi = std::max(a, b);
        // Uses a and b rather than the sorted limits, so a reversed axis keeps its direction: with
        // a = 60 and b = 0, the value 60 is at the left.
        const auto xOf = [&](double v) {
            return strip.left + static_cast<int>(std::lround((v - a) / (b - a) * strip.Width()));
        };
        double first = std::ceil(lo / step) * step;
        for (double v = first - step; v <= hi; v += step) {
            for (double q : {0.25, 0.5, 0.75}) {
                const double m = v + q * step;
                if (m > lo && m < hi) {
                    dc.MoveTo(xOf(m), y);
                    dc.LineTo(xOf(m), y + 3);
                }
            }
            // The loop begins a step before the first labelled value for the sake of the small
            // ticks, so that value itself must get neither tick nor label.
            if (v >= lo - step * 1e-9) {
                dc.MoveTo(xOf(v), y);
                dc.LineTo(xOf(v), y + 6);
                const std::string label =
                    base::FormatValue(format, std::abs(v) < step * 1e-6 ? 0.0 : v);
                const CSize size = dc.GetTextExtent(label);
                // Labels at the ends are moved inwards, so they don't run into the columns of the
                // vertical axes.
                const int tx = std::clamp(xOf(v) - size.cx / 2, strip.left, strip.right - size.cx);
                dc.TextOut(tx, y + 6, label);
            }
        }
    }
    dc.RestoreDC(saved);
}
