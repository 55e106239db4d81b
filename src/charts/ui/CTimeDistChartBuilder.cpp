/*
 * Plans which traces, plots and x scales the time/distance charts need, then either makes them
 * anew or refills the existing ones. Both routes start in BeginPass, which loads layout, measures
 * and settings into the members the later steps read, and PlanShape then turns these into a
 * comparable plan. A build stores that plan; a refresh compares a fresh plan with it and falls
 * back to a build on a difference or a failed step. Plots must exist before split bars, title and
 * axes are added, and both routes end in Finish.
 */
#include "charts/ui/CTimeDistChartBuilder.h"

#include "app/core/IAnalysisViewDocument.h"
#include "channels/CUnitPreferences.h"
#include "charts/CChan.h"
#include "charts/CPlot.h"
#include "charts/CPlotSet.h"
#include "charts/CSplit.h"
#include "charts/CTrigger.h"
#include "charts/TraceDecimation.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisTimeDist.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <algorithm>
#include <cstring>

namespace {

// Heights are percentages of the chart set. With a delta strip the arrangement's plots share the
// top 80 and the strip takes the remaining 20; without one they share all 100.
constexpr float kDeltaShare = 80.0F;
constexpr float kFullShare = 100.0F;

// The label format of an x scale of that width (seconds or display units).
const char* FormatForSpan(double span) {
    // The comparisons are strict, so a span of exactly 1 takes two decimals and one of exactly 10
    // takes none.
    if (span < 1.0) {
        return "%.3f";
    }
    return span < 10.0 ? "%.2f" : "%.0f";
}

// Mapping by cases rather than by a cast means an unknown stored number falls back to Tiled
// instead of becoming an enum value that PlanShape's switch would not handle.
GraphArrangement ArrangementOf(int stored) {
    switch (stored) {
    case 1:
        return GraphArrangement::Overlapped;
    case 2:
        return GraphArrangement::Mixed;
    default:
        return GraphArrangement::Tiled;
    }
}

// The visible share of a segment's range (never negative).
double VisibleShare(const CTLXTratto& segment) {
    // A zoom from 0.25 to 0.75 gives 0.5. An end before the start gives 0, which also keeps the
    // conversion to unsigned milliseconds in SetSegmentXAxis from seeing a negative number.
    return std::max(0.0, static_cast<double>(segment.GetZoomEnd()) - segment.GetZoomStart());
}

} // namespace

CTimeDistChartBuilder::CTimeDistChartBuilder(IAnalysisViewDocument& document, CPlotSet& chartSet)
    : m_document(document), m_set(chartSet) {}

CTimeDistChartBuilder::~CTimeDistChartBuilder() = default;

// Only the pointers are stored, without taking ownership; the chart set stays as it is until the
// next build or refresh reads them.
void CTimeDistChartBuilder::SetWindow(IFinestra* window, ISalvaDatiMisTimeDist* settings) {
    m_window = window;
    m_settings = settings;
}

// --- Passes --------------------------------------------------------------------------------------

void CTimeDistChartBuilder::BeginPass(const STimeDistBuildContext& context) {
    // Later steps call isTestShown from this stored context, so a pass must begin here before it
    // plans anything. When a refresh falls back to a build this runs a second time, which is
    // harmless because each list and cache is cleared first.
    m_context = context;
    IProfile* profile = m_document.GetProfile();
    m_layout = profile != nullptr ? profile->GetCurrentLayout() : nullptr;
    // Clearing first leaves the list empty when there is no profile or window, so no measure
    // pointers of an earlier pass remain in it.
    m_measures.clear();
    if (profile != nullptr && m_window != nullptr) {
        profile->GetWindowMeasures(m_window, m_measures, false);
    }
    // Range mode has to be read before the settings below, because it is one of the three
    // conditions that turn the value box on.
    m_rangeMode = m_document.GetPlotState().CursorAnimationFlag != 0;
    if (m_settings != nullptr) {
        m_lineWidth = m_settings->GetSpessoreLinea();
        m_valueBox =
            m_settings->GetShowChannelsTags() || m_rangeMode || !context.managementBarVisible;
        m_showRate = m_settings->GetShowRateWithDelta();
    }
    // Step times depend on the segment's current window and are keyed by its address, so they hold
    // for one pass only. The decimated trace cache is deliberately not cleared here.
    m_stepTimes.clear();
    m_columnBounds.Clear();
}

