// The histogram view's chart: the histograms of the shown segments' channels in one of three
// arrangements, a value axis in per cent or in a time unit shared by every plot, the class-scale
// columns and legends of the painter, and the bars, grouped or overlapped, with their values.

#include "charts/ui/CView_MisIstogramma.h"

#include "app/core/IAnalysisViewDocument.h"
#include "app/core/ViewHint.h"
#include "channels/CIstogramma.h"
#include "charts/CChan.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/PrintfFormat.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisIstogramma.h"

#include <algorithm>
#include <cmath>

// Turns the class counts of the shown channels into horizontal bars, one row per class. DrawChart
// copies the settings, empties the per-plot lists and hands over to the routine of the chosen
// arrangement. That routine first walks the histograms for the largest raw value, then lets
// ChooseUnitAndMaximum fix the unit and the axis end, and then computes the areas and draws axes,
// bars and legends. The order matters, because RowValue divides by m_unitDuration and the bars
// scale by m_axisMax. What was drawn stays in m_plotRects, m_plotHistograms, m_perPlot and
// m_drawnAxes, emptied again at the next DrawChart.
struct CView_MisIstogramma::SScales {
    std::vector<std::unique_ptr<CChan>> traces;
    std::vector<ScalaAsse> left;
    std::vector<ScalaAsse> right;
    int columns = 0;

    // Lends the traces in the order they were added, so the index stored by AddScaleColumn picks
    // the same entry here. The pointers are valid as long as this object lives.
    [[nodiscard]] std::vector<const CChan*> TraceList() const {
        std::vector<const CChan*> list;
        for (const auto& trace : traces) {
            list.push_back(trace.get());
        }
        return list;
    }
};

// What one pass of DrawChart hands down to the drawing methods. It holds references, so it must
// not outlive the device context or the layout. painterFont stays null on screen and points to
// m_labelFont when printing.
struct CView_MisIstogramma::SPaint {
    SPaint(CDC& context, ILayout& current)
        : dc(context), layout(current), printing(context.IsPrinting()) {}
    CDC& dc;
    ILayout& layout;
    bool printing;
    CFont* painterFont = nullptr;
};

namespace {

struct SUnitRow {
    std::string_view text;
    std::int64_t duration;
};
// Tried in this order; a week's zero duration is never chosen.
constexpr SUnitRow kUnits[] = {{"ms", 1},       {"s", 1000}, {"min", 60000},    {"h", 3600000},
                               {"d", 86400000}, {"w", 0},    {"y", 31536000000}};

// A whole number is written without decimals, anything else with one: 12 gives "12", 12.34 gives
// "12.3", and 11.96 gives "12.0".
std::string BarValueText(float value) {
    const char* format = std::trunc(value) == value ? "%.0f" : "%.1f";
    return platform::FormatDouble(format, static_cast<double>(value), format);
}

// trunc(v + 0.5), as the bars' edges are rounded.
int Round(double v) {
    // Truncation goes toward zero, so the result differs by sign: 2.5 gives 3, while -2.5 and -3.0
    // both give -2. Neighbouring rows compute their common edge from the same offset and therefore
    // meet without a gap.
    return static_cast<int>(std::trunc(v + 0.5));
}

} // namespace

// --- Units, maxima and colours -------------------------------------------------------------------

CView_MisIstogramma::SValueUnit CView_MisIstogramma::ChooseValueUnit(double largestMs) {
    for (const SUnitRow& row : kUnits) {
        if (row.duration != 0 && static_cast<double>(row.duration) * 300.0 >= largestMs) {
            return {row.duration, row.text};
        }
    }
    // Beyond 300 years the years stay.
    return {kUnits[6].duration, kUnits[6].text};
}

// Returns the next multiple of a step s strictly above the value, where s runs from 1 to 5 with
// the value's whole part. 37.2 has s = 5 and gives 40, 40 gives 45, 2.5 has s = 3 and gives 3, and
// 0 gives 1. The result is at least 1, so the bars can divide by it, and the longest bar ends
// short of the plot's right edge.
float CView_MisIstogramma::ValueAxisMaximum(float largest) {
    const float v = std::max(0.0f, largest);
    const float s = std::min(4.0f, std::trunc(v)) + 1.0f;
    return s * std::trunc(v / s + 1.0f);
}

