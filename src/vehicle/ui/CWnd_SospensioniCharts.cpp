// What the suspension charts show inside their frame: the time traces with the force traces,
// the spectrum traces and the velocity histogram in its forms, with the normal curve, the mean,
// the speed zones and their percentages.

#include "vehicle/ui/CWnd_Sospensioni.h"

#include "channels/CFFT.h"
#include "channels/CIstogramma.h"
#include "charts/CChan.h"
#include "data/CTLXTratto.h"
#include "platform/FontRecord.h"
#include "platform/gdi/CFont.h"
#include "settings/ui/CDlg_SetSospensioni_GenHistogram.h"
#include "settings/ui/CDlg_SetSospensioni_GenMethod.h"
#include "vehicle/CCalcoliSospensioni.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// The geometry of the histogram rows in a plot (either orientation of y).
struct SRows {
    // Pixel rectangle of the plot. Since y grows downwards, row 0 with the lowest class lies at
    // plot.bottom and the last row ends at plot.top.
    CRect plot;
    int rows = 31;
    // Kept as a double, because a plot is seldom an exact multiple of the row count: 300 pixels
    // over 31 rows give 9.68 per row, and a whole-pixel height would leave a strip over at the
    // top.
    [[nodiscard]] double Height() const { return plot.Height() / static_cast<double>(rows); }
    // y of the lower edge of row r, and of the lower edge of sub-row i of n in it.
    [[nodiscard]] int Edge(double r) const {
        // Each edge is rounded from the plot's bottom and not from its neighbour, so rounding
        // errors don't add up and adjacent rows share exactly the same pixel. With bottom 400 and
        // rows of 10 pixels, Edge(3) is 370 and Edge(3.5), the start of a second half-row, is 365.
        return plot.bottom - static_cast<int>(std::lround(r * Height()));
    }
    // Line forms and the normal curve put their points here, half a row above the lower edge: row
    // 0 of 10 pixels above bottom 400 gives 395.
    [[nodiscard]] int Middle(int r) const { return Edge(r + 0.5); }
};

float Percent(const CIstogramma& histogram, int k) {
    return histogram.GetBinPercent(k);
}

} // namespace

// --- Charts -----------------------------------------------------------------------------------

void CWnd_Sospensioni::DrawPositionChart(CDC& dc, const CRect& rect) {
    // Each chart sets its own suffix before its frame, so one left by the velocity or histogram
    // chart does not carry over. The limits come from the scale merged over the calculators, which
    // lets their traces share one axis.
    m_unitSuffix.clear();
    const SScaleEntry& scale = m_commonScales->At(ScaleEntry::Position);
    CRect plot;
    DrawChartFrame(plot, scale.minimum, scale.maximum, dc, rect, "Position", "IDC_RADIO_POSITION",
                   0.0F, 0.0F, ChartKind::Position);
    // The segments' columns and the calculators' sample spots serve every trace of the chart.
    m_tracePoints.Reset();
    // The position trace is drawn for each calculator; the spring and total force traces are added
    // by that calculator's own switches and lie over it in the same plot.
    for (int i = 0; i < m_count; ++i) {
        CCalcoliSospensioni& c = m_calculators[i];
        DrawTimeTrace(dc, plot, c, TraceSeries::Position);
        if (c.m_showSpringForces != 0) {
            DrawTimeTrace(dc, plot, c, TraceSeries::SpringForce);
        }
        if (c.m_showTotalForces != 0) {
            DrawTimeTrace(dc, plot, c, TraceSeries::TotalForce);
        }
    }
}

