/*
 * Builds the main window and ties its parts together: tool bar, two docked panels, tab strip
 * around the MDI area, and menu bar. The constructor prepares the command router, its handlers and
 * some texts; LoadFrame then creates the visible parts, so the panels do not exist before it.
 * Commands are offered to the active window, the document, the frame and the application in that
 * order. The panel methods test their pointers and do nothing, or answer false, while a panel is
 * missing.
 */
#include "app/ui/CMainFrame.h"

#include "app/core/AppConstants.h"
#include "app/CVersioni.h"
#include "app/core/CommandIds.h"
#include "app/help/ui/CQtDocumentationUi.h"
#include "app/ui/CAnalyzerApp.h"
#include "app/ui/MainMenus.h"
#include "controls/CControlBar_View.h"
#include "controls/COXTabClientWnd.h"
#include "platform/ProgramFolder.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/MainWindow.h"
#include "profile/IProfile.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// The view of a panel whose class is not registered yet: the bar stays, empty.
QWidget* CreateEmptyView(QWidget* frame, CCreateContext* /*context*/) {
    // The frame becomes the Qt parent and so deletes the widget.
    return new QWidget(frame);
}

const CRuntimeClass kEmptyViewClass{"CEmptyPanelView", &CreateEmptyView};

} // namespace

CMainFrame::CMainFrame(std::string webAddress)
    : CXMDIFrameWnd(std::move(webAddress), kLogoFileName),
      m_tabClient(std::make_unique<COXTabClientWnd>()) {
    // The caption is ours alone: never the document's name.
    setWindowTitle(QString());
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    m_router = new platform::CCommandRouter(this);
    // SetUpRouting uses the router straight away, so it is made and given its command table first.
    m_router->DefineCommands(app::MainCommands());
    m_basicText = lang::Text("BASIC", app::kMenuTable, "ID_VIEW_SUSPENSIONANALYSIS_XTOOLBAR_BASIC");
    m_advancedText =
        lang::Text("ADVANCED", app::kMenuTable, "ID_VIEW_SUSPENSIONANALYSIS_XTOOLBAR_ADVANCED");
    SetUpRouting();
    SetUpFrameCommands();
    SetUpBrowserCommands();
    WatchApplicationState();
    SetUpDocumentation();
    SetMessageHandler(this, WM_TIMER, [this](const CWindowMessageEvent& message) {
        return OnTimerMessage(message);
    });
}

CMainFrame::~CMainFrame() {
    // The tab strip lets go of the MDI area before the widgets go.
    if (m_tabClient) {
        m_tabClient->Detach();
    }
    // Cleared only if it still points here: a frame that has since taken the place stays
    // registered, and no pointer to a destroyed frame is left behind.
    if (platform::GetMainWindow() == this) {
        platform::SetMainWindow(nullptr);
    }
}

// The order matters: the panels are docked before their saved sizes are applied, and the tab strip
// is attached before the layout that places it. False means that the tool bar, a panel or the tab
// strip could not be made. The application may be null; its steps are then left out.
bool CMainFrame::LoadFrame(CAnalyzerApp* application) {
    m_application = application;
    if (!CreateToolBar()) {
        return false;
    }
    m_testsLoaded = 0;
    m_mapClosedByMinimise = 0;
    m_mapClosedByDeactivation = 0;
    if (!CreateBars()) {
        return false;
    }
    SizeBarsFromProfile(application);
    if (!m_tabClient->Attach(this, kTabStyles)) {
        return false;
    }
    RecalcLayout();
    // Language and preferences are asked for before the menu texts are read below, so that a
    // choice made here can already show in them.
    if (application != nullptr && application->IsFirstSetupDue()) {
        application->OnLanguage();
        application->OnPreferences();
    }
    // The menus are built and connected once; a second pass would connect the popups again and run
    // AdaptMenus twice for each opening.
    if (m_menusFilled == 0) {
        if (application != nullptr) {
            application->SetJapaneseFontFlag();
        }
        app::BuildMainMenuBar(menuBar(), *m_router);
        SetUpViewMenuItems();
        SetUpHelpMenu();
        // Qt tells of each popup about to show, not of the menu bar opening: every popup adapts
        // the whole bar.
        for (QAction* popup : menuBar()->actions()) {
            connect(popup->menu(), &QMenu::aboutToShow, this, [this] { AdaptMenus(); });
            connect(popup->menu(), &QMenu::hovered, this,
                    [this](QAction* action) { OnMenuHovered(action); });
        }
        // Needs the finished menu bar, because it sets the titles on the popups found there.
        FillMenuTexts();
        m_menusFilled = 1;
        SetCaption();
    }
    return true;
}

