// The document's hints and its analysis windows: the broadcast with its side effects, the
// window-kind commands, frame opening and closing, and the delayed reopen.

#include "app/CAnalyzerDoc.h"

#include "app/core/CommandIds.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiSospensioni.h"
#include "view3d/CGLAnalysisDataMng.h"

#include <algorithm>
#include <string>

namespace {

// Passes document hints on to the views and opens, toggles and closes the analysis windows.
// SendViewHint decides what must be recomputed before a hint goes out, and for some hints it also
// closes the frames of views that ask for it. Commands enter through RunWindowCommand, which sends
// the track map and suspension ids to their own handlers and looks the others up in the table of
// WindowKindCommands. Both paths share the per-kind slots: a slot holds the availability flag, the
// list of open frames and the view mode. Opening needs an available slot, except for the track
// map, and closing must allow for frames that leave the list while it is being walked.
constexpr const char* kTrackMapViewClass = "CView_Mappa";

// Ties a layout window type to its language key, its fallback text and its icon. An icon of 0
// marks the two types whose icon depends on the vehicle; TitleIcon picks those.
struct SWindowTitle {
    LayoutWindowType layoutWindowType;
    const char* key;
    const char* text;
    int icon;
};

// The size must match the number of rows: with fewer rows the tail would be filled with null keys
// and texts, and with more it does not compile. Row order does not matter while each type appears
// once, because FindTitle searches by type.
constexpr std::array<SWindowTitle, 18> kWindowTitles{{
    {LayoutWindowType::MeasuresGraph, "FR_GRAFICOMISURE", "Measures Graph", 212},
    {LayoutWindowType::Frequency, "FR_GRAFICOFREQ", "Plot vs. frequency", 225},
    {LayoutWindowType::XYPlot, "FR_GRAFICOXY", "X/Y plot", 213},
    {LayoutWindowType::Histogram, "FR_ISTOGRAMMA", "Histogram", 214},
    {LayoutWindowType::GpsData, "FR_GPS_R", "Gps", 422},
    {LayoutWindowType::LapTimes, "FR_TEMPIGIRO", "Lap times report", 216},
    {LayoutWindowType::SplitTimes, "FR_INTERTEMPI", "Split report", 215},
    {LayoutWindowType::EngineAnalysis, "FR_ANMOTORE", "Engine Analysis", 330},
    {LayoutWindowType::TrackReport, "FR_REPORTPISTA", "Track report", 319},
    {LayoutWindowType::ChannelsReport, "FR_REPORTMISURE", "Channels report", 331},
    {LayoutWindowType::SetupAnalysis, "FR_SETUP", "Setup analysis", 0},
    {LayoutWindowType::Suspension, "FR_SUSP", "Suspension Analysis", 0},
    {LayoutWindowType::Dashboard, "FR_CRUSCOTTO", "Dashboard", 320},
    {LayoutWindowType::LapReplay, "FR_LAPREPLAY", "Lap Replay", 333},
    {LayoutWindowType::Movie, "FR_MOVIE", "Test Movie", 396},
    {LayoutWindowType::TrackMap, "FR_CIRCUITO", "Track map", 128},
    {LayoutWindowType::Carburation, "FR_CARBURAZIONE", "Carburation Analysis", 458},
    {LayoutWindowType::GGAcceleration, "FR_GG", "Accelerometer Analysis", 459},
}};

// Linear search that returns a pointer into the constant table, so the result stays valid for the
// whole run. Callers must handle null, which means the type has no row.
const SWindowTitle* FindTitle(LayoutWindowType layoutWindowType) {
    for (const SWindowTitle& title : kWindowTitles) {
        if (title.layoutWindowType == layoutWindowType) {
            return &title;
        }
    }
    return nullptr;
}

// Setup analysis and suspension take their icon from the vehicle, other types from the table, and
// a missing row gives 128. For a kart, setup analysis gives 329.
int TitleIcon(const SWindowTitle* title, VehicleType vehicleType) {
    if (title == nullptr) {
        return 128;
    }
    if (title->layoutWindowType == LayoutWindowType::SetupAnalysis) {
        switch (vehicleType) {
        case VehicleType::Car:
            return 328;
        case VehicleType::Bike:
            return 332;
        case VehicleType::Kart:
            return 329;
        default:
            return 128;
        }
    }
    // Anything that is not a car gets the bike icon here, so a kart gives 332 and not the 329 it
    // has for setup analysis.
    if (title->layoutWindowType == LayoutWindowType::Suspension) {
        return vehicleType == VehicleType::Car ? 328 : 332;
    }
    return title->icon;
}

// The payload is a variant. If it holds another alternative, or a null pointer, the id counts as
// 0, so an empty payload compares equal to an earlier id of 0 and is not sent again.
int PlotCursorIdOf(const HintPayload& payload) {
    if (const auto* id = std::get_if<const int*>(&payload); id != nullptr && *id != nullptr) {
        return **id;
    }
    return 0;
}

// These three hints go through BroadcastClosingViews, where a view may ask during the update to
// have its frame closed. A hint left out here is sent by a plain broadcast, and requests made
// during it are cleared unread by the next closing broadcast.
bool ClosesViews(ViewHint hint) {
    return hint == ViewHint::TrackMapChanged || hint == ViewHint::TestLoaded ||
           hint == ViewHint::TestUnloaded;
}

} // namespace

