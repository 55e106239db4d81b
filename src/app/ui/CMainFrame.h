#pragma once
// The program's main window: the main toolbar (its buttons follow the active view), the logo at
// the right end of the top bar area, the tab strip over the MDI area and the two docked panels
// "Management" and "Test laps". It routes the commands of its menus, toolbar and accelerators
// to the active view, the document, itself and the application. Made once by the application's
// start-up; the application owns it.

#include "app/IDocumentDialogs.h"
#include "app/IDocumentHost.h"
#include "app/ui/CStringheToolTip.h"
#include "app/ui/CXMDIFrameWnd.h"
#include "app/ui/ViewToolbars.h"
#include "charts/ui/IViewMainFrame.h"
#include "controls/CControlBar_View.h"
#include "controls/ITabWorkspaceHost.h"
#include "panels/IPanelHost.h"
#include "platform/ui/CommandRouting.h"

#include <QPointer>
#include <QToolBar>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CDialog;
class QAction;
class QMenu;
class CAnalyzerApp;
class CAnalyzerDoc;
class CQtDocumentationUi;
class COXTabClientWnd;
class CWindowMessageEvent;

class CMainFrame : public CXMDIFrameWnd,
                   public CStringheToolTip,
                   public charts::IViewMainFrame,
                   public platform::CCmdTarget,
                   public ITabWorkspaceHost,
                   public IDocumentHost,
                   public IDocumentDialogs,
                   public IPanelHost {
    Q_OBJECT
public:
    static constexpr unsigned kToolBarId = 59392;
    // The main toolbar's pictures, in device-independent pixels.
    static constexpr int kToolBarPictureSize = 16;
    static constexpr unsigned kManagementBarId = 59425;
    static constexpr unsigned kTestLapsBarId = 59427;
    static constexpr unsigned kBarStyle = 0x50002800;
    static constexpr unsigned kTabStyles = 578;
    static constexpr int kMinimumWidth = 650;
    static constexpr int kMinimumHeight = 480;
    static constexpr const char* kManagementViewClass = "CViewDocManagement";
    static constexpr const char* kTestLapsViewClass = "CViewFormStoriaProve";
    static constexpr const char* kLogoFileName = "VEKLogo.jpg";

    CMainFrame(std::string webAddress);
    ~CMainFrame() override;

    // The creation steps: toolbar and logo, flags, the two bars, the tab strip, the first-run
    // dialogs (through the application, when given) and the menus and caption. False when a bar
    // or the tab strip cannot be made.
    [[nodiscard]] bool LoadFrame(CAnalyzerApp* application);

    void EnableBarToggle(bool enable) override { m_barToggle = enable ? 1 : 0; }
    // The Management bar's remembered visibility, kept in the bar.
    [[nodiscard]] bool IsBarToggleEnabled() const override { return m_barToggle != 0; }
    void ToggleManagementBar();
    void ToggleTestLapsBar();
    void ShowManagementBar(bool show) override;
    [[nodiscard]] bool IsManagementBarVisible() const override;
    [[nodiscard]] bool GetCommandTooltip(unsigned id, std::string& text) const override {
        return CStringheToolTip::GetCommandTooltip(id, text);
    }
    [[nodiscard]] bool IsTestLapsBarVisible() const;
    [[nodiscard]] bool WasManagementBarVisible() const override;
    void RememberManagementBarVisibility() override;

    // The views' toolbar sets: when active, the set is loaded into the main toolbar and shown;
    // a deactivation leaves the toolbar as it is.
    void SetViewToolbarDatabase(bool active) { SetViewToolbar(app::ViewToolbar::Database, active); }
    void SetViewToolbarTimeDist(bool active) { SetViewToolbar(app::ViewToolbar::TimeDist, active); }
    void SetViewToolbarFrequency(bool active) {
        SetViewToolbar(app::ViewToolbar::Frequency, active);
    }
    void SetViewToolbarHistogram(bool active) {
        SetViewToolbar(app::ViewToolbar::Histogram, active);
    }
    void SetViewToolbarXY(bool active) { SetViewToolbar(app::ViewToolbar::XY, active); }
    void SetViewToolbarSplitMap(bool active) { SetViewToolbar(app::ViewToolbar::SplitMap, active); }
    void SetViewToolbarSplitTimes(bool active) {
        SetViewToolbar(app::ViewToolbar::SplitTimes, active);
    }
    void SetViewToolbarChannelReport(bool active) {
        SetViewToolbar(app::ViewToolbar::ChannelReport, active);
    }
    void SetViewToolbarTrackReport(bool active) {
        SetViewToolbar(app::ViewToolbar::TrackReport, active);
    }
    void SetViewToolbarLapReplay(bool active) {
        SetViewToolbar(app::ViewToolbar::LapReplay, active);
    }
    void SetViewToolbarCarSetup(bool active) { SetViewToolbar(app::ViewToolbar::CarSetup, active); }
    void SetViewToolbarVehicleAnalysis(bool active) {
        SetViewToolbar(app::ViewToolbar::VehicleAnalysis, active);
    }
    void SetViewToolbarDashboard(bool active) {
        SetViewToolbar(app::ViewToolbar::Dashboard, active);
    }
    void SetViewToolbarSuspension(bool active) {
        SetViewToolbar(app::ViewToolbar::Suspension, active);
    }
    void SetViewToolbarMovie(bool active) { SetViewToolbar(app::ViewToolbar::Movie, active); }
    void SetViewToolbarGps3D(bool active) { SetViewToolbar(app::ViewToolbar::Gps3D, active); }
    void SetViewToolbar(app::ViewToolbar set, bool active) override;

    // Menu adaptation, run before any popup of the menu bar shows: the items follow the
    // vehicle type and the document. Menu select: hovering Suspension analysis offers the
    // popup of its modes when the profile shows all settings.
    void AdaptMenus();
    void OnMenuHovered(QAction* action);
    // The View popup's own Suspension analysis and Setup analysis items and the modes' popup.
    [[nodiscard]] QAction* GetSuspensionItem() const { return m_suspensionItem; }
    [[nodiscard]] QAction* GetSetupItem() const { return m_setupItem; }
    [[nodiscard]] QAction* GetSuspensionPopupAction() const;

    // Application activation and minimise or restore: the track map closes while the program
    // is in the background or minimised and comes back with it.
    void OnActivateApp(bool active);
    void OnMinimiseOrRestore(bool minimised);

    // The logger-setup program, brought to the front or started with the parameter ("",
    // "download", "recoverdat").
    void LaunchLoggerSetup(const std::string& parameter);
    // The maker's pages opened in the browser, with the message of a failure.
    enum class WebPage : int { Contact = 0, Newsletter = 1, Logo = 2 };
    void OpenWebPage(WebPage page);

    // File dialogs for profile export and import over (description, extension) pairs: true on
    // OK, with path the chosen file and folder its folder with a trailing "/".
    using FileTypes = std::vector<std::pair<std::string, std::string>>;
    [[nodiscard]] bool ShowProfileSaveDialog(std::string& path, std::string& folder,
                                             const FileTypes& types);
    [[nodiscard]] bool ShowProfileOpenDialog(std::string& path, std::string& folder,
                                             const FileTypes& types);
    // "desc (*.ext)|*.ext|" for each pair and a closing "|".
    [[nodiscard]] static std::string MakeFileFilter(const FileTypes& types);

    // Set by the document when a test is loaded or the last one unloaded.
    void SetTestsLoaded(bool loaded) override { m_testsLoaded = loaded ? 1 : 0; }
    [[nodiscard]] int GetTestsLoaded() const { return m_testsLoaded; }
    [[nodiscard]] bool GetMapClosedByMinimise() const { return m_mapClosedByMinimise != 0; }
    [[nodiscard]] bool GetMapClosedByDeactivation() const { return m_mapClosedByDeactivation != 0; }
    // The document's command target, on the route after the active view (not owned).
    void SetDocumentTarget(platform::CCmdTarget* document) { m_document = document; }
    // The panels' views set themselves (not owned).
    void SetManagementView(QWidget* view) { m_managementView = view; }
    void SetTestLapsView(QWidget* view) { m_testLapsView = view; }

    [[nodiscard]] platform::CCommandRouter& GetRouter() { return *m_router; }
    [[nodiscard]] QToolBar* GetMainToolBar() const { return m_toolBar; }
    [[nodiscard]] CControlBar_View* GetManagementBar() const { return m_managementBar; }
    [[nodiscard]] CControlBar_View* GetTestLapsBar() const { return m_testLapsBar; }
    [[nodiscard]] COXTabClientWnd* GetTabClient() const { return m_tabClient.get(); }
    [[nodiscard]] bool AreMenusFilled() const { return m_menusFilled != 0; }

    // Fills the menu texts from the language (popups by position, items by command); again each
    // time a popup opens, so that a changed language shows at once.
    void FillMenuTexts();

    // ITabWorkspaceHost. Until the document exists the tests answers are -1 and 0.
    QWidget* GetFrameWindow() override { return GetClientArea(); }
    QMdiArea* GetMDIClient() override { return GetMdiArea(); }
    void RecalcLayout() override;
    int GetBrowserPage() override { return -1; }
    int GetLoadedTestCount() override;
    void OnWorkspaceTabChanged(int tabIndex) override;
    void CloseSelectedTabWindow() override;
    // "Test database" and "Laps": the browser's two pages.
    std::string GetBrowserTabCaption(int tabIndex) override;

    // --- IDocumentHost: what the frame does for the document --------------------------------
    void SetDocument(CAnalyzerDoc* document) override;
    [[nodiscard]] CAnalyzerDoc* GetDocument() const { return m_doc; }
    // Hides the suspension popup and the Suspension analysis item of the View popup.
    void RemoveSuspensionMenu() override;
    void SetBarToggleEnabled(bool enabled) override { EnableBarToggle(enabled); }
    // The sizing bars keep their sizes in the frame's state.
    void LoadSizingBarsState(const std::string&) override {}
    void SaveSizingBarsState(const std::string&) override {}
    // The main window's state (docks, sizes, visibility, toolbar) with the list of its bar ids,
    // in the INI file's section of that name. Check: true only when every listed id (modulo
    // 0x10000) is a bar of the frame. Load restores a state that passes the check and parses;
    // anything else leaves the docking as it is.
    [[nodiscard]] bool CheckBarState(const std::string& name) override;
    void LoadBarState(const std::string& name) override;
    void SaveBarState(const std::string& name) override;
    // The panels' views empty their lists and poll for the document again.
    void ResetPanelsForDocument(CAnalyzerDoc* document) override;
    void TakeBackPanelView(IDocumentView* view) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    platform::MessageAnswer ShowMessage(const platform::UserMessage& message) override;
    std::unique_ptr<platform::IProgressWindow> StartProgressWindow() override;
    bool IsViewClassRegistered(const std::string& viewClass) const override;
    // Owned by the frame, over its Help menu; message boxes and the download dialog are its own.
    IDocumentationUi* GetDocumentationUi() override;
    IAnalysisFrame* CreateAnalysisFrame(AnalysisFrameClass frameClass,
                                        LayoutWindowType layoutWindowType,
                                        const std::string& viewClass, int tileIndex,
                                        int tileCount) override;
    bool StartReopenTimer(int timerId, int delayMs) override;
    void ShowSuspensionModeMenu(bool basicChecked, bool advancedChecked) override;

    // --- IPanelHost: what the docked panels ask of the frame ---------------------------------
    [[nodiscard]] IProfile* GetProfile() const override;
    // The workspace document while the tests browser shows it.
    [[nodiscard]] IPanelDocument* GetPanelDocument() const override;
    void RegisterPanel(DocumentPanel kind, QWidget* panel) override;
    void ForgetPanel(DocumentPanel kind) override;
    [[nodiscard]] QWidget* GetManagementView() const { return m_managementView; }
    [[nodiscard]] QWidget* GetTestLapsView() const { return m_testLapsView; }

    // --- IDocumentDialogs: the document blocks the bar toggle around each -------------------
    // The lap-time dialog bounded by the request's maximum.
    std::optional<SLapTimeParts> EditLapTime(const SLapTimeParts& lapTime) override;
    // CDlg_ScegliProva over the document's tests; none when cancelled or without a document.
    CTLX* ChooseTest(const std::string& title) override;
    // The map-creation dialog in new mode on the test and lap; the created map's name.
    std::optional<std::string> CreateMap(CTLX* test, int lapIndex, const std::string& mapName,
                                         const MapCreationColours& colours) override;
    // The map-creation dialog in modify mode on the TRACKS file; the saved map's name.
    std::optional<std::string> ModifyMap(const std::string& mapFileName,
                                         const MapCreationColours& colours) override;
    // The map manager over the TRACKS folder, loading and unloading the document's map.
    void RunMapManager(CAnalyzerDoc* document) override;
    std::optional<COLORREF> ChooseColour(COLORREF initial) override;
    std::optional<SMultiviewAnswer>
    RunMultiviewDialog(const std::vector<IAnalysisFrame*>& frames) override;
    bool ShowProfileFileDialog(bool save, std::string& path, std::string& folder,
                               const ProfileFileTypes& types) override;
    bool ShowExportFileDialog(std::string& path, const std::string& folder,
                              const ProfileFileTypes& types, const std::string& title) override;
    std::optional<SProfilesDialogAnswer>
    RunProfilesDialog(ProfilesDialogMode mode, const std::vector<ILayout*>& layouts,
                      const std::string& name, ILayout* excluded, ILayout* preselected) override;
    // CDlg_ExportData for the test, with the document's profile and the unit preferences.
    void RunDataExport(const CTLX& test) override;
    bool RunMathChannels(IMathChannelsDocument& document, MathChannelsMode mode) override;
    // CDlg_CanaliFisici over the document.
    bool RunTestChannels(ITestChannelsDocument& document, IMisura* measure, IFinestra* window,
                         CTLXMisura* channel) override;
    // CDlg_ColorChannel and CDlg_OrdineMisure for the document; nothing without one.
    void RunColourChannelDialog(IFinestra* window, ISalvaDati* settings,
                                const std::vector<IMisura*>& measures) override;
    void RunChannelsOrderDialog(IFinestra* window) override;
    // CDlg_SpostaBeacon for the test, with the unit preferences.
    float RunBeaconShift(const CTLX& test) override;
    // CDlg_ReferenceSpeed over the document's tests, its tabs filled by the document.
    bool RunReferenceSpeed(CAnalyzerDoc& document) override;
    // CDlg_PlotSettings on the layout; every apply sends ViewHint::SettingsApplied through the
    // document.
    void RunPlotSettings(CAnalyzerDoc& document, ILayout& layout) override;
    // CDlgSetTrackReport over the window with the document and its track-map computer, and
    // CDlg_AddInfoToReport; both without a parent window. Nothing (cancelled) without a document.
    void RunTrackReportSettings(IFinestra& window, const std::vector<IMisura*>& measures) override;
    std::optional<SReportContentsAnswer>
    RunReportContents(IFinestra& window, const std::vector<IMisura*>& measures,
                      const std::vector<ChannelStatistic>& offered, int checkBox) override;

    // The multiview dialog's run, so that tests answer it; none restores the real dialog.
    using MultiviewRunner =
        std::function<std::optional<SMultiviewAnswer>(const std::vector<IAnalysisFrame*>&)>;
    void SetMultiviewRunnerForTests(MultiviewRunner runner) { m_multiviewRunner = runner; }
    // Called with each test-choice dialog before it runs, so that tests drive it.
    using DialogHook = std::function<void(CDialog&)>;
    void SetTestChoiceHookForTests(DialogHook hook) { m_testChoiceHook = std::move(hook); }
    // Called with each data export dialog before it runs.
    void SetDataExportHookForTests(DialogHook hook) { m_dataExportHook = std::move(hook); }
    // Called with each test dialog (beacon shift, ...) and report dialog before it runs.
    void SetTestDialogHookForTests(DialogHook hook) { m_testDialogHook = std::move(hook); }
    // The work area the track map is placed against; empty: the primary screen's.
    void SetTrackMapWorkAreaForTests(const CRect& area) { m_trackMapWorkArea = area; }

protected:
    void OnClientResized() override { RecalcLayout(); }
    // Refused while a print preview is open; otherwise the document saves what is modified.
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool CreateToolBar();
    bool CreateBars();
    [[nodiscard]] CControlBar_View* CreateBar(const char* viewClass, const std::string& title,
                                              unsigned id);
    void SizeBarsFromProfile(CAnalyzerApp* application);
    void SetUpRouting();
    void SetCaption();
    [[nodiscard]] std::vector<platform::CCmdTarget*> Route() const;
    void SetUpDocumentCommands();
    [[nodiscard]] LRESULT OnTimerMessage(const CWindowMessageEvent& message);
    [[nodiscard]] CRect ClientRectForTiles(int& verticalBarsWidth, int& horizontalBarsHeight) const;
    void SetUpFrameCommands();
    // The tests browser's main-menu commands: run by the browser, enabled as it says.
    void SetUpBrowserCommands();
    void WatchApplicationState();
    // The documentation commands' windows, and the end of a check when the program closes.
    void SetUpDocumentation();
    // The Help popup follows the documentation check.
    void SetUpHelpMenu();
    void SetUpViewMenuItems();
    void AdaptViewMenu(QMenu* view);
    void ShowSuspensionPopup();
    [[nodiscard]] QAction* MakeMenuItem(unsigned id);
    [[nodiscard]] bool ShowProfileDialog(bool save, std::string& path, std::string& folder,
                                         const FileTypes& types);
    [[nodiscard]] std::string IniPath() const;
    [[nodiscard]] bool IsBarOfFrame(unsigned id) const;

    CAnalyzerApp* m_application = nullptr;
    QPointer<QWidget> m_managementView;
    QPointer<QWidget> m_testLapsView;
    int32_t m_testsLoaded = 0;
    QPointer<CControlBar_View> m_managementBar;
    QPointer<CControlBar_View> m_testLapsBar;
    platform::CCmdTarget* m_document = nullptr;
    int32_t m_barToggle = 1;
    std::unique_ptr<COXTabClientWnd> m_tabClient;
    QPointer<QToolBar> m_toolBar;
    int32_t m_mapClosedByMinimise = 0;
    int32_t m_mapClosedByDeactivation = 0;
    uint8_t m_menusFilled = 0;
    std::string m_basicText;
    std::string m_advancedText;
    platform::CCommandRouter* m_router = nullptr;
    CAnalyzerDoc* m_doc = nullptr;
    DialogHook m_testChoiceHook;
    DialogHook m_dataExportHook;
    DialogHook m_testDialogHook;
    // The document's commands on the route, while a document is set.
    std::unique_ptr<platform::CCmdTarget> m_docCommands;
    MultiviewRunner m_multiviewRunner;
    CRect m_trackMapWorkArea;
    QPointer<QAction> m_suspensionItem;
    QPointer<QAction> m_setupItem;
    std::unique_ptr<CQtDocumentationUi> m_documentationUi;
};
