#pragma once
// The main frame's side of the document: which document it serves, its flags and bars, the
// two panel views, the wait cursor, messages, progress, its frames and timers. The modal dialogs
// the document runs are IDocumentDialogs. The main frame implements it; NullDocumentHost does
// nothing.

#include "platform/ProgressWindow.h"
#include "platform/UserMessage.h"
#include "profile/LayoutWindowType.h"

#include <memory>
#include <string>

class CAnalyzerDoc;
class IAnalysisFrame;
class IDocumentView;
class IDocumentationUi;

// The frame classes the document asks its host to make.
enum class AnalysisFrameClass : int { Standard = 0, TrackMap = 1 };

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
    CreateAnalysisFrame(AnalysisFrameClass /*frameClass*/, LayoutWindowType /*layoutWindowType*/,
                        const std::string& /*viewClass*/, int /*tileIndex*/, int /*tileCount*/) {
        return nullptr;
    }
    // The main window's one-shot timer with that id; false without a main window.
    virtual bool StartReopenTimer(int /*timerId*/, int /*delayMs*/) { return false; }
    // The popup of the suspension modes at the mouse; the chosen command routes back.
    virtual void ShowSuspensionModeMenu(bool /*basicChecked*/, bool /*advancedChecked*/) {}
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
    bool IsViewClassRegistered(const std::string&) const override { return false; }
    IDocumentationUi* GetDocumentationUi() override { return nullptr; }
};