// Text colour for a label lying on a bar. Dark bars get white: pure red weighs 127, below 200.
// Bright ones get black: yellow reaches 255 + 510, above 400. The rest get the inverse with red
// and blue exchanged, so pure green gives magenta.
COLORREF CView_MisIstogramma::ContrastColour(COLORREF bar) {
    const int r = GetRValue(bar);
    const int g = GetGValue(bar);
    const int b = GetBValue(bar);
    if (g + r / 2 + b / 2 < 200) {
        return RGB(255, 255, 255);
    }
    if (g + 2 * (r + b) > 400) {
        return RGB(0, 0, 0);
    }
    return RGB(255 - b, 255 - g, 255 - r);
}

// --- Histograms ----------------------------------------------------------------------------------

CTLXMisura* CView_MisIstogramma::ChannelOf(const CTLXTratto& segment,
                                           const IMisura* measure) const {
    if (measure == nullptr) {
        return nullptr;
    }
    const int index = segment.GetTest().FindChannelByName(measure->GetName());
    return index >= 0 ? segment.GetMisura(index) : nullptr;
}

// Goes segment by segment and, within a segment, measure by measure: segments 1 and 2 with
// measures A and B give 1A, 1B, 2A, 2B. A negative mixedPosition takes all positions, otherwise
// only measures placed in that strip are kept. This order decides the bar slots within a row and
// the sequence of the tiled strips.
std::vector<CView_MisIstogramma::SHistogram>
CView_MisIstogramma::HistogramsInDrawingOrder(int mixedPosition) const {
    std::vector<SHistogram> out;
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return out;
    }
    for (int i = 0; i < document->GetSegmentCount(); ++i) {
        CTLXTratto* segment = document->GetSegment(i);
        if (segment == nullptr) {
            continue;
        }
        std::size_t position = 0;
        IMisura* measure = nullptr;
        while (position < m_measures.size()) {
            // Nothing else in the loop changes position, so it ends only because this call moves
            // position on, also when it returns false.
            if (!NextShownMeasure(&segment->GetTest(), m_measures, position, measure, nullptr)) {
                continue;
            }
            if (mixedPosition >= 0 && measure->GetMixedPosition(m_window) != mixedPosition) {
                continue;
            }
            if (CTLXMisura* channel = ChannelOf(*segment, measure)) {
                out.push_back({segment, measure, channel});
            }
        }
    }
    return out;
}

// One measure across all segments, empty when the window does not show the measure. Callers that
// loop over m_measures thus get 1A, 2A, 1B, 2B, the order of the traces in the legend, which
// differs from HistogramsInDrawingOrder.
std::vector<CView_MisIstogramma::SHistogram>
CView_MisIstogramma::HistogramsOfMeasure(IMisura* measure) const {
    std::vector<SHistogram> out;
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr || measure == nullptr || !measure->IsShown(m_window)) {
        return out;
    }
    for (int i = 0; i < document->GetSegmentCount(); ++i) {
        CTLXTratto* segment = document->GetSegment(i);
        if (segment == nullptr || !IsTestShown(&segment->GetTest(), measure, nullptr)) {
            continue;
        }
        if (CTLXMisura* channel = ChannelOf(*segment, measure)) {
            out.push_back({segment, measure, channel});
        }
    }
    return out;
}

// With out-of-scale values shown there is one more row below the classes and one above, so 10
// classes make 12 rows.
int CView_MisIstogramma::RowCount() const {
    return m_classCount + (m_outOfScale != 0 ? 2 : 0);
}

