// The document's own commands besides the window kinds: zoom, snap, plot base and delta, the
// graph arrangements and load test, the manual and documentation check, their update handlers,
// the forwarding to the tests browser and the layout switching and opening.

#include "app/CAnalyzerDoc.h"

#include "app/core/CommandIds.h"
#include "app/ITestsBrowserLink.h"
#include "app/help/CDocumentationCommands.h"
#include "channels/CMatematica.h"
#include "data/CTLXMathTest.h"
#include "data/PlotState.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiSospensioni.h"

#include <QtCore/qnamespace.h>

#include <algorithm>

namespace {

// The stored arrangement values of the three commands.
enum class Arrangement : int { Tiled = 0, Overlapped = 1, Mixed = 2 };

// GetDocumentCommandState enables these only while a test is loaded, and DocumentStateCommands
// copies them into its list, so an id added here reaches both. The Run methods do not consult this
// table; a handler has to cope with an empty test list itself.
constexpr unsigned kCommandsNeedingTest[] = {
    cmd::kNewMap,         cmd::kUnloadTest,         cmd::kMoveBeacon,   cmd::kExportToExcel,
    cmd::kReferenceSpeed, cmd::kModifyTestChannels, cmd::kChannelsOrder};

// LoadLayout gives this name to the working copy, so the layout it was copied from keeps its own
// name.
constexpr const char* kWorkingLayoutName = "VEK_default_layout";

// The empty result for other ids lets the run and state methods try the arrangements first and
// then go on to their own switches.
std::optional<Arrangement> ArrangementOf(unsigned commandId) {
    switch (commandId) {
    case cmd::kOverlappedGraphs:
        return Arrangement::Overlapped;
    case cmd::kTiledGraphs:
        return Arrangement::Tiled;
    case cmd::kMixedGraphs:
        return Arrangement::Mixed;
    default:
        return std::nullopt;
    }
}

} // namespace

// Lists the ids that RunDocumentCommand and the two methods it falls through to accept. A new
// command needs an entry here and a case in one of those switches.
const std::vector<unsigned>& CAnalyzerDoc::DocumentCommands() {
    // clang-format off
    static const std::vector<unsigned> ids{
        cmd::kZoomEnable,       cmd::kZoomToOneLap,  cmd::kZoomOut,             cmd::kZoomIn,
        cmd::kSnap,             cmd::kTimeDistance,  cmd::kToggleDelta,         cmd::kLoadTest,
        cmd::kOverlappedGraphs, cmd::kTiledGraphs,   cmd::kMixedGraphs,         cmd::kDataAnimation,
        cmd::kSaveProfile,      cmd::kRemoveProfile, cmd::kLoadProfile,         cmd::kRenameProfile,
        cmd::kImportProfile,    cmd::kExportProfile, cmd::kNewMap,              cmd::kMapManager,
        cmd::kUnloadTest,       cmd::kManual,        cmd::kCheckDocumentation,  cmd::kExportToExcel,
        // Math channels: also without a loaded test.
        cmd::kMathChannels,
        cmd::kChannelsOrder,
        // Test dialogs.
        cmd::kMoveBeacon,       cmd::kReferenceSpeed, cmd::kPlotSettings,
        // Test channels.
        cmd::kModifyTestChannels,
        // The GPS track's exports and the 3D scene's option.
        cmd::kExportKml,        cmd::kExportGpx,     cmd::kRunsAligned};
    // clang-format on
    return ids;
}

// Lists the ids for which GetDocumentCommandState returns a state. The rest of the document's
// commands, such as zoom, get an empty optional there, so the two places have to change together.
const std::vector<unsigned>& CAnalyzerDoc::DocumentStateCommands() {
    // The lambda runs once, on the first call; later calls return the same vector.
    static const std::vector<unsigned> ids = [] {
        std::vector<unsigned> all(std::begin(kCommandsNeedingTest), std::end(kCommandsNeedingTest));
        all.insert(all.end(),
                   {cmd::kSnap, cmd::kToggleDelta, cmd::kOverlappedGraphs, cmd::kTiledGraphs,
                    cmd::kMixedGraphs, cmd::kRemoveProfile, cmd::kLoadProfile, cmd::kManual,
                    cmd::kCheckDocumentation, cmd::kExportKml, cmd::kExportGpx, cmd::kRunsAligned});
        return all;
    }();
    return ids;
}