// Works like the position chart, with the merged velocity scale and the damper force in place of
// the spring force. The total force can appear in both charts, as both test the same switch.
void CWnd_Sospensioni::DrawVelocityChart(CDC& dc, const CRect& rect) {
    m_unitSuffix = "/s";
    const SScaleEntry& scale = m_commonScales->At(ScaleEntry::Velocity);
    CRect plot;
    DrawChartFrame(plot, scale.minimum, scale.maximum, dc, rect, "Velocity", "IDC_RADIO_VELOCITY",
                   0.0F, 0.0F, ChartKind::Velocity);
    // Reset once per chart and not per trace: the traces below can then share what the first one
    // worked out, but nothing computed for another chart's plot is reused.
    m_tracePoints.Reset();
    for (int i = 0; i < m_count; ++i) {
        CCalcoliSospensioni& c = m_calculators[i];
        DrawTimeTrace(dc, plot, c, TraceSeries::Velocity);
        if (c.m_showDamperForces != 0) {
            DrawTimeTrace(dc, plot, c, TraceSeries::DamperForce);
        }
        if (c.m_showTotalForces != 0) {
            DrawTimeTrace(dc, plot, c, TraceSeries::TotalForce);
        }
    }
}

void CWnd_Sospensioni::DrawSpectrumChart(CDC& dc, const CRect& rect) {
    // The first calculator is read below to find the frequency axis, so an empty window has to
    // leave here.
    if (m_count <= 0) {
        return;
    }
    m_unitSuffix = "s dB";
    const CCalcoliSospensioni& first = m_calculators[0];
    // The first calculator's rate sets the axis for the whole chart and is handed to each trace,
    // so that all of them are placed against the same frequencies.
    float rate = first.HasSeries() ? *first.GetSpectrum().GetSampleRate() : 0.0F;
    // Without a usable rate from the spectrum it is derived from the sampling period in
    // milliseconds: a period of 10 gives 1000 / 10 = 100 samples per second. The negated test also
    // catches a NaN, and the period test prevents a division by zero.
    if (!(rate > 0.0F) && first.m_period > 0) {
        rate = 1000.0F / first.m_period;
    }
    CRect plot;
    DrawChartFrame(plot, m_spectrumMinimum, m_spectrumMaximum, dc, rect, "Pos. Frequency",
                   "IDC_RADIO_PSD", 0.0F, rate, ChartKind::Spectrum);
    m_tracePoints.Reset();
    for (int i = 0; i < m_count; ++i) {
        DrawSpectrumTrace(dc, plot, m_calculators[i], rate);
    }
}

// Percentages run along x from 0 to m_histogramMaximum and velocities along y. Each calculator
// draws its classes first, then its normal curve and mean on top; the order matters because those
// two combine with the pixels already there.
void CWnd_Sospensioni::DrawHistogramChart(CDC& dc, const CRect& rect) {
    m_unitSuffix = "/s";
    const SSuspensionHistogramValues& settings = m_histogram->GetValues();
    const SScaleEntry& scale = m_commonScales->At(ScaleEntry::Velocity);
    CRect plot;
    // With negative and positive velocities folded together the axis holds magnitudes, so it
    // starts at 0 and not at the negative limit.
    DrawChartFrame(plot, settings.negposTogether ? 0.0F : scale.minimum, scale.maximum, dc, rect,
                   "Vel. Histogram", "IDC_RADIO_HISTOGRAM", 0.0F, m_histogramMaximum,
                   ChartKind::Histogram);
    for (int i = 0; i < m_count; ++i) {
        const CCalcoliSospensioni& c = m_calculators[i];
        if (settings.checkColorize) {
            DrawColouredHistogram(dc, plot, c, i);
        } else {
            DrawHistogramClasses(dc, plot, c, i);
        }
        // The curve and the mean are placed by signed velocity over the full set of classes, which
        // has no counterpart in the folded form, so both are left out there.
        if (settings.showNormal && !settings.negposTogether) {
            DrawNormalCurve(dc, plot, c);
        }
        if (settings.showAverage && !settings.negposTogether) {
            DrawHistogramMean(dc, plot, c);
        }
    }
}

// --- Time traces ------------------------------------------------------------------------------