void CTimeDistChartBuilder::RebuildChartSet(const STimeDistBuildContext& context) {
    BeginPass(context);
    m_set.RemoveAll();
    ++m_builds;
    // With settings, window or layout absent, the set stays empty and this flag stays false, so
    // the next refresh takes the full build route again. The steps below dereference all three
    // without checking.
    m_built = m_settings != nullptr && m_window != nullptr && m_layout != nullptr;
    if (m_built) {
        m_shape = PlanShape();
        // The order matters: the delta strip is added after the arrangement's plots because
        // RefreshDeltaStrip looks for it in the last place, and the split bars, title and x axes
        // go to the plots that exist by then.
        BuildArrangementPlots(m_shape);
        BuildDeltaStrip(m_shape);
        BuildSplitBars();
        SetTitle();
        BuildXAxes();
    }
    // Runs for an empty set too, so that the view is also redrawn when its charts have gone.
    Finish();
}

void CTimeDistChartBuilder::RefreshChartData(const STimeDistBuildContext& context) {
    BeginPass(context);
    // This check comes before PlanShape, which reads the settings without testing the pointer.
    if (!m_built || m_settings == nullptr || m_window == nullptr || m_layout == nullptr) {
        RebuildChartSet(context);
        return;
    }
    const SBuildShape shape = PlanShape();
    // The strip is counted apart from the arrangement's plots: three plots and a strip must be
    // four in the set.
    const int plots = shape.plots + (shape.deltaStrip ? 1 : 0);
    // The tests run from left to right and stop at the first failure. Shape and plot count must
    // agree before RefreshTraces uses the planned plot numbers as indexes. A failure halfway may
    // leave some traces already refilled, which does not matter since the build discards them.
    if (!(shape == m_shape) || m_set.GetPlotCount() != plots || !RefreshTraces(shape) ||
        !RefreshDeltaStrip(shape)) {
        RebuildChartSet(context);
        return;
    }
    if (SplitBandWanted()) {
        // BuildSplitBars adds a bar to each plot at every call, so the old ones must go first or
        // they would pile up with each refresh.
        for (int p = 0; p < m_set.GetPlotCount(); ++p) {
            m_set.GetPlot(p)->RemoveAllSplits();
        }
        BuildSplitBars();
    }
    SetTitle();
    // A failure here also leads to a full build, which replaces the title and the samples written
    // just above.
    if (!RefreshXAxes()) {
        RebuildChartSet(context);
        return;
    }
    // Reached only when everything was updated in place; the fallbacks above return earlier and
    // are counted by RebuildChartSet.
    ++m_refreshes;
    Finish();
}

void CTimeDistChartBuilder::Finish() {
    // Must come after the traces are filled, since filling them is what uses the decimated trace
    // cache during the pass. The axis widths likewise can be aligned only once every plot has its
    // channels.
    m_decimated.Sweep();
    m_set.m_bRedraw = true;
    m_set.AlignAxisWidths();
}

// --- Walks ---------------------------------------------------------------------------------------

std::vector<IMisura*> CTimeDistChartBuilder::ShownMeasures() const {
    std::vector<IMisura*> shown;
    for (IMisura* measure : m_measures) {
        // The profile's order is kept, and it decides the order of tiled plots and of the traces
        // within a shared plot.
        if (measure != nullptr && measure->IsShown(m_window)) {
            shown.push_back(measure);
        }
    }
    return shown;
}

// The count is the highest valid position plus one, not the number of positions used. Measures at
// 0 and 3 give four plots, with 1 and 2 left empty. Positions outside 0 to 5 are ignored, and with
// none valid the result is 0.
int CTimeDistChartBuilder::MixedPlotCount(const std::vector<IMisura*>& shown) const {
    int highest = -1;
    for (IMisura* measure : shown) {
        const int position = measure->GetMixedPosition(m_window);
        if (position >= 0 && position < kMixedPositions) {
            highest = std::max(highest, position);
        }
    }
    return highest + 1;
}

bool CTimeDistChartBuilder::DeltaStripWanted() const {
    return m_document.AreDeltaCurvesValid() && m_document.GetSegmentCount() > 1 &&
           m_context.firstTabSelected;
}

