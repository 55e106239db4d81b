#pragma once
// The document as the analysis views see it, for tests: tests handed in (owned) whose segments
// are the shown segments, a plot state of its own, every call recorded as one line with its
// arguments in call order, and hints broadcast to the attached views as the document does
// (re-entrantly). It is a framework document, so views are created over it as over the real one.

#include "app/core/CDocument.h"
#include "app/core/IAnalysisViewDocument.h"
#include "data/PlotState.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CVEKGestioneMappa;
class CVEKUtilityStampa;

namespace testsupport {

class RecordingViewDocument : public CDocument, public IAnalysisViewDocument {
public:
    // profile: the views' (not owned, may be none).
    explicit RecordingViewDocument(IProfile* profile);
    ~RecordingViewDocument() override;

    // Takes a test into the list, its segments into the shown segments (no call recorded);
    // answers it.
    CTLX* AddTest(std::unique_ptr<CTLX> test);
    // Takes the test out of the list and its segments out of the shown ones (no call recorded);
    // answers it, none for an index out of range.
    std::unique_ptr<CTLX> RemoveTest(int index);

    // --- IAnalysisViewDocument -------------------------------------------------------------------
    int GetTestCount() const override { return static_cast<int>(m_tests.size()); }
    CTLX* GetTest(int index) const override;
    bool IsTestLoaded(const CTLX* test) const override;
    CTLX* GetTestOfSelectedTab(const ITestTabStrip& strip, int firstIndex) const override;
    int FillTestXTabs(ITestTabStrip& strip, int firstIndex) const override;
    bool UnloadTest(CTLX* test) override;
    bool AllTestsHaveDistance() const override { return allTestsHaveDistance; }

    int GetSegmentCount() const override;
    CTLXTratto* GetSegment(int index) const override;
    const data::SPlotState& GetPlotState() const override { return m_plotState.State(); }
    const std::uint8_t* GetZoomModeFlag() const override { return &zoomMode; }
    bool IsZoomed() const override { return zoomed; }
    void GetCursorInfo(SCursorInfo& info) const override { info = cursor; }
    bool IsAnimationRunning() const override { return animationRunning; }
    // Recorded as "StepCursorForward <step as %g>" and "StepCursorBack <step>".
    float StepCursorForward(float step) override;
    void StepCursorBack(float step) override;

    bool AreDeltaCurvesValid() const override { return deltaCurvesValid; }
    const std::vector<std::vector<float>>& GetDeltaCurves() const override { return deltaCurves; }
    float GetDeltaMin() const override { return deltaMin; }
    float GetDeltaMax() const override { return deltaMax; }
    const float* GetDeltaAtCursorPointer(int index) const override;
    const float* GetDeltaFromReferencePointer(int index) const override;
    const std::string& GetDeltaCurveName(int index) const override;

    IProfile* GetProfile() const override { return m_profile; }
    CUnitPreferences* GetUnitPreferences() const override { return units; }
    CVehicleTypeSetting* GetVehicleTypeSetting() const override { return vehicleTypeSetting; }
    CVEKGestioneMappa& GetMapManager() const override { return *m_mapManager; }
    int GetMultipleViewsSetting() const override { return multipleViews; }
    bool IsWindowKindAvailable(WindowKind kind) const override;
    // mapLength without a lengths list to fill (none recorded).
    float GetTrackMapSegmentLengths(std::vector<float>* lengths) const override;

    bool RunDocumentCommand(unsigned commandId) override;
    bool RunWindowCommand(unsigned commandId) override;
    bool ScheduleWindowReopen(int kind, int delayMs) override;
    void OnShowTrackMap() override { Log("OnShowTrackMap"); }
    void OnToggleDelta() override { Log("OnToggleDelta"); }
    void OnTimeDistanceMode() override { Log("OnTimeDistanceMode"); }
    void ToggleSnap() override { Log("ToggleSnap"); }
    void OnZoomEnable() override { Log("OnZoomEnable"); }
    void OnZoomOneLap() override { Log("OnZoomOneLap"); }
    void ZoomIn() override { Log("ZoomIn"); }
    void SetSuspensionViewMode(ViewMode mode) override {
        Log("SetSuspensionViewMode " + std::to_string(static_cast<int>(mode)));
    }
    void ZoomOut() override { Log("ZoomOut"); }
    void HandleNavigationKey(int key) override;
    // Recorded as "SetCursorAtDistance <distance as %g>".
    void SetCursorAtDistance(float distance) override;
    // Recorded as "SetCursorFraction <fraction as %g>"; the shown segments' cursors follow.
    void SetCursorFraction(float fraction) override;
    void OnChartMouseDown(unsigned keyFlags, CPoint point, const CDC& dc,
                          const CPlotArea& area) override;
    void OnChartMouseMove(unsigned keyFlags, CPoint point, const CDC& dc,
                          const CPlotArea& area) override;
    void OnChartMouseUp(const CDC& dc, CPoint point, const CPlotArea& area) override;
    // Recorded as "BeginCursorDrag <x> <y> <left> <top> <right> <bottom>", "DragCursorTo <x> <y>"
    // and "EndCursorDrag <x> <y>".
    void BeginCursorDrag(CPoint point, const CRect& plot) override;
    void DragCursorTo(int x, int y) override;
    void EndCursorDrag(int x, int y) override;

