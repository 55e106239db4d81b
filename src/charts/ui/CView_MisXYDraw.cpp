// The X-Y view's chart: the three arrangements with their axes, the pairs of X and Y channel
// values at 2000 steps of each shown segment, and the cursor marks drawn with an XOR pen.

#include "charts/ui/CView_MisXY.h"

#include "app/core/IAnalysisViewDocument.h"
#include "charts/CChan.h"
#include "charts/ScaleValueToPixel.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisXY.h"

#include <algorithm>
#include <cmath>

// Collects the own scales of one band before that band's areas are computed: AddScaleEntry fills
// it, then DrawBandAxes or DrawTiled draws from it. The records in left and right point into
// traces by index, so traces must not be reordered or thinned once a record exists. The count in
// scales covers both sides together.
struct CView_MisXY::SBand {
    std::vector<std::unique_ptr<CChan>> traces;
    std::vector<ScalaAsse> left;
    std::vector<ScalaAsse> right;
    int scales = 0;

    // Lends out plain pointers in the same order as traces, so that a record's index fits the
    // returned list too. They are valid only as long as the band lives.
    [[nodiscard]] std::vector<const CChan*> TraceList() const {
        std::vector<const CChan*> list;
        for (const auto& trace : traces) {
            list.push_back(trace.get());
        }
        return list;
    }
};

// The state of a single paint, built on the stack in DrawChart and handed down by reference.
// Because it ends with the paint, its tables can be keyed by the addresses of segments and
// channels without going stale when the document changes later.
struct CView_MisXY::SPaint {
    explicit SPaint(CDC& context) : dc(context), printing(context.IsPrinting()) {}
    CDC& dc;
    bool printing;
    CFont* painterFont = nullptr;
    float xLow = 0.0f;
    float xHigh = 100.0f;
    CTLXMisura* xChannel = nullptr;
    // The valid steps of each segment, computed once per paint.
    std::unordered_map<const CTLXTratto*, std::vector<SStep>> steps;
    // Their times alone, for the channels' batch lookups.
    std::unordered_map<const CTLXTratto*, std::vector<std::uint32_t>> stepTimes;
    // The Y channel's values at those times, for the pair being drawn.
    std::vector<float> yValues;
    // Device points already drawn as dots for the pair being drawn, over the plot area; every
    // mark is taken away again after its pair.
    std::vector<std::uint64_t> drawn;
    // The X channel's values at the valid steps of each segment: the same for all its pairs.
    std::unordered_map<const CTLXMisura*, std::vector<float>> xValues;
};

// --- Lookups -------------------------------------------------------------------------------------

CTLXMisura* CView_MisXY::ChannelOf(const CTLXTratto& segment, const IMisura* measure) const {
    // Channels are matched to a measure by name, test by test, so the same measure gives a
    // different channel for another segment's test. Null means that there is no measure or that
    // the test has no channel of that name.
    if (measure == nullptr) {
        return nullptr;
    }
    const int index = segment.GetTest().FindChannelByName(measure->GetName());
    return index >= 0 ? segment.GetMisura(index) : nullptr;
}

// A pair needs both of its channels in the segment's test, and the test must be shown for the Y
// measure as well as for the X measure. DrawTiled counts its bands and draws them with this same
// check, so a change here affects both passes alike.
bool CView_MisXY::IsDrawable(const CTLXTratto& segment, IMisura* yMeasure) const {
    const CTLX& test = segment.GetTest();
    return yMeasure != nullptr && m_pXMeasure != nullptr &&
           test.FindChannelByName(yMeasure->GetName()) >= 0 &&
           test.FindChannelByName(m_pXMeasure->GetName()) >= 0 &&
           IsTestShown(&test, yMeasure, nullptr) && IsTestShown(&test, m_pXMeasure, nullptr);
}