bool CTimeDistChartBuilder::SplitBandWanted() const {
    const data::SPlotState& state = m_document.GetPlotState();
    // The plot count makes this depend on when it is asked: during a build it is false until the
    // plots have been added.
    return state.SnapMode == 0 && state.PlotBase == data::PlotBase::Distance &&
           m_set.GetPlotCount() > 0 && m_document.GetMapManager().IsValid();
}

// The order is that of the document's segment indexes. RefreshXAxes pairs this list with the
// existing axes by position, so build and refresh must both take it from here.
std::vector<CTLXTratto*> CTimeDistChartBuilder::ShownSegmentsOfShownTests() const {
    std::vector<CTLXTratto*> segments;
    for (int i = 0; i < m_document.GetSegmentCount(); ++i) {
        CTLXTratto* segment = m_document.GetSegment(i);
        if (segment != nullptr && m_context.isTestShown(segment->GetTest(), nullptr)) {
            segments.push_back(segment);
        }
    }
    return segments;
}

void CTimeDistChartBuilder::ForEachTraceOfMeasure(SBuildShape& shape, int plot, IMisura& measure,
                                                  bool ownScale) {
    // Shared by all tests, so a measure gets one scale column per plot: with two tests of three
    // segments each, the first of the six traces carries the flag and the other five do not.
    bool first = true;
    for (int t = 0; t < m_document.GetTestCount(); ++t) {
        CTLX* test = m_document.GetTest(t);
        // A null test yields -1 and is skipped by the first condition below, before the test is
        // dereferenced.
        const int channel = test != nullptr ? test->FindChannelByName(measure.GetName()) : -1;
        if (channel < 0 || !m_context.isTestShown(*test, &measure) ||
            test->GetSegmentList() == nullptr) {
            continue;
        }
        const CTLXTrattoList& list = *test->GetSegmentList();
        for (int s = 0; s < list.GetCount(); ++s) {
            CTLXTratto* segment = list.GetAt(s);
            if (segment == nullptr || segment->GetMisura(channel) == nullptr) {
                continue;
            }
            shape.traces.push_back({plot, &measure, segment, channel, first && ownScale});
            first = false;
        }
    }
}

CTimeDistChartBuilder::SBuildShape CTimeDistChartBuilder::PlanShape() {
    SBuildShape shape;
    shape.arrangement = ArrangementOf(m_settings->GetArrangement());
    const std::vector<IMisura*> shown = ShownMeasures();
    switch (shape.arrangement) {
    case GraphArrangement::Overlapped:
        // One plot is planned even when no measure is shown, unlike the other two arrangements,
        // which may plan none.
        shape.plots = 1;
        for (IMisura* measure : shown) {
            ForEachTraceOfMeasure(shape, 0, *measure, measure->GetOwnScaleOverlapped(m_window));
        }
        break;
    case GraphArrangement::Mixed:
        shape.plots = MixedPlotCount(shown);
        // Going plot by plot groups the traces by plot number; within a plot they follow the order
        // of the measures. A position without measures still keeps its plot.
        for (int k = 0; k < shape.plots; ++k) {
            for (IMisura* measure : shown) {
                if (measure->GetMixedPosition(m_window) == k) {
                    ForEachTraceOfMeasure(shape, k, *measure, measure->GetOwnScaleMixed(m_window));
                }
            }
        }
        break;
    case GraphArrangement::Tiled:
        for (IMisura* measure : shown) {
            for (int i = 0; i < m_document.GetSegmentCount(); ++i) {
                CTLXTratto* segment = m_document.GetSegment(i);
                if (segment == nullptr) {
                    continue;
                }
                CTLX& test = segment->GetTest();
                const int channel = test.FindChannelByName(measure->GetName());
                if (channel >= 0 && m_context.isTestShown(test, measure) &&
                    segment->GetMisura(channel) != nullptr) {
                    // Each trace takes the next plot number, so two measures over three segments
                    // that have both channels make six plots, numbered 0 to 5. Being alone in its
                    // plot, every trace has its own scale.
                    shape.traces.push_back({shape.plots++, measure, segment, channel, true});
                }
            }
        }
        break;
    }
    // The strip is not counted in shape.plots, so code that needs the set's total has to add it.
    shape.deltaStrip = DeltaStripWanted();
    if (shape.deltaStrip) {
        for (int i = 0; i < m_document.GetSegmentCount(); ++i) {
            CTLXTratto* segment = m_document.GetSegment(i);
            if (segment != nullptr && m_context.isTestShown(segment->GetTest(), nullptr)) {
                shape.deltaSegments.push_back(i);
            }
        }
    }
    shape.snap = m_document.GetPlotState().SnapMode != 0;
    // With snap off the list stays empty and plays no part when two shapes are compared. With snap
    // on, a change in the shown segments makes the shapes differ and forces a build.
    if (shape.snap) {
        shape.xAxisSegments = ShownSegmentsOfShownTests();
    }
    return shape;
}

