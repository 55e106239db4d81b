#pragma once
// Turns the document's plot state into the time/distance view's chart set: the strip charts of
// the window's arrangement with one trace per shown measure and shown segment, the delta strip,
// the track map's split band, the title and the x axes with the split-line markers. A full build
// replaces every plot; a refresh (a moved segment) keeps the plots and traces and replaces only
// their samples, split bars, scales and markers. The view owns one builder beside its chart set.
// User-interface thread only; it draws nothing.

#include "charts/TraceDecimation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class IAnalysisViewDocument;
class CChan;
class CPlot;
class CPlotSet;
class CTLX;
class CTLXTratto;
class IFinestra;
class ILayout;
class IMisura;
class ISalvaDatiMisTimeDist;

// The graph arrangement of a plot window, as its settings store it.
enum class GraphArrangement : int { Tiled = 0, Overlapped = 1, Mixed = 2 };

// What the view tells the builder of itself at each build.
struct STimeDistBuildContext {
    // Whether the view's selected tab shows the test (and, with a measure, that measure of it).
    std::function<bool(const CTLX& test, IMisura* measure)> isTestShown;
    // The tab at index 0 is selected (the compare tab, or the only test's tab).
    bool firstTabSelected = true;
    // The main frame's Management bar is visible.
    bool managementBarVisible = true;
    // The graphs' width in pixels (the pixel columns a long window is decimated to); 0: every
    // trace is made of equal steps.
    int graphWidthPx = 0;
    // The lap word of the split-line markers.
    std::string lapText = "lap";
};

class CTimeDistChartBuilder {
public:
    // Every trace of a channel has this many points, x = 0 .. 1999 over the range 0 to 2000.
    static constexpr int kSteps = 2000;
    // Mixed graphs use the positions 0 to 5.
    static constexpr int kMixedPositions = 6;

    // Nothing is owned; the chart set is the view's and outlives the builder's use of it.
    CTimeDistChartBuilder(IAnalysisViewDocument& document, CPlotSet& chartSet);
    ~CTimeDistChartBuilder();
    CTimeDistChartBuilder(const CTimeDistChartBuilder&) = delete;
    CTimeDistChartBuilder& operator=(const CTimeDistChartBuilder&) = delete;

    // The layout window and its settings (none until the view is first sized: a build then
    // makes an empty set).
    void SetWindow(IFinestra* window, ISalvaDatiMisTimeDist* settings);

    // Throws the chart set away and builds it anew.
    void RebuildChartSet(const STimeDistBuildContext& context);
    // Recomputes samples, delta values, split bars, title, x scales and markers of the objects
    // the last build made; when the set no longer matches what that build made, a full build.
    void RefreshChartData(const STimeDistBuildContext& context);

    // How many full builds and refreshes in place ran (a refresh that rebuilt counts as build).
    [[nodiscard]] int GetBuildCount() const { return m_builds; }
    [[nodiscard]] int GetRefreshCount() const { return m_refreshes; }

    // --- The steps, shared by build and refresh ---------------------------------------------
    // The trace of the measure's channel (its index in the segment's test) in the segment, with
    // a scale column when ownScale; none when the segment has no copy of the channel.
    [[nodiscard]] std::unique_ptr<CChan> MakeChannelTrace(IMisura& measure, CTLXTratto& segment,
                                                          int channel, bool ownScale);
    // The samples of a trace: per pixel column for a long window, else values and pen flags at
    // the segment's steps.
    void FillChannelSamples(CChan& trace, CTLXTratto& segment, int channel);
    // The track map's straights and curves as one split bar in every plot (plot 0 shows it).
    void BuildSplitBars();
    // Every plot's x scales and, with snap on, the split-line markers.
    void BuildXAxes();

private:
    // The times of the segment's steps, made once per build and shared by its traces.
    struct SStepTimes {
        std::vector<std::uint32_t> time;
        std::vector<std::uint8_t> valid;
    };
    // One channel trace the walk of the arrangement makes, in walk order.
    struct STraceSlot {
        int plot = 0;
        IMisura* measure = nullptr;
        CTLXTratto* segment = nullptr;
        int channel = -1;
        bool ownScale = false;
        bool operator==(const STraceSlot&) const = default;
    };
    // What a build made, so that a refresh can tell whether the set still is that.
    struct SBuildShape {
        GraphArrangement arrangement = GraphArrangement::Tiled;
        int plots = 0;
        std::vector<STraceSlot> traces;
        std::vector<int> deltaSegments; // shown-segment indexes of the delta traces
        bool deltaStrip = false;
        bool snap = false;
        std::vector<CTLXTratto*> xAxisSegments; // snap on: the x scales of each plot
        bool operator==(const SBuildShape&) const = default;
    };

    // Reads the window's settings and the document's state for one build or refresh.
    void BeginPass(const STimeDistBuildContext& context);
    [[nodiscard]] const SStepTimes& StepTimesOf(CTLXTratto& segment);
    // The walks: the traces of every arrangement and the delta strip's segments.
    [[nodiscard]] SBuildShape PlanShape();
    // The traces of one measure in a plot (overlapped and mixed): every shown segment of every
    // test that has the channel and shows it, in test and list order; the first gets the
    // own-scale flag.
    void ForEachTraceOfMeasure(SBuildShape& shape, int plot, IMisura& measure, bool ownScale);
    [[nodiscard]] std::vector<IMisura*> ShownMeasures() const;
    [[nodiscard]] int MixedPlotCount(const std::vector<IMisura*>& shown) const;
    [[nodiscard]] bool DeltaStripWanted() const;
    [[nodiscard]] bool SplitBandWanted() const;
    [[nodiscard]] std::vector<CTLXTratto*> ShownSegmentsOfShownTests() const;

    // Build phases.
    [[nodiscard]] std::unique_ptr<CPlot> MakeStyledPlot(float top, float height) const;
    void BuildArrangementPlots(const SBuildShape& shape);
    void BuildDeltaStrip(const SBuildShape& shape);
    void SetDeltaTrace(CChan& trace, int index) const;
    void SetTitle();
    void AddXAxisTraces(CPlot& plot, bool last);
    void SetSegmentXAxis(CChan& axis, CTLXTratto& segment) const;
    void SetCommonXAxis(CChan& axis) const;
    void AddSegmentMarkers(CPlot& plot, CTLXTratto& segment) const;
    void Finish();

    // Refresh phases; false when the set is not the one the shape describes.
    [[nodiscard]] bool RefreshTraces(const SBuildShape& shape);
    [[nodiscard]] bool RefreshDeltaStrip(const SBuildShape& shape);
    [[nodiscard]] bool RefreshXAxes();

    IAnalysisViewDocument& m_document;
    CPlotSet& m_set;
    IFinestra* m_window = nullptr;
    ISalvaDatiMisTimeDist* m_settings = nullptr;
    // Per pass.
    STimeDistBuildContext m_context;
    ILayout* m_layout = nullptr;
    std::vector<IMisura*> m_measures;
    int m_lineWidth = 2;
    bool m_valueBox = false;
    bool m_rangeMode = false;
    bool m_showRate = false;
    std::unordered_map<const CTLXTratto*, SStepTimes> m_stepTimes;
    charts::CColumnBoundsCache m_columnBounds;
    // Kept from build to build: a hint that changes neither samples nor columns decimates nothing.
    charts::CDecimatedTraceCache m_decimated;
    // Of the last full build.
    SBuildShape m_shape;
    bool m_built = false;
    int m_builds = 0;
    int m_refreshes = 0;
};
