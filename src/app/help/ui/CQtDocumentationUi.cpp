#include "app/help/ui/CQtDocumentationUi.h"

#include "app/help/ui/CHttpDownloadDlg.h"
#include "app/help/ui/HelpMenu.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WidgetHandle.h"

#include <QMenu>
#include <QWidget>

CQtDocumentationUi::CQtDocumentationUi(QWidget* owner) : m_owner(owner) {}

platform::MessageAnswer CQtDocumentationUi::ShowMessage(const std::string& text,
                                                        platform::MessageButtons buttons) {
    const platform::MessageIcon icon = buttons == platform::MessageButtons::YesNo
                                           ? platform::MessageIcon::Question
                                           : platform::MessageIcon::Information;
    return platform::UiServices().ShowMessage(m_owner, text, "", icon, buttons);
}

bool CQtDocumentationUi::RunHttpDownload(const std::string& address, const std::string& localFile) {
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