// --- Traces --------------------------------------------------------------------------------------

const CTimeDistChartBuilder::SStepTimes& CTimeDistChartBuilder::StepTimesOf(CTLXTratto& segment) {
    // The conversion of 2000 steps is done once per segment and pass, however many channels are
    // drawn from it. The returned reference stays good while other segments are added, since an
    // unordered_map does not move its elements.
    const auto found = m_stepTimes.find(&segment);
    if (found != m_stepTimes.end()) {
        return found->second;
    }
    SStepTimes& steps = m_stepTimes[&segment];
    steps.time.assign(kSteps, 0);
    steps.valid.assign(kSteps, 0);
    for (int i = 0; i < kSteps; ++i) {
        std::uint32_t time = 0;
        // A step that cannot be converted keeps time 0 and valid 0; the flag is needed because 0
        // alone could also be a real time.
        if (segment.StepToTime(time, kSteps, i)) {
            steps.time[static_cast<std::size_t>(i)] = time;
            steps.valid[static_cast<std::size_t>(i)] = 1;
        }
    }
    return steps;
}

void CTimeDistChartBuilder::FillChannelSamples(CChan& trace, CTLXTratto& segment, int channel) {
    CTLXMisura* source = segment.GetMisura(channel);
    if (source != nullptr) {
        // The trace keeps addresses inside the segment's measure, not values, so that measure must
        // live as long as the trace uses them. A refresh sets them again.
        trace.m_pCursorValue = &source->GetCurrentValue();
        trace.m_pRangeDelta = &source->GetDifference();
        trace.m_pRangeRate = &source->GetChangePerSecondRef();
    }
    // A window of many more samples than the graph has columns is drawn per column (first,
    // smallest, largest and last sample), so a long window costs the graph's width.
    if (source != nullptr && m_context.graphWidthPx > 0 &&
        charts::MakeDecimatedTrace(segment, channel, m_context.graphWidthPx, trace, &m_columnBounds,
                                   &m_decimated)) {
        return;
    }
    // The arrays start with pen flags and values at zero, so steps without a valid time, or a
    // missing source, leave gaps in the curve rather than points drawn at 0.
    STraceArrays arrays = STraceArrays::Zeroed(kSteps);
    const SStepTimes& steps = StepTimesOf(segment);
    for (int i = 0; i < kSteps; ++i) {
        const auto k = static_cast<std::size_t>(i);
        arrays.x[k] = static_cast<float>(i);
        if (steps.valid[k] != 0 && source != nullptr) {
            arrays.penFlags[k] = 1;
            arrays.y[k] = source->GetValueAtTime(steps.time[k]);
        }
    }
    // The range ends at 2000 while the last point lies at x = 1999.
    trace.SetData(std::move(arrays), 0.0F, static_cast<float>(kSteps));
}

std::unique_ptr<CChan> CTimeDistChartBuilder::MakeChannelTrace(IMisura& measure,
                                                               CTLXTratto& segment, int channel,
                                                               bool ownScale) {
    const CTLXMisura* source = segment.GetMisura(channel);
    if (source == nullptr) {
        return nullptr;
    }
    auto trace = std::make_unique<CChan>();
    trace->m_strName = source->GetName();
    trace->m_strUnit = source->GetUnitText();
    trace->m_strFormat = source->GetValueFormat();
    // The limits are asked for in the channel's unit, so the unit text must be set before these
    // two lines.
    trace->m_fScaleA = measure.GetMinValue(trace->m_strUnit);
    trace->m_fScaleB = measure.GetMaxValue(trace->m_strUnit);
    FillChannelSamples(*trace, segment, channel);
    trace->SetColorAndWidth(measure.GetColour(segment.GetId()), m_lineWidth);
    trace->m_bRangeLine = m_rangeMode;
    trace->m_bShowRate = m_showRate;
    trace->m_bShowScale = ownScale;
    return trace;
}