// One table serves running commands, reporting their state and checking for registered view
// classes, so a new window kind needs a row here to be reached by all three. The array is built on
// the first call and the same object is returned afterwards. The suspension row has an empty view
// class because the class depends on the vehicle and is filled in by its users.
const std::array<SWindowKindCommand, 18>& WindowKindCommands() {
    static const std::array<SWindowKindCommand, 18> commands{{
        {cmd::kChannelsGraph, WindowKind::MeasuresGraph, LayoutWindowType::MeasuresGraph,
         "CView_MisTimeDist"},
        {cmd::kXYGraph, WindowKind::XYPlot, LayoutWindowType::XYPlot, "CView_MisXY"},
        {cmd::kHistogram, WindowKind::Histogram, LayoutWindowType::Histogram,
         "CView_MisIstogramma"},
        {cmd::kChannelsReport, WindowKind::ChannelsReport, LayoutWindowType::ChannelsReport,
         "CView_RapportoMisure"},
        {cmd::kSplitTimes, WindowKind::SplitTimes, LayoutWindowType::SplitTimes,
         "CView_SplitMappa"},
        {cmd::kLapTimes, WindowKind::LapTimes, LayoutWindowType::LapTimes, "CView_SplitFisici"},
        {cmd::kTrackMap, WindowKind::TrackMap, LayoutWindowType::TrackMap, kTrackMapViewClass},
        {cmd::kTrackReport, WindowKind::TrackReport, LayoutWindowType::TrackReport,
         "CView_TrackReport"},
        {cmd::kDashboard, WindowKind::Dashboard, LayoutWindowType::Dashboard, "CView_Cruscotto"},
        {cmd::kMovie, WindowKind::Movie, LayoutWindowType::Movie, "CView_Filmato"},
        {cmd::kFrequency, WindowKind::Frequency, LayoutWindowType::Frequency, "CView_Frequency"},
        {cmd::kSetupAnalysis, WindowKind::SetupAnalysis, LayoutWindowType::SetupAnalysis,
         "CView_AssettoAuto"},
        {cmd::kEngineRpmAnalysis, WindowKind::EngineAnalysis, LayoutWindowType::EngineAnalysis,
         "CView_Motore"},
        {cmd::kLapReplay, WindowKind::LapReplay, LayoutWindowType::LapReplay, "CView_LapReplay"},
        {cmd::kSuspensionAnalysis, WindowKind::Suspension, LayoutWindowType::Suspension, ""},
        {cmd::kGpsData, WindowKind::GpsData, LayoutWindowType::GpsData, "CView_GPS"},
        {cmd::kCarburationAnalysis, WindowKind::Carburation, LayoutWindowType::Carburation,
         "CViewCarburazione"},
        {cmd::kGGAcceleration, WindowKind::GGAcceleration, LayoutWindowType::GGAcceleration,
         "CView_GG"},
    }};
    return commands;
}

