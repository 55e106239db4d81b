#pragma once
// The one workspace document of the run: the loaded tests (owned), the plot state and the
// segments' settings (owned, installed for the segments while it lives; the shown segments in it
// are not owned), the window-kind slots, the delta curves and mouse-drag state,
// and the objects it owns for the whole run: print helper, track-map computer, GPS data, the
// 3D scene and its two contexts. It reaches the application, the main frame and the main
// frame's dialogs through interfaces; views only through hints.

#include "app/core/CDocument.h"
#include "app/core/IAnalysisViewDocument.h"
#include "app/IAnalyzerApp.h"
#include "app/IDocumentDialogs.h"
#include "app/IDocumentHost.h"
#include "app/core/IPanelDocument.h"
#include "app/core/Notify.h"
#include "gps/manager/SLapRebuildParam.h"
#include "app/SWindowKindSlot.h"
#include "app/ScopedBarToggleBlock.h"
#include "app/core/ViewHint.h"

#include "data/PlotState.h"
#include "platform/Rect.h"
#include "profile/LayoutWindowType.h"
#include "app/core/ISettingsDocument.h"
#include "app/core/ITrackReportDocument.h"
#include "app/core/ITestsBrowserDocument.h"
#include "view3d/IScene3DDocument.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
struct WriteFailure;
}

class CDC;
class CDocumentationCommands;
class CGLAnalysisDataMng;
class CGLDisplayContext;
class CGLGUIContext_Analysis;
class CPlotArea;
class CDocumentGpsData;
class CTLX;
class CTLXTratto;
class CUnitPreferences;
class CVEKGestioneMappa;
class CVEKUtilityStampa;
class CVehicleTypeSetting;
class IDocumentGpsData;
class IDocumentView;
class IFinestra;
class ILayout;
class IMisura;
class IMoviePlayback;
class IProfile;
class ITestTabStrip;

// What an update handler shows of a command. Only a command with a check state shows a check
// box, ticked or not; the others show as plain items.
struct SCommandState {
    bool enabled = false;
    bool checked = false;
    bool hasCheckState = false;

    [[nodiscard]] static constexpr SCommandState Plain(bool enabled) {
        return {enabled, false, false};
    }
    [[nodiscard]] static constexpr SCommandState WithCheck(bool enabled, bool checked) {
        return {enabled, checked, true};
    }
};

// One kind command: its id, kind, layout window type and view class ("" for the commands with
// their own handler: track map and suspension).
struct SWindowKindCommand {
    unsigned commandId = 0;
    WindowKind kind = WindowKind::TestsBrowser;
    LayoutWindowType layoutWindowType = LayoutWindowType::TestsBrowser;
    const char* viewClass = "";
};

// The kind commands in the order of the kinds 1 to 18; the reopen timer of kind k runs entry
// k - 1.
[[nodiscard]] const std::array<SWindowKindCommand, 18>& WindowKindCommands();

// The statistics a channel can show per window; the first ten also have a report flag.
enum class ChannelStatistic : int {
    Min = 1,
    TimeOfMin = 2,
    DistOfMin = 3,
    Avg = 4,
    Max = 5,
    TimeOfMax = 6,
    DistOfMax = 7,
    Integral = 8,
    ModuleIntegral = 9,
    Range = 10,
    StateChanges = 11,
    Reference = 12,
};