// Tries the arrangements, then its own switch, then RunTestOrFileCommand, which in turn passes
// unknown ids to RunProfileOrAnimationCommand. True means that the id was recognized, not that the
// handler achieved anything: an arrangement command without a current window still returns true.
bool CAnalyzerDoc::RunDocumentCommand(unsigned commandId) {
    if (const std::optional<Arrangement> arrangement = ArrangementOf(commandId)) {
        SetArrangement(static_cast<int>(*arrangement));
        return true;
    }
    switch (commandId) {
    case cmd::kZoomEnable:
        OnZoomEnable();
        return true;
    case cmd::kZoomToOneLap:
        OnZoomOneLap();
        return true;
    case cmd::kZoomOut:
        ZoomOut();
        return true;
    case cmd::kZoomIn:
        ZoomIn();
        return true;
    case cmd::kSnap:
        ToggleSnap();
        return true;
    case cmd::kTimeDistance:
        OnTimeDistanceMode();
        return true;
    case cmd::kToggleDelta:
        OnToggleDelta();
        return true;
    case cmd::kLoadTest:
        SendViewHint(nullptr, ViewHint::ShowTestLoader);
        return true;
    default:
        return RunTestOrFileCommand(commandId);
    }
}

bool CAnalyzerDoc::RunTestOrFileCommand(unsigned commandId) {
    switch (commandId) {
    case cmd::kNewMap:
        OnNewMap();
        return true;
    case cmd::kMapManager:
        RunMapManager();
        return true;
    case cmd::kUnloadTest:
        OnUnloadTest();
        return true;
    case cmd::kExportToExcel:
        OnDataExport();
        return true;
    case cmd::kMathChannels:
        OnMathChannels();
        return true;
    case cmd::kChannelsOrder:
        OnChannelsOrder();
        return true;
    case cmd::kMoveBeacon:
        OnMoveBeacon();
        return true;
    case cmd::kExportKml:
        OnExportKml();
        return true;
    case cmd::kExportGpx:
        OnExportGpx();
        return true;
    case cmd::kRunsAligned:
        OnRunsAligned();
        return true;
    case cmd::kReferenceSpeed:
        OnReferenceSpeed();
        return true;
    case cmd::kPlotSettings:
        OnPlotSettings();
        return true;
    case cmd::kModifyTestChannels:
        EditTestChannels(nullptr, nullptr, nullptr);
        return true;
    case cmd::kManual:
        // Without the documentation object the command still counts as handled;
        // GetDocumentCommandState shows it disabled in that case.
        if (m_documentation) {
            m_documentation->OnManual();
        }
        return true;
    case cmd::kCheckDocumentation:
        if (m_documentation) {
            m_documentation->OnCheckDocumentationOnline();
        }
        return true;
    default:
        return RunProfileOrAnimationCommand(commandId);
    }
}

bool CAnalyzerDoc::RunProfileOrAnimationCommand(unsigned commandId) {
    switch (commandId) {
    case cmd::kDataAnimation:
        OnAnimation();
        return true;
    case cmd::kSaveProfile:
        OnSaveProfile();
        return true;
    case cmd::kRemoveProfile:
        OnRemoveProfile();
        return true;
    case cmd::kLoadProfile:
        OnLoadProfile();
        return true;
    case cmd::kRenameProfile:
        OnRenameProfile();
        return true;
    case cmd::kImportProfile:
        OnImportProfile();
        return true;
    case cmd::kExportProfile:
        OnExportProfile();
        return true;
    default:
        // The end of the chain: none of the three methods knows the id, so the caller learns that
        // the command is not the document's.
        return false;
    }
}

std::optional<SCommandState> CAnalyzerDoc::GetDocumentCommandState(unsigned commandId) {
    if (const std::optional<Arrangement> arrangement = ArrangementOf(commandId)) {
        return GetArrangementState(static_cast<int>(*arrangement));
    }
    const data::SPlotState& state = GetPlotState();
    switch (commandId) {
    case cmd::kSnap:
        return SCommandState::WithCheck(true, state.SnapMode != 0);
    case cmd::kToggleDelta:
        // The check also shows while delta is merely requested, when the plot state's flag is not
        // 1.
        return SCommandState::WithCheck(true,
                                        state.CursorAnimationFlag == 1 || m_deltaRequested != 0);
    case cmd::kRemoveProfile:
    case cmd::kLoadProfile:
        return GetProfileCommandState();
    case cmd::kManual:
    case cmd::kCheckDocumentation:
        return SCommandState::Plain(m_documentation != nullptr);
    case cmd::kExportKml:
    case cmd::kExportGpx:
        return SCommandState::Plain(HasTestWithGpsData());
    case cmd::kRunsAligned:
        // Without a 3D scene the command stays enabled but unchecked.
        return SCommandState::WithCheck(true, m_scene3D && m_scene3D->GetRunsAligned() != 0);
    default:
        break;
    }
    // Reached only by ids without a case above. The result is a plain enabled state with no check
    // mark, or an empty optional when the id is not in the table.
    if (std::find(std::begin(kCommandsNeedingTest), std::end(kCommandsNeedingTest), commandId) !=
        std::end(kCommandsNeedingTest)) {
        return SCommandState::Plain(!m_tests.empty());
    }
    return std::nullopt;
}

