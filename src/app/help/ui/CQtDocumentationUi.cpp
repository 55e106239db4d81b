#include "app/help/ui/CQtDocumentationUi.h"

#include "app/help/ui/CHttpDownloadDlg.h"
#include "app/help/ui/HelpMenu.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WidgetHandle.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <vector>

class CQtDocumentationUi::CCallScope {
public:
    explicit CCallScope(CQtDocumentationUi& ui) : m_ui(ui) {
        if (m_ui.m_callDepth++ == 0) {
            m_ui.m_modalBefore = QApplication::activeModalWidget();
        }
    }
    ~CCallScope() { --m_ui.m_callDepth; }
    CCallScope(const CCallScope&) = delete;
    CCallScope& operator=(const CCallScope&) = delete;

private:
    CQtDocumentationUi& m_ui;
};

CQtDocumentationUi::CQtDocumentationUi(QWidget* owner) : m_owner(owner) {}

platform::MessageAnswer CQtDocumentationUi::ShowMessage(const std::string& text,
                                                        platform::MessageButtons buttons) {
    const platform::MessageIcon icon = platform::AsksYesOrNo(buttons)
                                           ? platform::MessageIcon::Question
                                           : platform::MessageIcon::Information;
    const CCallScope scope(*this);
    return platform::UiServices().ShowMessage(m_owner, text, "", icon, buttons);
}

bool CQtDocumentationUi::RunHttpDownload(const std::string& address, const std::string& localFile) {
    const CCallScope scope(*this);
    CHttpDownloadDlg dialog(address, localFile, m_owner);
    if (beforeDownloadDialog) {
        beforeDownloadDialog(dialog);
    }
    return dialog.DoModal() == QDialog::Accepted;
}

void CQtDocumentationUi::PostThreadFinished(platform::WindowHandle window) {
    (void)PostMessage(platform::WidgetOf(window), RegisterWindowMessage(gdi::kMsgThreadFinished), 0,
                      0);
}

void CQtDocumentationUi::DocumentationCheckChanged(bool running) {
    if (m_help) {
        AdaptHelpMenu(*m_help, running);
    }
}

void CQtDocumentationUi::CloseCheckWindows() {
    if (m_callDepth == 0) {
        return;
    }
    std::vector<QWidget*> asked;
    for (QWidget* modal = QApplication::activeModalWidget();
         modal != nullptr && modal != m_modalBefore.data();
         modal = QApplication::activeModalWidget()) {
        if (std::find(asked.begin(), asked.end(), modal) != asked.end()) {
            break; // it refuses to close
        }
        asked.push_back(modal);
        if (auto* download = qobject_cast<CHttpDownloadDlg*>(modal)) {
            download->EndAtOnce();
        } else {
            (void)modal->close();
        }
    }
}