// Value of a row in the unit of the axis, counted from the bottom. With 10 classes and
// out-of-scale rows, row 0 is what lies below the range, rows 1 to 10 are bins 0 to 9, and row 11
// is what lies above. Times are divided by m_unitDuration, so ChooseUnitAndMaximum must have run
// first.
float CView_MisIstogramma::RowValue(const SHistogram& histogram, int row) const {
    if (histogram.channel == nullptr) {
        return 0.0f;
    }
    const CIstogramma& h = histogram.channel->GetHistogram();
    const bool percent = m_valueBase == 1;
    float value = 0.0f;
    if (m_outOfScale != 0 && row == 0) {
        value = percent ? h.GetBelowPercent() : h.GetBelowTime();
    } else if (m_outOfScale != 0 && row == RowCount() - 1) {
        value = percent ? h.GetAbovePercent() : h.GetAboveTime();
    } else {
        const int bin = m_outOfScale != 0 ? row - 1 : row;
        value = percent ? h.GetBinPercent(bin) : h.GetBinTime(bin);
    }
    return percent ? value : value / static_cast<float>(m_unitDuration);
}

// The largest value before any unit is applied, unlike RowValue, because the unit is chosen from
// it. The out-of-scale switch selects the maximum here just as it adds the two rows in RowCount.
float CView_MisIstogramma::LargestOf(const SHistogram& histogram) const {
    if (histogram.channel == nullptr) {
        return 0.0f;
    }
    const CIstogramma& h = histogram.channel->GetHistogram();
    if (m_valueBase == 1) {
        return m_outOfScale != 0 ? h.GetMaxPercent() : h.GetMaxBinPercent();
    }
    return m_outOfScale != 0 ? h.GetMaxTime() : h.GetMaxBinTime();
}

// Converts m_largest in place, so it must run once per drawing, after all histograms were examined
// and before any RowValue. 90000 ms becomes 90 with the unit s and an axis end of 95. A second
// call would read that 90 as milliseconds and choose ms.
void CView_MisIstogramma::ChooseUnitAndMaximum() {
    m_unitDuration = 1;
    if (m_valueBase == 1) {
        m_unitText.assign(1, '%');
    } else {
        const SValueUnit unit = ChooseValueUnit(m_largest);
        m_unitDuration = unit.duration;
        m_unitText.assign(unit.text.begin(), unit.text.end());
        m_largest = static_cast<float>(m_largest / static_cast<double>(unit.duration));
    }
    m_axisMax = ValueAxisMaximum(m_largest);
}

// Needs a histogram with its channel set, as both collecting methods deliver. The range is asked
// for in the channel's own unit so that it agrees with the unit text shown beside it.
void CView_MisIstogramma::AddTrace(SScales& scales, const SHistogram& histogram) {
    const std::string& unit = histogram.channel->GetUnitText();
    auto trace = std::make_unique<CChan>();
    trace->m_strName = histogram.measure->GetName();
    trace->m_strUnit = unit;
    trace->m_strFormat = histogram.channel->GetValueFormat();
    trace->m_fScaleA = histogram.measure->GetMinValue(unit);
    trace->m_fScaleB = histogram.measure->GetMaxValue(unit);
    trace->SetColor(histogram.measure->GetColour(histogram.segment->GetId()));
    scales.traces.push_back(std::move(trace));
}

// Call it right after AddTrace for the same histogram, because the column refers to the last trace
// added.
void CView_MisIstogramma::AddScaleColumn(SScales& scales, const SHistogram& histogram, bool left) {
    const std::string& unit = histogram.channel->GetUnitText();
    float low = histogram.measure->GetMinValue(unit);
    float high = histogram.measure->GetMaxValue(unit);
    if (m_outOfScale != 0) {
        // The scale grows by one class width at both ends to line up with the two extra rows. A
        // range of 0 to 100 in 10 classes becomes -10 to 110, which is 12 rows of 10.
        const float w = (high - low) / static_cast<float>(m_classCount);
        low -= w;
        high += w;
    }
    const ScalaAsse record{high, low, static_cast<std::int32_t>(scales.traces.size() - 1)};
    (left ? scales.left : scales.right).push_back(record);
    ++scales.columns;
}

// --- The chart -----------------------------------------------------------------------------------