void CWnd_Sospensioni::DrawTimeTrace(CDC& dc, const CRect& plot, CCalcoliSospensioni& c,
                                     TraceSeries series) {
    // Shared by all time and force traces. It relies on the caller having reset m_tracePoints for
    // this chart, and draws nothing for a calculator without samples or without a segment.
    if (!c.HasSeries() || c.m_segment == nullptr) {
        return;
    }
    const auto trace = static_cast<COLORREF>(c.m_traceColour);
    // Everything but position and velocity counts as a force and gets the trace colour XORed with
    // the background. On white, a red trace RGB(255,0,0) has its forces in RGB(0,255,255), so both
    // can be told apart while still belonging to one calculator.
    const bool force = series != TraceSeries::Position && series != TraceSeries::Velocity;
    // The state is saved before the local pen is selected and restored before the pen is destroyed
    // at the end of the method, because GDI must not delete an object that is still selected.
    const int saved = dc.SaveDC();
    CPen pen(PS_INSIDEFRAME, std::max(m_penWidth, 1), force ? m_colours.background ^ trace : trace);
    (void)dc.SelectObject(&pen);
    // One polyline per trace: the same pixels as a move and a line per column, in one call.
    const std::span<const CPoint> points = m_tracePoints.Trace(c, series, plot);
    // A polyline needs at least two points; a shorter trace is left undrawn. The span owns no
    // points, so it is used up before m_tracePoints is asked for the next trace.
    if (points.size() >= 2) {
        dc.Polyline(points.data(), static_cast<int>(points.size()));
    }
    dc.RestoreDC(saved);
}

// Draws a single trace outside a whole chart, so it resets the shared points itself. The chart
// methods don't go through this wrapper and its siblings: a reset per trace would throw away what
// their traces share.
void CWnd_Sospensioni::DrawPositionTrace(CDC& dc, const CRect& plot, CCalcoliSospensioni& c) {
    m_tracePoints.Reset();
    DrawTimeTrace(dc, plot, c, TraceSeries::Position);
}

void CWnd_Sospensioni::DrawVelocityTrace(CDC& dc, const CRect& plot, CCalcoliSospensioni& c) {
    m_tracePoints.Reset();
    DrawTimeTrace(dc, plot, c, TraceSeries::Velocity);
}

void CWnd_Sospensioni::DrawDamperForceTrace(CDC& dc, const CRect& plot, CCalcoliSospensioni& c) {
    m_tracePoints.Reset();
    DrawTimeTrace(dc, plot, c, TraceSeries::DamperForce);
}

void CWnd_Sospensioni::DrawSpringForceTrace(CDC& dc, const CRect& plot, CCalcoliSospensioni& c) {
    m_tracePoints.Reset();
    DrawTimeTrace(dc, plot, c, TraceSeries::SpringForce);
}

void CWnd_Sospensioni::DrawTotalForceTrace(CDC& dc, const CRect& plot, CCalcoliSospensioni& c) {
    m_tracePoints.Reset();
    DrawTimeTrace(dc, plot, c, TraceSeries::TotalForce);
}

// The caller passes the rate it used for the frame, and the power limits are the frame's limits
// too, so the points line up with the axes. A calculator with no series or an empty spectrum is
// skipped.
void CWnd_Sospensioni::DrawSpectrumTrace(CDC& dc, const CRect& plot, const CCalcoliSospensioni& c,
                                         float rate) {
    if (!c.HasSeries() || c.GetSpectrum().GetBinCount() == 0) {
        return;
    }
    const int saved = dc.SaveDC();
    CPen pen(PS_INSIDEFRAME, std::max(m_penWidth, 1), static_cast<COLORREF>(c.m_traceColour));
    (void)dc.SelectObject(&pen);
    // The plot set-up mirrors the time traces: the points come from m_tracePoints, which
    // DrawSpectrumChart resets once before its loop.
    const std::span<const CPoint> points =
        m_tracePoints.Spectrum(c, plot, rate, m_spectrumMinimum, m_spectrumMaximum);
    if (points.size() >= 2) {
        dc.Polyline(points.data(), static_cast<int>(points.size()));
    }
    dc.RestoreDC(saved);
}

// --- Histogram --------------------------------------------------------------------------------

COLORREF CWnd_Sospensioni::ZoneColour(int zone) const {
    const SSuspensionHistogramValues& v = m_histogram->GetValues();
    // Zone 0 is low and zone 2 is high; any other value falls back to the normal colour.
    return zone == 0 ? v.colLow : (zone == 2 ? v.colHigh : v.colNormal);
}

