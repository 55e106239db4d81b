#pragma once
// The main frame's side of the document: which document it serves, its flags and bars, the
// two panel views, the wait cursor and the modal dialogs the document runs. The main frame
// implements it; NullDocumentHost answers "cancelled" and does nothing.

#include "platform/ColorRef.h"
#include "platform/ProgressWindow.h"
#include "platform/UserMessage.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CAnalyzerDoc;
class CTLX;
class IAnalysisFrame;
class IDocumentView;
class IDocumentationUi;
class ILayout;

// The frame classes the document asks its host to make.
enum class AnalysisFrameClass : int { Standard = 0, TrackMap = 1 };

// The multiview dialog's answer: 0 a new window, 1 activate, 2 close the chosen frame.
enum class MultiviewChoice : int { NewWindow = 0, Activate = 1, Close = 2 };
struct SMultiviewAnswer {
    MultiviewChoice choice = MultiviewChoice::Activate;
    IAnalysisFrame* frame = nullptr;
};

// The profiles dialog: its modes (the stored numbers) and its answer on OK.
enum class ProfilesDialogMode : int { New = 0, Load = 1, Remove = 2, Rename = 3 };
struct SProfilesDialogAnswer {
    ILayout* layout = nullptr; // the chosen layout, none when no row was chosen
    std::string name;
};
// (description, extension) pairs of a file dialog.
using ProfileFileTypes = std::vector<std::pair<std::string, std::string>>;

// The five screen colours of the map-creation dialog.
using MapCreationColours = std::array<COLORREF, 5>;

// A lap time as the lap-time dialog edits it; maximumMs bounds what the user may enter (0: no
// bound), the dialog answers it unchanged.
struct SLapTimeParts {
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    int maximumMs = 0;
};

class IDocumentHost {
public:
    virtual ~IDocumentHost() = default;

    // None: the frame forgets its document.
    virtual void SetDocument(CAnalyzerDoc* document) = 0;
    // 1 while at least one test is loaded.
    virtual void SetTestsLoaded(bool loaded) = 0;
    virtual void RemoveSuspensionMenu() = 0;
    // While blocked the Space key's bar toggle does nothing.
    virtual void SetBarToggleEnabled(bool enabled) = 0;

    // The docked bars' state under a profile name: the sizing bars' own state, then the frame's.
    virtual void LoadSizingBarsState(const std::string& name) = 0;
    virtual void SaveSizingBarsState(const std::string& name) = 0;
    // True when every bar named in the saved state of that name exists in the frame.
    [[nodiscard]] virtual bool CheckBarState(const std::string& name) = 0;
    virtual void LoadBarState(const std::string& name) = 0;
    virtual void SaveBarState(const std::string& name) = 0;
    virtual void RememberManagementBarVisibility() = 0;

    // The two panel views clear their lists for the document (none: it closes).
    virtual void ResetPanelsForDocument(CAnalyzerDoc* document) = 0;
    // A panel view the document lets go: the frame keeps it in its bar and resets it.
    virtual void TakeBackPanelView(IDocumentView* view) = 0;

    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual platform::MessageAnswer ShowMessage(const platform::UserMessage& message) = 0;
    // The progress window over the main window, for long work on this thread; none without a
    // main window.
    [[nodiscard]] virtual std::unique_ptr<platform::IProgressWindow> StartProgressWindow() {
        return nullptr;
    }

    // Modal dialogs; the document blocks the bar toggle around each. None: cancelled.
    [[nodiscard]] virtual CTLX* ChooseTest(const std::string& title) = 0;
    [[nodiscard]] virtual std::optional<SLapTimeParts>
    EditLapTime(const SLapTimeParts& lapTime) = 0;
    // The name of the map the dialog created.
    [[nodiscard]] virtual std::optional<std::string>
    CreateMap(CTLX* test, int lapIndex, const std::string& mapName,
              const MapCreationColours& colours) = 0;
    virtual void RunMapManager(CAnalyzerDoc* document) = 0;
    [[nodiscard]] virtual std::optional<COLORREF> ChooseColour(COLORREF initial) = 0;