// --- Plots ---------------------------------------------------------------------------------------

std::unique_ptr<CPlot> CTimeDistChartBuilder::MakeStyledPlot(float top, float height) const {
    // Uses the layout and the settings unchecked; it may be called only in a pass that has both.
    auto plot = std::make_unique<CPlot>();
    plot->SetCursorColor(m_layout->GetColoreCursoreV());
    plot->SetGridColor(m_layout->GetColoreGrigliaV());
    plot->SetBackColors(m_layout->GetColoreSfondoV(), m_layout->GetColoreSfondoSplitV());
    // The stored number is forced into 0 to 3 before the cast, so a value of 7 is treated as 3.
    plot->SetCursorMarkMode(
        static_cast<CPlot::CursorMarkMode>(std::clamp(m_settings->GetTIPOCURSORE(), 0, 3)));
    plot->m_bShowValueBox = m_valueBox;
    plot->m_fLeft = 0.0F;
    plot->m_fWidth = 100.0F;
    plot->m_fTop = top;
    plot->m_fHeight = height;
    return plot;
}

void CTimeDistChartBuilder::BuildArrangementPlots(const SBuildShape& shape) {
    const float share = shape.deltaStrip ? kDeltaShare : kFullShare;
    // Four plots with a delta strip are 20 high each, with tops at 0, 20, 40 and 60, and the strip
    // starts at 80. The test avoids a division by zero when no plot is planned.
    const float height = shape.plots > 0 ? share / static_cast<float>(shape.plots) : share;
    for (int p = 0; p < shape.plots; ++p) {
        (void)m_set.AddPlot(MakeStyledPlot(
            static_cast<float>(p) * share / static_cast<float>(shape.plots), height));
    }
    for (const STraceSlot& slot : shape.traces) {
        CPlot& plot = *m_set.GetPlot(slot.plot);
        // Registers the segment with the plot; the x axis steps later ask HasSegment to decide
        // which plots get that segment's split-line markers.
        plot.AddSegment(slot.segment);
        if (auto trace =
                MakeChannelTrace(*slot.measure, *slot.segment, slot.channel, slot.ownScale)) {
            plot.AddChannelToAxis(std::move(trace), CPlot::AxisSide::Alternate);
        }
    }
}

void CTimeDistChartBuilder::SetDeltaTrace(CChan& trace, int index) const {
    STraceArrays arrays = STraceArrays::Zeroed(kSteps);
    const std::vector<std::vector<float>>& curves = m_document.GetDeltaCurves();
    // An index without a curve gives a flat line at 0, and a curve shorter than 2000 values
    // continues at 0 to the end. The pen is down at every step in either case.
    const std::vector<float>* curve = index >= 0 && index < static_cast<int>(curves.size())
                                          ? &curves[static_cast<std::size_t>(index)]
                                          : nullptr;
    for (int i = 0; i < kSteps; ++i) {
        const auto k = static_cast<std::size_t>(i);
        arrays.x[k] = static_cast<float>(i);
        arrays.penFlags[k] = 1;
        arrays.y[k] = curve != nullptr && k < curve->size() ? (*curve)[k] : 0.0F;
    }
    trace.SetData(std::move(arrays), 0.0F, static_cast<float>(kSteps));
    trace.m_fScaleA = m_document.GetDeltaMin();
    trace.m_fScaleB = m_document.GetDeltaMax();
    trace.m_pCursorValue = m_document.GetDeltaAtCursorPointer(index);
    trace.m_pRangeDelta = m_document.GetDeltaFromReferencePointer(index);
    trace.m_strName = m_document.GetDeltaCurveName(index);
}

void CTimeDistChartBuilder::BuildDeltaStrip(const SBuildShape& shape) {
    if (!shape.deltaStrip) {
        return;
    }
    auto plot = MakeStyledPlot(kDeltaShare, kFullShare - kDeltaShare);
    const bool distance = m_document.GetPlotState().PlotBase == data::PlotBase::Distance;
    const CUnitPreferences* units = m_document.GetUnitPreferences();
    // On a distance base the difference between segments is a time, so it is labelled in seconds;
    // on a time base it is a length in the user's unit, or in metres without preferences.
    const std::string unit = distance ? "sec" : (units != nullptr ? units->m_lengthUnit : "m");
    for (const int i : shape.deltaSegments) {
        CTLXTratto* segment = m_document.GetSegment(i);
        auto trace = std::make_unique<CChan>();
        SetDeltaTrace(*trace, i);
        trace->m_strUnit = unit;
        trace->m_strFormat = "%.3f";
        trace->m_bShowScale = i == 0;
        trace->SetColorAndWidth(m_layout->GetTrattoColour(segment->GetId()), m_lineWidth);
        trace->m_pRangeRate = nullptr;
        trace->m_bShowRate = false;
        trace->m_bRangeLine = m_rangeMode;
        plot->AddChannelToAxis(std::move(trace), CPlot::AxisSide::Alternate);
    }
    (void)m_set.AddPlot(std::move(plot));
}