// Plain variant: the bars or lines take the calculator's trace colour, and folded negative classes
// its XOR with the background.
void CWnd_Sospensioni::DrawHistogramClasses(CDC& dc, const CRect& plot,
                                            const CCalcoliSospensioni& c, int index) {
    DrawHistogramForm(dc, plot, c, index, false);
}

void CWnd_Sospensioni::DrawColouredHistogram(CDC& dc, const CRect& plot,
                                             const CCalcoliSospensioni& c, int index) {
    const SSuspensionHistogramValues& v = m_histogram->GetValues();
    // The zoned display needs bars on a signed axis in the common layout. In any other combination
    // the ordinary form is drawn, with each class coloured by its zone.
    if (m_commonLayout && v.barchart && !v.negposTogether) {
        DrawZonedHistogram(dc, plot, c, index);
        return;
    }
    DrawHistogramForm(dc, plot, c, index, true);
}

// Draws one calculator's classes in one of three forms: bars over the signed classes, folded bars,
// or lines, signed or folded. The index picks the calculator's share of each row in the bar forms;
// the line forms ignore it, so their lines may cross.
void CWnd_Sospensioni::DrawHistogramForm(CDC& dc, const CRect& plot, const CCalcoliSospensioni& c,
                                         int index, bool coloured) {
    if (!c.HasSeries()) {
        return;
    }
    const SSuspensionHistogramValues& v = m_histogram->GetValues();
    // Pixels per percent. The negated comparison below rejects zero, negative values and NaN
    // alike, so no bar length is computed from an unusable scale.
    const float scale = PercentScale(plot.Width(), m_histogramMaximum);
    if (!(scale > 0.0F)) {
        return;
    }
    const CIstogramma& h = c.GetHistogram();
    // Folding puts two classes on one row, so fewer rows share the same height and each becomes
    // taller.
    const SRows rows{plot, v.negposTogether ? kFoldedRows : kClasses};
    const auto trace = static_cast<COLORREF>(c.m_traceColour);
    const COLORREF negative = m_colours.background ^ trace;
    // The class's zone follows from this calculator's own velocity range and transitions, so the
    // same class number can have different colours for two calculators.
    const auto zone = [&](int k) {
        return ZoneColour(ClassZone(k, c.m_velocityRange.minimum, c.m_velocityRange.maximum,
                                    c.m_negativeTransition, c.m_positiveTransition));
    };
    // At 20 pixels per percent, a class of 3.26 % gives 65.2 and so 65 pixels. A class worth less
    // than half a pixel gives 0 and gets no bar.
    const auto length = [&](int k) { return static_cast<int>(std::lround(Percent(h, k) * scale)); };
    const int n = std::max(m_count, 1);
    // Splits a row evenly among the calculators so that their bars stand one above the other. With
    // two calculators, index 1 in row 3 takes 3.5 to 4.0, the upper half. The lower edge comes
    // first in the pair.
    const auto sub = [&](int r) {
        const double base = r + static_cast<double>(index) / n;
        return std::pair{rows.Edge(base), rows.Edge(base + 1.0 / n)};
    };
    const int saved = dc.SaveDC();
    CPen gridPen(PS_SOLID, 1, m_colours.grid);
    if (v.barchart && !v.negposTogether) {
        for (int k = 0; k < kClasses; ++k) {
            // The upper edge of the last row is the top of the plot, which already has its frame,
            // so no grid line is drawn there.
            if (k < kClasses - 1) {
                (void)dc.SelectObject(&gridPen);
                dc.MoveTo(plot.left, rows.Edge(k + 1));
                dc.LineTo(plot.right, rows.Edge(k + 1));
            }
            const COLORREF fill = coloured ? zone(k) : trace;
            CBrush brush(fill);
            CPen barPen(PS_SOLID, 1, coloured ? m_colours.grid : trace);
            (void)dc.SelectObject(&brush);
            (void)dc.SelectObject(&barPen);
            const auto [lower, upper] = sub(k);
            if (length(k) > 0) {
                dc.Rectangle(plot.left, upper, plot.left + length(k), lower);
            }
        }
    } else if (v.barchart) {
        CPen thin(PS_SOLID, 1, RGB(0, 0, 0));
        (void)dc.SelectObject(&thin);
        // Class 15 is the centre. Row r takes class 15 + r for positive and 15 - r for negative
        // velocities, so row 3 holds classes 18 and 12.
        for (int r = 0; r < kFoldedRows; ++r) {
            const int up = 15 + r;
            const int down = 15 - r;
            const auto [lower, upper] = sub(r);
            struct SBar {
                int length;
                COLORREF fill;
            };
            SBar a{length(up), coloured ? zone(up) : trace};
            SBar b{length(down), coloured ? zone(down) : negative};
            // The longer bar is painted first so that the shorter one stays visible on top of it.
            // With 40 pixels for the positive and 60 for the negative class the two are swapped.
            // Equal lengths keep their order, so the negative bar is then on top.
            if (a.length < b.length) {
                std::swap(a, b);
            }
            for (const SBar& bar : {a, b}) {
                if (bar.length > 0) {
                    CBrush brush(bar.fill);
                    (void)dc.SelectObject(&brush);
                    dc.Rectangle(plot.left, upper, plot.left + bar.length, lower);
                }
            }
        }
    } else {
        // Line forms: a point per class at the middle of its row.
        const auto polyline = [&](int from, int to, COLORREF colour) {
            // Walks up or down from class to class and draws one line per pair, excluding any step
            // past the end: 15 to 0 draws 15-14 down to 1-0. Separate lines, and not one polyline,
            // let each have its own colour, that of the class it leads to.
            const int stepK = from <= to ? 1 : -1;
            for (int k = from; k != to; k += stepK) {
                const int next = k + stepK;
                // Folded, the row is the distance from the centre class, so classes 12 and 18 both
                // lie on row 3.
                const int rowA = v.negposTogether ? std::abs(k - 15) : k;
                const int rowB = v.negposTogether ? std::abs(next - 15) : next;
                CPen pen(PS_SOLID, 2, coloured ? zone(next) : colour);
                (void)dc.SelectObject(&pen);
                dc.MoveTo(plot.left + length(k), rows.Middle(rowA));
                dc.LineTo(plot.left + length(next), rows.Middle(rowB));
            }
        };
        // Two branches start at the common centre class 15 and run outwards, the positive one in
        // the trace colour and the negative one in its XOR colour.
        if (v.negposTogether) {
            polyline(15, 30, trace);
            polyline(15, 0, negative);
        } else {
            polyline(0, 30, trace);
        }
    }
    dc.RestoreDC(saved);
}

