// The main frame's own commands: the view toolbars, the logger-setup program, the maker's web
// pages, opening the workspace without a document, the profile file dialogs and the close.

#include "app/ui/CMainFrame.h"

#include "app/core/AppSettings.h"
#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "app/ui/CAnalyzerApp.h"
#include "app/ui/CDocTemplate.h"
#include "app/ui/MainMenus.h"
#include "base/CVEKGestioneUtility.h"
#include "controls/CLogo.h"
#include "platform/Process.h"
#include "platform/ProgramFolder.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UiServices.h"

#include <QAction>
#include <QCloseEvent>
#include <QToolBar>

namespace {

constexpr const char* kAppMessages = "APP_MESSAGES";
constexpr const char* kMsgTable = "MSG_TABLE";
constexpr const char* kWorkspaceFileName = "vek.tlx";

enum class BrowserResult : int { Opened = 0, NoBrowser = 1, Failed = 2 };

} // namespace

void CMainFrame::SetViewToolbar(app::ViewToolbar set, bool active) {
    if (!active || m_toolBar == nullptr) {
        return;
    }
    app::LoadToolbarSet(m_toolBar, app::ToolbarSet(set), *m_router);
    for (QAction* action : m_toolBar->actions()) {
        std::string tip;
        if (!GetCommandTooltip(platform::CommandIdOf(action), tip)) {
            continue;
        }
        action->setToolTip(QString::fromStdString(tip));
        // The commands of the views' own toolbars have no menu text: the button shows its tip.
        if (action->text().isEmpty()) {
            action->setText(QString::fromStdString(tip));
        }
    }
    m_toolBar->show();
}

void CMainFrame::SetUpFrameCommands() {
    AddCommand(cmd::kLoggerSetup, [this] { LaunchLoggerSetup(""); });
    AddCommand(cmd::kDownload, [this] { LaunchLoggerSetup("download"); });
    AddCommand(cmd::kRecoverDownload, [this] { LaunchLoggerSetup("recoverdat"); });
    AddCommand(cmd::kContactUs, [this] { OpenWebPage(WebPage::Contact); });
    AddCommand(cmd::kNewsletter, [this] { OpenWebPage(WebPage::Newsletter); });
    AddCommand(cmd::kLoadTest, [this] {
        // With a document the command is the document's: loading a test.
        if (m_doc != nullptr || m_application == nullptr ||
            m_application->GetDocTemplate() == nullptr) {
            return;
        }
        (void)m_application->GetDocTemplate()->OpenDocumentFile(
            platform::ProgramFolder() + "/" + kWorkspaceFileName, GetMdiArea(),
            m_application->GetProfile());
    });
    // The document's command (asked first) has no update of its own: it needs the tests browser
    // to show the list; without a document the frame needs the template to open one.
    AddUpdate(cmd::kLoadTest, [this](platform::CCmdUI& ui) {
        if (m_doc != nullptr) {
            ui.Enable(m_application != nullptr && m_application->GetTestsBrowserLink() != nullptr);
        } else {
            ui.Enable(m_application != nullptr && m_application->GetDocTemplate() != nullptr);
        }
    });
    SetMessageHandler(this, CLogo::LogoClickMessage(), [this](const CWindowMessageEvent&) {
        OpenWebPage(WebPage::Logo);
        return LRESULT{0};
    });
}

void CMainFrame::LaunchLoggerSetup(const std::string& parameter) {
    if (CXWinApp::ActivateLoggerSetupProgram()) {
        return;
    }
    const std::string command = app::ReadAppSettings(IniPath()).loggerSetupCommand;
    // The setting is one program path, whatever it holds; nothing goes through a shell.
    std::vector<std::string> argv{command};
    if (!parameter.empty()) {
        argv.push_back(parameter);
    }
    if (command.empty() || !platform::StartDetached(argv, platform::ProgramFolder())) {
        (void)ShowMessage({"ID_MSGAPP_CANNOT_FINDQZ2CONF", kAppMessages,
                           "Impossible to find logger setup executable file.",
                           platform::MessageIcon::Warning, platform::MessageButtons::Ok, ""});
    }
}