// Fills two tables in step with each other: the valid steps, and their times at the same
// positions. DrawPair reads paint.stepTimes straight after this call and depends on it having run
// for the segment. With PairDrawing::EveryStep the stored entry is ignored and built again for
// each pair.
const std::vector<CView_MisXY::SStep>& CView_MisXY::StepsOf(SPaint& paint,
                                                            const CTLXTratto& segment) {
    auto it = paint.steps.find(&segment);
    if (it != paint.steps.end() && m_pairDrawing == PairDrawing::Reduced) {
        return it->second;
    }
    std::vector<SStep> steps;
    steps.reserve(kSamplingSteps);
    for (int i = 0; i < kSamplingSteps; ++i) {
        std::uint32_t time = 0;
        // Steps for which the segment gives no time are left out, so a position in the list can
        // differ from the step index; that is why SStep carries the index. If step 0 fails and
        // step 1 succeeds, entry 0 has index 1.
        if (segment.StepToTime(time, kSamplingSteps, i)) {
            steps.push_back({i, time});
        }
    }
    std::vector<std::uint32_t>& times = paint.stepTimes[&segment];
    times.clear();
    times.reserve(steps.size());
    for (const SStep& step : steps) {
        times.push_back(step.time);
    }
    std::vector<SStep>& slot = paint.steps[&segment];
    slot = std::move(steps);
    // The reference stays good while other segments are added, because an unordered_map does not
    // move its elements when it grows.
    return slot;
}

// The channel alone is the key, which works because a channel belongs to one segment and is asked
// for with that segment's times. Passing other times for a channel already stored would return the
// values of the earlier ones.
const std::vector<float>& CView_MisXY::XValuesOf(SPaint& paint,
                                                 std::span<const std::uint32_t> times,
                                                 const CTLXMisura& channel) {
    auto it = paint.xValues.find(&channel);
    if (it != paint.xValues.end() && m_pairDrawing == PairDrawing::Reduced) {
        return it->second;
    }
    std::vector<float>& values = paint.xValues[&channel];
    channel.GetValuesAtTimes(times, values);
    return values;
}

// Adds a trace describing the scale and a record pointing to it. The range is asked for in the
// channel's own unit, so it fits the values that DrawPair reads from that channel. The channel
// must not be null; the callers check it first.
void CView_MisXY::AddScaleEntry(SBand& band, IMisura* measure, CTLXMisura* channel,
                                const CTLXTratto& segment, bool left) {
    const std::string& unit = channel->GetUnitText();
    const float lower = measure->GetMinValue(unit);
    const float upper = measure->GetMaxValue(unit);
    auto trace = std::make_unique<CChan>();
    trace->m_strName = measure->GetName();
    trace->m_strUnit = unit;
    trace->m_strFormat = channel->GetValueFormat();
    trace->SetColor(measure->GetColour(segment.GetId()));
    trace->m_fScaleA = lower;
    trace->m_fScaleB = upper;
    band.traces.push_back(std::move(trace));
    // The upper value comes first in the record, and the index counts the traces of both sides.
    // With scales alternating left and right, the third one is the second record in left but has
    // index 2.
    const ScalaAsse record{upper, lower, static_cast<std::int32_t>(band.traces.size() - 1)};
    (left ? band.left : band.right).push_back(record);
    ++band.scales;
}

// --- The chart -----------------------------------------------------------------------------------

void CView_MisXY::PrintChart(CDC& dc) {
    // Paper and screen share one path. The differences come from the context's IsPrinting: an
    // explicit font for the axes, three times the radius for dots and circles, and no cursor
    // marks.
    DrawChart(dc);
}

void CView_MisXY::DrawChart(CDC& dc) {
    // The fill below wipes the marks from the screen. Without this reset DrawCursorMarks would XOR
    // the old marks first, and so draw them again on the fresh background instead of removing
    // them.
    m_marksState = -1;
    m_cursors.clear();
    m_drawnAxes.clear();
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.FillSolidRect(m_chartRect, m_backColour);
    if (m_pProfile != nullptr) {
        m_pLayout = m_pProfile->GetCurrentLayout();
    }
    // The measures are fetched anew for each paint; the list stays empty without a profile or a
    // window, and then only the background is painted.
    m_windowMeasures.clear();
    if (m_pProfile != nullptr && m_pWindow != nullptr) {
        m_pProfile->GetWindowMeasures(m_pWindow, m_windowMeasures, false);
    }
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document != nullptr && document->GetSegmentCount() > 0 && !m_windowMeasures.empty() &&
        m_pSettings != nullptr && m_pLayout != nullptr) {
        m_pXMeasure = m_pSettings->GetXMeasure();
        // The fonts and pens live for this paint only. They are created before an arrangement runs
        // and deleted after RestoreDC, so that none of them is still selected in the context when
        // it goes away.
        CDisegnaGraficoMFC::CreateGdiObjects(
            dc, m_horizontalFont, m_verticalFont, m_blackPen, m_gridPen, &m_dashedPen, m_chartRect,
            nullptr, nullptr, nullptr, m_viewCharSet, m_pLayout->GetColoreGrigliaV());
        SPaint paint(dc);
        paint.painterFont = paint.printing ? &m_horizontalFont : nullptr;
        {
            const int saved = dc.SaveDC();
            (void)dc.SelectStockObject(DEFAULT_GUI_FONT);
            DrawArrangement(paint);
            (void)dc.RestoreDC(saved);
        }
        if (!paint.printing) {
            RefreshTimeDistanceButton();
        }
        CDisegnaGraficoMFC::DeleteGdiObjects(m_horizontalFont, m_verticalFont, m_blackPen,
                                             m_gridPen, &m_dashedPen, nullptr, nullptr, nullptr);
    }
    (void)dc.SetBkMode(oldMode);
}