// Joins the normal distribution's percentage of each class into one line over the signed rows. It
// is scaled by its own peak and not by m_histogramMaximum, so its shape can be compared with the
// bars but its lengths don't read on the percent axis.
void CWnd_Sospensioni::DrawNormalCurve(CDC& dc, const CRect& plot, const CCalcoliSospensioni& c) {
    if (!c.HasSeries()) {
        return;
    }
    const CIstogramma& h = c.GetHistogram();
    float m = 0.0F;
    for (int k = 0; k < kClasses; ++k) {
        m = std::max(m, h.GetBinNormalPercent(k));
    }
    // The full width stands for the next multiple of 5 strictly above the peak: 12 gives 5 * (2 +
    // 1) = 15, and exactly 10 also gives 15. The curve therefore stays short of the right edge,
    // and the divisor is at least 5 even if all values are zero.
    const float scale = static_cast<float>(plot.Width()) / (5.0F * (std::trunc(m / 5.0F) + 1.0F));
    if (!std::isfinite(scale)) {
        return;
    }
    const SRows rows{plot, kClasses};
    std::vector<CPoint> points;
    for (int k = 0; k < kClasses; ++k) {
        points.emplace_back(plot.left +
                                static_cast<int>(std::lround(h.GetBinNormalPercent(k) * scale)),
                            rows.Middle(k));
    }
    const int saved = dc.SaveDC();
    // With XOR drawing, the pen colour over plain background comes out as the trace colour, since
    // the background cancels itself. Over the calculator's own bars it comes out as the background
    // colour, so the curve stays visible there.
    dc.SetROP2(R2_XORPEN);
    CPen pen(PS_SOLID, 2, m_colours.background ^ static_cast<COLORREF>(c.m_traceColour));
    (void)dc.SelectObject(&pen);
    dc.Polyline(points.data(), static_cast<int>(points.size()));
    dc.RestoreDC(saved);
}