void CView_MisIstogramma::CopySettings() {
    // Without settings the previous values stay. DrawChart tests the same pointer and then paints
    // just the background.
    if (m_pSettings == nullptr) {
        return;
    }
    m_arrangement = m_pSettings->GetArrangement();
    m_valueBase = m_pSettings->GetTipoBase();
    // A class count below 1 would leave no row to divide into.
    m_classCount = std::max(1, m_pSettings->GetNIntervalli());
    m_outOfScale = m_pSettings->GetShowOutOfScale() ? 1 : 0;
    m_overlap = m_pSettings->GetShowOverlapBarchart() ? 1 : 0;
    m_barValues = m_pSettings->GetShowLeftSideBarValues() ? 1 : 0;
    m_allRightClickOptions = m_pSettings->GetAllRightClickOptions() ? 1 : 0;
}

void CView_MisIstogramma::OnDraw(CDC* dc) {
    if (dc == nullptr) {
        return;
    }
    const CRect& gap = m_settingsButton.gapRect;
    dc->FillSolidRect(gap, m_backColour);
    // A black line one pixel wide, one pixel in from the gap's left edge.
    dc->FillSolidRect(CRect(gap.left + 1, gap.top, gap.left + 2, gap.bottom), 0x000000);
    DrawChart(*dc);
}

// Serves screen and paper alike. PrintBody replaces m_drawArea with the page body in printer
// pixels before calling, so positions have to be derived from m_drawArea and not from the window's
// size.
void CView_MisIstogramma::DrawChart(CDC& dc) {
    CopySettings();
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const bool printing = dc.IsPrinting();
    dc.FillSolidRect(m_drawArea,
                     printing && layout != nullptr ? layout->GetColoreSfondoP() : m_backColour);
    m_measures.clear();
    if (m_profile != nullptr && m_window != nullptr) {
        m_profile->GetWindowMeasures(m_window, m_measures, false);
    }
    // The lists are emptied before the conditions below are tested, so a chart that cannot be
    // drawn leaves no rectangles or histograms of the previous one behind.
    m_plotCount = 0;
    m_perPlot.clear();
    m_plotHistograms.clear();
    m_plotRects.clear();
    m_drawnAxes.clear();
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document != nullptr && document->GetSegmentCount() > 0 && !m_measures.empty() &&
        m_pSettings != nullptr && layout != nullptr) {
        // The arrangements only ever raise this with std::max, so it has to start from zero for
        // each drawing.
        m_largest = 0.0f;
        CDisegnaGraficoMFC::CreateGdiObjects(dc, m_labelFont, m_verticalFont, m_blackPen, m_gridPen,
                                             &m_dashedPen, m_drawArea, nullptr, nullptr, nullptr,
                                             m_fontCharSet, layout->GetColoreGrigliaV());
        (void)m_barPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        SPaint paint(dc, *layout);
        paint.painterFont = printing ? &m_labelFont : nullptr;
        {
            // The saved state brings back the font and pens that were selected before. This must
            // happen before the objects are deleted below, as a GDI object must not be deleted
            // while it is selected into a device context.
            const int saved = dc.SaveDC();
            (void)dc.SelectStockObject(DEFAULT_GUI_FONT);
            DrawArrangement(paint);
            (void)dc.RestoreDC(saved);
        }
        (void)m_barPen.DeleteObject();
        CDisegnaGraficoMFC::DeleteGdiObjects(m_labelFont, m_verticalFont, m_blackPen, m_gridPen,
                                             &m_dashedPen, nullptr, nullptr, nullptr);
    }
    (void)dc.SetBkMode(oldMode);
}

void CView_MisIstogramma::DrawArrangement(SPaint& paint) {
    switch (m_arrangement) {
    case 1:
        DrawOverlapped(paint);
        break;
    case 2:
        DrawMixed(paint);
        break;
    default:
        DrawTiled(paint);
        break;
    }
}

// The axis runs from 0 to m_axisMax under the whole chart. The arrangements call it while
// m_chartRect and m_xAxisArea still describe the undivided area, before the bands are computed.
void CView_MisIstogramma::DrawValueAxis(SPaint& paint) {
    DrawXAxis(paint.dc, m_xAxisArea, m_chartRect, GetAxisTextColour(), &m_gridPen,
              paint.painterFont, 0.0f, m_axisMax, 3, m_unitText, "", nullptr, nullptr, true, true);
}