// --- Hints ------------------------------------------------------------------------------------

void CAnalyzerDoc::SendViewHint(IDocumentView* sender, ViewHint hint, const HintPayload& payload) {
    // Cases that return have done their own broadcast. Cases that break fall through to the delta
    // curves below the switch before the hint itself is sent.
    switch (hint) {
    case ViewHint::PlotCursorShape: {
        // With a last id of 3, another hint carrying 3 ends here, while one carrying 5 is
        // broadcast and then remembered.
        const int cursorId = PlotCursorIdOf(payload);
        if (cursorId == m_lastPlotCursorId) {
            return; // mouse moves over a plot cost nothing while the shape stays
        }
        Broadcast(sender, hint, payload);
        m_lastPlotCursorId = cursorId;
        return;
    }
    // These two skip the delta curves: they go straight to the views.
    case ViewHint::CursorMoved:
    case ViewHint::ApplicationActivated:
        Broadcast(sender, hint, payload);
        return;
    case ViewHint::SegmentMoved:
        // The lap ranges are refreshed first, then the delta curves, and only then are the views
        // told, so a view that reads either during its update gets the new state. The scene may
        // not exist yet.
        if (m_scene3D) {
            m_scene3D->UpdateLapRanges(true);
        }
        ComputeDeltaCurves();
        // A null sender leaves nobody out, so the view that moved the segment also hears that the
        // shown segments changed. The original hint that follows skips that view.
        Broadcast(nullptr, ViewHint::ShownSegmentsChanged, {});
        Broadcast(sender, hint, payload);
        return;
    case ViewHint::SettingsApplied:
    case ViewHint::MathChannelsChanged:
        // Channels changed or made anew: the values at the cursor are worked out again before
        // any view reads them.
        ReapplyCursor();
        break;
    default:
        break;
    }
    ComputeDeltaCurves();
    // The recomputed curves are announced to all attached views, the sender included, before the
    // hint itself. Views therefore get two updates for one call, in this order.
    Broadcast(nullptr, ViewHint::DeltaCurvesRecomputed, {});
    if (ClosesViews(hint)) {
        BroadcastClosingViews(sender, hint, payload);
        return;
    }
    if (hint == ViewHint::SegmentColoursChanged) {
        // Runs before the hint is broadcast, so views redraw from segments that are already
        // rebuilt. The list may hold null entries.
        for (CTLXTratto* segment : GetPlotState().ShownSegments) {
            if (segment != nullptr) {
                segment->BuildTraguardi(true);
            }
        }
    }
    Broadcast(sender, hint, payload);
}

void CAnalyzerDoc::Broadcast(IDocumentView* sender, ViewHint hint, const HintPayload& payload) {
    UpdateAllViews(sender, hint, payload);
}

