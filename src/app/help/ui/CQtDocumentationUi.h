#pragma once
// The windows' side of the document's manual and documentation-check commands: message boxes
// through the UI services, the HTTP download dialog, the finished notice, the Help menu told
// when the check starts and ends, and the closing of what the check shows when the program ends.

#include "app/help/IDocumentationUi.h"

#include <QPointer>

#include <functional>

class QMenu;
class QWidget;

class CQtDocumentationUi : public IDocumentationUi {
public:
    // owner: the main window, owner of the boxes and the dialog (may be null).
    explicit CQtDocumentationUi(QWidget* owner = nullptr);

    platform::MessageAnswer ShowMessage(const std::string& text,
                                        platform::MessageButtons buttons) override;
    bool RunHttpDownload(const std::string& address, const std::string& localFile) override;
    void PostThreadFinished(platform::WindowHandle window) override;
    void DocumentationCheckChanged(bool running) override;
    // The boxes and dialogs opened by the running call, from the top down to what was open
    // before it: each box closed as its close button would, the download dialog ended at once
    // (its transfer told to stop).
    void CloseCheckWindows() override;

    // The Help menu whose item cmd::kCheckDocumentation follows the check (hidden while it runs).
    void SetHelpMenu(QMenu* help) { m_help = help; }
    // Called with each dialog before it runs (tests drive it).
    std::function<void(class CHttpDownloadDlg&)> beforeDownloadDialog;

private:
    // Marks a box or dialog call of the check while it runs.
    class CCallScope;

    QPointer<QWidget> m_owner;
    QPointer<QMenu> m_help;
    int m_callDepth = 0;
    // The modal window open before the outermost running call, none when there was none.
    QPointer<QWidget> m_modalBefore;
};