void CView_MisXY::OnDraw(CDC* dc) {
    if (dc == nullptr) {
        return;
    }
    const COLORREF face = m_backColour;
    for (const CRect& gap : {m_strip.GetGapRect(0), m_settingsButton.gapRect}) {
        dc->FillSolidRect(gap, face);
        // A dark line one pixel wide, one pixel in from the left edge of the gap: with left at 100
        // it fills column 101.
        dc->FillSolidRect(CRect(gap.left + 1, gap.top, gap.left + 2, gap.bottom), 0x000000);
    }
    DrawChart(*dc);
}

void CView_MisXY::DrawArrangement(SPaint& paint) {
    // Each arrangement works out its areas, draws its axes, lets DrawPair fill m_cursors and ends
    // with DrawCursorMarks, which needs those records. Settings and layout are not null here, as
    // DrawChart has checked them.
    switch (m_pSettings->GetArrangement()) {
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

void CView_MisXY::FindXRange(SPaint& paint) {
    // When no shown segment has the X channel, the axis still gets a usable range of 0 to 100, and
    // DrawXAxisOf leaves its title empty.
    paint.xLow = 0.0f;
    paint.xHigh = 100.0f;
    paint.xChannel = nullptr;
    const IAnalysisViewDocument* document = GetViewDocument();
    for (int i = 0; i < document->GetSegmentCount(); ++i) {
        const CTLXTratto* segment = document->GetSegment(i);
        if (segment == nullptr || !IsTestShown(&segment->GetTest(), m_pXMeasure, nullptr)) {
            continue;
        }
        if (CTLXMisura* channel = ChannelOf(*segment, m_pXMeasure)) {
            // The first shown segment with the channel decides the unit, and with it the axis
            // title and range. DrawPair does not use this range: it asks the measure again in the
            // unit of its own X channel.
            paint.xChannel = channel;
            paint.xLow = m_pXMeasure->GetMinValue(channel->GetUnitText());
            paint.xHigh = m_pXMeasure->GetMaxValue(channel->GetUnitText());
            return;
        }
    }
}

void CView_MisXY::DrawXAxisOf(SPaint& paint) {
    const std::string title = paint.xChannel != nullptr ? paint.xChannel->GetUnitText() : "";
    DrawXAxis(paint.dc, m_xAxisArea, m_plotArea, GetAxisTextColour(), &m_gridPen, paint.painterFont,
              paint.xLow, paint.xHigh, 2, title, "", nullptr, nullptr, true, true);
}

void CView_MisXY::DrawBandAxes(SPaint& paint, SBand& band, const CRect& plot, const CRect& left,
                               const CRect& right) {
    const std::vector<const CChan*> traces = band.TraceList();
    DrawLeftAxes(paint.dc, left, plot, nullptr, nullptr, traces, true, &band.left, true,
                 paint.painterFont);
    DrawRightAxes(paint.dc, right, plot, nullptr, nullptr, traces, false, &band.right, true,
                  paint.painterFont);
    // The records are copied because the band is a local of the arrangement and is gone after the
    // paint.
    m_drawnAxes.push_back({plot, left, right, band.left, band.right});
}

// The scales are gathered first, since their number decides how much room the axis columns take
// from the plot. Only then can the areas, the background, the axes and the pairs follow, in that
// order, each painting over the one before.
void CView_MisXY::DrawOverlapped(SPaint& paint) {
    const IAnalysisViewDocument* document = GetViewDocument();
    SBand band;
    int taken = 0;
    for (IMisura* measure : m_windowMeasures) {
        // This limits the scales and not the curves: the pair loop below goes through the window's
        // measures again, so a fifth measure is still drawn, on its own range but without an axis.
        if (taken == kMostOwnScales) {
            break;
        }
        if (measure == nullptr || !measure->IsShown(m_pWindow) ||
            !measure->GetOwnScaleOverlapped(m_pWindow)) {
            continue;
        }
        for (int i = 0; i < document->GetSegmentCount(); ++i) {
            CTLXTratto* segment = document->GetSegment(i);
            if (segment == nullptr || !IsTestShown(&segment->GetTest(), measure, nullptr) ||
                segment->GetTest().FindChannelByName(measure->GetName()) < 0) {
                continue;
            }
            if (CTLXMisura* channel = ChannelOf(*segment, measure)) {
                // Sides alternate by the number already taken: 0 and 2 go left, 1 and 3 go right.
                AddScaleEntry(band, measure, channel, *segment, taken % 2 == 0);
                ++taken;
            }
            // One scale per measure is enough, so the search ends at the first shown segment whose
            // test has the channel.
            break;
        }
    }
    CDisegnaGraficoMFC::SAreasByAxisCount areas;
    areas.kind = taken;
    areas.flags = &m_axisFlags;
    areas.printing = paint.printing;
    areas.graph = m_chartRect;
    // The results are written straight into the view's fields, which DrawPair and DrawCursorMarks
    // read later; the computation has to come before both.
    areas.out = {&m_frameRect, &m_plotArea, &m_leftAxesArea, &m_rightAxesArea, &m_xAxisArea};
    CDisegnaGraficoMFC::ComputeAreasByAxisCount(areas);
    CDisegnaGraficoMFC::FillBackground(paint.dc, m_plotArea, m_pLayout->GetColoreSfondoV(),
                                       m_pLayout->GetColoreSfondoP());
    FindXRange(paint);
    DrawXAxisOf(paint);
    DrawBandAxes(paint, band, m_plotArea, m_leftAxesArea, m_rightAxesArea);
    for (int i = 0; i < document->GetSegmentCount(); ++i) {
        CTLXTratto* segment = document->GetSegment(i);
        for (IMisura* measure : m_windowMeasures) {
            if (segment != nullptr && measure != nullptr && measure->IsShown(m_pWindow) &&
                IsDrawable(*segment, measure)) {
                DrawPair(paint, *segment, measure, ChannelOf(*segment, m_pXMeasure),
                         ChannelOf(*segment, measure));
            }
        }
    }
    DrawCursorMarks(paint.dc);
}

// Runs in two rounds. The first collects the scales of the six possible bands and finds how many
// bands are used; the second computes the areas band by band and draws axes and pairs. They cannot
// be merged, because the areas of the first band already depend on the totals.
void CView_MisXY::DrawMixed(SPaint& paint) {
    const IAnalysisViewDocument* document = GetViewDocument();
    std::array<SBand, kMixedBands> bands;
    int bandCount = 0;
    int largest = 0;
    for (int p = 0; p < kMixedBands; ++p) {
        SBand& band = bands[static_cast<std::size_t>(p)];
        for (IMisura* measure : m_windowMeasures) {
            if (measure == nullptr || !measure->IsShown(m_pWindow) ||
                measure->GetMixedPosition(m_pWindow) != p) {
                continue;
            }
            // Counts up to the highest position in use, so unused positions below it keep their
            // place: measures at 0 and 3 give four bands, with 1 and 2 empty. It stands before the
            // own-scale test so that a band without any axis still counts.
            bandCount = p + 1;
            if (!measure->GetOwnScaleMixed(m_pWindow)) {
                continue;
            }
            if (band.scales == kMostOwnScales) {
                // Leaves the measures of this band only. The band has been counted already, and
                // its remaining measures are still drawn in the second round.
                break;
            }
            for (int i = 0; i < document->GetSegmentCount(); ++i) {
                CTLXTratto* segment = document->GetSegment(i);
                if (segment == nullptr || !IsTestShown(&segment->GetTest(), measure, nullptr) ||
                    segment->GetTest().FindChannelByName(measure->GetName()) < 0) {
                    continue;
                }
                if (CTLXMisura* channel = ChannelOf(*segment, measure)) {
                    AddScaleEntry(band, measure, channel, *segment, band.scales % 2 == 0);
                }
                break;
            }
        }
        largest = std::max(largest, band.scales);
    }
    CDisegnaGraficoMFC::SAreasByAxisCountAndSide areas;
    // This first call treats the chart as a single band, to get the whole plot for the background
    // and the shared X axis. The loop below reuses the same structure with the real band numbers.
    areas.bandCount = 1;
    areas.band = 0;
    areas.flagsKind = bands[0].scales;
    // The largest count goes into the computation for every band, while flagsKind follows the
    // band's own count.
    areas.axisKind = largest;
    areas.flags = &m_axisFlags;
    areas.printing = paint.printing;
    areas.graph = m_chartRect;
    areas.out = {&m_frameRect, &m_plotArea, &m_leftAxesArea, &m_rightAxesArea, &m_xAxisArea};
    CDisegnaGraficoMFC::ComputeAreasByAxisCountAndSide(areas);
    CDisegnaGraficoMFC::FillBackground(paint.dc, m_plotArea, m_pLayout->GetColoreSfondoV(),
                                       m_pLayout->GetColoreSfondoP());
    FindXRange(paint);
    DrawXAxisOf(paint);
    for (int k = 0; k < bandCount; ++k) {
        SBand& band = bands[static_cast<std::size_t>(k)];
        areas.bandCount = bandCount;
        areas.band = k;
        areas.flagsKind = band.scales;
        // Overwrites m_plotArea and the axis areas for band k. DrawPair takes its rectangle from
        // m_plotArea, so this must come before the band's pairs.
        CDisegnaGraficoMFC::ComputeAreasByAxisCountAndSide(areas);
        DrawBandAxes(paint, band, m_plotArea, m_leftAxesArea, m_rightAxesArea);
        for (int i = 0; i < document->GetSegmentCount(); ++i) {
            CTLXTratto* segment = document->GetSegment(i);
            for (IMisura* measure : m_windowMeasures) {
                if (segment != nullptr && measure != nullptr && measure->IsShown(m_pWindow) &&
                    measure->GetMixedPosition(m_pWindow) == k && IsDrawable(*segment, measure)) {
                    DrawPair(paint, *segment, measure, ChannelOf(*segment, m_pXMeasure),
                             ChannelOf(*segment, measure));
                }
            }
        }
    }
    DrawCursorMarks(paint.dc);
}

void CView_MisXY::DrawTiled(SPaint& paint) {
    const IAnalysisViewDocument* document = GetViewDocument();
    m_axisFlags = {1, 0, 0, 0};
    CDisegnaGraficoMFC::SAreasSingleAxis areas;
    areas.printing = paint.printing;
    areas.graph = m_chartRect;
    areas.out = {&m_frameRect, &m_plotArea, &m_leftAxesArea, nullptr, &m_xAxisArea};
    CDisegnaGraficoMFC::ComputeAreasSingleAxis(areas);
    CDisegnaGraficoMFC::FillBackground(paint.dc, m_plotArea, m_pLayout->GetColoreSfondoV(),
                                       m_pLayout->GetColoreSfondoP());
    // The number of bands has to be known before the first one is placed. The conditions match
    // those of the drawing loop below; the nesting differs, which does not change the count.
    int bands = 0;
    for (IMisura* measure : m_windowMeasures) {
        for (int i = 0; i < document->GetSegmentCount(); ++i) {
            const CTLXTratto* segment = document->GetSegment(i);
            if (segment != nullptr && measure != nullptr && measure->IsShown(m_pWindow) &&
                IsDrawable(*segment, measure)) {
                ++bands;
            }
        }
    }
    if (bands == 0) {
        // With nothing to draw, the background stays without axes or marks.
        return;
    }
    FindXRange(paint);
    DrawXAxisOf(paint);
    // Bands are numbered by segment first and measure second: with two segments and three
    // measures, bands 0 to 2 belong to the first segment and 3 to 5 to the second.
    int k = 0;
    for (int i = 0; i < document->GetSegmentCount(); ++i) {
        CTLXTratto* segment = document->GetSegment(i);
        for (IMisura* measure : m_windowMeasures) {
            if (segment == nullptr || measure == nullptr || !measure->IsShown(m_pWindow) ||
                !IsDrawable(*segment, measure)) {
                continue;
            }
            CTLXMisura* yChannel = ChannelOf(*segment, measure);
            CTLXMisura* xChannel = ChannelOf(*segment, m_pXMeasure);
            if (yChannel == nullptr || xChannel == nullptr) {
                continue;
            }
            SBand band;
            AddScaleEntry(band, measure, yChannel, *segment, true);
            areas.bandCount = bands;
            areas.band = k;
            CDisegnaGraficoMFC::ComputeAreasSingleAxis(areas);
            const std::vector<const CChan*> traces = band.TraceList();
            DrawLeftAxes(paint.dc, m_leftAxesArea, m_plotArea, nullptr, nullptr, traces, true,
                         &band.left, true, paint.painterFont);
            m_drawnAxes.push_back({m_plotArea, m_leftAxesArea, CRect(), band.left, {}});
            DrawPair(paint, *segment, measure, xChannel, yChannel);
            ++k;
        }
    }
    DrawCursorMarks(paint.dc);
}

// --- One pair ------------------------------------------------------------------------------------

void CView_MisXY::DrawPair(SPaint& paint, CTLXTratto& segment, IMisura* yMeasure,
                           CTLXMisura* xChannel, CTLXMisura* yChannel) {
    // A copy of the current band's area. The cursor record keeps it too, because in the mixed and
    // tiled arrangements m_plotArea changes with the next band, while the mark must still be
    // placed in this one.
    const CRect plot = m_plotArea;
    if (plot.Width() == 0 || xChannel == nullptr || yChannel == nullptr) {
        return;
    }
    // Recorded before any value is read, so a pair whose points are all missing still has its
    // cursor record.
    m_cursors.push_back(
        {plot.left, plot.top, plot.right, plot.bottom, xChannel, yChannel, yMeasure, &segment});
    CDC& dc = paint.dc;
    const COLORREF colour = yMeasure->GetColour(segment.GetId());
    const int drawType = m_pSettings->GetDrawType();
    (void)m_tracePen.CreatePen(PS_INSIDEFRAME, m_pSettings->GetLineWidth() / 3, colour);
    // Dots are filled with the trace colour. Other shapes are filled with the background colour,
    // so a circle hides what lies beneath it.
    CBrush brush(drawType == 1 ? colour : m_pLayout->GetColoreSfondoV());
    CPen* oldPen = dc.SelectObject(&m_tracePen);
    CBrush* oldBrush = dc.SelectObject(&brush);

    const float xLow = m_pXMeasure->GetMinValue(xChannel->GetUnitText());
    const float xHigh = m_pXMeasure->GetMaxValue(xChannel->GetUnitText());
    const float yLow = yMeasure->GetMinValue(yChannel->GetUnitText());
    const float yHigh = yMeasure->GetMaxValue(yChannel->GetUnitText());
    // The points of the valid steps whose two values are numbers, with their step index last.
    const charts::CPixelScale toX(xLow, xHigh, plot.left, plot.right);
    // Low and high go to bottom and top in that order because pixel rows grow downwards.
    const charts::CPixelScale toY(yLow, yHigh, plot.bottom, plot.top);
    std::vector<CPoint> points;
    points.reserve(kSamplingSteps);
    int firstIndex = kSamplingSteps;
    const std::vector<SStep>& steps = StepsOf(paint, segment);
    // Must follow StepsOf, which fills this entry; read earlier, it would be empty or belong to
    // the previous pass. The steps, the times and both value lists share the position k.
    const std::vector<std::uint32_t>& times = paint.stepTimes[&segment];
    const std::vector<float>& xs = XValuesOf(paint, times, *xChannel);
    std::vector<float>& ys = paint.yValues;
    yChannel->GetValuesAtTimes(times, ys);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const SStep& step = steps[k];
        const float x = xs[k];
        const float y = ys[k];
        // A step with a missing value gives no point, and the line then joins its neighbours
        // directly, across the gap.
        if (std::isnan(x) || std::isnan(y)) {
            continue;
        }
        if (points.empty()) {
            firstIndex = step.index;
        }
        points.emplace_back(toX(x), toY(y));
    }
    if (drawType == 0) {
        // Without points firstIndex is still 2000, so this test also keeps DrawPairLine from
        // calling front on an empty list. A first point at step 1999 is the last one possible and
        // has nothing to be joined to.
        if (firstIndex < kSamplingSteps - 1) {
            DrawPairLine(dc, points, firstIndex);
        }
    } else {
        int radius = drawType == 1 ? m_pSettings->GetDotSize() : m_pSettings->GetCircleSize();
        if (paint.printing) {
            radius *= 3;
        }
        DrawPairShapes(paint, points, radius, drawType == 1);
    }
    (void)dc.SelectObject(oldPen);
    (void)dc.SelectObject(oldBrush);
    (void)m_tracePen.DeleteObject();
}

void CView_MisXY::DrawPairLine(CDC& dc, const std::vector<CPoint>& points, int /*firstIndex*/) {
    // Sets the pen's position on the first point. For that reason the path below starts with the
    // second one, as PolylineTo continues from where the pen stands. The list must not be empty.
    dc.MoveTo(points.front());
    if (m_pairDrawing == PairDrawing::EveryStep) {
        for (std::size_t i = 1; i < points.size(); ++i) {
            (void)dc.LineTo(points[i]);
        }
        return;
    }
    // A line to the point it starts from adds nothing once a line has ended there; the first
    // such line is kept while no other is drawn, for the wide pens' dot.
    std::vector<CPoint> path;
    path.reserve(points.size());
    CPoint last = points.front();
    bool repeated = false;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i] == last) {
            repeated = true;
            continue;
        }
        path.push_back(points[i]);
        last = points[i];
    }
    // For points A, A, B, B, A the path is B, A. For A, A, A it would be empty, so A is put back
    // once. A single point has no repeat and draws nothing.
    if (path.empty() && repeated) {
        path.push_back(points.front());
    }
    if (!path.empty()) {
        (void)dc.PolylineTo(path.data(), static_cast<int>(path.size()));
    }
}

