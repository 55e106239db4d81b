#pragma once
// The document's manual command (cmd::kManual, F1) and its check for updated documentation
// (cmd::kCheckDocumentation), with the checker it owns while a check runs (m_docChecker). The
// document forwards the two commands, IsDocumentationCheckRunning and OnDocumentationCheckDone
// to it. The checker works on its own thread; its message boxes, the download dialog and its
// end reach the windows on the user-interface thread.
//
// Thread: the user-interface thread, where it is created.

#include "app/help/IDocumentationUi.h"
#include "base/CVEKInternetConnections.h"
#include "platform/gdi/UiThreadCall.h"

#include <memory>
#include <string>

class CDocumentationCommands : private CVEKInternetConnections::IOwner {
public:
    // This program's manual kind and application number.
    static constexpr int kManualKind = 1;

    // ui is not owned and outlives this object; settingsPath empty: the program's INI file.
    explicit CDocumentationCommands(IDocumentationUi& ui, std::string settingsPath = {});
    // Quitting during a check: its transfer is cancelled and its worker ended first. EndCheck
    // must have closed what the check showed when a box or dialog of it may still be open.
    ~CDocumentationCommands() override;
    CDocumentationCommands(const CDocumentationCommands&) = delete;
    CDocumentationCommands& operator=(const CDocumentationCommands&) = delete;

    // Opens the manual of the current language (else the English one) with its viewer.
    void OnManual();
    // Starts a check unless one runs.
    void OnCheckDocumentationOnline();
    // The end of the check: the checker goes (its worker ended) and, with openManual, the
    // manual opens.
    void OnDocumentationCheckDone(bool openManual);
    [[nodiscard]] bool IsDocumentationCheckRunning() const { return m_docChecker != nullptr; }
    // The program closes: the check asks nothing more, its transfer stops and the box or dialog
    // it shows is closed as if cancelled, so that its worker ends soon without the user.
    void EndCheck();

private:
    platform::MessageAnswer ShowCheckMessage(const std::string& text,
                                             platform::MessageButtons buttons) override;
    bool RunHttpDownload(const std::string& address, const std::string& localFile) override;
    void CheckFinished(bool success) override;
    void NotifyWindowFinished(platform::WindowHandle window) override;

    IDocumentationUi& m_ui;
    std::string m_settingsPath;
    gdi::CUiThreadCall m_uiThread;
    std::unique_ptr<CVEKInternetConnections> m_docChecker;
};