bool CMainFrame::CreateToolBar() {
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("MainToolBar"));
    SetDlgCtrlID(toolBar, static_cast<int>(kToolBarId));
    toolBar->setWindowTitle(
        QString::fromStdString(lang::Text("QZ Analysis", "APP_MESSAGES", "ID_ANALISITITLE2")));
    toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    // Pictures, with the texts as tooltips; a command without a picture shows its text.
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->setIconSize(QSize(kToolBarPictureSize, kToolBarPictureSize));
    addToolBar(Qt::TopToolBarArea, toolBar);
    m_toolBar = toolBar;
    m_router->WatchToolBar(toolBar);
    SetViewToolbarDatabase(true);
    // The logo lives in the top bar area; without it the frame still works.
    (void)CreateLogo();
    return true;
}

CControlBar_View* CMainFrame::CreateBar(const char* viewClass, const std::string& title,
                                        unsigned id) {
    // Null while the class is not registered; the empty view class then takes its place, so an
    // absent panel class alone does not make the start fail.
    const CRuntimeClass* runtimeClass = platform::FindRuntimeClass(viewClass);
    auto* bar = new CControlBar_View();
    if (!bar->CreateWithView(this, runtimeClass != nullptr ? runtimeClass : &kEmptyViewClass,
                             nullptr, title, kBarStyle, id)) {
        // The caller receives only null and could not free the bar itself.
        delete bar;
        return nullptr;
    }
    return bar;
}

bool CMainFrame::CreateBars() {
    m_managementBar =
        CreateBar(kManagementViewClass, lang::Text("Management", "IDD_DLGBAR_MISURE", "MSG_TITLE"),
                  kManagementBarId);
    m_testLapsBar =
        CreateBar(kTestLapsViewClass, lang::Text("Test laps", "IDD_DLGBAR_PROVE", "MSG_TITLE"),
                  kTestLapsBarId);
    if (m_managementBar == nullptr || m_testLapsBar == nullptr) {
        return false;
    }
    m_managementBar->setAllowedAreas(Qt::AllDockWidgetAreas);
    // This panel stays a horizontal strip, which is why its height is the size restored from the
    // profile, while the management panel restores its width.
    m_testLapsBar->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_managementBar);
    addDockWidget(Qt::BottomDockWidgetArea, m_testLapsBar);
    m_managementBar->show();
    m_testLapsBar->show();
    return true;
}

void CMainFrame::SizeBarsFromProfile(CAnalyzerApp* application) {
    IProfile* profile = application != nullptr ? application->GetProfile() : nullptr;
    if (profile == nullptr) {
        return;
    }
    const int width = profile->GetBarDimVertCX(static_cast<int>(kManagementBarId));
    const int height = profile->GetBarDimHorzCY(static_cast<int>(kTestLapsBarId));
    // Zero or less counts as no stored size and leaves the panel as Qt laid it out.
    if (width > 0) {
        resizeDocks({m_managementBar.data()}, {width}, Qt::Horizontal);
    }
    if (height > 0) {
        resizeDocks({m_testLapsBar.data()}, {height}, Qt::Vertical);
    }
}

void CMainFrame::FillMenuTexts() {
    // English first, so that a language without some texts does not keep the old language's.
    const auto& popups = app::MainMenuPopups();
    const QList<QAction*> bar = menuBar()->actions();
    // Titles are matched by position, so the popups in the bar must keep the order of the table;
    // the shorter of the two lists ends the loop.
    for (int p = 0; p < bar.size() && p < static_cast<int>(popups.size()); ++p) {
        bar[p]->setText(QString::fromUtf8(popups[static_cast<std::size_t>(p)].title));
    }
    std::string tip;
    for (const platform::SCommandInfo& info : app::MainCommands()) {
        QAction* action = m_router->Action(info.id);
        action->setText(QString::fromUtf8(info.text));
        // The string is shared by all turns of the loop, so it is used only when the call reports
        // a tooltip; otherwise the action keeps the one it has.
        if (GetCommandTooltip(info.id, tip)) {
            action->setToolTip(QString::fromStdString(tip));
        }
    }
    (void)__LANG_FillMenuU(1, menuBar(), 0, app::kPopupTable, 10);
    (void)__LANG_FillMenuI(1, menuBar(), app::kMenuTable, 10);
    // The View popup's own items take the texts of their commands.
    for (QAction* item : {m_suspensionItem.data(), m_setupItem.data()}) {
        if (item != nullptr) {
            item->setText(m_router->Action(platform::CommandIdOf(item))->text());
        }
    }
    menuBar()->update();
}

void CMainFrame::SetCaption() {
    CVersioni version(platform::DeliveredFolder() + "/" + std::string(app::kVersionFileName));
    (void)version.Read(); // a missing file gives 0.00.00
    // Without an application a fixed name is used; with no version file either, the caption reads
    // "QZ2Analysis 0.00.00".
    const std::string name = m_application != nullptr ? m_application->GetAppName() : "QZ2Analysis";
    setWindowTitle(QString::fromStdString(name + " " + version.GetVersionText()));
}

