#pragma once
// The document as the analysis views (the view base, its plot views and their chart builder)
// see it: the loaded tests and shown segments, the plot state, the cursor, zoom and delta
// curves, the document and window commands they send, their hints, and the printed page's
// header. Each operation has the document's own name, meaning and argument order. The document
// implements it; view tests record it with a fake.

#include "app/core/IDocumentView.h"
#include "app/core/ViewHint.h"
#include "app/core/ViewMode.h"
#include "app/core/WindowKind.h"
#include "platform/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

class CDC;
class CGLAnalysisDataMng;
class CGLDisplayContext;
class CGLGUIContext_Analysis;
class CPlotArea;
class CTLX;
class CTLXTratto;
class CUnitPreferences;
class CVehicleTypeSetting;
class CVEKGestioneMappa;
class CVEKUtilityStampa;
class IFinestra;
class IMisura;
class IProfile;
class ITestTabStrip;
namespace data {
struct SPlotState;
}
// The statistics of a report column (1 minimum ... 10 range, as kinds 101 to 110 less 100).
enum class ChannelStatistic : int;

// The document's 3D scene with its display context and legend (not owned; all none in a
// document without a scene).
struct SScene3DParts {
    CGLAnalysisDataMng* scene = nullptr;
    CGLDisplayContext* displayContext = nullptr;
    CGLGUIContext_Analysis* legend = nullptr;
};

class IAnalysisViewDocument {
public:
    virtual ~IAnalysisViewDocument() = default;

    // --- Tests (indexes 0-based, in load order; out of range: none) ---------------------------
    [[nodiscard]] virtual int GetTestCount() const = 0;
    [[nodiscard]] virtual CTLX* GetTest(int index) const = 0;
    [[nodiscard]] virtual bool IsTestLoaded(const CTLX* test) const = 0;
    // The test of the selected tab when the strip shows the tests from firstIndex on.
    [[nodiscard]] virtual CTLX* GetTestOfSelectedTab(const ITestTabStrip& strip,
                                                     int firstIndex) const = 0;
    // Removes the tabs from firstIndex on and inserts one closable tab per test; the tab count,
    // or -1 when the strip has fewer than firstIndex tabs.
    [[nodiscard]] virtual int FillTestXTabs(ITestTabStrip& strip, int firstIndex) const = 0;
    // False when the test was not unloaded.
    [[nodiscard]] virtual bool UnloadTest(CTLX* test) = 0;
    [[nodiscard]] virtual bool AllTestsHaveDistance() const = 0;

    // --- Shown segments, plot state, cursor ------------------------------------------------------
    [[nodiscard]] virtual int GetSegmentCount() const = 0;
    [[nodiscard]] virtual CTLXTratto* GetSegment(int index) const = 0;
    [[nodiscard]] virtual const data::SPlotState& GetPlotState() const = 0;
    // The views read the zoom-mode flag through this address for the document's life.
    [[nodiscard]] virtual const std::uint8_t* GetZoomModeFlag() const = 0;
    // Whether a zoom narrowed the shown window.
    [[nodiscard]] virtual bool IsZoomed() const = 0;
    virtual void GetCursorInfo(SCursorInfo& info) const = 0;
    // Whether the cursor animation (cmd::kDataAnimation) is stepping the cursor.
    [[nodiscard]] virtual bool IsAnimationRunning() const = 0;
    // Every shown segment's cursor moved by step (a fraction of the shown window), then the
    // cursor's move broadcast; the forward step answers the last segment's cursor.
    virtual float StepCursorForward(float step) = 0;
    virtual void StepCursorBack(float step) = 0;

    // --- Delta curves ----------------------------------------------------------------------------
    [[nodiscard]] virtual bool AreDeltaCurvesValid() const = 0;
    [[nodiscard]] virtual const std::vector<std::vector<float>>& GetDeltaCurves() const = 0;
    [[nodiscard]] virtual float GetDeltaMin() const = 0;
    [[nodiscard]] virtual float GetDeltaMax() const = 0;
    // The addresses of the curve's two readouts (none past the curves), valid until the curves
    // are computed again; its name (empty past the curves).
    [[nodiscard]] virtual const float* GetDeltaAtCursorPointer(int index) const = 0;
    [[nodiscard]] virtual const float* GetDeltaFromReferencePointer(int index) const = 0;
    [[nodiscard]] virtual const std::string& GetDeltaCurveName(int index) const = 0;

    // --- What the document holds for the views (not owned; the profile and units may be none) --
    [[nodiscard]] virtual IProfile* GetProfile() const = 0;
    [[nodiscard]] virtual CUnitPreferences* GetUnitPreferences() const = 0;
    // The application's vehicle type and its variant.
    [[nodiscard]] virtual CVehicleTypeSetting* GetVehicleTypeSetting() const = 0;
    [[nodiscard]] virtual CVEKGestioneMappa& GetMapManager() const = 0;
    // The application's multiple-views setting (0: one window per kind).
    [[nodiscard]] virtual int GetMultipleViewsSetting() const = 0;
    // Whether the loaded tests allow windows of the kind.
    [[nodiscard]] virtual bool IsWindowKindAvailable(WindowKind kind) const = 0;
    // The current map's length in the user's length unit, 0 without a valid map; lengths (when
    // given) gets the length of each of its parts.
    virtual float GetTrackMapSegmentLengths(std::vector<float>* lengths) const = 0;