void CWnd_Sospensioni::DrawHistogramMean(CDC& dc, const CRect& plot, const CCalcoliSospensioni& c) {
    const float lo = c.m_velocityRange.minimum;
    const float hi = c.m_velocityRange.maximum;
    // Equal limits would divide by zero in the mapping below.
    if (!c.HasSeries() || hi == lo) {
        return;
    }
    const float mean = c.GetHistogram().GetMean();
    // Maps the mean linearly from lo at the bottom to hi at the top. With limits -200 and 200,
    // bottom 500, top 100 and mean 50, the offset is 250 * -400 / 400 = -250, so y is 250.
    const int y = plot.bottom +
                  static_cast<int>(std::lround((mean - lo) * (plot.top - plot.bottom) / (hi - lo)));
    const int saved = dc.SaveDC();
    dc.SetROP2(R2_XORPEN);
    CPen pen(PS_SOLID, 2, m_colours.background ^ static_cast<COLORREF>(c.m_traceColour));
    (void)dc.SelectObject(&pen);
    dc.MoveTo(plot.left, y);
    dc.LineTo(plot.right, y);
    dc.RestoreDC(saved);
}

// --- Zoned histogram of the common layout display ------------------------------------------------

void CWnd_Sospensioni::DrawZonedHistogram(CDC& dc, const CRect& plot, const CCalcoliSospensioni& c,
                                          int index) {
    // Called once per calculator in index order, and the order matters: index 0 paints the zone
    // bands, each call adds its bars, and the last one puts the boundaries and labels over
    // everything.
    const SScaleEntry& transition = m_commonScales->At(ScaleEntry::Transition);
    const SZoneBands bands = ZoneBandLimits(
        plot, c.m_velocityRange.minimum, c.m_velocityRange.maximum, c.m_negativeTransition,
        c.m_positiveTransition, transition.sameMinimum, transition.sameMaximum);
    const int saved = dc.SaveDC();
    // Only the first calculator fills the bands, as a later fill would wipe out bars already
    // drawn. They appear only if all traces share both transitions, since otherwise no single band
    // would be right for all of them.
    if (index == 0 && transition.sameMinimum && transition.sameMaximum) {
        // A missing boundary collapses its outer band onto the plot's edge: without a lower one,
        // lowerTop equals plot.bottom, the lower fill is empty and the grey reaches the bottom.
        const int lowerTop = bands.lower ? bands.lowerEdge : plot.bottom;
        const int upperBottom = bands.upper ? bands.upperEdge : plot.top;
        dc.FillSolidRect(CRect(plot.left, lowerTop, plot.right, plot.bottom), RGB(255, 255, 255));
        dc.FillSolidRect(CRect(plot.left, upperBottom, plot.right, lowerTop), kZoneBandGrey);
        dc.FillSolidRect(CRect(plot.left, plot.top, plot.right, upperBottom), RGB(255, 255, 255));
    }
    const SRows rows{plot, kClasses};
    const float scale = PercentScale(plot.Width(), m_histogramMaximum);
    COLORREF colour = static_cast<COLORREF>(c.m_traceColour);
    // The colour of the plot's channel with the same index takes precedence; the calculator's own
    // colour serves when there is no such channel.
    if (m_plotSet != nullptr && m_plotSet->GetPlotCount() > 0 &&
        index < m_plotSet->GetPlot(0)->GetChannelCount()) {
        colour = m_plotSet->GetPlot(0)->GetChannel(index)->m_crColor;
    }
    CBrush brush(colour);
    CPen barPen(PS_SOLID, 1, colour);
    const int n = std::max(m_count, 1);
    // The series test sits in the loop and not at the top of the method, so a calculator without
    // data still gets its bands painted and, if it is the last, the frame and labels.
    for (int k = 0; k < kClasses && c.HasSeries(); ++k) {
        const int edge = rows.Edge(k + 1);
        // No grid line is drawn where a zone boundary falls on the same pixel row, which leaves
        // that row to the boundary line drawn at the end.
        if (k < kClasses - 1 && !(bands.lower && edge == bands.lowerEdge) &&
            !(bands.upper && edge == bands.upperEdge)) {
            (void)dc.SelectObject(&m_gridPen);
            dc.MoveTo(plot.left, edge);
            dc.LineTo(plot.right, edge);
        }
        const int length = static_cast<int>(std::lround(Percent(c.GetHistogram(), k) * scale));
        if (length > 0) {
            (void)dc.SelectObject(&brush);
            (void)dc.SelectObject(&barPen);
            // Same split of the row as in the ordinary bar form: with two calculators, index 1 in
            // class 4 covers 4.5 to 5.0.
            const double base = k + static_cast<double>(index) / n;
            dc.Rectangle(plot.left, rows.Edge(base + 1.0 / n), plot.left + length, rows.Edge(base));
        }
    }
    dc.RestoreDC(saved);
    if (index == m_count - 1) {
        DrawZonesAndLabels(dc, plot, c);
        // The percentages belong to one histogram and have one fixed place per zone, so they are
        // shown only when a single calculator is in the window.
        if (m_count == 1 && m_groupPercentages && c.HasSeries() && c.GetHistogram().HasZones()) {
            DrawZonePercentages(dc, plot, c, bands);
        }
    }
}