    void SendViewHint(IDocumentView* sender, ViewHint hint,
                      const HintPayload& payload = {}) override;
    void AddViewToClose(IDocumentView* view) override;
    std::vector<IDocumentView*> GetViews() const override { return CDocument::GetViews(); }
    SScene3DParts GetScene3DParts() const override { return scene3D; }
    bool IsColorPerLap() const override { return colorPerLap; }
    // The text channelText holds, "" when empty.
    void Format3DChannelValue(std::string& text, int testId, std::uint32_t timeMs) const override;
    // Recorded as "EditChannelColors".
    void EditChannelColors(IFinestra* window) override;
    // Recorded as "EditReportWindowContents", the window kept in editedReportWindows.
    void EditReportWindowContents(IFinestra* window) override;
    // Recorded as "SetStatisticShownInView <statistic> <flag>", answers true.
    bool SetStatisticShownInView(ChannelStatistic statistic, IFinestra* window, bool flag,
                                 IMisura* measure, IDocumentView* view) override;
    // Recorded as "ShowLapAtPosition <lap> <time %g> <distance %g> <hideOthers>".
    void ShowLapAtPosition(CTLX* test, int lapIndex, float timeS, float distance,
                           std::uint8_t hideOthers) override;
    // What the report flags are set to: the test's side of SetStatisticShownInView (none: only
    // recorded).
    std::function<void(int statistic, IFinestra* window, bool flag, IMisura* measure)>
        onStatisticShown;

    CVEKUtilityStampa& PreparePrintHeader(const CRect& page, CTLX* test, IFinestra* window,
                                          IDocumentView* view) override;
    int GetPrintPreviewCount() const override { return m_previews; }
    void SetPrintPreviewCount(int count) override;

    // --- What the test sets and reads -------------------------------------------------------------
    // The plot state the views read, for a test to set as the program's document would have it
    // (base, snap, the common axis extent); the shown segments are the tests' own.
    [[nodiscard]] data::SPlotState& EditPlotState() { return m_plotState.State(); }
    bool allTestsHaveDistance = false;
    std::uint8_t zoomMode = 0;
    bool zoomed = false;
    bool animationRunning = false;
    CVehicleTypeSetting* vehicleTypeSetting = nullptr; // not owned
    SCursorInfo cursor;
    int multipleViews = 0;
    // What GetUnitPreferences answers (not owned; none: metres).
    CUnitPreferences* units = nullptr;
    std::vector<IFinestra*> editedReportWindows;
    SScene3DParts scene3D;
    bool colorPerLap = true;
    std::string channelText;
    std::vector<IFinestra*> channelColourWindows;
    std::vector<WindowKind> availableKinds;
    float mapLength = 0.0F;
    // The delta curves the views are given: none unless a test sets them. The per-segment
    // values and names answer by segment index (none past the end).
    bool deltaCurvesValid = false;
    std::vector<std::vector<float>> deltaCurves;
    float deltaMin = 0.0F;
    float deltaMax = 0.0F;
    std::vector<float> deltaAtCursor;
    std::vector<float> deltaFromReference;
    std::vector<std::string> deltaNames;
    // One line per call: the operation and its arguments ("RunDocumentCommand 32822",
    // "HandleNavigationKey 16777235", "AddViewToClose"); a hint sent as "SendViewHint <number>".
    std::vector<std::string> calls;
    // The calls of one operation (the lines that start with the name and a blank, or are it).
    [[nodiscard]] std::vector<std::string> CallsOf(const std::string& operation) const;
    // The views that asked for their frames to be closed, in order.
    std::vector<IDocumentView*> viewsToClose;

    void Log(std::string line) { calls.push_back(std::move(line)); }

private:
    void RefreshShownSegments();

    // First made and last gone: the tests' segments read it until they are destroyed.
    data::ScopedPlotState m_plotState;
    IProfile* m_profile;
    std::unique_ptr<CVEKGestioneMappa> m_mapManager;
    std::unique_ptr<CVEKUtilityStampa> m_printHelper;
    std::vector<std::unique_ptr<CTLX>> m_tests;
    std::string m_noName;
    int m_previews = 0;
};

} // namespace testsupport