void CTimeDistChartBuilder::BuildSplitBars() {
    if (!SplitBandWanted()) {
        return;
    }
    const data::SPlotState& state = m_document.GetPlotState();
    const CUnitPreferences* units = m_document.GetUnitPreferences();
    // Turns the common distance into metres with the unit's factor; the window limits below and
    // the map parts' start and end are compared on that scale.
    const double e = static_cast<double>(state.CommonDistance) *
                     (units != nullptr ? units->m_metresPerLengthUnit : 1.0F);
    double w0 = 0.0;
    double w1 = e;
    if (m_document.GetSegmentCount() > 0) {
        const CTLXTratto* first = m_document.GetSegment(0);
        w0 = first->GetZoomStart() * e;
        w1 = first->GetZoomEnd() * e;
    }
    std::vector<float> lengths;
    std::vector<int> ids;
    std::vector<std::string> labels;
    int curve = 0;
    for (const CVEKGestioneMappa::SMapSegment& part : m_document.GetMapManager().GetSegments()) {
        // Corners are counted before parts outside the window are skipped, so a corner keeps its
        // number at any zoom: if the first two lie left of the window, the next one is still
        // labelled 3.
        const bool corner = part.kind == 1 || part.kind == 2;
        if (corner) {
            ++curve;
        }
        const double start = part.start;
        const double end = part.end;
        if (end < w0) {
            continue;
        }
        // The smallest of the three is the part's visible length. With a window from 1000 to 3000,
        // a part from 900 to 1200 gives min(300, 200, 2100) = 200, and one from 2900 to 3100 gives
        // min(200, 2100, 100) = 100.
        const double length = std::min({end - start, end - w0, w1 - start});
        // A window before the part, or a part whose end lies before its start, has no block.
        if (length > 0.0) {
            lengths.push_back(static_cast<float>(length));
            ids.push_back(part.kind);
            labels.push_back(corner ? std::to_string(curve) : std::string());
        }
        // Ends the walk at the first part that reaches beyond the window, which relies on the
        // parts being in ascending order.
        if (end > w1) {
            break;
        }
    }
    const COLORREF fills[] = {m_layout->GetColoreMappaDrittoV(), m_layout->GetColoreMappaCurva1V(),
                              m_layout->GetColoreMappaCurva2V()};
    const COLORREF texts[] = {m_layout->GetColoreBeaconV(), m_layout->GetColoreMappaDrittoV(),
                              m_layout->GetColoreMappaDrittoV()};
    for (int p = 0; p < m_set.GetPlotCount(); ++p) {
        CPlot& plot = *m_set.GetPlot(p);
        plot.SetBandColor(m_layout->GetColoreMappaSfondoV());
        plot.m_bShowBand = p == 0;
        auto split = std::make_unique<CSplit>(fills, texts, 3);
        split->SetData(SSplitArrays::Copy(lengths, ids), &labels);
        (void)plot.AddSplit(std::move(split));
    }
}

void CTimeDistChartBuilder::SetTitle() {
    if (m_set.GetPlotCount() == 0) {
        return;
    }
    constexpr std::string_view kJoin = "  /  ";
    std::string title;
    for (int t = 0; t < m_document.GetTestCount(); ++t) {
        const CTLX* test = m_document.GetTest(t);
        if (test != nullptr && m_context.isTestShown(*test, nullptr)) {
            title += test->GetTestName();
            title += kJoin;
        }
    }
    // Each name is followed by the joiner, so the last one is cut off: two tests A and B give "A
    // /  B". With no test shown the title is empty and overwrites the former one.
    if (title.size() >= kJoin.size()) {
        title.resize(title.size() - kJoin.size());
    }
    m_set.GetPlot(0)->m_strTitle = title;
}