void CView_MisXY::DrawPairShapes(SPaint& paint, const std::vector<CPoint>& points, int radius,
                                 bool dots) {
    if (radius <= 0 || points.empty()) {
        return;
    }
    CDC& dc = paint.dc;
    // Offsets around a centre, with the same corners as the Ellipse call below: minus and plus the
    // radius across, plus and minus down. Both ways must agree for the reduced drawing to give the
    // same picture.
    const CRect box(-radius, radius, radius, -radius);
    if (m_pairDrawing == PairDrawing::EveryStep || paint.printing) {
        for (const CPoint& p : points) {
            (void)dc.Ellipse(p.x - radius, p.y + radius, p.x + radius, p.y - radius);
        }
        return;
    }
    std::vector<CPoint> centres;
    centres.reserve(points.size());
    if (dots) {
        // One colour and one shape: a point drawn once is drawn for good.
        const CRect& plot = m_plotArea;
        // One more than the width, because the scale's two ends map to the left and right edges
        // and both columns need a cell. A plot of 300 by 200 has 301 times 201, or 60501 cells,
        // which fit in 946 words.
        const int w = std::abs(plot.Width()) + 1;
        const int h = std::abs(plot.Height()) + 1;
        const int left = std::min(plot.left, plot.right);
        const int top = std::min(plot.top, plot.bottom);
        const std::size_t cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        // A bit a point: the whole plot's marks stay in the processor's cache.
        const std::size_t words = (cells + 63) / 64;
        // The table is not cleared when its size is unchanged, since the previous pair left it at
        // zero.
        if (paint.drawn.size() != words) {
            paint.drawn.assign(words, 0);
        }
        // Numbers the points row by row from the upper left corner, which holds for points within
        // the plot, edges included. With left 50, top 20 and w 301, the point 53, 22 gets cell 2 *
        // 301 + 3 = 605, which is bit 29 of word 9.
        const auto cellOf = [&](const CPoint& p) {
            return static_cast<std::size_t>(p.y - top) * static_cast<std::size_t>(w) +
                   static_cast<std::size_t>(p.x - left);
        };
        for (const CPoint& p : points) {
            const std::size_t cell = cellOf(p);
            std::uint64_t& word = paint.drawn[cell / 64];
            const std::uint64_t bit = std::uint64_t{1} << (cell % 64);
            if ((word & bit) == 0) {
                word |= bit;
                centres.push_back(p);
            }
        }
        // Brings the table back to zero through the points drawn, which is less work than clearing
        // the whole plot. Whole words can be zeroed because their other bits were set by this same
        // pair.
        for (const CPoint& p : centres) {
            paint.drawn[cellOf(p) / 64] = 0;
        }
    } else {
        // A later circle paints over earlier outlines: only a repeat of the last one is spared.
        for (const CPoint& p : points) {
            // A, A, B becomes A, B, but A, B, A stays as it is, since the second A has to cover
            // B's outline.
            if (centres.empty() || centres.back() != p) {
                centres.push_back(p);
            }
        }
    }
    (void)dc.EllipseStamps(box, centres.data(), static_cast<int>(centres.size()));
}