    // --- Commands --------------------------------------------------------------------------------
    // False for an id that is none of the document's commands.
    virtual bool RunDocumentCommand(unsigned commandId) = 0;
    // The command of a window kind; false for an id that is none.
    virtual bool RunWindowCommand(unsigned commandId) = 0;
    // The mode the suspension views are built in next (window kind 15's view mode).
    virtual void SetSuspensionViewMode(ViewMode mode) = 0;
    // The main window's reopen timer with id kind; false without one.
    virtual bool ScheduleWindowReopen(int kind, int delayMs) = 0;
    virtual void OnShowTrackMap() = 0;
    virtual void OnToggleDelta() = 0;
    virtual void OnTimeDistanceMode() = 0;
    virtual void ToggleSnap() = 0;
    virtual void OnZoomEnable() = 0;
    virtual void OnZoomOneLap() = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    // Qt key codes: Page Up/Down, Left, Right, Home, End, Up, Down; others do nothing.
    virtual void HandleNavigationKey(int key) = 0;
    // Every shown segment's cursor at distance metres from its lap's start (the document turns
    // metres into the user's length unit); broadcasts the cursor's move.
    virtual void SetCursorAtDistance(float distance) = 0;
    // Every shown segment's cursor at the fraction of its visible window; broadcasts the
    // cursor's move.
    virtual void SetCursorFraction(float fraction) = 0;
    // Points are in device units of dc; the plot area answers the hit tests of its last
    // rendering. Key flags: 1 left button down, 8 Ctrl down.
    virtual void OnChartMouseDown(unsigned keyFlags, CPoint point, const CDC& dc,
                                  const CPlotArea& area) = 0;
    virtual void OnChartMouseMove(unsigned keyFlags, CPoint point, const CDC& dc,
                                  const CPlotArea& area) = 0;
    virtual void OnChartMouseUp(const CDC& dc, CPoint point, const CPlotArea& area) = 0;
    // The cursor drag of the views that draw their own plots (the vehicle windows): the point
    // and the plot rectangle in the same units. A press outside the plot starts no drag; a move
    // or release without a drag does nothing.
    virtual void BeginCursorDrag(CPoint point, const CRect& plot) = 0;
    virtual void DragCursorTo(int x, int y) = 0;
    virtual void EndCursorDrag(int x, int y) = 0;

    // --- Hints -----------------------------------------------------------------------------------
    // Every view but the sender receives the hint before this returns.
    virtual void SendViewHint(IDocumentView* sender, ViewHint hint,
                              const HintPayload& payload = {}) = 0;
    // A view receiving a test's unloading asks for its frame to be closed when the broadcast
    // ends.
    virtual void AddViewToClose(IDocumentView* view) = 0;
    // The document's views, in the order they joined (the panels among them).
    [[nodiscard]] virtual std::vector<IDocumentView*> GetViews() const = 0;

    // --- The 3D window -----------------------------------------------------------------------------
    [[nodiscard]] virtual SScene3DParts GetScene3DParts() const = 0;
    // The current layout's "colour per lap" flag.
    [[nodiscard]] virtual bool IsColorPerLap() const = 0;
    // The 3D channel's value of the test at the time: value, blank, unit; empty when none.
    virtual void Format3DChannelValue(std::string& text, int testId,
                                      std::uint32_t timeMs) const = 0;
    // The channel colour editor for a layout window (nothing without one).
    virtual void EditChannelColors(IFinestra* window) = 0;

    // --- Report windows --------------------------------------------------------------------------
    // The contents dialog of a report window (for a track report its settings dialog); nothing
    // without a window.
    virtual void EditReportWindowContents(IFinestra* window) = 0;
    // The report flag (bars instead of numbers) of a statistic of the measure in the window,
    // kept while the program runs; tells the views. False for a statistic with no flag.
    virtual bool SetStatisticShownInView(ChannelStatistic statistic, IFinestra* window, bool flag,
                                         IMisura* measure, IDocumentView* view) = 0;
    // Shows the test's lap alone (hideOthers 1) with the cursor at timeS seconds from the lap's
    // start and at distance (the user's unit). Nothing with snap on.
    virtual void ShowLapAtPosition(CTLX* test, int lapIndex, float timeS, float distance,
                                   std::uint8_t hideOthers) = 0;

    // --- Printing --------------------------------------------------------------------------------
    // The print helper filled for a page (device units of the printing mode): areas, colours,
    // team texts, the test list, legend and header lines; without a test, every test the view
    // shows.
    virtual CVEKUtilityStampa& PreparePrintHeader(const CRect& page, CTLX* test, IFinestra* window,
                                                  IDocumentView* view) = 0;
    // The print previews open now.
    [[nodiscard]] virtual int GetPrintPreviewCount() const = 0;
    virtual void SetPrintPreviewCount(int count) = 0;
};
