// The main frame's side of the document: the frames it makes for the document's window kinds,
// the reopen timers, the document's commands on the route and the dialogs the document runs.

#include "app/ui/CMainFrame.h"

#include "profile/ui/CDlg_Profiles.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "app/docui/CXFileDialog.h"
#include "app/help/ui/CQtDocumentationUi.h"
#include "app/ui/CDlg_Multiview.h"
#include "app/ui/CDlg_TempoGiro.h"
#include "app/ui/CDlg_ScegliProva.h"
#include "app/ui/CWndFrameMappa.h"
#include "app/ui/CWndMDIChildStandard.h"
#include "controls/COXTabClientWnd.h"
#include "dialogs/ui/CDlg_CanaliFisici.h"
#include "dialogs/ui/CDlg_CanaliMath.h"
#include "dialogs/ui/CDlg_ColorChannel.h"
#include "dialogs/ui/CDlg_ExportData.h"
#include "dialogs/ui/CDlg_OrdineMisure.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/QtProgressWindow.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserMessageBox.h"
#include "trackmap/ui/CDlg_CreazioneMappa.h"
#include "trackmap/ui/CDlg_MapManager.h"

#include <QCursor>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QToolBar>

#include <functional>
#include <utility>

namespace {

// The commands whose enabled state and check marks the document answers besides the kinds'.
constexpr unsigned kStateOnlyCommands[] = {cmd::kDataAnimation, cmd::kZoomEnable,
                                           cmd::kZoomToOneLap};

// Sees the application's quit request before the application asks its windows to close.
class CQuitWatcher : public QObject {
public:
    CQuitWatcher(QObject* parent, std::function<void()> onQuit)
        : QObject(parent), m_onQuit(std::move(onQuit)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
            m_onQuit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onQuit;
};

} // namespace

void CMainFrame::SetDocument(CAnalyzerDoc* document) {
    m_doc = document;
    m_docCommands.reset();
    m_document = nullptr;
    if (document != nullptr) {
        SetUpDocumentCommands();
        m_document = m_docCommands.get();
    }
}

void CMainFrame::SetUpDocumentCommands() {
    m_docCommands = std::make_unique<platform::CCmdTarget>();
    const auto update = [this](unsigned id) {
        return [this, id](platform::CCmdUI& ui) {
            const std::optional<SCommandState> state =
                m_doc != nullptr ? m_doc->GetWindowCommandState(id) : std::nullopt;
            ui.Enable(state && state->enabled);
            if (state && state->hasCheckState) {
                ui.SetCheck(state->checked);
            }
        };
    };
    for (const SWindowKindCommand& command : WindowKindCommands()) {
        const unsigned id = command.commandId;
        m_docCommands->AddCommand(id, [this, id] {
            if (m_doc != nullptr) {
                (void)m_doc->RunWindowCommand(id);
            }
        });
        m_docCommands->AddUpdate(id, update(id));
    }
    for (const unsigned id : {cmd::kSuspensionBasic, cmd::kSuspensionAdvanced}) {
        m_docCommands->AddCommand(id, [this, id] {
            if (m_doc != nullptr) {
                (void)m_doc->RunWindowCommand(id);
            }
        });
    }
    for (const unsigned id : kStateOnlyCommands) {
        m_docCommands->AddUpdate(id, update(id));
    }
    for (const unsigned id : CAnalyzerDoc::DocumentCommands()) {
        m_docCommands->AddCommand(id, [this, id] {
            if (m_doc != nullptr) {
                (void)m_doc->RunDocumentCommand(id);
            }
        });
    }
    for (const unsigned id : CAnalyzerDoc::DocumentStateCommands()) {
        m_docCommands->AddUpdate(id, [this, id](platform::CCmdUI& ui) {
            const std::optional<SCommandState> state =
                m_doc != nullptr ? m_doc->GetDocumentCommandState(id) : std::nullopt;
            ui.Enable(state && state->enabled);
            // A check box only where the command has a check state.
            if (state && state->hasCheckState) {
                ui.SetCheck(state->checked);
            }
        });
    }
}

void CMainFrame::SetUpDocumentation() {
    m_documentationUi = std::make_unique<CQtDocumentationUi>(this);
    // The check's box or dialog would refuse the windows' closing that a quit or the session's
    // end starts with: the check ends first, so that the program closes without waiting for it.
    const auto endCheck = [this] {
        if (m_doc != nullptr) {
            m_doc->EndDocumentationCheck();
        }
    };
    qApp->installEventFilter(new CQuitWatcher(this, endCheck));
    connect(qApp, &QGuiApplication::commitDataRequest, this, endCheck);
    connect(qApp, &QCoreApplication::aboutToQuit, this, endCheck);
}

IDocumentationUi* CMainFrame::GetDocumentationUi() {
    return m_documentationUi.get();
}

bool CMainFrame::IsViewClassRegistered(const std::string& viewClass) const {
    return platform::FindRuntimeClass(viewClass.c_str()) != nullptr;
}

int CMainFrame::GetLoadedTestCount() {
    return m_doc != nullptr ? m_doc->GetTestCount() : 0;
}

void CMainFrame::CloseSelectedTabWindow() {
    QMdiSubWindow* child = m_tabClient != nullptr ? m_tabClient->GetActiveChildFrame() : nullptr;
    if (child == nullptr) {
        return;
    }
    if (auto* frame = dynamic_cast<IAnalysisFrame*>(child); frame != nullptr && m_doc != nullptr) {
        m_doc->CloseFrame(frame);
    } else {
        child->close(); // the tests browser's frame refuses it
    }
}

void CMainFrame::BeginWaitCursor() {
    platform::UiServices().BeginWaitCursor();
}

void CMainFrame::EndWaitCursor() {
    platform::UiServices().EndWaitCursor();
}

std::unique_ptr<platform::IProgressWindow> CMainFrame::StartProgressWindow() {
    return platform::StartProgressWindow(this);
}

platform::MessageAnswer CMainFrame::ShowMessage(const platform::UserMessage& message) {
    return platform::ShowUserMessage(this, message);
}

std::optional<COLORREF> CMainFrame::ChooseColour(COLORREF initial) {
    const std::optional<uint32_t> colour = platform::UiServices().ChooseColour(this, initial);
    if (!colour) {
        return std::nullopt;
    }
    return static_cast<COLORREF>(*colour);
}

std::optional<SLapTimeParts> CMainFrame::EditLapTime(const SLapTimeParts& lapTime) {
    CDlg_TempoGiro dialog(lapTime.maximumMs, this, true, 0);
    const int answer = dialog.DoModal();
    if (answer != IDOK) {
        return std::nullopt;
    }
    SLapTimeParts parts = lapTime;
    parts.minutes = dialog.GetMinutes();
    parts.seconds = dialog.GetSeconds();
    parts.milliseconds = dialog.GetMilliseconds();
    return parts;
}

std::optional<std::string> CMainFrame::CreateMap(CTLX* test, int lapIndex,
                                                 const std::string& mapName,
                                                 const MapCreationColours& colours) {
    if (test == nullptr) {
        return std::nullopt;
    }
    CDlg_CreazioneMappa dialog(test, lapIndex, true, mapName, colours, this, GetProfile(),
                               m_doc != nullptr ? m_doc->GetUnitPreferences() : nullptr);
    if (dialog.DoModal() != IDOK) {
        return std::nullopt;
    }
    return dialog.GetMapName();
}

std::optional<std::string> CMainFrame::ModifyMap(const std::string& mapFileName,
                                                 const MapCreationColours& colours) {
    CDlg_CreazioneMappa dialog(nullptr, -1, false, mapFileName, colours, this, GetProfile(),
                               m_doc != nullptr ? m_doc->GetUnitPreferences() : nullptr);
    if (dialog.DoModal() != IDOK) {
        return std::nullopt;
    }
    return dialog.GetMapName();
}

void CMainFrame::RunMapManager(CAnalyzerDoc* document) {
    SMapManagerDocument access;
    if (document != nullptr) {
        access.testCount = [document] { return document->GetTestCount(); };
        access.loadMap = [document](const std::string& name) {
            return document->LoadTrackMap(name);
        };
        access.unloadMap = [document] { document->UnloadTrackMap(); };
        access.currentMapName = [document] { return document->GetMapManager().GetMapName(); };
    }
    CDlg_MapManager dialog(std::move(access), GetProfile(), this);
    (void)dialog.DoModal();
}

CRect CMainFrame::ClientRectForTiles(int& verticalBarsWidth, int& horizontalBarsHeight) const {
    verticalBarsWidth = 0;
    horizontalBarsHeight = 0;
    for (const QDockWidget* dock : findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!dock->isVisible() || dock->isFloating()) {
            continue;
        }
        const Qt::DockWidgetArea area = dockWidgetArea(const_cast<QDockWidget*>(dock));
        if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
            verticalBarsWidth += dock->width();
        } else if (area != Qt::NoDockWidgetArea) {
            horizontalBarsHeight += dock->height();
        }
    }
    for (const QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isVisible() || bar->isFloating()) {
            continue;
        }
        const Qt::ToolBarArea area = toolBarArea(const_cast<QToolBar*>(bar));
        if (area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea) {
            verticalBarsWidth += bar->width();
        } else {
            horizontalBarsHeight += bar->height();
        }
    }
    // The frame's client area lies below the menu bar.
    const int menuHeight = menuBar() != nullptr && menuBar()->isVisible() ? menuBar()->height() : 0;
    return {0, 0, width(), std::max(0, height() - menuHeight)};
}