// --- Cursor marks --------------------------------------------------------------------------------

std::vector<CPoint> CView_MisXY::CurrentMarks() const {
    // Works from the records of the last paint but reads cursor times and ranges afresh, so the
    // marks can move without the chart being drawn again. Records of hidden tests are passed over,
    // so there can be fewer marks than records.
    std::vector<CPoint> marks;
    for (const PRO_CURSOR& record : m_cursors) {
        const CTLXTratto* segment = record.segment;
        if (segment == nullptr || !IsTestShown(&segment->GetTest(), nullptr, nullptr) ||
            m_pXMeasure == nullptr || record.yMeasure == nullptr) {
            continue;
        }
        const std::uint32_t t = segment->GetCursorTime();
        const std::string& xUnit = record.xChannel->GetUnitText();
        const std::string& yUnit = record.yChannel->GetUnitText();
        marks.emplace_back(
            ScaleValueToPixel(record.xChannel->GetValueAtTime(t), m_pXMeasure->GetMinValue(xUnit),
                              m_pXMeasure->GetMaxValue(xUnit), record.left, record.right),
            ScaleValueToPixel(record.yChannel->GetValueAtTime(t),
                              record.yMeasure->GetMinValue(yUnit),
                              record.yMeasure->GetMaxValue(yUnit), record.bottom, record.top));
    }
    return marks;
}