// --- Data export -----------------------------------------------------------------------------

CTLX* CAnalyzerDoc::ChooseCommandTest(const std::string& title) {
    if (m_tests.empty()) {
        return nullptr;
    }
    // With a single test there is nothing to choose, so no dialog appears.
    if (m_tests.size() == 1) {
        return m_tests.front().get();
    }
    CTLX* chosen = RunWithBarToggleBlocked(
        [&title](IDocumentDialogs& dialogs) { return dialogs.ChooseTest(title); });
    // The pointer comes back from a dialog, so it is passed on only if it still belongs to a
    // loaded test. Callers get null for a cancelled choice as well as for an unknown test.
    return chosen != nullptr && IsTestLoaded(chosen) ? chosen : nullptr;
}

void CAnalyzerDoc::OnMathChannels() {
    CMatematica* math = m_app.GetMathEngine();
    if (math == nullptr) {
        return;
    }
    // The names a formula may use while the dialog is open: the engine's own, or the first
    // test's channels.
    math->ClearIdentifiers();
    // The same condition picks both the names for formulas and the dialog's mode, so the two
    // agree: no test gives the engine's channels with GeneralOnly, any test gives the first test's
    // channels with Tests.
    const bool generalOnly = m_tests.empty();
    if (generalOnly) {
        std::vector<SCanaleMath> own;
        math->GetMathChannels(own);
        math->SetIdentifiers(nullptr, &own);
    } else {
        const CTLXMathTest table(*m_tests.front());
        math->SetIdentifiers(&table, nullptr);
    }
    const MathChannelsMode mode =
        generalOnly ? MathChannelsMode::GeneralOnly : MathChannelsMode::Tests;
    // When the dialog returns false, nothing is written and no view is notified.
    if (!RunWithBarToggleBlocked(
            [&](IDocumentDialogs& dialogs) { return dialogs.RunMathChannels(*this, mode); })) {
        return;
    }
    platform::WriteFailure failure;
    // A failed write does not stop the method. WriteMathSet leaves m_mathSetUnwritten set, so
    // SaveSettingsBeforeClose tries again, and the window kinds and views are still updated below.
    if (!WriteMathSet(failure)) {
        platform::UserMessage failed;
        failed.text = platform::WithWriteFailure(
            "The math channels could not be written. They are kept and written again at the "
            "next OK or when the program closes.",
            failure);
        (void)m_host.ShowMessage(failed);
    }
    math->ClearIdentifiers();
    UpdateAvailableWindowKinds();
    SendViewHint(nullptr, ViewHint::MathChannelsChanged);
}

void CAnalyzerDoc::OnDataExport() {
    if (m_tests.empty()) {
        return;
    }
    CTLX* test = ChooseCommandTest(
        lang::Text("Select test to convert", "APP_MESSAGES", "ID_MSGAPP_SELECTTESTTOCONVERT"));
    // Null here means that the choice was cancelled or the test is no longer loaded.
    if (test == nullptr) {
        return;
    }
    RunWithBarToggleBlocked([test](IDocumentDialogs& dialogs) { dialogs.RunDataExport(*test); });
}

// --- Arrangements ---------------------------------------------------------------------------

void CAnalyzerDoc::SetArrangement(int arrangement) {
    // The member is fetched again from the profile because the current layout may have changed
    // since it was last stored.
    m_layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    IFinestra* window = m_layout != nullptr ? m_layout->GetCurrentWindow() : nullptr;
    if (window == nullptr) {
        return;
    }
    int value = arrangement;
    (void)window->SetArrangement(value);
    // The hint carries the window, so that receivers can tell which one was rearranged.
    SendViewHint(nullptr, ViewHint::ArrangementChanged, window);
}