// Runs after the last calculator's bars, so the frame, boundaries and labels lie on top. The
// limits are worked out from that last calculator, with the flags telling whether the others share
// its transitions.
void CWnd_Sospensioni::DrawZonesAndLabels(CDC& dc, const CRect& plot,
                                          const CCalcoliSospensioni& c) {
    const SScaleEntry& transition = m_commonScales->At(ScaleEntry::Transition);
    const SZoneBands bands = ZoneBandLimits(
        plot, c.m_velocityRange.minimum, c.m_velocityRange.maximum, c.m_negativeTransition,
        c.m_positiveTransition, transition.sameMinimum, transition.sameMaximum);
    const int saved = dc.SaveDC();
    // The percent axis gets a strip of its own; a height of 1 or less means there is no room for
    // it.
    if (m_axisStrip.Height() > 1) {
        DrawSegmentAxes(dc, m_axisStrip, 0.0F, m_histogramMaximum);
    }
    (void)dc.SelectObject(&m_blackPen);
    (void)dc.SelectStockObject(NULL_BRUSH);
    // The null brush selected above keeps this rectangle to an outline; a filled one would cover
    // the bars.
    dc.Rectangle(plot);
    CPen boundary(PS_SOLID, 1, kZoneBoundary);
    (void)dc.SelectObject(&boundary);
    for (const auto& [exists, y] :
         {std::pair{bands.lower, bands.lowerEdge}, std::pair{bands.upper, bands.upperEdge}}) {
        if (exists) {
            dc.MoveTo(plot.left, y);
            dc.LineTo(plot.right, y);
        }
    }
    const std::string bump = m_highText + " " + m_bumpText;
    const std::string rebound = m_highText + " " + m_reboundText;
    // Which side is bump depends on the calculator's sign convention: if rebound is not positive,
    // the upper zone is labelled bump and the lower one rebound, otherwise the reverse.
    const bool bumpPositive = c.m_reboundPositive == 0;
    if (bands.upper) {
        DrawZoneLabel(dc, plot, bands.upperEdge, bumpPositive ? bump : rebound, DT_BOTTOM);
    }
    if (bands.lower) {
        DrawZoneLabel(dc, plot, bands.lowerEdge, bumpPositive ? rebound : bump, DT_TOP);
    }
    // The middle zone is labelled only if both its limits hold for all traces. With edges at 400
    // and 200 the text is centred on 300.
    if (transition.sameMinimum && transition.sameMaximum) {
        const int lowerTop = bands.lower ? bands.lowerEdge : plot.bottom;
        const int upperBottom = bands.upper ? bands.upperEdge : plot.top;
        DrawZoneLabel(dc, plot, (lowerTop + upperBottom) / 2, m_normalText, DT_VCENTER);
    }
    dc.RestoreDC(saved);
}