void CMainFrame::ToggleManagementBar() {
    // A zero m_barToggle blocks this way of switching. The command set up in SetUpRouting does not
    // look at it, and it also updates the remembered visibility, which this method leaves alone.
    if (m_barToggle != 0 && m_managementBar != nullptr) {
        m_managementBar->setVisible(!m_managementBar->isVisible());
    }
}

void CMainFrame::ToggleTestLapsBar() {
    if (m_barToggle != 0 && m_testLapsBar != nullptr) {
        m_testLapsBar->setVisible(!m_testLapsBar->isVisible());
    }
}

// Leaves the remembered visibility as it is; a caller that wants to return to the present state
// calls RememberManagementBarVisibility first.
void CMainFrame::ShowManagementBar(bool show) {
    if (m_managementBar != nullptr) {
        m_managementBar->setVisible(show);
    }
}

bool CMainFrame::IsManagementBarVisible() const {
    // Qt reports a widget as visible only when its parents are too, so this is also false while
    // the frame itself is hidden.
    return m_managementBar != nullptr && m_managementBar->isVisible();
}

bool CMainFrame::IsTestLapsBarVisible() const {
    return m_testLapsBar != nullptr && m_testLapsBar->isVisible();
}

// Answers from the remembered state, which may differ from what is on screen now.
bool CMainFrame::WasManagementBarVisible() const {
    return m_managementBar != nullptr && m_managementBar->GetRememberedVisibility();
}

void CMainFrame::RememberManagementBarVisibility() {
    if (m_managementBar != nullptr) {
        m_managementBar->SetRememberedVisibility(m_managementBar->isVisible());
    }
}

void CMainFrame::SetUpRouting() {
    // The route is a function, not a stored list, so the active window and document are looked up
    // anew each time it is called.
    m_router->SetRoute([this] { return Route(); });
    AddCommand(cmd::kMeasuresToolbar, [this] {
        if (m_managementBar == nullptr) {
            return;
        }
        // The new state is remembered first and then applied from there, so both agree after the
        // command.
        m_managementBar->SetRememberedVisibility(!m_managementBar->isVisible());
        m_managementBar->setVisible(m_managementBar->GetRememberedVisibility());
    });
    AddUpdate(cmd::kMeasuresToolbar,
              [this](platform::CCmdUI& ui) { ui.SetCheck(IsManagementBarVisible()); });
    AddCommand(cmd::kLapsToolbar, [this] {
        if (m_testLapsBar != nullptr) {
            m_testLapsBar->setVisible(!m_testLapsBar->isVisible());
        }
    });
    AddUpdate(cmd::kLapsToolbar,
              [this](platform::CCmdUI& ui) { ui.SetCheck(IsTestLapsBarVisible()); });
    // The active 3D window answers its own commands before the frame is asked.
    for (const unsigned id : cmd::kGps3DViewCommands) {
        AddUpdate(id, [](platform::CCmdUI& ui) { ui.Enable(false); });
    }
}

// Lists the targets in the order in which they are asked. The list has four entries in every case:
// with no active window, or one whose widget is no command target, the first is null, so whoever
// walks the list must expect nulls.
std::vector<platform::CCmdTarget*> CMainFrame::Route() const {
    std::vector<platform::CCmdTarget*> route;
    QMdiArea* mdi = GetMdiArea();
    QMdiSubWindow* active = mdi != nullptr ? mdi->activeSubWindow() : nullptr;
    route.push_back(active != nullptr ? dynamic_cast<platform::CCmdTarget*>(active->widget())
                                      : nullptr);
    route.push_back(m_document);
    // The method is const but the targets are not, since a command may change the frame; hence the
    // cast.
    route.push_back(const_cast<CMainFrame*>(this));
    route.push_back(m_application);
    return route;
}

void CMainFrame::RecalcLayout() {
    QWidget* client = GetClientArea();
    if (client == nullptr) {
        return;
    }
    const QRect r = client->rect();
    if (m_tabClient != nullptr && m_tabClient->IsAttached()) {
        // QRect's right and bottom name the last pixel inside, while CRect's lie one past it: a
        // client 800 wide from 0 has right() 799 and is passed as 800.
        m_tabClient->RepositionWindows(CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
    } else if (GetMdiArea() != nullptr) {
        // Without the strip the MDI area fills the whole client area.
        GetMdiArea()->setGeometry(r);
    }
}

void CMainFrame::OnWorkspaceTabChanged(int /*tabIndex*/) {
    // The tests browser's pages come with the browser.
}

// Only the first two tabs have a caption; any other index gives an empty string. The text is asked
// for on every call rather than kept in the frame.
std::string CMainFrame::GetBrowserTabCaption(int tabIndex) {
    if (tabIndex == 0) {
        return lang::Text("Test database", "IDD_FORM_DB", "MSG_TESTDATABASE");
    }
    if (tabIndex == 1) {
        return lang::Text("Laps", "IDD_FORM_DB", "MSG_LAPS");
    }
    return {};
}