// --- X axes --------------------------------------------------------------------------------------

void CTimeDistChartBuilder::SetSegmentXAxis(CChan& axis, CTLXTratto& segment) const {
    const bool distance = m_document.GetPlotState().PlotBase == data::PlotBase::Distance;
    const double w = VisibleShare(segment);
    const double length = w * segment.GetLength();
    // The visible time is cut to whole milliseconds, so both scale ends are computed from the same
    // rounded span.
    const auto durationMs = static_cast<std::uint32_t>(w * segment.GetDuration());
    const double seconds = durationMs / 1000.0;
    double a = 0.0;
    double b = 0.0;
    if (!segment.GetTraguardi().empty()) {
        // The scale reads 0 at the first split line.
        const double q = segment.GetTraguardoPosition(0);
        // With the line at q = 0.25 of a 400 long window the scale runs from -100 to 300, so what
        // lies before the line reads negative.
        a = (distance ? length : seconds) * -q;
        b = (distance ? length : seconds) * (1.0 - q);
        axis.m_strFormat = distance ? "%.1f" : "%.2f";
    } else {
        if (distance) {
            a = segment.GetStartDistanceInLap();
            b = a + length;
        } else {
            const auto startMs = static_cast<double>(segment.GetStartTimeInLap());
            // Without split lines the scale shows the position in the lap: a start at 12000 ms and
            // a visible 3500 ms give 12 to 15.5 seconds.
            a = startMs / 1000.0;
            b = (durationMs + startMs) / 1000.0;
        }
        axis.m_strFormat = FormatForSpan(seconds);
    }
    axis.m_fScaleA = static_cast<float>(a);
    axis.m_fScaleB = static_cast<float>(b);
}

void CTimeDistChartBuilder::SetCommonXAxis(CChan& axis) const {
    const data::SPlotState& state = m_document.GetPlotState();
    const double x = state.PlotBase == data::PlotBase::Distance
                         ? static_cast<double>(state.CommonDistance)
                         : static_cast<double>(state.CommonTimeSpan) / 1000.0;
    // There must be at least one segment; both callers check the count first. The first segment's
    // zoom stands for all: a common span of 90000 ms zoomed from 0.5 to 0.6 gives 45 to 54
    // seconds, a span of 9, so two decimals.
    const CTLXTratto* first = m_document.GetSegment(0);
    axis.m_fScaleA = static_cast<float>(first->GetZoomStart() * x);
    axis.m_fScaleB = static_cast<float>(first->GetZoomEnd() * x);
    axis.m_strFormat = FormatForSpan(static_cast<double>(axis.m_fScaleB) - axis.m_fScaleA);
}

void CTimeDistChartBuilder::AddSegmentMarkers(CPlot& plot, CTLXTratto& segment) const {
    for (std::size_t j = 0; j < segment.GetTraguardi().size(); ++j) {
        const int line = static_cast<int>(j);
        auto marker = std::make_unique<CTrigger>();
        marker->m_fPosition = segment.GetTraguardoPosition(line);
        // With the lap word "lap", number 3 and name "Start" the label reads "lap 3 [Start]".
        marker->SetLabel(m_context.lapText + " " +
                         std::to_string(segment.GetTraguardoNumber(line)) + " [" +
                         segment.GetTraguardoName(line) + "]");
        (void)plot.AddTrigger(std::move(marker));
    }
}

void CTimeDistChartBuilder::AddXAxisTraces(CPlot& plot, bool last) {
    if (m_document.GetPlotState().SnapMode != 0) {
        // With snap on, every plot gets an axis for each shown segment, even those it draws no
        // trace of; this keeps the axis count equal in all plots, as RefreshXAxes expects. Only
        // the markers are limited to the plot's own segments.
        for (CTLXTratto* segment : ShownSegmentsOfShownTests()) {
            auto axis = std::make_unique<CChan>();
            axis->SetColor(m_layout->GetTrattoColour(segment->GetId()));
            SetSegmentXAxis(*axis, *segment);
            axis->m_pSegment = segment;
            axis->m_bShowScale = last;
            (void)plot.AddXAxis(std::move(axis));
            if (plot.HasSegment(segment)) {
                AddSegmentMarkers(plot, *segment);
            }
        }
    } else if (m_document.GetSegmentCount() > 0) {
        // With snap off all segments share one scale, tied to segment 0. Without segments the plot
        // gets no x axis at all.
        auto axis = std::make_unique<CChan>();
        SetCommonXAxis(*axis);
        axis->m_pSegment = m_document.GetSegment(0);
        axis->m_bShowScale = last;
        (void)plot.AddXAxis(std::move(axis));
    }
}