void CView_MisIstogramma::DrawPlotScales(SPaint& paint, SScales& scales, const CRect& plot) {
    const std::vector<const CChan*> traces = scales.TraceList();
    if (!scales.left.empty()) {
        DrawLeftAxes(paint.dc, m_leftAxesArea, plot, nullptr, nullptr, traces, true, &scales.left,
                     true, paint.painterFont);
    }
    if (!scales.right.empty()) {
        DrawRightAxes(paint.dc, m_rightAxesArea, plot, nullptr, nullptr, traces, false,
                      &scales.right, true, paint.painterFont);
    }
    // Recorded even when the plot has no column, so that m_drawnAxes keeps one entry per plot, in
    // step with m_plotRects.
    m_drawnAxes.push_back({plot, scales.left, scales.right});
}

void CView_MisIstogramma::DrawLegendOf(SPaint& paint, SScales& scales, const CRect& plot) {
    SCursorInfo cursor;
    if (const IAnalysisViewDocument* document = GetViewDocument()) {
        document->GetCursorInfo(cursor);
    }
    DrawLegend(paint.dc, plot, paint.painterFont, scales.TraceList(), 3, &cursor.position);
}

// One plot for everything. The first pass builds the legend and finds the maximum; the bars come
// later from HistogramsInDrawingOrder, because the unit must be known before a bar can be scaled.
void CView_MisIstogramma::DrawOverlapped(SPaint& paint) {
    SScales scales;
    int count = 0;
    for (IMisura* measure : m_measures) {
        const std::vector<SHistogram> histograms = HistogramsOfMeasure(measure);
        for (const SHistogram& histogram : histograms) {
            m_largest = std::max(m_largest, LargestOf(histogram));
            AddTrace(scales, histogram);
            ++count;
        }
        // One column per measure, not per segment. back() is the histogram whose trace was added
        // last, which is the trace AddScaleColumn refers to. Columns alternate left, right, left,
        // and measures beyond kMostOwnScales go without one.
        if (!histograms.empty() && measure->GetOwnScaleOverlapped(m_window) &&
            scales.columns < kMostOwnScales) {
            AddScaleColumn(scales, histograms.back(), scales.columns % 2 == 0);
        }
    }
    ChooseUnitAndMaximum();
    m_plotCount = 1;
    m_perPlot = {count};
    m_plotHistograms = {HistogramsInDrawingOrder(-1)};

    CDisegnaGraficoMFC::SAreasByAxisCount areas;
    areas.kind = scales.columns;
    areas.flags = &m_axisCounts;
    areas.printing = paint.printing;
    areas.graph = m_drawArea;
    areas.out = {&m_spareRect, &m_plotRect, &m_leftAxesArea, &m_rightAxesArea, &m_xAxisArea};
    // Fills the rectangles named in areas.out. m_plotRect and the axis areas must not be read for
    // this drawing before this call.
    CDisegnaGraficoMFC::ComputeAreasByAxisCount(areas);
    m_chartRect = m_plotRect;
    m_plotRects = {m_plotRect};
    CDisegnaGraficoMFC::FillBackground(paint.dc, m_plotRect, paint.layout.GetColoreSfondoV(),
                                       paint.layout.GetColoreSfondoP());
    DrawValueAxis(paint);
    DrawPlotScales(paint, scales, m_plotRect);
    const std::vector<SHistogram>& all = m_plotHistograms[0];
    if (m_overlap != 0) {
        DrawOverlappedBars(paint, all, m_plotRect);
    } else {
        // Each histogram gets its own slot within every row, numbered by its place in the drawing
        // order.
        for (std::size_t j = 0; j < all.size(); ++j) {
            DrawGroupedBars(paint, all[j], static_cast<int>(j), static_cast<int>(all.size()),
                            m_plotRect);
        }
    }
    DrawLegendOf(paint, scales, m_plotRect);
}