    // --- What the host can offer: the document enables its commands after it ---------------
    // True when a view of that class name is registered, so that a frame can show it.
    [[nodiscard]] virtual bool IsViewClassRegistered(const std::string& viewClass) const = 0;
    // The windows' side of the manual and documentation-check commands (not owned; it outlives
    // the document); none: the document offers neither command.
    [[nodiscard]] virtual IDocumentationUi* GetDocumentationUi() = 0;

    // --- Analysis frames (the hosts that make no frames keep these answers) -----------------
    // A frame of the class for the current layout's window of that type, its view made by the
    // view class's registered name, with the tile (index, count); none when the view class is
    // not registered or the frame cannot be made. The frame is owned by the window system.
    [[nodiscard]] virtual IAnalysisFrame*
    CreateAnalysisFrame(AnalysisFrameClass /*frameClass*/, int /*layoutWindowType*/,
                        const std::string& /*viewClass*/, int /*tileIndex*/, int /*tileCount*/) {
        return nullptr;
    }
    // The multiview dialog over the open frames of a kind; none when cancelled.
    [[nodiscard]] virtual std::optional<SMultiviewAnswer>
    RunMultiviewDialog(const std::vector<IAnalysisFrame*>& /*frames*/) {
        return std::nullopt;
    }
    // The main window's one-shot timer with that id; false without a main window.
    virtual bool StartReopenTimer(int /*timerId*/, int /*delayMs*/) { return false; }
    // The popup of the suspension modes at the mouse; the chosen command routes back.
    virtual void ShowSuspensionModeMenu(bool /*basicChecked*/, bool /*advancedChecked*/) {}

    // --- Profile file and layout dialogs (the hosts without them answer "cancelled") ---------
    // The profile file's save (or open) dialog over (description, extension) pairs, starting
    // with the name in the folder; true on OK, with path the chosen file and folder its folder
    // with a trailing "/".
    [[nodiscard]] virtual bool ShowProfileFileDialog(bool /*save*/, std::string& /*path*/,
                                                     std::string& /*folder*/,
                                                     const ProfileFileTypes& /*types*/) {
        return false;
    }
    // The profiles dialog over the profile's layouts, the excluded (current) layout left out
    // of the list; none when cancelled.
    [[nodiscard]] virtual std::optional<SProfilesDialogAnswer>
    RunProfilesDialog(ProfilesDialogMode /*mode*/, const std::vector<ILayout*>& /*layouts*/,
                      const std::string& /*name*/, ILayout* /*excluded*/,
                      ILayout* /*preselected*/) {
        return std::nullopt;
    }
};

class NullDocumentHost : public IDocumentHost {
public:
    void SetDocument(CAnalyzerDoc*) override {}
    void SetTestsLoaded(bool) override {}
    void RemoveSuspensionMenu() override {}
    void SetBarToggleEnabled(bool) override {}
    void LoadSizingBarsState(const std::string&) override {}
    void SaveSizingBarsState(const std::string&) override {}
    bool CheckBarState(const std::string&) override { return false; }
    void LoadBarState(const std::string&) override {}
    void SaveBarState(const std::string&) override {}
    void RememberManagementBarVisibility() override {}
    void ResetPanelsForDocument(CAnalyzerDoc*) override {}
    void TakeBackPanelView(IDocumentView*) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    platform::MessageAnswer ShowMessage(const platform::UserMessage&) override {
        return platform::MessageAnswer::No;
    }
    CTLX* ChooseTest(const std::string&) override { return nullptr; }
    std::optional<SLapTimeParts> EditLapTime(const SLapTimeParts&) override { return std::nullopt; }
    std::optional<std::string> CreateMap(CTLX*, int, const std::string&,
                                         const MapCreationColours&) override {
        return std::nullopt;
    }
    void RunMapManager(CAnalyzerDoc*) override {}
    std::optional<COLORREF> ChooseColour(COLORREF) override { return std::nullopt; }
    bool IsViewClassRegistered(const std::string&) const override { return false; }
    IDocumentationUi* GetDocumentationUi() override { return nullptr; }
};