SCommandState CAnalyzerDoc::GetArrangementState(int arrangement) {
    m_layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    IFinestra* window = m_layout != nullptr ? m_layout->GetCurrentWindow() : nullptr;
    // Only graph windows have an arrangement to show; for another window type, or with no window,
    // the command is disabled and unchecked.
    if (window == nullptr || !IsGraphWindowType(window->GetLayoutWindowType())) {
        return SCommandState::WithCheck(false, false);
    }
    // Each of the three commands asks with its own value, so at most one is checked: a window
    // holding 1 checks Overlapped, while Tiled (0) and Mixed (2) stay clear.
    return SCommandState::WithCheck(true, window->GetArrangement() == arrangement);
}

// --- Side bars and the tests browser --------------------------------------------------------

void CAnalyzerDoc::NotifyBarsToggled() {
    SendViewHint(nullptr, ViewHint::SideBarsToggled);
}

void CAnalyzerDoc::SelectBrowserTab(int index) {
    if (ITestsBrowserLink* browser = m_app.GetTestsBrowserLink(); browser != nullptr) {
        browser->SelectTab(index);
    }
}

int CAnalyzerDoc::GetBrowserTab() const {
    const ITestsBrowserLink* browser = m_app.GetTestsBrowserLink();
    // -1 stands for no browser, which keeps it apart from tab 0.
    return browser != nullptr ? browser->GetSelectedTab() : -1;
}

bool CAnalyzerDoc::GetBrowserSelectionFilter(std::string& filter) const {
    const ITestsBrowserLink* browser = m_app.GetTestsBrowserLink();
    // The output is overwritten even without a browser, so no old text survives. The return value
    // tells an empty filter from an absent browser.
    filter = browser != nullptr ? browser->GetSelectionFilter() : std::string();
    return browser != nullptr;
}

// --- Manual and documentation check ---------------------------------------------------------

bool CAnalyzerDoc::IsDocumentationCheckRunning() const {
    return m_documentation && m_documentation->IsDocumentationCheckRunning();
}

void CAnalyzerDoc::OnDocumentationCheckDone(bool openManual) {
    if (m_documentation) {
        m_documentation->OnDocumentationCheckDone(openManual);
    }
}

void CAnalyzerDoc::EndDocumentationCheck() {
    if (m_documentation) {
        m_documentation->EndCheck();
    }
}

// --- Layouts --------------------------------------------------------------------------------

void CAnalyzerDoc::LoadLayout(ILayout* layout) {
    if (m_profile == nullptr || layout == nullptr) {
        return;
    }
    // The windows are closed while the outgoing working layout still exists; it is removed further
    // down.
    CloseAllAnalysisWindows();
    ILayout* oldWorking = m_profile->GetCurrentLayout();
    // The user works on a duplicate, so changes to the open windows do not go into the chosen
    // layout. Copying before the removal below also lets the working layout itself be passed in.
    ILayout* copy = m_profile->DuplicateLayout(layout, nullptr);
    if (copy == nullptr) {
        return;
    }
    // The copy becomes current before the old one is removed, so the profile's current layout does
    // not refer to a removed object.
    m_profile->SetCurrentLayout(copy);
    m_layout = copy;
    copy->SetName(kWorkingLayoutName);
    if (oldWorking != nullptr && oldWorking != copy) {
        (void)m_profile->RemoveLayout(oldWorking);
    }
    OpenLayoutWindows(false);
}

void CAnalyzerDoc::SelectLayoutByKey(int key) {
    if (key < Qt::Key_1 || key > Qt::Key_8 || m_profile == nullptr) {
        return;
    }
    // Qt's digit keys have consecutive codes, so Key_3 gives 3.
    const int n = key - Qt::Key_0;
    // This count includes the working layout, which the loop below skips, so a key can pass here
    // and still find no match in the loop.
    if (m_profile->GetLayoutCount() < n) {
        return;
    }
    std::vector<ILayout*> layouts;
    m_profile->GetLayouts(layouts);
    if (layouts.empty()) {
        return;
    }
    const ILayout* current = m_profile->GetCurrentLayout();
    int counted = 0;
    for (ILayout* layout : layouts) {
        // The working layout is not counted, because the test on the left stops the increment.
        // With A, working, B and C, key 3 counts A as 1, B as 2 and C as 3, and loads C.
        if (layout != current && ++counted == n) {
            LoadLayout(layout);
            return;
        }
    }
    // Reached when the count falls one short: with A, working, B and C, key 4 passes the check
    // above, but only three are counted, so the last entry is loaded.
    LoadLayout(layouts.back());
}