// Stacks up to kMixedStrips plots, each holding the measures placed at its position. All strips
// are gathered before any is drawn, since they share one maximum and one value axis.
void CView_MisIstogramma::DrawMixed(SPaint& paint) {
    std::array<SScales, kMixedStrips> scales;
    m_perPlot.assign(kMixedStrips, 0);
    int largestColumns = 0;
    for (int p = 0; p < kMixedStrips; ++p) {
        SScales& strip = scales[static_cast<std::size_t>(p)];
        for (IMisura* measure : m_measures) {
            if (measure == nullptr || !measure->IsShown(m_window) ||
                measure->GetMixedPosition(m_window) != p) {
                continue;
            }
            // Ends as the highest used position plus one. Measures at positions 0 and 2 give three
            // strips, with strip 1 kept as an empty plot, while unused strips after the last one
            // are dropped.
            m_plotCount = p + 1;
            const std::vector<SHistogram> histograms = HistogramsOfMeasure(measure);
            for (const SHistogram& histogram : histograms) {
                ++m_perPlot[static_cast<std::size_t>(p)];
                m_largest = std::max(m_largest, LargestOf(histogram));
                AddTrace(strip, histogram);
            }
            if (!histograms.empty() && measure->GetOwnScaleMixed(m_window) &&
                strip.columns < kMostOwnScales) {
                AddScaleColumn(strip, histograms.back(), strip.columns % 2 == 0);
            }
        }
        // The column count of the fullest strip is used as axisKind for all bands, while flagsKind
        // follows the strip being laid out.
        largestColumns = std::max(largestColumns, strip.columns);
    }
    m_perPlot.resize(static_cast<std::size_t>(m_plotCount));
    ChooseUnitAndMaximum();

    CDisegnaGraficoMFC::SAreasByAxisCountAndSide areas;
    // A single band first gives the whole chart area for the background and the value axis. The
    // loop below then repeats the computation per strip and overwrites m_plotRect and the axis
    // areas.
    areas.bandCount = 1;
    areas.band = 0;
    areas.flagsKind = scales[0].columns;
    areas.axisKind = largestColumns;
    areas.flags = &m_axisCounts;
    areas.printing = paint.printing;
    areas.graph = m_drawArea;
    areas.out = {&m_spareRect, &m_plotRect, &m_leftAxesArea, &m_rightAxesArea, &m_xAxisArea};
    CDisegnaGraficoMFC::ComputeAreasByAxisCountAndSide(areas);
    m_chartRect = m_plotRect;
    CDisegnaGraficoMFC::FillBackground(paint.dc, m_plotRect, paint.layout.GetColoreSfondoV(),
                                       paint.layout.GetColoreSfondoP());
    DrawValueAxis(paint);
    for (int e = 0; e < m_plotCount; ++e) {
        SScales& strip = scales[static_cast<std::size_t>(e)];
        areas.bandCount = m_plotCount;
        areas.band = e;
        areas.flagsKind = strip.columns;
        CDisegnaGraficoMFC::ComputeAreasByAxisCountAndSide(areas);
        m_plotRects.push_back(m_plotRect);
        DrawPlotScales(paint, strip, m_plotRect);
        m_plotHistograms.push_back(HistogramsInDrawingOrder(e));
        const std::vector<SHistogram>& own = m_plotHistograms.back();
        if (m_overlap != 0) {
            DrawOverlappedBars(paint, own, m_plotRect);
        } else {
            for (std::size_t j = 0; j < own.size(); ++j) {
                DrawGroupedBars(paint, own[j], static_cast<int>(j), static_cast<int>(own.size()),
                                m_plotRect);
            }
        }
        DrawLegendOf(paint, strip, m_plotRect);
    }
}