void CView_MisXY::DrawMark(CDC& dc, CPoint point, const CRect& plot, int type) {
    // Arm lengths follow the width in both directions, which keeps the cross symmetrical: a plot
    // 400 wide gives arms of 6 pixels for type 1 and 12 for type 2. Type 3 spans the whole plot,
    // and other types draw nothing.
    const int w = plot.Width();
    const auto arm = [&](int dx, int dy) {
        dc.MoveTo(point);
        (void)dc.LineTo(point.x + dx, point.y + dy);
    };
    switch (type) {
    case 1:
    case 2: {
        const int a = type == 1 ? 3 * w / 200 : 3 * w / 100;
        arm(0, -a);
        arm(0, a);
        arm(-a, 0);
        arm(a, 0);
        break;
    }
    case 3:
        dc.MoveTo(plot.left, point.y);
        (void)dc.LineTo(plot.right, point.y);
        dc.MoveTo(point.x, plot.top);
        (void)dc.LineTo(point.x, plot.bottom);
        break;
    default:
        break;
    }
}

void CView_MisXY::DrawCursorMarks(CDC& dc) {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (dc.IsPrinting() || document == nullptr || document->GetSegmentCount() == 0 ||
        m_plotArea.Width() == 0 || m_pSettings == nullptr) {
        return;
    }
    if (m_pProfile != nullptr) {
        m_pLayout = m_pProfile->GetCurrentLayout();
    }
    if (m_pLayout == nullptr) {
        return;
    }
    (void)m_cursorPen.CreatePen(PS_SOLID, 2,
                                m_pLayout->GetColoreCursoreV() ^ m_pLayout->GetColoreSfondoV());
    // XOR with the same pen twice restores the pixels. The pen colour is the cursor colour XOR the
    // background, so over the background the cursor colour appears: 0x0000FF and 0xFFFFFF give
    // 0xFFFF00, which turns white into 0x0000FF. Over a curve the result is another colour.
    const int oldRop = dc.SetROP2(R2_XORPEN);
    CPen* oldPen = dc.SelectObject(&m_cursorPen);
    const std::vector<CPoint> marks = CurrentMarks();
    const int type = m_pSettings->GetCursorType();
    // Takes the old marks away by drawing them again, which works only with the type, plot area
    // and colours they were drawn with. After a full paint the state is -1 and there is nothing to
    // remove.
    if (m_marksState != -1) {
        for (const CPoint& mark : m_lastMarks) {
            DrawMark(dc, mark, m_plotArea, type);
        }
    }
    for (const CPoint& mark : marks) {
        DrawMark(dc, mark, m_plotArea, type);
    }
    m_marksState = 1;
    // Keeps the exact points drawn, as the next call must repeat them and the cursor time will
    // have moved on by then.
    m_lastMarks = marks;
    (void)dc.SetROP2(oldRop);
    (void)dc.SelectObject(oldPen);
    (void)m_cursorPen.DeleteObject();
}