class CAnalyzerDoc : public CDocument,
                     public IScene3DDocument,
                     public ITestsBrowserDocument,
                     public ISettingsDocument,
                     public ITrackReportDocument,
                     public IMathChannelsDocument,
                     public IPanelDocument,
                     public ITestChannelsDocument,
                     public IAnalysisViewDocument {
public:
    // The name the docked bars keep their state under.
    static constexpr const char* kBarStateName = "QZ2Analysis.BarState";

    // None is owned; all outlive the document.
    CAnalyzerDoc(IAnalyzerApp& app, IDocumentHost& host, IDocumentDialogs& dialogs);
    ~CAnalyzerDoc() override;

    // --- Life cycle ----------------------------------------------------------------------------
    [[nodiscard]] bool OnNewDocument() override;
    // Always true.
    [[nodiscard]] bool OnOpenDocument(const std::string& path) override;
    [[nodiscard]] bool OnSaveDocument(const std::string& path) override;
    void OnCloseDocument() override;
    void DeleteContents() override;
    // Asks about the modified tests before the program closes; true when the close may go on.
    [[nodiscard]] bool SaveModifiedTestsBeforeClose();
    // What became of the settings when the program closes: written, given up by the user, or
    // kept (the close is refused, so that the user can free the disk and close again).
    enum class SettingsAtClose { Written = 0, GivenUp = 1, Kept = 2 };
    // Writes the profile, and the general math-channel set when an earlier write of it failed;
    // what cannot be written asks, with the reason, whether to close anyway (No the default).
    [[nodiscard]] SettingsAtClose SaveSettingsBeforeClose();
    // The general math-channel set holds changes that its file does not (its write failed).
    [[nodiscard]] bool IsMathSetUnwritten() const { return m_mathSetUnwritten; }
    // The print previews open now; the main window refuses to close while there is any.
    [[nodiscard]] int GetPrintPreviewCount() const override { return m_printPreviewCount; }
    void SetPrintPreviewCount(int count) override { m_printPreviewCount = count < 0 ? 0 : count; }

    // --- Hints ---------------------------------------------------------------------------------
    // Every view but the sender receives the hint before this returns; the payload is read only
    // during the call.
    void SendViewHint(IDocumentView* sender, ViewHint hint,
                      const HintPayload& payload = {}) override;
    // A view receiving ViewHint::TrackMapChanged, ViewHint::TestLoaded or ViewHint::TestUnloaded
    // asks for its frame to be closed when the broadcast ends; at other times the request is
    // forgotten at the start of the next such broadcast.
    void AddViewToClose(IDocumentView* view) override;

    // --- Analysis windows --------------------------------------------------------------------
    // The new frame's layout window; none when the kind is unavailable or no frame was made
    // (the slot is then unchanged).
    IFinestra* OpenAnalysisFrame(WindowKind kind, LayoutWindowType layoutWindowType,
                                 AnalysisFrameClass frameClass, const std::string& viewClass,
                                 int tileIndex, int tileCount);
    // Opens, activates or closes a frame of the kind, after the multiple-views setting.
    void ToggleAnalysisWindow(WindowKind kind, LayoutWindowType layoutWindowType,
                              const std::string& viewClass);
    void ToggleSuspensionWindow();
    // The suspension commands: analysis (may show the modes' popup), basic, advanced.
    void OnSuspensionAnalysis();
    void OnSuspensionMode(ViewMode mode);
    void OnShowTrackMap() override;
    void OpenTrackMapFrame();
    void CloseTrackMapFrame();
    void CloseTrackMapFrames();
    void CloseFrame(IAnalysisFrame* frame);
    void CloseFramesOfKind(WindowKind kind);
    void CloseAllAnalysisWindows();
    void ActivateFirstFrameOfKind(WindowKind kind);
    // Starts the main window's timer with id kind; false (no timer) for a kind of 19 or above
    // or without a main window.
    bool ScheduleWindowReopen(int kind, int delayMs) override;
    // The command of a kind (also the reopen timers' action); false for an id that is none.
    bool RunWindowCommand(unsigned commandId) override;
    // Enabled and checked of the kind commands and of cmd::kDataAnimation, cmd::kZoomEnable and
    // cmd::kZoomToOneLap; none for other ids.
    [[nodiscard]] std::optional<SCommandState> GetWindowCommandState(unsigned commandId) const;
    // Set by the animation (cmd::kDataAnimation's check mark).
    void SetAnimationRunning(bool running) { m_animationRunning = running ? 1 : 0; }

    // --- Loaded tests (indexes 0-based, in load order) -----------------------------------------
    [[nodiscard]] int GetTestCount() const override { return static_cast<int>(m_tests.size()); }
    // None (and a soft assert) outside 0..count-1.
    [[nodiscard]] CTLX* GetTest(int index) const override;
    // -1 when absent.
    [[nodiscard]] int GetTestIndex(const CTLX* test) const override;
    [[nodiscard]] bool IsTestLoaded(const CTLX* test) const override {
        return GetTestIndex(test) >= 0;
    }
    [[nodiscard]] CTLX* FindTestById(int id) const override;
    // The loaded test with exactly that file name and folder (the folder as the test keeps it,
    // with its trailing separator). Letter case counts, as it does for files here.
    [[nodiscard]] bool FindTestByFile(std::string_view fileName, std::string_view folder,
                                      CTLX*& test) const override;
    // The test of the selected tab when the strip shows the tests from firstIndex on.
    [[nodiscard]] CTLX* GetTestOfSelectedTab(const ITestTabStrip& strip,
                                             int firstIndex) const override;
    // Empties list, then appends the tests from index (0 when negative) to the end.
    void ListTestsFrom(std::vector<CTLX*>& list, int index) const;
    // The smallest id number, from 0, that no loaded test has.
    [[nodiscard]] int GetFreeTestId() const;

    // Removes the tabs from firstIndex on and inserts "%d - %s" (n, test name) for each test;
    // answers the tab count, or -1 (nothing changed) when the strip has fewer than firstIndex
    // tabs. The extended control's tabs are closable.
    [[nodiscard]] int FillTestTabs(ITestTabStrip& strip, int firstIndex) const override;
    [[nodiscard]] int FillTestXTabs(ITestTabStrip& strip, int firstIndex) const override;

    // Takes a test built for the document (its id from GetFreeTestId) into the list: no save,
    // no hint. Answers the test.
    CTLX* AppendLoadedTest(std::unique_ptr<CTLX> test);
    // Takes a test out of the list, with its shown segments; none when it is not loaded. No
    // save, no hint.
    std::unique_ptr<CTLX> RemoveLoadedTest(CTLX* test);

    // --- Loading and unloading tests ---------------------------------------------------------
    // 1 when the test at path was loaded (with Notify::Yes hint TestLoaded is sent), 0 otherwise.
    [[nodiscard]] int LoadTest(const std::string& path, Notify notify) override;
    // False when the test stays loaded (its changes could not be saved and the user kept it).
    [[nodiscard]] bool UnloadTest(CTLX* test) override;
    // Command cmd::kUnloadTest.
    void OnUnloadTest();
    // Command cmd::kExportToExcel: the data export dialog for the test the command works on.
    void OnDataExport();
    // Command cmd::kMathChannels: the math-channel editor, then the working set file written,
    // the identifiers emptied, the availability recomputed and hint MathChannelsChanged.
    void OnMathChannels();
    // Registers channel n of the test with the profile's measures, as a load registers each.
    void RegisterMeasure(const CTLX& test, int n) override;
    [[nodiscard]] CMatematica* GetMathEngine() const override { return m_app.GetMathEngine(); }
    // Command cmd::kMoveBeacon: the beacon shift dialog for the chosen test, then the lap marks
    // moved by its shift, the test saved with its database row and reloaded
    // (ViewHint::TestLapsChanged first).
    void OnMoveBeacon();
    // Command cmd::kReferenceSpeed: the reference speed dialog; on OK the window kinds are
    // recomputed and ViewHint::ReferenceSpeedChanged sent.
    void OnReferenceSpeed();
    // Command cmd::kPlotSettings: the plot settings dialog on the current layout.
    void OnPlotSettings();
    // The test a command works on: none without tests, the only one, else the user's choice in
    // the test choice titled title (none when cancelled).
    [[nodiscard]] CTLX* ChooseCommandTest(const std::string& title);
    // Unloads the test, then loads its path again.
    void ReloadTest(CTLX* test, Notify notify);
    // The GPS step of a load: the track from the test's cache, else from its raw GPS file.
    void LoadTestGps(CTLX* test);
    // Sets the test's GPS-valid flag when its track holds samples; else, when asked, says so.
    void CheckTestGps(CTLX* test, std::uint8_t showMessage);
    // 0 when no test is given.
    [[nodiscard]] int SaveTestAndUpdateDatabase(CTLX* test) override;
    void DisableNonMarkerLaps(CTLX* test);

    // --- Lap edits that reload the test ---------------------------------------------------------
    // Both write the test back at once and reload it (ViewHint::TestLoaded, and
    // ViewHint::TestLapsChanged after a split); a failure shows the test's own error text and
    // leaves the laps as the test left them; an edit that stands in memory but not on disk is
    // reloaded too, through the unload's question. The test pointer is not valid afterwards when
    // the test was reloaded.
    void MergeLapWithNext(CTLX* test, int lapIndex) override;
    // The lap-time dialog bounded by the lap's duration; Cancel or a time of 0 changes nothing.
    void InsertLapAtTime(CTLX* test, int lapIndex) override;

    // --- Shown segments --------------------------------------------------------------------------
    [[nodiscard]] int GetSegmentCount() const override;
    // None (and a soft assert) outside 0..count-1.
    [[nodiscard]] CTLXTratto* GetSegment(int index) const override;
    [[nodiscard]] bool AllTestsHaveDistance() const override { return m_allTestsHaveDistance != 0; }
    void SetAllTestsHaveDistance(bool all) { m_allTestsHaveDistance = all ? 1 : 0; }
    // The views read the flag through this address for the document's life.
    [[nodiscard]] const std::uint8_t* GetZoomModeFlag() const override { return &m_zoomMode; }

    // --- Delta curves and drag -------------------------------------------------------------------
    void ComputeDeltaCurves();
    void ClearDeltaCurves();
    [[nodiscard]] bool AreDeltaCurvesValid() const override { return m_deltaCurvesValid != 0; }
    [[nodiscard]] const std::vector<std::vector<float>>& GetDeltaCurves() const override {
        return m_deltaCurves;
    }
    // Frees the drag copies and forgets the dragged segment.
    void EndDrag();

    // --- Shown segments, cursor, zoom and plot base --------------------------------------------
    // While delta mode is on, ZoomIn, ZoomOut, ToggleSnap, SetTimeDistanceMode, SetSegmentLap,
    // SetCursorAtDistance and OnToggleDelta only end it (ViewHint::DeltaModeChanged without
    // payload).
    void RebuildSegmentList();
    void UpdateAxisExtent(CTLXTratto* segment = nullptr);
    void SetCursorFraction(float fraction) override;
    void SetCursorPosition(float fraction);
    void BuildCursorInfo(SCursorInfo& info, float fraction) const;
    void GetCursorInfo(SCursorInfo& info) const override;
    // Answers the last segment's new fraction (the document's fraction without segments).
    float StepCursorForward(float step) override;
    void StepCursorBack(float step) override;
    void SetCursorAtDistance(float distance) override;
    // Qt key codes: Page Up/Down, Left, Right, Home, End, Up, Down; others do nothing.
    void HandleNavigationKey(int key) override;
    void ZoomIn() override;
    void ZoomOut() override;
    void ZoomToAnchor(float fraction);
    void SetZoomAnchor(float fraction);
    void OnZoomEnable() override;
    void OnZoomOneLap() override;
    void ToggleSnap() override;
    // The layout stores the base's number.
    void SetTimeDistanceMode(data::PlotBase base);
    void OnTimeDistanceMode() override;
    // Negative back, positive forward.
    void PanSegments(int direction);
    void SetSegmentLap(CTLXTratto* segment, int lapIndex, std::uint8_t allowDuplicate);
    void MoveSegmentStartToTime(CTLXTratto* segment, std::uint32_t timeMs);
    void MoveSegmentStartToDistance(CTLXTratto* segment, float distance);
    void OnToggleDelta() override;
    [[nodiscard]] bool IsDeltaRequested() const { return m_deltaRequested != 0; }

    // --- Delta readouts ----------------------------------------------------------------------
    void StoreDeltaAnchor();
    void UpdateDeltaReadouts();
    [[nodiscard]] float GetDeltaMin() const override { return m_deltaMin; }
    [[nodiscard]] float GetDeltaMax() const override { return m_deltaMax; }
    [[nodiscard]] float GetDeltaReferenceFraction() const { return m_deltaReferenceFraction; }
    // 0 (an empty name) and a soft assert past the curves.
    [[nodiscard]] float GetDeltaAtCursor(int index) const;
    [[nodiscard]] float GetDeltaFromReference(int index) const;
    [[nodiscard]] const std::string& GetDeltaCurveName(int index) const override;
    // The addresses of those two values, which the delta strip's traces show live; none past
    // the curves. Valid until the curves are computed again.
    [[nodiscard]] const float* GetDeltaAtCursorPointer(int index) const override;
    [[nodiscard]] const float* GetDeltaFromReferencePointer(int index) const override;

    // --- Document commands -------------------------------------------------------------------
    // The ids of the segment, arrangement and load-test commands, and of those with only an
    // update handler here.
    [[nodiscard]] static const std::vector<unsigned>& DocumentCommands();
    [[nodiscard]] static const std::vector<unsigned>& DocumentStateCommands();
    // False for an id that is none of DocumentCommands.
    bool RunDocumentCommand(unsigned commandId) override;
    // None for an id that is none of DocumentStateCommands.
    [[nodiscard]] std::optional<SCommandState> GetDocumentCommandState(unsigned commandId);
    void NotifyBarsToggled();
    void SelectBrowserTab(int index);
    // -1 without a tests browser.
    [[nodiscard]] int GetBrowserTab() const;
    // Empty without a tests browser.
    [[nodiscard]] bool GetBrowserSelectionFilter(std::string& filter) const override;

    // --- Manual and documentation check (cmd::kManual, F1, cmd::kCheckDocumentation) -----------
    // Both commands exist only when the host gives their windows' side.
    [[nodiscard]] bool IsDocumentationCheckRunning() const;
    void OnDocumentationCheckDone(bool openManual);
    // The program closes: a running check asks nothing more, and the box or download dialog it
    // shows ends as its Cancel (or No) would; its worker is joined when the document goes.
    void EndDocumentationCheck();

    // --- Layouts -----------------------------------------------------------------------------
    void LoadLayout(ILayout* layout);
    // A Qt key code of '1' to '8'.
    void SelectLayoutByKey(int key);
    void OpenLayoutWindows(bool measuresGraphOnly);

    // --- Chart mouse and animation ---------------------------------------------------------------
    // Points are in device units of dc; the plot area answers the hit tests of its last
    // rendering. Key flags: 1 left button down, 8 Ctrl down.
    void OnChartMouseDown(unsigned keyFlags, CPoint point, const CDC& dc,
                          const CPlotArea& area) override;
    void OnChartMouseMove(unsigned keyFlags, CPoint point, const CDC& dc,
                          const CPlotArea& area) override;
    void OnChartMouseUp(const CDC& dc, CPoint point, const CPlotArea& area) override;
    // For the views that draw their own plots: the point and rectangle in the same units.
    void BeginCursorDrag(CPoint point, const CRect& plot) override;
    void DragCursorTo(int x, int y) override;
    void EndCursorDrag(int x, int y) override;
    void EndCursorDragState() { EndDrag(); }
    // Command cmd::kDataAnimation (F12): ends an active delta mode, else toggles the animation.
    void OnAnimation();
    void ToggleAnimation();
    // One tick of the tests browser's timer 4660.
    void OnAnimationTimer() override;
    [[nodiscard]] bool IsAnimationRunning() const override { return m_animationRunning != 0; }
    [[nodiscard]] int GetAnimationTimerId() const { return m_animationTimerId; }

    // --- Channel attributes ----------------------------------------------------------------------
    // Each answers what the profile answers; ViewHint::ChannelAttributesChanged,
    // ViewHint::ChannelOwnScaleChanged and ViewHint::ChannelMixedPositionChanged from no sender.
    bool SetMeasureShown(IMisura* measure, IFinestra* window, bool flag);
    // The own-scale flag of the window's arrangement (none for tiled).
    bool ToggleMeasureScale(IMisura* measure, IFinestra* window, bool flag);
    // The new position, 0 to 5, wrapping both ways.
    int StepMeasureMixedPosition(IMisura* measure, IFinestra* window, bool up);
    // The stored flag of a statistic (saved with the profile), ViewHint::ChannelAttributesChanged
    // from no sender.
    void SetStatisticShown(ChannelStatistic statistic, IFinestra* window, bool flag,
                           IMisura* measure);
    // The report flag of a statistic (kept while the program runs),
    // ViewHint::ChannelAttributesChanged from the view. False (nothing done) for the statistics the
    // report has none of.
    bool SetStatisticShownInView(ChannelStatistic statistic, IFinestra* window, bool flag,
                                 IMisura* measure, IDocumentView* view) override;
    void SetShowMin(IFinestra* w, bool f, IMisura* m) { SetStatisticShown(kMin, w, f, m); }
    void SetShowTimeOfMin(IFinestra* w, bool f, IMisura* m) {
        SetStatisticShown(kTimeMin, w, f, m);
    }
    void SetShowDistOfMin(IFinestra* w, bool f, IMisura* m) {
        SetStatisticShown(kDistMin, w, f, m);
    }
    void SetShowAvg(IFinestra* w, bool f, IMisura* m) { SetStatisticShown(kAvg, w, f, m); }
    void SetShowMax(IFinestra* w, bool f, IMisura* m) { SetStatisticShown(kMax, w, f, m); }
    void SetShowTimeOfMax(IFinestra* w, bool f, IMisura* m) {
        SetStatisticShown(kTimeMax, w, f, m);
    }
    void SetShowDistOfMax(IFinestra* w, bool f, IMisura* m) {
        SetStatisticShown(kDistMax, w, f, m);
    }
    void SetShowIntegral(IFinestra* w, bool f, IMisura* m) {
        SetStatisticShown(kIntegral, w, f, m);
    }
    void SetShowModuleIntegral(IFinestra* w, bool f, IMisura* m) {
        SetStatisticShown(kModuleIntegral, w, f, m);
    }
    void SetShowRange(IFinestra* w, bool f, IMisura* m) { SetStatisticShown(kRange, w, f, m); }
    void SetShowStateChanges(IFinestra* w, bool f, IMisura* m) {
        SetStatisticShown(kStateChanges, w, f, m);
    }
    void SetShowReference(IFinestra* w, bool f, IMisura* m) {
        SetStatisticShown(kReference, w, f, m);
    }
    // The colour dialog (fully open) with the bar toggle blocked; the colour set, or the start
    // colour when cancelled. Without a segment the channel takes it for every shown segment.
    COLORREF PickChannelColor(IMisura* measure, CTLXTratto* segment, IFinestra* window);
    // The current layout's colour of the segment's id.
    COLORREF PickSegmentColor(CTLXTratto* segment);
    // No hint; nothing without a segment.
    void SetChannelColorForSegment(IMisura* measure, CTLXTratto* segment, COLORREF colour,
                                   IFinestra* window) override;

    // --- Colour-band and channel-order dialogs ---------------------------------------------------
    // The colour-band dialog of a layout window over its settings and its measures in order,
    // with the bar toggle blocked; the dialog sends its own hint. Nothing without a window or
    // without its settings.
    void EditChannelColors(IFinestra* window) override;
    // cmd::kChannelsOrder: the channel-order dialog of the current layout's current window;
    // nothing without a loaded test.
    void OnChannelsOrder() override;
    // The channel-order dialog of the window, with the bar toggle blocked; nothing without one.
    void RunChannelsOrderDialog(IFinestra* window);
    // The contents of a report window: for a track report its settings dialog, which applies on
    // its own; for any other window the report values dialog with the statistics 1 to 10 and the
    // bar toggle blocked, whose OK, for a channels report, sets every listed channel's ten
    // stored flags for the window, stores the check box in the window's settings and sends
    // ViewHint::ChannelAttributesChanged. Nothing without a window or a profile.
    void EditReportWindowContents(IFinestra* window) override;

    // --- Profile file and layout commands ---------------------------------------------------------
    // cmd::kImportProfile, cmd::kExportProfile: a failure shows the profile's message and changes
    // nothing. A successful import writes the profile file at once.
    void OnImportProfile();
    void OnExportProfile();
    // cmd::kSaveProfile, cmd::kLoadProfile, cmd::kRemoveProfile, cmd::kRenameProfile, each sending
    // ViewHint::LayoutListChanged. A layout saved, removed or renamed is written to the profile
    // file at once, so that a crash does not lose it.
    void OnSaveProfile();
    void OnLoadProfile();
    void OnRemoveProfile();
    void OnRenameProfile();
    // cmd::kRemoveProfile and cmd::kLoadProfile: enabled with more than one layout.
    [[nodiscard]] SCommandState GetProfileCommandState() const;
    // The export name with ".xml" appended unless it ends so (any letter case).
    [[nodiscard]] static std::string WithProfileExtension(const std::string& name);

    // --- Print header ----------------------------------------------------------------------------
    // Fills the print helper for a page (device units of the printing mode, a y-up page with its
    // bottom above its top included): areas, the layout's print colours, team texts, then the
    // test list, legend and header lines. Without a test every loaded test the view shows.
    CVEKUtilityStampa& PreparePrintHeader(const CRect& page, CTLX* test, IFinestra* window,
                                          IDocumentView* view) override;
    void FillPrintTestInfo(CVEKUtilityStampa& print, CTLX* test, IFinestra* window,
                           IDocumentView* view);

    // --- Layout chosen in the profiles list ------------------------------------------------------
    // None when no row is chosen; the main frame clears it whenever its menu opens.
    [[nodiscard]] ILayout* GetChosenLayout() const { return m_chosenLayout; }
    void SetChosenLayout(ILayout* layout) { m_chosenLayout = layout; }
    // --- Laps, track map and window availability -----------------------------------------------
    // While delta mode is on, ShowLap, HideLap, ShowAllLaps and ShowBestLapOnly only end it.
    // The new segment, or none (no test, no such lap). With Notify::Yes hint LapShown is sent.
    CTLXTratto* ShowLap(CTLX* test, int lapIndex, Notify notify) override;
    // Refused for the test's only segment, so a loaded test always shows one. With Notify::Yes
    // hint LapHidden is sent.
    void HideLap(CTLX* test, int segmentId, Notify notify) override;
    // With Notify::Yes a change sends hint TestLapsChanged.
    void SetLapEnabled(CTLX* test, int lapIndex, bool enable, Notify notify) override;
    void ShowAllLaps(CTLX* test);
    // The best lap's new segment; the segments shown before are hidden.
    CTLXTratto* ShowBestLapOnly(CTLX* test);
    // Merges the test into one lap and splits it again after the new laps (each split at its
    // duration from the lap start), labelling every lap from the list, and writes the test once.
    // A list it cannot apply is refused before anything changes. False with the text for the
    // user in error.
    [[nodiscard]] bool ResplitLaps(std::string& error, CTLX* test,
                                   const std::vector<SLapRebuildParam>& newLaps) override;
    // timeS in seconds from the lap start; distance in the user's unit. Nothing with snap on.
    void ShowLapAtPosition(CTLX* test, int lapIndex, float timeS, float distance,
                           std::uint8_t hideOthers) override;
    [[nodiscard]] bool IsColorPerLap() const override;
    void SetColorPerLap(bool flag);
    // The laps panel's popup commands cmd::kShowAllLaps and cmd::kShowBestLap on its test; false
    // for other ids.
    bool RunLapsPanelCommand(unsigned commandId, CTLX* test);
    // The map length in the user's unit (0 without a map); lengths, when given, gets the parts'.
    float GetTrackMapSegmentLengths(std::vector<float>* lengths) const override;
    // 1 when the map loaded, else the map computer's result.
    [[nodiscard]] int LoadTrackMap(const std::string& mapName) override;
    // The map-creation dialog's modify mode with the bar toggle blocked; true on OK.
    [[nodiscard]] bool ModifyTrackMap(const std::string& mapFileName,
                                      const MapColours& colours) override;
    void UnloadTrackMap();
    void ReloadTrackMap() { UnloadTrackMap(); }
    // The rows updated; 0 without loaded tests, a test, a tests database or its row.
    int StoreMapNameInDatabase(const std::string& mapName, CTLX* test);
    void OnNewMap();
    void RunMapManager() override;
    void UpdateAvailableWindowKinds();
    // The current layout's 3D colour channel (none without one); value is the channel's value
    // at timeMs in the test with that id number, 0 when that test or channel is missing.
    IMisura* Get3DChannelValue(double& value, int testId, std::uint32_t timeMs) const override;
    // The value, a blank and the unit; empty without a 3D channel, the test or its channel.
    void Format3DChannelValue(std::string& text, int testId, std::uint32_t timeMs) const override;
    // The values of the 3D channel at every time, the channel found once.
    bool Get3DChannelValues(int testId, std::span<const std::uint32_t> timesMs,
                            std::vector<float>& values) const override;
    void ApplyHistogramMode(int mode) override;

    // --- Window kinds ----------------------------------------------------------------------------
    [[nodiscard]] SWindowKindSlot& GetWindowKindSlot(WindowKind kind);
    [[nodiscard]] const SWindowKindSlot& GetWindowKindSlot(WindowKind kind) const;
    [[nodiscard]] bool IsWindowKindAvailable(WindowKind kind) const override;
    [[nodiscard]] int GetMultipleViewsSetting() const override;

    // --- Test dates in the current language ------------------------------------------------------
    static void FormatTestDate(std::string& text, std::time_t dateTime);
    static void ParseTestDate(std::time_t& dateTime, std::string_view text);

    // --- Owned objects and services --------------------------------------------------------------
    [[nodiscard]] CVEKUtilityStampa& GetPrintHelper() const { return *m_printHelper; }
    [[nodiscard]] CVEKGestioneMappa& GetMapManager() const override { return *m_mapManager; }
    [[nodiscard]] IDocumentGpsData& GetGpsData() const;
    // What the 3D scene asks: whether the GPS data holds samples for the test id.
    [[nodiscard]] bool HasGpsSamples(int testId) const override;
    [[nodiscard]] CGPSTrackDataMng* GetGpsManager() const override;
    // Whether a loaded test has GPS samples.
    [[nodiscard]] bool HasTestWithGpsData() const;
    // The chosen test's whole GPS track as KML or GPX, at the path the save dialog gives.
    void OnExportKml();
    void OnExportGpx();
    // The 3D scene's runs-aligned flag turned over.
    void OnRunsAligned();
    void ExportGpsTrack(bool gpx);
    void UpdateAllViewsPlain() override;
    [[nodiscard]] CGLAnalysisDataMng& GetScene3D() const { return *m_scene3D; }
    [[nodiscard]] SScene3DParts GetScene3DParts() const override {
        return {m_scene3D.get(), m_glDisplayContext.get(), m_glGuiContext.get()};
    }
    [[nodiscard]] CGLGUIContext_Analysis& GetGuiContext() const { return *m_glGuiContext; }
    [[nodiscard]] CGLDisplayContext& GetDisplayContext() const { return *m_glDisplayContext; }
    [[nodiscard]] IAnalyzerApp& GetApp() const { return m_app; }
    [[nodiscard]] IDocumentHost& GetHost() const { return m_host; }
    [[nodiscard]] IDocumentDialogs& GetDialogs() const { return m_dialogs; }
    [[nodiscard]] IProfile* GetProfile() const override { return m_profile; }
    // What the settings pages read: the view mode of WindowKind::Suspension and the
    // application's vehicle and unit settings.
    [[nodiscard]] ViewMode GetSuspensionViewMode() const override;
    void SetSuspensionViewMode(ViewMode mode) override;
    [[nodiscard]] CVehicleTypeSetting* GetVehicleTypeSetting() const override;
    [[nodiscard]] CUnitPreferences* GetUnitPreferences() const override;
    [[nodiscard]] ILayout* GetLayout() const { return m_layout; }

    // Runs a modal dialog with the host's bar toggle blocked around it; the toggle is enabled
    // again however the dialog ends. The one way the document blocks the toggle.
    template <typename F> auto RunWithBarToggleBlocked(F&& dialog) {
        const app::ScopedBarToggleBlock block(m_host, m_barToggleBlocks);
        return dialog(m_dialogs);
    }

    // --- What the tests browser asks besides the above -----------------------------------------
    void AddView(IDocumentView* view) override { CDocument::AddView(view); }
    void RemoveView(IDocumentView* view) override { CDocument::RemoveView(view); }

    // --- What the docked panels ask besides the above ----------------------------------------
    [[nodiscard]] std::vector<IDocumentView*> GetViews() const override {
        return CDocument::GetViews();
    }
    // cmd::kModifyTestChannels and the measures list: the test-channels dialog with the bar
    // toggle blocked, on the measure and its test channel (with a measure alone, the channel of
    // its name in the first loaded test that has one); ViewHint::ChannelAttributesChanged through
    // the plain broadcast when it ends with "Apply and Exit". Nothing without a loaded test.
    void EditTestChannels(IMisura* measure, IFinestra* window, CTLXMisura* channel) override;
    [[nodiscard]] bool IsSensorCodeInDatabase(std::int32_t sensorCode) const override;
    int RunDialogWithBarToggleBlocked(const std::function<int()>& dialog) override {
        return RunWithBarToggleBlocked([&](IDocumentDialogs&) { return dialog(); });
    }
    [[nodiscard]] IDBFileTLX* GetTestsDatabase() const override { return m_app.GetTestsDatabase(); }
    [[nodiscard]] testdb::STestFileServices GetTestFileServices() const override;

    // The readout texts, in the current language.
    [[nodiscard]] const std::string& GetTextTime() const { return m_textTime; }
    [[nodiscard]] const std::string& GetTextDist() const { return m_textDist; }
    [[nodiscard]] const std::string& GetTextTimeBase() const { return m_textTimeBase; }
    [[nodiscard]] const std::string& GetTextDistanceBase() const { return m_textDistanceBase; }
    [[nodiscard]] const std::string& GetTextLap() const { return m_textLap; }
    [[nodiscard]] const std::string& GetTextReference() const { return m_textReference; }
    [[nodiscard]] const std::string& GetTextGap() const { return m_textGap; }

    [[nodiscard]] float GetCursorFraction() const { return m_cursorFraction; }
    [[nodiscard]] float GetZoomAnchor() const { return m_zoomAnchor; }
    [[nodiscard]] bool IsZoomed() const override { return m_zoomed != 0; }

    // --- Plot state ------------------------------------------------------------------------------
    // The state the segments read while this document lives (data::PlotState answers it).
    [[nodiscard]] data::SPlotState& GetPlotState() { return m_plotState.State(); }
    [[nodiscard]] const data::SPlotState& GetPlotState() const override {
        return m_plotState.State();
    }
    [[nodiscard]] data::SSegmentSettings& GetSegmentSettings() { return m_plotState.Settings(); }
    // The shown segments when the views last coloured them (0 before).
    [[nodiscard]] int GetColoredSegmentCount() const { return m_coloredSegmentCount; }
    // The x of the last step of a mouse drag (0 before any).
    [[nodiscard]] int GetLastDragX() const { return m_lastDragX; }
    // The payload of the last plot-cursor hint broadcast (0, the arrow, before any); a cursor
    // equal to it is not broadcast again.
    [[nodiscard]] int GetLastPlotCursorId() const { return m_lastPlotCursorId; }
    void SetLastPlotCursorId(int cursorId) { m_lastPlotCursorId = cursorId; }

private:
    // The plot state's shown segments and modes, as the segment, lap, delta and mouse code reads
    // them.
    [[nodiscard]] ShownSegmentList& Shown() { return m_plotState.State().ShownSegments; }
    [[nodiscard]] const ShownSegmentList& Shown() const {
        return m_plotState.State().ShownSegments;
    }
    [[nodiscard]] bool SnapOn() const { return GetPlotState().SnapMode != 0; }
    [[nodiscard]] bool DistanceBase() const {
        return GetPlotState().PlotBase == data::PlotBase::Distance;
    }
    [[nodiscard]] bool DeltaModeOn() const { return GetPlotState().CursorAnimationFlag != 0; }
    void CreateOwnedObjects();
    void FetchTexts();
    void DestroyOwnedObjects();
    // The bars load their state; true when the frame's saved state exists and was loaded.
    bool LoadBarState();
    [[nodiscard]] int FillTabs(ITestTabStrip& strip, int firstIndex, bool closable) const;
    void Broadcast(IDocumentView* sender, ViewHint hint, const HintPayload& payload);
    void BroadcastClosingViews(IDocumentView* sender, ViewHint hint, const HintPayload& payload);
    void ForgetFrame(IAnalysisFrame* frame);
    // Clears the availability of the kinds whose view class the host cannot make.
    void DropKindsWithoutView();
    [[nodiscard]] bool AnyFrameOpen(std::initializer_list<WindowKind> kinds) const;
    // Segment and delta helpers.
    [[nodiscard]] bool EndDeltaModeIfOn();
    void RefreshLapRanges();
    // Each shown segment's cursor applied again after the windows or the channels changed under
    // it, so the values and the delta readouts are those now under the cursor; no hint (the
    // views read the cursor information again at the hint of the change).
    void ReapplyCursor();
    // ViewHint::VisibleRangeChanged after a zoom, with the cursor information of the new window:
    // the cursor keeps its fraction, so its line, marks and readout name the point now under it.
    void SendZoomedRange();
    void SendPlotCursor(int cursorId);
    void AutoScroll(float& x);
    [[nodiscard]] bool AnySegmentAtWidest() const;
    void SetArrangement(int arrangement);
    [[nodiscard]] SCommandState GetArrangementState(int arrangement);
    void OpenLayoutWindow(IFinestra* window);
    [[nodiscard]] bool DeltaComputationWanted() const;
    [[nodiscard]] bool DeltaReadoutsWanted() const;
    // Load and unload helpers.
    [[nodiscard]] bool IsFileAlreadyLoaded(const std::string& path) const;
    [[nodiscard]] std::unique_ptr<CTLX> OpenTestForLoad(const std::string& path);
    // The track code of the test's row, none without a row (or without a database).
    [[nodiscard]] std::optional<std::int32_t> ReadTestRowIntoTest(CTLX& test);
    // True when the row was found and updated.
    bool WriteTestToRow(const CTLX& test, bool withTrackCode);
    void GiveTrackMapToTest(CTLX& test, std::optional<std::int32_t> trackCode);
    void AssignSensorFunctions(CTLX& test);
    void RegisterMeasures(const CTLX& test);
    void FinishFirstOrLaterLoad();
    // Saves a modified test; false when its save failed (the user has been told why).
    [[nodiscard]] bool SaveTestIfModified(CTLX& test);
    // A lap edit that stands in memory but failed to reach the file: reload (which asks first).
    void ReloadAfterUnsavedLapEdit(CTLX* test);
    // The test's best lap shown alone, as a load shows it (with the lap hints).
    void ShowBestLapAsLoaded(CTLX& test);
    // The test's error text for code in an OK box; with the test, a failed save also names the
    // file and the system's reason.
    void ShowTestError(int code, const CTLX* test = nullptr);
    [[nodiscard]] static platform::UserMessage TestErrorMessage(int code, const CTLX* test);
    // Lap helpers.
    void ApplyMeasureColours();
    // The index of the first new lap a re-split cannot apply; -1 when all can.
    [[nodiscard]] static int FindUnusableNewLap(const CTLX& test,
                                                const std::vector<SLapRebuildParam>& laps);
    static void LabelLap(CTLX& test, int lap, const SLapRebuildParam& from);

    IAnalyzerApp& m_app;
    IDocumentHost& m_host;
    IDocumentDialogs& m_dialogs;
    // The bar-toggle blocks open now (nested dialogs).
    int m_barToggleBlocks = 0;
    bool m_mathSetUnwritten = false; // written again at the next chance: an OK, the close
    // First made and last gone: the tests' segments read it until they are destroyed.
    data::ScopedPlotState m_plotState;
    std::int32_t m_coloredSegmentCount = 0;
    std::int32_t m_lastDragX = 0;
    std::int32_t m_lastPlotCursorId = 0;

    std::array<SWindowKindSlot, kWindowKindCount> m_windowKinds{};
    std::unique_ptr<CGLGUIContext_Analysis> m_glGuiContext;
    std::unique_ptr<CGLDisplayContext> m_glDisplayContext;
    std::unique_ptr<CGLAnalysisDataMng> m_scene3D;
    std::unique_ptr<CDocumentGpsData> m_gpsData;
    std::unique_ptr<CVEKUtilityStampa> m_printHelper;
    std::int32_t m_allTestsHaveDistance = 0;
    std::string m_textTime;
    std::string m_textDist;
    std::string m_textTimeBase;
    std::string m_textDistanceBase;
    std::string m_textLap;
    std::vector<IDocumentView*> m_viewsToClose;
    std::vector<std::unique_ptr<CTLX>> m_tests;
    std::uint8_t m_deltaCurvesValid = 0;
    float m_deltaMin = 0.0F;
    float m_deltaMax = 0.0F;
    float m_zoomAnchor = 0.0F;
    std::uint8_t m_zoomMode = 0;
    std::uint8_t m_zoomed = 0;
    std::optional<CPoint> m_dragStartPoint;
    CTLXTratto* m_dragSegment = nullptr;
    std::uint8_t m_dragAllSegments = 0;
    std::optional<CRect> m_dragRect;
    std::vector<std::vector<float>> m_deltaCurves;
    std::vector<float> m_deltaAtCursor;
    std::vector<float> m_deltaFromReference;
    float m_deltaReferenceFraction = 0.0F;
    std::vector<std::string> m_deltaCurveNames;
    std::string m_textReference;
    std::string m_textGap;
    std::unique_ptr<CVEKGestioneMappa> m_mapManager;
    std::int32_t m_animationTimerId = 0;
    std::int32_t m_animationRunning = 0;
    std::int32_t m_printPreviewCount = 0;
    std::uint8_t m_deltaRequested = 0;
    float m_cursorFraction = 0.0F;
    IProfile* m_profile = nullptr;
    ILayout* m_layout = nullptr;
    static constexpr ChannelStatistic kMin = ChannelStatistic::Min;
    static constexpr ChannelStatistic kTimeMin = ChannelStatistic::TimeOfMin;
    static constexpr ChannelStatistic kDistMin = ChannelStatistic::DistOfMin;
    static constexpr ChannelStatistic kAvg = ChannelStatistic::Avg;
    static constexpr ChannelStatistic kMax = ChannelStatistic::Max;
    static constexpr ChannelStatistic kTimeMax = ChannelStatistic::TimeOfMax;
    static constexpr ChannelStatistic kDistMax = ChannelStatistic::DistOfMax;
    static constexpr ChannelStatistic kIntegral = ChannelStatistic::Integral;
    static constexpr ChannelStatistic kModuleIntegral = ChannelStatistic::ModuleIntegral;
    static constexpr ChannelStatistic kRange = ChannelStatistic::Range;
    static constexpr ChannelStatistic kStateChanges = ChannelStatistic::StateChanges;
    static constexpr ChannelStatistic kReference = ChannelStatistic::Reference;
    [[nodiscard]] std::optional<SProfilesDialogAnswer>
    RunProfilesDialog(ProfilesDialogMode mode, const std::string& name, ILayout* preselected);
    // The layout chosen in the profiles list, else the dialog's choice.
    [[nodiscard]] ILayout* ChooseLayoutFor(ProfilesDialogMode mode);
    // The commands on the loaded test, its files and GPS track, and the manuals; then the
    // profile and animation ones.
    bool RunTestOrFileCommand(unsigned commandId);
    bool RunProfileOrAnimationCommand(unsigned commandId);
    // Clears the profiles list's choice when it is that layout; false when the layout stays
    // (the profile's last one).
    [[nodiscard]] bool RemoveProfileLayout(ILayout* layout);
    // Writes the profile file now; a failure shows the profile's message.
    void SaveConfirmedProfile();
    // Writes the general math-channel set; false (the set marked unwritten) with failure set.
    [[nodiscard]] bool WriteMathSet(platform::WriteFailure& failure);
    void FillPrintDataLines(CVEKUtilityStampa& print, IFinestra& window, IDocumentView* view);
    void FillPrintMapLines(CVEKUtilityStampa& print);
    // Chart mouse, animation and the profiles list's choice.
    [[nodiscard]] IMoviePlayback* FindMoviePlayback() const;
    void StartAnimationTimer();
    ILayout* m_chosenLayout = nullptr;
    std::unique_ptr<CDocumentationCommands> m_documentation;
    // Odd after the first Time/Distance Mode command: the cursor goes to 0.49, else 0.51.
    int m_timeDistanceToggles = 0;
};