// One strip per histogram, each with its own class scale on the left. All strips share m_axisMax,
// so bar lengths can be compared between them.
void CView_MisIstogramma::DrawTiled(SPaint& paint) {
    int count = 0;
    for (IMisura* measure : m_measures) {
        for (const SHistogram& histogram : HistogramsOfMeasure(measure)) {
            m_largest = std::max(m_largest, LargestOf(histogram));
            ++count;
        }
    }
    // Without a histogram there is no strip to draw, nor an axis under it.
    if (count == 0) {
        return;
    }
    ChooseUnitAndMaximum();
    m_plotCount = count;
    CDisegnaGraficoMFC::SAreasSingleAxis areas;
    areas.printing = paint.printing;
    areas.graph = m_drawArea;
    // No right axis area is requested, which is why the strips' scale columns are all added on the
    // left.
    areas.out = {&m_spareRect, &m_plotRect, &m_leftAxesArea, nullptr, &m_xAxisArea};
    CDisegnaGraficoMFC::ComputeAreasSingleAxis(areas);
    m_chartRect = m_plotRect;
    CDisegnaGraficoMFC::FillBackground(paint.dc, m_plotRect, paint.layout.GetColoreSfondoV(),
                                       paint.layout.GetColoreSfondoP());
    DrawValueAxis(paint);
    const std::vector<SHistogram> ordered = HistogramsInDrawingOrder(-1);
    for (std::size_t s = 0; s < ordered.size(); ++s) {
        const SHistogram& histogram = ordered[s];
        areas.bandCount = static_cast<int>(ordered.size());
        areas.band = static_cast<int>(s);
        CDisegnaGraficoMFC::ComputeAreasSingleAxis(areas);
        m_plotRects.push_back(m_plotRect);
        SScales strip;
        AddTrace(strip, histogram);
        AddScaleColumn(strip, histogram, true);
        DrawPlotScales(paint, strip, m_plotRect);
        DrawGroupedBars(paint, histogram, 0, 1, m_plotRect);
        m_perPlot.push_back(1);
        m_plotHistograms.push_back({histogram});
        DrawLegendOf(paint, strip, m_plotRect);
    }
    // Set again from the list that was drawn, so the count agrees with m_plotRects and
    // m_plotHistograms.
    m_plotCount = static_cast<int>(ordered.size());
}

// --- Bars ----------------------------------------------------------------------------------------

