#include "app/help/CDocumentationCommands.h"

#include "base/CVEKGestioneUtility.h"
#include "platform/TextFill.h"
#include "platform/lang/LanguageLibrary.h"

namespace {

constexpr const char* kAppMessages = "APP_MESSAGES";

// OpenWithAssociatedProgram's results.
enum class ManualResult {
    UnknownKind = -1,
    Opened = 0,
    NoProgram = 1,
    ViewerFailed = 2,
    NoManual = 3
};

ManualResult OpenManual(const std::string& language) {
    return static_cast<ManualResult>(CVEKGestioneUtility::OpenWithAssociatedProgram(
        platform::WindowHandle::None, CDocumentationCommands::kManualKind, language));
}

} // namespace

IDocumentationUi::~IDocumentationUi() = default;

CDocumentationCommands::CDocumentationCommands(IDocumentationUi& ui, std::string settingsPath)
    : m_ui(ui), m_settingsPath(std::move(settingsPath)) {}

CDocumentationCommands::~CDocumentationCommands() {
    if (m_docChecker) {
        // A worker waiting for a message box is released unanswered, then ends.
        m_docChecker->Cancel();
        m_uiThread.Cancel();
        m_docChecker->JoinWorker();
        m_docChecker.reset();
    }
}

void CDocumentationCommands::EndCheck() {
    if (!m_docChecker) {
        return;
    }
    m_docChecker->Cancel();
    m_uiThread.Cancel();
    // A box or dialog already open holds the worker until it ends.
    m_ui.CloseCheckWindows();
}

void CDocumentationCommands::OnManual() {
    ManualResult result = OpenManual(__DLL_HLP_Get(10));
    if (result == ManualResult::ViewerFailed || result == ManualResult::NoManual) {
        result = OpenManual("eng");
    }
    switch (result) {
    case ManualResult::NoProgram: {
        const std::string format = lang::Text(
            "Microsoft Windows is unable to find Acrobat PDF Reader.%sPlease verify Acrobat Reader "
            "is installed.%sIf not you may find it on Zentor CD Rom or in Adobe website.",
            kAppMessages, "IDS_10471_NOACROREADER");
        (void)m_ui.ShowMessage(platform::FillPlaceholders(format, {"\n", "\n"}),
                               platform::MessageButtons::Ok);
        break;
    }
    case ManualResult::ViewerFailed:
        (void)m_ui.ShowMessage(lang::Text("Acrobat PDF Reader is unable to open help file.",
                                          kAppMessages, "IDS_10472_ACRONOAPRE"),
                               platform::MessageButtons::Ok);
        break;
    case ManualResult::NoManual:
        if (m_ui.ShowMessage(lang::Text("No VEK help files are installed. Do you want to download "
                                        "them from VEK website?",
                                        kAppMessages, "IDS_10473_NOHELPATALL"),
                             platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes) {
            OnCheckDocumentationOnline();
        }
        break;
    case ManualResult::Opened:
    case ManualResult::UnknownKind:
        break;
    }
}

void CDocumentationCommands::OnCheckDocumentationOnline() {
    if (m_docChecker) {
        return;
    }
    CVEKInternetConnections::IOwner* owner = this;
    m_docChecker =
        std::make_unique<CVEKInternetConnections>(owner, kManualKind, true, m_settingsPath);
    m_uiThread.Resume();
    const int types[] = {CVEKInternetConnections::kTypeHelp};
    if (!m_docChecker->StartWorker(&CVEKInternetConnections::RunDocumentationCheck, types, 1,
                                   platform::WindowHandle::None)) {
        m_docChecker.reset();
        return;
    }
    m_ui.DocumentationCheckChanged(true);
}

void CDocumentationCommands::OnDocumentationCheckDone(bool openManual) {
    if (m_docChecker) {
        m_docChecker->JoinWorker();
        m_docChecker.reset();
        m_ui.DocumentationCheckChanged(false);
    }
    if (openManual) {
        OnManual();
    }
}

platform::MessageAnswer CDocumentationCommands::ShowCheckMessage(const std::string& text,
                                                                 platform::MessageButtons buttons) {
    platform::MessageAnswer answer = platform::MessageAnswer::No;
    if (!m_uiThread.CallBlocking([&] { answer = m_ui.ShowMessage(text, buttons); })) {
        return platform::MessageAnswer::No;
    }
    return answer;
}

bool CDocumentationCommands::RunHttpDownload(const std::string& address,
                                             const std::string& localFile) {
    bool ok = false;
    if (!m_uiThread.CallBlocking([&] { ok = m_ui.RunHttpDownload(address, localFile); })) {
        return false;
    }
    return ok;
}

void CDocumentationCommands::CheckFinished(bool success) {
    m_uiThread.Post([this, success] { OnDocumentationCheckDone(success); });
}

void CDocumentationCommands::NotifyWindowFinished(platform::WindowHandle window) {
    m_uiThread.Post([this, window] {
        m_ui.PostThreadFinished(window);
        // Nobody else ends this checker: the window is only told.
        OnDocumentationCheckDone(false);
    });
}