void CAnalyzerDoc::OpenLayoutWindows(bool measuresGraphOnly) {
    // Views get this hint first and LayoutWindowsOpened last, on the path without a layout too. A
    // new early return has to send the closing hint as well.
    SendViewHint(nullptr, ViewHint::LayoutWindowsOpening);
    m_layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    if (m_layout == nullptr) {
        SendViewHint(nullptr, ViewHint::LayoutWindowsOpened);
        return;
    }
    // The local pointer keeps the rest of the method on one layout even if a call below assigns
    // m_layout again.
    ILayout* layout = m_layout;
    // The call is a toggle, so it is made only when the modes differ; with equal modes it would
    // move away from the layout's setting.
    if (layout->GetSnapMode() != GetPlotState().SnapMode) {
        ToggleSnap();
    }
    if (const data::PlotBase base = data::PlotBaseOf(layout->GetPlotBase());
        base != GetPlotState().PlotBase) {
        SetTimeDistanceMode(base);
    }
    // Without a test no window is opened, but the snap mode and plot base above and the measures
    // step below still apply.
    if (!m_tests.empty()) {
        std::vector<IFinestra*> windows;
        layout->GetWindows(windows);
        if (measuresGraphOnly) {
            const auto first = std::find_if(windows.begin(), windows.end(), [](IFinestra* w) {
                return w->GetLayoutWindowType() == LayoutWindowType::MeasuresGraph;
            });
            // Only the first measures graph in the layout is looked at. A frame is opened if there
            // is none or if that one is not shown.
            if (first == windows.end() || !(*first)->IsShown()) {
                // The clamp keeps the stored number within the range cast to ViewMode: -1 becomes
                // 0 and 5 becomes 2.
                GetWindowKindSlot(WindowKind::MeasuresGraph).viewMode =
                    static_cast<ViewMode>(std::clamp(m_profile->GetShowSettingModality(), 0, 2));
                (void)OpenAnalysisFrame(WindowKind::MeasuresGraph, LayoutWindowType::MeasuresGraph,
                                        AnalysisFrameClass::Standard, "CView_MisTimeDist", -1, -1);
            }
        } else {
            for (IFinestra* window : windows) {
                // Windows already on screen are skipped, so calling this again does not open them
                // twice.
                if (window->IsToBeShown() && !window->IsShown()) {
                    OpenLayoutWindow(window);
                }
            }
        }
    }
    m_profile->EnsureWindowsShowMeasures(layout);
    SendViewHint(nullptr, ViewHint::LayoutWindowsOpened);
}

void CAnalyzerDoc::OpenLayoutWindow(IFinestra* window) {
    const LayoutWindowType type = window->GetLayoutWindowType();
    const auto mode = static_cast<ViewMode>(std::clamp(m_profile->GetShowSettingModality(), 0, 2));
    if (type == LayoutWindowType::TrackMap) {
        OpenTrackMapFrame();
        return;
    }
    if (type == LayoutWindowType::Suspension) {
        const VehicleType vehicle = m_app.GetVehicleSettings().type;
        // Only cars and bikes have a suspension view class here; for other vehicles the window is
        // not opened.
        if (vehicle != VehicleType::Car && vehicle != VehicleType::Bike) {
            return;
        }
        // With every mode offered, the layout window opens in the mode it keeps; a window
        // without its settings leaves the slot's mode as it is.
        SWindowKindSlot& slot = GetWindowKindSlot(WindowKind::Suspension);
        // A specific mode in the profile overrides the window's own; only All lets the window's
        // stored mode decide.
        if (mode != ViewMode::All) {
            slot.viewMode = mode;
        } else if (ISalvaDatiSospensioni* settings = window->GetSettingsSospensioni()) {
            slot.viewMode =
                static_cast<ViewMode>(std::clamp(settings->GetSelectSetModeInAll(), 0, 2));
        }
        (void)OpenAnalysisFrame(
            WindowKind::Suspension, LayoutWindowType::Suspension, AnalysisFrameClass::Standard,
            vehicle == VehicleType::Car ? "CView_SospensioniAuto" : "CView_SospensioniMoto", -1,
            -1);
        return;
    }
    for (const SWindowKindCommand& command : WindowKindCommands()) {
        // An empty view class marks a kind that cannot be opened from this table. The first usable
        // entry of the type wins, and if there is none, no frame opens.
        if (command.layoutWindowType == type && command.viewClass[0] != '\0') {
            GetWindowKindSlot(command.kind).viewMode = mode;
            (void)OpenAnalysisFrame(command.kind, type, AnalysisFrameClass::Standard,
                                    command.viewClass, -1, -1);
            return;
        }
    }
}