void CMainFrame::OpenWebPage(WebPage page) {
    const app::SAppSettings settings = app::ReadAppSettings(IniPath());
    std::string url;
    if (page == WebPage::Contact) {
        url = settings.contactPage;
    } else if (page == WebPage::Newsletter) {
        url = settings.newsletterPage;
    } else {
        url = GetWebAddress();
    }
    const auto result = static_cast<BrowserResult>(
        page == WebPage::Logo ? CXWinApp::OpenUrlInBrowser(url)
                              : CVEKGestioneUtility::OpenUrlInBrowser(url));
    if (result == BrowserResult::Opened) {
        return;
    }
    std::string text;
    if (result == BrowserResult::NoBrowser) {
        text = "Microsoft Windows is unable to locate your default internet browser.";
    } else if (page == WebPage::Contact) {
        text = "Your default internet browser is unable to open the 'contact us' file provided.";
    } else {
        text = "Your default internet browser is unable to open the VEK website.";
    }
    text += page == WebPage::Logo ? "\nPlease visit website '" : "\nPlease open file '";
    text += url + "'";
    (void)ShowMessage(
        {"", "", text, platform::MessageIcon::Warning, platform::MessageButtons::Ok, ""});
}

std::string CMainFrame::MakeFileFilter(const FileTypes& types) {
    std::string filter;
    for (const auto& [description, extension] : types) {
        filter += description + " (*." + extension + ")|*." + extension + "|";
    }
    return filter + "|";
}

bool CMainFrame::ShowProfileDialog(bool save, std::string& path, std::string& folder,
                                   const FileTypes& types) {
    platform::SFileChooserRequest request;
    request.open = !save;
    request.filter = MakeFileFilter(types);
    request.mustExist = !save;
    request.overwritePrompt = save;
    request.hideReadOnly = save;
    request.pathMustExist = save;
    request.resizable = true;
    request.initialFolder = folder;
    request.initialName = path;
    const std::vector<std::string> chosen = platform::UiServices().ChooseFiles(this, request);
    if (chosen.empty() || chosen.front().empty()) {
        return false;
    }
    path = chosen.front();
    const std::size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return true;
}

bool CMainFrame::ShowProfileSaveDialog(std::string& path, std::string& folder,
                                       const FileTypes& types) {
    return ShowProfileDialog(true, path, folder, types);
}

bool CMainFrame::ShowProfileOpenDialog(std::string& path, std::string& folder,
                                       const FileTypes& types) {
    return ShowProfileDialog(false, path, folder, types);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_doc != nullptr && m_doc->GetPrintPreviewCount() > 0) {
        const std::string text =
            lang::Text("It's impossible to close the application while a view is print "
                       "previewing.",
                       kMsgTable, "MSGAPP_CLOSE_PRINT_PREVIEW1") +
            "\n" +
            lang::Text("Please close the print preview and then close the application.", kMsgTable,
                       "MSGAPP_CLOSE_PRINT_PREVIEW2");
        (void)ShowMessage(
            {"", "", text, platform::MessageIcon::Warning, platform::MessageButtons::Ok, ""});
        event->ignore();
        return;
    }
    if (m_doc != nullptr && !m_doc->SaveModifiedTestsBeforeClose()) {
        event->ignore();
        return;
    }
    // The profile and a math-channel set that could not be written ask before they are lost.
    const CAnalyzerDoc::SettingsAtClose settings = m_doc != nullptr
                                                       ? m_doc->SaveSettingsBeforeClose()
                                                       : CAnalyzerDoc::SettingsAtClose::Written;
    if (settings == CAnalyzerDoc::SettingsAtClose::Kept) {
        event->ignore();
        return;
    }
    if (settings == CAnalyzerDoc::SettingsAtClose::GivenUp && m_application != nullptr) {
        m_application->AcceptProfileLossAtExit();
    }
    if (m_doc != nullptr) {
        m_doc->EndDocumentationCheck();
    }
    CXMDIFrameWnd::closeEvent(event);
}