void CTimeDistChartBuilder::BuildXAxes() {
    const int count = m_set.GetPlotCount();
    for (int p = 0; p < count; ++p) {
        CPlot& plot = *m_set.GetPlot(p);
        plot.m_bShowReadout = p == 0;
        // Only the last plot shows its scale figures, while the others carry the same axes hidden.
        AddXAxisTraces(plot, p == count - 1);
    }
}

// --- Refresh -------------------------------------------------------------------------------------

bool CTimeDistChartBuilder::RefreshTraces(const SBuildShape& shape) {
    // Holds the next channel to refill in each plot. Channels are matched by position alone, so
    // the plan must list the traces in the order in which BuildArrangementPlots added them.
    std::vector<int> next(static_cast<std::size_t>(m_set.GetPlotCount()), 0);
    for (const STraceSlot& slot : shape.traces) {
        CPlot& plot = *m_set.GetPlot(slot.plot);
        int& k = next[static_cast<std::size_t>(slot.plot)];
        if (k >= plot.GetChannelCount()) {
            return false;
        }
        // Refills the samples and the value addresses; name, colour, line width and y limits stay
        // as MakeChannelTrace set them.
        FillChannelSamples(*plot.GetChannel(k++), *slot.segment, slot.channel);
    }
    // The loop above finds plots with too few channels, this one those with too many. It stops at
    // shape.plots so that the delta strip, checked on its own, is left out.
    for (int p = 0; p < shape.plots; ++p) {
        if (next[static_cast<std::size_t>(p)] != m_set.GetPlot(p)->GetChannelCount()) {
            return false;
        }
    }
    return true;
}

bool CTimeDistChartBuilder::RefreshDeltaStrip(const SBuildShape& shape) {
    if (!shape.deltaStrip) {
        return true;
    }
    CPlot& plot = *m_set.GetPlot(m_set.GetPlotCount() - 1);
    // The segment list is already known to match the built one, so this guards the position-wise
    // pairing below against a strip whose channels have changed since.
    if (plot.GetChannelCount() != static_cast<int>(shape.deltaSegments.size())) {
        return false;
    }
    for (std::size_t j = 0; j < shape.deltaSegments.size(); ++j) {
        SetDeltaTrace(*plot.GetChannel(static_cast<int>(j)), shape.deltaSegments[j]);
    }
    return true;
}

bool CTimeDistChartBuilder::RefreshXAxes() {
    const int count = m_set.GetPlotCount();
    const bool snap = m_document.GetPlotState().SnapMode != 0;
    const std::vector<CTLXTratto*> segments = ShownSegmentsOfShownTests();
    for (int p = 0; p < count; ++p) {
        CPlot& plot = *m_set.GetPlot(p);
        if (snap) {
            // AddSegmentMarkers only adds, so the old markers are removed first; otherwise a moved
            // segment would leave its earlier ones behind.
            plot.RemoveAllTriggers();
            // A different number of axes cannot be paired with the segments by position, so the
            // caller builds the set anew.
            if (plot.GetXAxisCount() != static_cast<int>(segments.size())) {
                return false;
            }
            for (std::size_t k = 0; k < segments.size(); ++k) {
                CChan& axis = *plot.GetXAxis(static_cast<int>(k));
                axis.SetColor(m_layout->GetTrattoColour(segments[k]->GetId()));
                SetSegmentXAxis(axis, *segments[k]);
                axis.m_pSegment = segments[k];
                if (plot.HasSegment(segments[k])) {
                    AddSegmentMarkers(plot, *segments[k]);
                }
            }
        } else if (m_document.GetSegmentCount() > 0) {
            // A plot built while there were no segments has no x axis to update, and only a full
            // build adds one.
            if (plot.GetXAxisCount() < 1) {
                return false;
            }
            CChan& axis = *plot.GetXAxis(0);
            SetCommonXAxis(axis);
            axis.m_pSegment = m_document.GetSegment(0);
            axis.m_bShowScale = p == count - 1;
        }
    }
    return true;
}