// Works in two phases. While the hint is broadcast, views register through AddViewToClose; their
// frames are closed only after the broadcast has ended. All of it is finished on return, which
// UnloadTest relies on: it frees the test's data right after sending its hint.
void CAnalyzerDoc::BroadcastClosingViews(IDocumentView* sender, ViewHint hint,
                                         const HintPayload& payload) {
    // The flag is off while the document itself closes frames and goes back on at the end. An
    // early return added in between would leave it off.
    if (m_profile != nullptr) {
        m_profile->SetForgetClosedWindows(false);
    }
    // Drops requests left over from outside this broadcast, so only views that ask in answer to
    // this hint are closed.
    m_viewsToClose.clear();
    Broadcast(sender, hint, payload);
    // Closing one frame may detach other views: take the list as it stands, and close only
    // views still attached.
    const std::vector<IDocumentView*> toClose = std::move(m_viewsToClose);
    m_viewsToClose.clear();
    for (IDocumentView* view : toClose) {
        // HasView only compares addresses, so a view that went away with an earlier frame is
        // skipped without being touched. The same check covers a view that registered twice, once
        // its frame has detached it.
        if (!HasView(view)) {
            continue;
        }
        IAnalysisFrame* frame = view->GetAnalysisFrame();
        if (frame == nullptr) {
            continue;
        }
        frame->Close();
        // Takes the frame out of the open lists even if closing did not. The pointer is only
        // compared from here on, never followed.
        ForgetFrame(frame);
    }
    if (m_profile != nullptr) {
        m_profile->SetForgetClosedWindows(true);
    }
}

// Only has an effect while BroadcastClosingViews is sending its hint, because that method clears
// the list before it starts and reads it once afterwards.
void CAnalyzerDoc::AddViewToClose(IDocumentView* view) {
    if (view != nullptr) {
        m_viewsToClose.push_back(view);
    }
}

// Only clears availability flags and never sets one, so it has to run after the flags have been
// worked out.
void CAnalyzerDoc::DropKindsWithoutView() {
    // A kind is offered only where a frame could show it: its command would do nothing else.
    const VehicleType vehicle = m_app.GetVehicleSettings().type;
    for (const SWindowKindCommand& command : WindowKindCommands()) {
        std::string viewClass = command.viewClass;
        if (command.kind == WindowKind::TrackMap) {
            viewClass = kTrackMapViewClass;
        } else if (command.kind == WindowKind::Suspension) {
            // The table row is empty for suspension, so the class is chosen as in
            // ToggleSuspensionWindow; the two choices must stay the same. A bike gets its own
            // class and other vehicles share the car's.
            viewClass =
                vehicle == VehicleType::Bike ? "CView_SospensioniMoto" : "CView_SospensioniAuto";
        }
        if (!m_host.IsViewClassRegistered(viewClass)) {
            GetWindowKindSlot(command.kind).available = 0;
        }
    }
}

// Searches the slots of all kinds, since the caller knows the frame but not its kind. Erasing a
// frame that is not listed does nothing.
void CAnalyzerDoc::ForgetFrame(IAnalysisFrame* frame) {
    for (SWindowKindSlot& slot : m_windowKinds) {
        std::erase(slot.openFrames, frame);
    }
}

// --- Opening ------------------------------------------------------------------------------------

IFinestra* CAnalyzerDoc::OpenAnalysisFrame(WindowKind kind, LayoutWindowType layoutWindowType,
                                           AnalysisFrameClass frameClass,
                                           const std::string& viewClass, int tileIndex,
                                           int tileCount) {
    // Returns null both for an unavailable kind and when the host creates no frame; in either case
    // the slot is unchanged.
    SWindowKindSlot& slot = GetWindowKindSlot(kind);
    if (slot.available == 0) {
        return nullptr;
    }
    IAnalysisFrame* frame =
        m_host.CreateAnalysisFrame(frameClass, layoutWindowType, viewClass, tileIndex, tileCount);
    if (frame == nullptr) {
        return nullptr;
    }
    // Must come before the title is built, because the window number is the list size with the new
    // frame counted in.
    slot.openFrames.push_back(frame);
    // The frame receives the address of the slot's own list, not a copy, so the slots must not
    // move in memory while frames are open.
    frame->SetFrameList(&slot.openFrames);
    const SWindowTitle* entry = FindTitle(layoutWindowType);
    std::string title =
        entry != nullptr ? lang::Text(entry->text, "WND_TITLES", entry->key) : std::string("VEK");
    frame->SetBigIcon(TitleIcon(entry, m_app.GetVehicleSettings().type));
    // With one window already open, the new one makes the list size 2 and its title ends in "
    // (2)". The first window gets " (1)" under the same setting.
    if (m_app.GetMultipleViewsSetting() != 0 && slot.severalWindows != 0) {
        title += " (" + std::to_string(slot.openFrames.size()) + ")";
    }
    frame->SetTitle(title);
    frame->ShowWithInitialUpdate();
    // The layout window is asked for only after the frame has been shown and had its initial
    // update.
    return frame->GetLayoutWindow();
}