void CWnd_Sospensioni::DrawZonePercentages(CDC& dc, const CRect& plot, const CCalcoliSospensioni& c,
                                           const SZoneBands& bands) {
    const SScaleEntry& transition = m_commonScales->At(ScaleEntry::Transition);
    const int lowerTop = bands.lower ? bands.lowerEdge : plot.bottom;
    const int upperBottom = bands.upper ? bands.upperEdge : plot.top;
    const int middle = (lowerTop + upperBottom) / 2;
    // Takes its limits from bottom to top, so 'to' becomes the rectangle's top and 'from' its
    // bottom. If the histogram can't format the zone's percentage, no box is drawn.
    const auto box = [&](int zone, int from, int to) {
        std::string text;
        if (c.GetHistogram().FormatClassPercent(zone, text, "%.2f")) {
            DrawZonePercentBox(dc, CRect(plot.left, to, plot.right, from), text);
        }
    };
    if (transition.sameMinimum && bands.lower) {
        box(0, plot.bottom, lowerTop);
    }
    // The histogram counts four zones where the display has three bands: 0 below the lower
    // boundary, 1 and 2 for the lower and upper halves of the middle band, and 3 above the upper
    // boundary. Edges at 400 and 200 split the middle band at 300.
    if (transition.sameMinimum && transition.sameMaximum) {
        box(1, lowerTop, middle);
        box(2, middle, upperBottom);
    }
    if (transition.sameMaximum && bands.upper) {
        box(3, upperBottom, plot.top);
    }
}

void CWnd_Sospensioni::DrawZonePercentBox(CDC& dc, const CRect& band, const std::string& text) {
    const int saved = dc.SaveDC();
    CFont font;
    // The font has to be selected before the text is measured, or the box would be sized for
    // another font.
    SelectArial(dc, font, FontHeight(), FW_THIN);
    const CSize size = dc.GetTextExtent(text);
    const int centre = (band.top + band.bottom) / 2;
    // The box ends 10 pixels before the band's right edge and has 2 pixels of margin at each side
    // of the text. Text 40 by 14 centred on 250 gives a box 44 wide from 242 to 258.
    const CRect box(band.right - 10 - size.cx - 4, centre - size.cy / 2 - 1, band.right - 10,
                    centre + size.cy / 2 + 1);
    dc.FillSolidRect(box, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(box.left + 2, box.top + 1, text);
    dc.RestoreDC(saved);
}

void CWnd_Sospensioni::DrawZoneLabel(CDC& dc, const CRect& plot, int y, const std::string& text,
                                     UINT align) {
    const int saved = dc.SaveDC();
    CFont font;
    SelectArial(dc, font, FontHeight(), FW_THIN);
    const CSize size = dc.GetTextExtent(text);
    // Labels end 100 pixels before the right edge, to the left of where the percentage boxes are
    // aligned, so the two can stand in one band.
    const int right = plot.right - 100;
    int top = y - size.cy / 2;
    // The align values only choose the side of y and are not passed on to GDI. With y 200 and text
    // 14 high, DT_BOTTOM starts at 184 and ends above the line, DT_TOP starts at 201 below it, and
    // anything else starts at 193, centred.
    if (align == DT_BOTTOM) {
        top = y - size.cy - 2;
    } else if (align == DT_TOP) {
        top = y + 1;
    }
    const CRect box(right - size.cx - 4, top, right, top + size.cy + 1);
    dc.FillSolidRect(box, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(box.left + 2, box.top, text);
    dc.RestoreDC(saved);
}