IAnalysisFrame* CMainFrame::CreateAnalysisFrame(AnalysisFrameClass frameClass,
                                                LayoutWindowType layoutWindowType,
                                                const std::string& viewClass, int tileIndex,
                                                int tileCount) {
    if (m_doc == nullptr) {
        return nullptr;
    }
    const CRuntimeClass* runtimeClass = platform::FindRuntimeClass(viewClass.c_str());
    if (runtimeClass == nullptr) {
        return nullptr; // a view nobody registered: no frame, the slot stays as it was
    }
    // The frames open the profile's window by its stored number.
    const int windowType = static_cast<int>(layoutWindowType);
    CCreateContext context;
    context.m_pNewViewClass = runtimeClass;
    context.m_pCurrentDoc = m_doc;
    context.m_pNewDocTemplate = m_doc->GetDocTemplate();
    if (frameClass == AnalysisFrameClass::TrackMap) {
        auto* frame = new CWndFrameMappa(m_doc->GetProfile(), m_doc, this);
        if (!frame->LoadFrame(windowType, context, m_trackMapWorkArea)) {
            delete frame;
            return nullptr;
        }
        return frame;
    }
    CWndMDIChildStandard::SDockedSpace docked;
    docked.client = ClientRectForTiles(docked.verticalBarsWidth, docked.horizontalBarsHeight);
    auto* frame = new CWndMDIChildStandard(m_doc->GetProfile(), m_doc);
    if (!frame->LoadFrame(GetMdiArea(), windowType, context, tileIndex, tileCount, docked)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

std::optional<SMultiviewAnswer>
CMainFrame::RunMultiviewDialog(const std::vector<IAnalysisFrame*>& frames) {
    if (m_multiviewRunner) {
        return m_multiviewRunner(frames);
    }
    CDlg_Multiview dialog(frames, this);
    if (dialog.DoModal() != IDOK) {
        return std::nullopt;
    }
    return SMultiviewAnswer{dialog.GetChoice(), dialog.GetChosenFrame()};
}

CTLX* CMainFrame::ChooseTest(const std::string& title) {
    if (m_doc == nullptr) {
        return nullptr;
    }
    CDlg_ScegliProva dialog(*m_doc, title, this);
    if (m_testChoiceHook) {
        m_testChoiceHook(dialog);
    }
    const int result = dialog.DoModal();
    return result == IDOK ? dialog.GetChosenTest() : nullptr;
}

void CMainFrame::RunDataExport(const CTLX& test) {
    if (m_doc == nullptr) {
        return;
    }
    CDlg_ExportData dialog(test, m_doc->GetProfile(), m_doc->GetApp().GetUnitPreferences(), this);
    if (m_dataExportHook) {
        m_dataExportHook(dialog);
    }
    (void)dialog.DoModal();
}

bool CMainFrame::RunMathChannels(IMathChannelsDocument& document, MathChannelsMode mode) {
    CDlg_CanaliMath dialog(mode, document, this);
    return dialog.DoModal() == IDOK;
}

bool CMainFrame::RunTestChannels(ITestChannelsDocument& document, IMisura* measure,
                                 IFinestra* window, CTLXMisura* channel) {
    CDlg_CanaliFisici dialog(document, measure, window, channel, this);
    return dialog.DoModal() == IDOK;
}

void CMainFrame::RunColourChannelDialog(IFinestra* window, ISalvaDati* settings,
                                        const std::vector<IMisura*>& measures) {
    if (m_doc == nullptr) {
        return;
    }
    CDlg_ColorChannel dialog(*m_doc, window, settings, measures, this);
    (void)dialog.DoModal();
}

void CMainFrame::RunChannelsOrderDialog(IFinestra* window) {
    if (m_doc == nullptr || m_doc->GetProfile() == nullptr) {
        return;
    }
    CDlg_OrdineMisure dialog(*m_doc, *m_doc->GetProfile(), window, this);
    (void)dialog.DoModal();
}

bool CMainFrame::ShowProfileFileDialog(bool save, std::string& path, std::string& folder,
                                       const ProfileFileTypes& types) {
    return save ? ShowProfileSaveDialog(path, folder, types)
                : ShowProfileOpenDialog(path, folder, types);
}

bool CMainFrame::ShowExportFileDialog(std::string& path, const std::string& folder,
                                      const ProfileFileTypes& types, const std::string& title) {
    std::vector<std::string> descriptions;
    std::vector<std::string> extensions;
    for (const auto& [description, extension] : types) {
        descriptions.push_back(description);
        extensions.push_back(extension);
    }
    CXFileDialog dialog(false, descriptions, extensions, path, folder, title, this);
    if (dialog.DoModal() != IDOK || dialog.GetPathName().empty()) {
        return false;
    }
    path = dialog.GetPathName();
    return true;
}

std::optional<SProfilesDialogAnswer>
CMainFrame::RunProfilesDialog(ProfilesDialogMode mode, const std::vector<ILayout*>& layouts,
                              const std::string& name, ILayout* excluded, ILayout* preselected) {
    CDlg_Profiles dialog(static_cast<CDlg_Profiles::Mode>(static_cast<int>(mode)), layouts, name,
                         excluded, preselected, this);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return SProfilesDialogAnswer{dialog.GetChosenLayout(), dialog.GetName()};
}

bool CMainFrame::StartReopenTimer(int timerId, int delayMs) {
    if (timerId <= 0 || timerId >= kWindowKindCount) {
        return false;
    }
    return ::SetTimer(this, static_cast<UINT>(timerId), static_cast<UINT>(std::max(0, delayMs))) !=
           0;
}

LRESULT CMainFrame::OnTimerMessage(const CWindowMessageEvent& message) {
    const auto id = static_cast<UINT>(message.wParam);
    (void)::KillTimer(this, id);
    // Timers 1 to 18 reopen the window of their kind: they run the kind's command.
    if (id >= 1 && id <= WindowKindCommands().size() && m_doc != nullptr) {
        (void)m_doc->RunWindowCommand(WindowKindCommands()[id - 1].commandId);
    }
    return 0;
}

void CMainFrame::ShowSuspensionModeMenu(bool basicChecked, bool advancedChecked) {
    QMenu menu(this);
    QAction* basic = menu.addAction(QString::fromStdString(m_basicText));
    QAction* advanced = menu.addAction(QString::fromStdString(m_advancedText));
    basic->setCheckable(true);
    basic->setChecked(basicChecked);
    advanced->setCheckable(true);
    advanced->setChecked(advancedChecked);
    EnableBarToggle(false);
    QAction* chosen = menu.exec(QCursor::pos());
    EnableBarToggle(true);
    if (chosen == basic) {
        (void)m_router->Execute(cmd::kSuspensionBasic);
    } else if (chosen == advanced) {
        (void)m_router->Execute(cmd::kSuspensionAdvanced);
    }
}