// With several windows allowed for the kind, an open window leads to a dialog that offers a new
// window, activation or closing. Otherwise the command acts on the first frame: it closes it if
// active, brings it forward if not, and opens one if there is none.
void CAnalyzerDoc::ToggleAnalysisWindow(WindowKind kind, LayoutWindowType layoutWindowType,
                                        const std::string& viewClass) {
    SWindowKindSlot& slot = GetWindowKindSlot(kind);
    const auto open = [&] {
        (void)OpenAnalysisFrame(kind, layoutWindowType, AnalysisFrameClass::Standard, viewClass, -1,
                                -1);
    };
    if (m_app.GetMultipleViewsSetting() == 1 && slot.severalWindows != 0) {
        if (slot.openFrames.empty()) {
            open();
            return;
        }
        const std::optional<SMultiviewAnswer> answer = RunWithBarToggleBlocked(
            [&](IDocumentDialogs& dialogs) { return dialogs.RunMultiviewDialog(slot.openFrames); });
        // No answer means the dialog was left without a choice, and the windows stay as they are.
        if (!answer) {
            return;
        }
        switch (answer->choice) {
        case MultiviewChoice::NewWindow:
            open();
            break;
        case MultiviewChoice::Activate:
            if (answer->frame != nullptr) {
                answer->frame->Activate();
            }
            break;
        case MultiviewChoice::Close:
            CloseFrame(answer->frame);
            break;
        }
        return;
    }
    if (!slot.openFrames.empty()) {
        IAnalysisFrame* first = slot.openFrames.front();
        // The area's active child is not the active window while the track map's is.
        const std::vector<IAnalysisFrame*>& maps =
            GetWindowKindSlot(WindowKind::TrackMap).openFrames;
        const bool mapActive = std::any_of(maps.begin(), maps.end(),
                                           [](const IAnalysisFrame* f) { return f->IsActive(); });
        // If a track map is active, the first frame may still report itself active; it is then
        // activated instead of closed, so a window the user was not working in does not vanish.
        if (first->IsActive() && !mapActive) {
            first->Close();
        } else {
            first->Activate();
        }
        return;
    }
    open();
}

void CAnalyzerDoc::ToggleSuspensionWindow() {
    const VehicleType vehicleType = m_app.GetVehicleSettings().type;
    // A kart has no suspension window, so the command ends here without a message.
    if (vehicleType == VehicleType::Kart) {
        return;
    }
    ToggleAnalysisWindow(WindowKind::Suspension, LayoutWindowType::Suspension,
                         vehicleType == VehicleType::Bike ? "CView_SospensioniMoto"
                                                          : "CView_SospensioniAuto");
}

// A mode fixed by the profile, or an open window that cannot have a second beside it, goes
// straight to the toggle. The mode menu appears only when the mode is All and a new window could
// be opened.
void CAnalyzerDoc::OnSuspensionAnalysis() {
    SWindowKindSlot& slot = GetWindowKindSlot(WindowKind::Suspension);
    const int mode = m_profile != nullptr ? m_profile->GetShowSettingModality()
                                          : static_cast<int>(ViewMode::All);
    const bool mayOpenAnother = m_app.GetMultipleViewsSetting() == 1 && slot.severalWindows != 0;
    if (mode != static_cast<int>(ViewMode::All) || (!slot.openFrames.empty() && !mayOpenAnother)) {
        // The profile's number is limited to 0 to 2 before the cast, so a stored 5 becomes 2 and a
        // negative value 0.
        slot.viewMode = static_cast<ViewMode>(std::clamp(mode, 0, 2));
        ToggleSuspensionWindow();
        return;
    }
    // The menu ticks a mode only while a window is open; the mode left in the slot by a closed
    // window shows no tick.
    const bool open = !slot.openFrames.empty();
    m_host.ShowSuspensionModeMenu(open && slot.viewMode == ViewMode::Basic,
                                  open && slot.viewMode == ViewMode::Advanced);
}