void CView_MisIstogramma::DrawGroupedBars(SPaint& paint, const SHistogram& histogram, int number,
                                          int count, const CRect& plot) {
    // A zero count would divide by zero below, and with a largest value of zero there is no bar to
    // draw.
    if (count == 0 || m_largest == 0.0f || histogram.channel == nullptr) {
        return;
    }
    CDC& dc = paint.dc;
    const int k = RowCount();
    const double h = static_cast<double>(plot.top - plot.bottom) / k;
    const double xScale = static_cast<double>(plot.right - plot.left) / m_axisMax;
    const int d = CDisegnaGraficoMFC::GetVerticalDirection(plot);
    // The brush is local, so the old one has to be selected back before the method returns and
    // destroys it.
    CBrush brush(histogram.measure->GetColour(histogram.segment->GetId()));
    CBrush* oldBrush = dc.SelectObject(&brush);
    CPen* oldPen = dc.SelectObject(&m_barPen);
    const int textHeight = dc.GetTextExtent("8").cy;
    const COLORREF textColour = paint.layout.GetColoreGrigliaV();
    for (int r = 0; r < k; ++r) {
        const float value = RowValue(histogram, r);
        const int length = Round(value * xScale);
        // A value shorter than half a pixel gets neither a bar nor a label.
        if (length == 0) {
            continue;
        }
        int lower = plot.bottom + Round(r * h + number * h / count);
        int upper = plot.bottom + Round(r * h + (number + 1) * h / count);
        // Edges on the plot's frame stay inside it.
        if (r == 0 && lower == plot.bottom) {
            lower -= d;
        }
        if (r == k - 1 && upper == plot.top) {
            upper += d;
        }
        (void)dc.Rectangle(plot.left, lower, plot.left + length, upper);
        // The label needs a slot higher than a line of text. It starts 20 units from the plot's
        // left edge whatever the bar's length, so it may run past the end of a short bar.
        if (m_barValues != 0 && std::abs(upper - lower) > textHeight) {
            CRect rect(plot.left + 20, upper, plot.right, lower);
            rect.NormalizeRect();
            rect.DeflateRect(1, 1);
            const COLORREF oldColour = dc.SetTextColor(textColour);
            (void)dc.DrawText(BarValueText(value), &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            (void)dc.SetTextColor(oldColour);
        }
    }
    (void)dc.SelectObject(oldPen);
    (void)dc.SelectObject(oldBrush);
}

// Draws all histograms over the full row height, longest first, so that shorter bars stay visible
// on top. Bars and labels are two passes per row, since a later bar would otherwise cover the
// label of an earlier one.
void CView_MisIstogramma::DrawOverlappedBars(SPaint& paint,
                                             const std::vector<SHistogram>& histograms,
                                             const CRect& plot) {
    if (m_largest == 0.0f || histograms.empty()) {
        return;
    }
    CDC& dc = paint.dc;
    const int k = RowCount();
    const double h = static_cast<double>(plot.top - plot.bottom) / k;
    const double xScale = static_cast<double>(plot.right - plot.left) / m_axisMax;
    const int d = CDisegnaGraficoMFC::GetVerticalDirection(plot);
    CPen* oldPen = dc.SelectObject(&m_barPen);
    std::vector<COLORREF> colours;
    for (const SHistogram& histogram : histograms) {
        colours.push_back(histogram.measure->GetColour(histogram.segment->GetId()));
    }
    std::vector<std::size_t> order(histograms.size());
    for (int r = 0; r < k; ++r) {
        std::vector<float> values;
        for (const SHistogram& histogram : histograms) {
            values.push_back(RowValue(histogram, r));
        }
        for (std::size_t q = 0; q < order.size(); ++q) {
            // Reset for each row, so that equal values fall back to the histograms' order and not
            // to the order of the previous row. Values 12, 30, 12 give the order 1, 0, 2.
            order[q] = q;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return values[a] > values[b]; });
        const int rowLower = plot.bottom + Round(r * h);
        const int rowUpper = plot.bottom + Round((r + 1) * h);
        // The upper edge moves by 2 * d per rank, so a bar of equal length behind still shows a
        // thin strip above the one in front.
        for (std::size_t u = 0; u < order.size(); ++u) {
            const int length = Round(values[order[u]] * xScale);
            if (length == 0) {
                continue;
            }
            CBrush brush(colours[order[u]]);
            CBrush* oldBrush = dc.SelectObject(&brush);
            (void)dc.Rectangle(plot.left, rowLower, plot.left + length,
                               plot.bottom + Round(2.0 * static_cast<double>(u) * d + (r + 1) * h));
            (void)dc.SelectObject(oldBrush);
        }
        if (m_barValues == 0) {
            continue;
        }
        // Labels right-aligned inside the bars, each left of the one before.
        int rightLimit = plot.right + 200;
        float lastWritten = 0.0f;
        for (std::size_t u = 0; u < order.size(); ++u) {
            const float value = values[order[u]];
            CRect rect(plot.left + 3, rowUpper, plot.left + Round(value * xScale) - 3, rowLower);
            // A bar of 6 units or less has no room between its margins. The remaining bars are no
            // longer than this one, so the row is finished.
            if (rect.left >= rect.right) {
                break;
            }
            // Sorting puts equal values next to each other, so a value shared by several bars is
            // written once.
            if (value == lastWritten) {
                continue;
            }
            const std::string text = BarValueText(value);
            const int textWidth = dc.GetTextExtent(text).cx;
            if (rect.right > rightLimit - 3) {
                rect.right = rightLimit - 3;
            }
            rightLimit = rect.right - textWidth;
            // Checked after the right edge was pulled in. The first label that does not fit ends
            // the row's labels.
            if (rect.Width() < textWidth) {
                break;
            }
            rect.NormalizeRect();
            rect.DeflateRect(1, 1);
            const COLORREF oldColour = dc.SetTextColor(ContrastColour(colours[order[u]]));
            (void)dc.DrawText(text, &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            (void)dc.SetTextColor(oldColour);
            lastWritten = value;
        }
    }
    (void)dc.SelectObject(oldPen);
}