void CAnalyzerDoc::OnSuspensionMode(ViewMode mode) {
    // Set before the toggle, so the slot already holds the new mode when a window is created.
    GetWindowKindSlot(WindowKind::Suspension).viewMode = mode;
    // The layout's suspension window keeps the mode, for the next opening with the layout.
    const ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    IFinestra* window = layout != nullptr ? layout->GetSuspensionWindow() : nullptr;
    if (ISalvaDatiSospensioni* settings =
            window != nullptr ? window->GetSettingsSospensioni() : nullptr) {
        settings->SetSelectSetModeInAll(static_cast<int>(mode));
    }
    ToggleSuspensionWindow();
}

// --- Track map ------------------------------------------------------------------------------

void CAnalyzerDoc::OnShowTrackMap() {
    // The track map has its own toggle: it never offers the multiple-window dialog and closes an
    // open map whether or not it is active.
    if (!GetWindowKindSlot(WindowKind::TrackMap).openFrames.empty()) {
        CloseTrackMapFrame();
    } else {
        OpenTrackMapFrame();
    }
}

void CAnalyzerDoc::OpenTrackMapFrame() {
    IAnalysisFrame* frame = m_host.CreateAnalysisFrame(
        AnalysisFrameClass::TrackMap, LayoutWindowType::TrackMap, kTrackMapViewClass, -1, -1);
    if (frame == nullptr) {
        return;
    }
    SWindowKindSlot& slot = GetWindowKindSlot(WindowKind::TrackMap);
    frame->SetTitle(lang::Text("Track map", "WND_TITLES", "FR_CIRCUITO"));
    frame->ShowWithInitialUpdate();
    slot.openFrames.push_back(frame);
    // As with the other kinds, the frame is given the slot's own list, which CloseTrackMapFrame
    // and the check for an active map read.
    frame->SetFrameList(&slot.openFrames);
}

void CAnalyzerDoc::CloseTrackMapFrame() {
    SWindowKindSlot& slot = GetWindowKindSlot(WindowKind::TrackMap);
    if (slot.openFrames.empty()) {
        return;
    }
    // Takes only the first map. CloseTrackMapFrames is the one that closes all of them.
    IAnalysisFrame* frame = slot.openFrames.front();
    frame->Restore();
    frame->Close();
}

void CAnalyzerDoc::CloseTrackMapFrames() {
    CloseFramesOfKind(WindowKind::TrackMap);
}

// --- Closing --------------------------------------------------------------------------------

void CAnalyzerDoc::CloseFrame(IAnalysisFrame* frame) {
    if (frame != nullptr) {
        frame->Close();
    }
}

void CAnalyzerDoc::CloseFramesOfKind(WindowKind kind) {
    // A closing frame leaves the list: walk a copy, closing only frames still in it.
    const std::vector<IAnalysisFrame*> frames = GetWindowKindSlot(kind).openFrames;
    for (IAnalysisFrame* frame : frames) {
        // Fetched again on each pass, because closing one frame may have removed others. For a
        // copy of A, B and C, if closing A also removes B, then B is skipped and C is still
        // closed.
        const std::vector<IAnalysisFrame*>& now = GetWindowKindSlot(kind).openFrames;
        if (std::find(now.begin(), now.end(), frame) != now.end()) {
            CloseFrame(frame);
        }
    }
}

// Closes track maps first, then the listed kinds in that fixed order. The profile's forget flag is
// off for the whole run, as in BroadcastClosingViews, and must be turned on again at the end.
void CAnalyzerDoc::CloseAllAnalysisWindows() {
    if (m_profile != nullptr) {
        m_profile->SetForgetClosedWindows(false);
    }
    CloseTrackMapFrames();
    for (const int kind : {1, 2, 11, 3, 4, 5, 6, 8, 9, 12, 13, 14, 15, 10, 16, 17, 18}) {
        CloseFramesOfKind(static_cast<WindowKind>(kind));
    }
    if (m_profile != nullptr) {
        m_profile->SetForgetClosedWindows(true);
    }
}

void CAnalyzerDoc::ActivateFirstFrameOfKind(WindowKind kind) {
    const SWindowKindSlot& slot = GetWindowKindSlot(kind);
    if (!slot.openFrames.empty()) {
        slot.openFrames.front()->Activate();
    }
}

bool CAnalyzerDoc::ScheduleWindowReopen(int kind, int delayMs) {
    // Kinds outside 0 to kWindowKindCount - 1 are refused before a timer starts. False can also
    // come from the host, so it does not tell the two cases apart.
    if (kind < 0 || kind >= kWindowKindCount) {
        return false;
    }
    return m_host.StartReopenTimer(kind, delayMs);
}

// --- Commands -------------------------------------------------------------------------------

bool CAnalyzerDoc::RunWindowCommand(unsigned commandId) {
    // Has to come before the table search: the track map and suspension also have rows there, and
    // the suspension row carries no view class.
    switch (commandId) {
    case cmd::kTrackMap:
        OnShowTrackMap();
        return true;
    case cmd::kSuspensionAnalysis:
        OnSuspensionAnalysis();
        return true;
    case cmd::kSuspensionBasic:
        OnSuspensionMode(ViewMode::Basic);
        return true;
    case cmd::kSuspensionAdvanced:
        OnSuspensionMode(ViewMode::Advanced);
        return true;
    default:
        break;
    }
    for (const SWindowKindCommand& command : WindowKindCommands()) {
        if (command.commandId == commandId) {
            ToggleAnalysisWindow(command.kind, command.layoutWindowType, command.viewClass);
            return true;
        }
    }
    return false;
}

// An empty list of kinds gives false.
bool CAnalyzerDoc::AnyFrameOpen(std::initializer_list<WindowKind> kinds) const {
    return std::any_of(kinds.begin(), kinds.end(), [this](WindowKind kind) {
        return !GetWindowKindSlot(kind).openFrames.empty();
    });
}

// An empty result means the id is not known here, which differs from a known command that is
// disabled. The table commands are ticked while at least one frame of their kind is open.
std::optional<SCommandState> CAnalyzerDoc::GetWindowCommandState(unsigned commandId) const {
    using enum WindowKind;
    switch (commandId) {
    case cmd::kDataAnimation: {
        const bool open = AnyFrameOpen({MeasuresGraph, LapReplay, TrackReport, Dashboard, Movie});
        // The tick also needs an open window, so a running animation shows no tick once the last
        // of these windows has closed.
        return SCommandState::WithCheck(open, open && m_animationRunning != 0);
    }
    case cmd::kZoomEnable: {
        const bool open = AnyFrameOpen({MeasuresGraph, Suspension, EngineAnalysis});
        return SCommandState::WithCheck(open, open && m_zoomMode != 0);
    }
    case cmd::kZoomToOneLap:
        return SCommandState::Plain(AnyFrameOpen({MeasuresGraph, Suspension, EngineAnalysis}));
    default:
        break;
    }
    for (const SWindowKindCommand& command : WindowKindCommands()) {
        if (command.commandId == commandId) {
            const SWindowKindSlot& slot = GetWindowKindSlot(command.kind);
            // An unavailable kind is reported disabled and without a tick, even if a frame of it
            // is still open.
            if (slot.available == 0) {
                return SCommandState::WithCheck(false, false);
            }
            return SCommandState::WithCheck(true, !slot.openFrames.empty());
        }
    }
    return std::nullopt;
}
