// The main frame around the document: view toolbars, the menus that follow the vehicle and the
// document, the track map while the program is in the background, the logger-setup program,
// the maker's web pages, the saved bar state, the profile file dialogs, the refused close and
// the commands offered only where something acts on them.

#include "AnalyzerAppFixture.h"
#include "RecordingWidgetView.h"
#include "ChildProcess.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "app/core/IDocumentView.h"
#include "app/core/InstanceNames.h"
#include "app/ui/CDocTemplate.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/MainMenus.h"
#include "controls/CLogo.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IProfile.h"
#include "support/FakeShell.h"
#include "testdb/ui/BrowserViewClass.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <filesystem>
#include <sys/stat.h>

namespace {

using testsupport::AnalyzerAppTest;

using HintView = testsupport::RecordingWidgetView;

const CRuntimeClass kGraphView{"CView_MisTimeDist", &testsupport::MakeRecordingWidgetView};
const CRuntimeClass kMapView{"CView_Mappa", &testsupport::MakeRecordingWidgetView};
const CRuntimeClass kCarSuspensionView{"CView_SospensioniAuto",
                                       &testsupport::MakeRecordingWidgetView};

class RegisteredViews {
public:
    RegisteredViews() {
        platform::RegisterRuntimeClass(&kMapView);
        platform::RegisterRuntimeClass(&kCarSuspensionView);
    }
    ~RegisteredViews() { platform::ClearRuntimeClassesForTests(); }
};

class MainFrameWindow : public AnalyzerAppTest {
protected:
    RegisteredViews views;
};

std::vector<unsigned> IdsOf(const QList<QAction*>& actions) {
    std::vector<unsigned> ids;
    for (const QAction* action : actions) {
        ids.push_back(action->isSeparator() ? 0u : platform::CommandIdOf(action));
    }
    return ids;
}

QMenu* Popup(CMainFrame& frame, int position) {
    return frame.menuBar()->actions().at(position)->menu();
}

// The ids of the visible items (a popup as its title) from below Channels report to the next
// separator.
std::vector<std::string> VisibleBelowChannelsReport(QMenu* view) {
    std::vector<std::string> shown;
    const QList<QAction*> actions = view->actions();
    bool below = false;
    for (const QAction* action : actions) {
        if (below && action->isVisible()) {
            shown.push_back(action->menu() != nullptr
                                ? "popup " + action->text().toStdString()
                                : std::to_string(platform::CommandIdOf(action)));
        }
        below = below || platform::CommandIdOf(action) == cmd::kChannelsReport;
    }
    return shown;
}

QAction* ButtonOf(const QToolBar* toolBar, unsigned id) {
    for (QAction* action : toolBar->actions()) {
        if (platform::CommandIdOf(action) == id) {
            return action;
        }
    }
    return nullptr;
}

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QThread::msleep(10);
    }
    return done();
}

} // namespace

TEST_F(MainFrameWindow, ViewToolbarsReplaceTheButtonSetWithTooltips) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    QToolBar* toolBar = frame.GetMainToolBar();
    frame.SetViewToolbarTimeDist(true);
    const std::vector<unsigned> ids = IdsOf(toolBar->actions());
    const std::vector<unsigned>& base = app::ToolbarSet128();
    ASSERT_GT(ids.size(), base.size());
    EXPECT_TRUE(std::equal(base.begin(), base.end(), ids.begin()));
    for (const unsigned id :
         {cmd::kZoomEnable, cmd::kZoomToOneLap, cmd::kZoomIn, cmd::kZoomOut, cmd::kTimeDistance,
          cmd::kSnap, cmd::kToggleDelta, cmd::kOverlappedGraphs, cmd::kTiledGraphs,
          cmd::kMixedGraphs, cmd::kPlotSettings, cmd::kDataAnimation, cmd::kPrint,
          cmd::kPrintPreview}) {
        SCOPED_TRACE(id);
        EXPECT_NE(std::find(ids.begin() + static_cast<long>(base.size()), ids.end(), id),
                  ids.end());
    }
    const QAction* zoom = ButtonOf(toolBar, cmd::kZoomEnable);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->toolTip(), "Zoom enabled (Shift+F9)");

    // A deactivation leaves the buttons; the GPS 3D view's set brings its own commands.
    frame.SetViewToolbarHistogram(false);
    EXPECT_EQ(IdsOf(toolBar->actions()), ids);
    frame.SetViewToolbarGps3D(true);
    const QAction* top = ButtonOf(toolBar, cmd::kTopView);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->toolTip(), "Top view");
    EXPECT_FALSE(top->text().isEmpty());
    frame.SetViewToolbarDatabase(true);
    EXPECT_EQ(IdsOf(toolBar->actions()), base);
    EXPECT_TRUE(toolBar->isVisibleTo(&frame));
    (void)application->ExitInstance();
}

TEST_F(MainFrameWindow, ViewMenuShowsTheSuspensionAndSetupItemsOfTheVehicleType) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    QMenu* view = Popup(frame, app::kViewPopupPosition);
    struct SCase {
        int type;
        std::vector<std::string> shown;
    };
    const std::vector<std::string> rest{
        std::to_string(cmd::kDashboard), std::to_string(cmd::kLapReplay),
        std::to_string(cmd::kMovie), std::to_string(cmd::kEngineRpmAnalysis),
        std::to_string(cmd::kGpsData)};
    const auto with = [&rest](std::vector<std::string> first) {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    };
    const SCase cases[] = {
        {0, rest},
        {1, with({std::to_string(cmd::kSuspensionAnalysis), std::to_string(cmd::kSetupAnalysis)})},
        {2, with({std::to_string(cmd::kSuspensionAnalysis)})},
        {3, rest},
        {4, rest}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        application->GetVehicleTypeSetting().SetType(c.type);
        emit view->aboutToShow();
        EXPECT_EQ(VisibleBelowChannelsReport(view), c.shown);
    }
    // The menu texts of the two items are their commands'.
    EXPECT_EQ(frame.GetSuspensionItem()->text(), "Suspension analysis");
    EXPECT_EQ(frame.GetSetupItem()->text(), "Setup analysis");
    // The other popups lose Recover Download and Switch Graph Type; the toolbar keeps Suspension
    // analysis.
    emit Popup(frame, 0)->aboutToShow();
    for (const auto& [popup, id] :
         {std::pair{0, cmd::kRecoverDownload}, std::pair{3, cmd::kSwitchGraphType}}) {
        SCOPED_TRACE(id);
        const QList<QAction*> items = Popup(frame, popup)->actions();
        const auto item = std::find_if(items.begin(), items.end(), [id = id](QAction* a) {
            return platform::CommandIdOf(a) == id;
        });
        ASSERT_NE(item, items.end());
        EXPECT_FALSE((*item)->isVisible());
    }
    const QList<QAction*> buttons = frame.GetMainToolBar()->actions();
    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](QAction* a) {
        return platform::CommandIdOf(a) == cmd::kSuspensionAnalysis && a->isVisible();
    }));
    (void)application->ExitInstance();
}

TEST_F(MainFrameWindow, HoveringSuspensionOffersTheModesOnlyWhenAllAreShownAndTheKindIsAvailable) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    QMenu* view = Popup(frame, app::kViewPopupPosition);
    application->GetVehicleTypeSetting().SetType(1);
    struct SCase {
        int mode;
        bool available;
        bool popup;
    };
    for (const SCase c : {SCase{2, false, false}, SCase{0, true, false}, SCase{1, true, false},
                          SCase{2, true, true}}) {
        SCOPED_TRACE(c.mode * 10 + (c.available ? 1 : 0));
        application->GetProfile()->SetShowSettingModality(c.mode);
        doc->GetWindowKindSlot(WindowKind::Suspension).available = c.available ? 1 : 0;
        emit view->aboutToShow();
        emit view->hovered(frame.GetSuspensionItem());
        std::vector<std::string> expected{c.popup ? "popup Suspension analysis"
                                                  : std::to_string(cmd::kSuspensionAnalysis),
                                          std::to_string(cmd::kSetupAnalysis)};
        std::vector<std::string> shown = VisibleBelowChannelsReport(view);
        shown.resize(2);
        EXPECT_EQ(shown, expected);
    }
    EXPECT_EQ(view->actions().at(12), frame.GetSuspensionPopupAction());

    // With the basic suspension window open its item is checked.
    application->GetProfile()->SetShowSettingModality(0);
    doc->OnSuspensionMode(ViewMode::Basic);
    ASSERT_EQ(doc->GetWindowKindSlot(WindowKind::Suspension).openFrames.size(), 1U);
    application->GetProfile()->SetShowSettingModality(2);
    emit view->aboutToShow();
    emit view->hovered(frame.GetSuspensionItem());
    const QList<QAction*> modes = frame.GetSuspensionPopupAction()->menu()->actions();
    EXPECT_EQ(IdsOf(modes),
              (std::vector<unsigned>{cmd::kSuspensionBasic, cmd::kSuspensionAdvanced}));
    EXPECT_TRUE(modes[0]->isChecked());
    EXPECT_FALSE(modes[1]->isChecked());

    frame.RemoveSuspensionMenu();
    EXPECT_FALSE(frame.GetSuspensionPopupAction()->isVisible());
    EXPECT_FALSE(frame.GetSuspensionItem()->isVisible());
    doc->CloseAllAnalysisWindows();
    (void)application->ExitInstance();
}

TEST_F(MainFrameWindow, TheTrackMapClosesInTheBackgroundAndWhenMinimisedAndComesBack) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    frame.SetTrackMapWorkAreaForTests(CRect(0, 0, 1000, 800));
    doc->GetWindowKindSlot(WindowKind::TrackMap).available = 1;
    const auto& maps = doc->GetWindowKindSlot(WindowKind::TrackMap).openFrames;
    doc->OpenTrackMapFrame();
    ASSERT_EQ(maps.size(), 1U);

    // Without a loaded test the map stays.
    frame.SetTestsLoaded(false);
    frame.OnActivateApp(false);
    EXPECT_EQ(maps.size(), 1U);
    EXPECT_FALSE(frame.GetMapClosedByDeactivation());

    frame.SetTestsLoaded(true);
    frame.OnActivateApp(false);
    EXPECT_TRUE(maps.empty());
    EXPECT_TRUE(frame.GetMapClosedByDeactivation());
    // The listener goes before the application's exit deletes the document.
    auto listener = std::make_unique<HintView>(nullptr, doc);
    frame.OnActivateApp(true);
    ASSERT_EQ(maps.size(), 1U);
    EXPECT_FALSE(frame.GetMapClosedByDeactivation());
    EXPECT_NE(std::find(listener->hints.begin(), listener->hints.end(),
                        static_cast<int>(ViewHint::ApplicationActivated)),
              listener->hints.end());
    listener.reset();

    frame.show();
    frame.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(maps.empty());
    EXPECT_TRUE(frame.GetMapClosedByMinimise());
    frame.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(maps.size(), 1U);
    EXPECT_FALSE(frame.GetMapClosedByMinimise());
    doc->CloseAllAnalysisWindows();
    (void)application->ExitInstance();
}

TEST_F(MainFrameWindow, LoggerSetupCommandsStartTheConfiguredProgramWithTheirArgument) {
    // A program path with a blank, a quote and "$(...)": one path, no shell.
    const std::string script = folder.File("setup 'tool' $(touch x).sh");
    const std::string record = folder.File("record.txt");
    testsupport::WriteBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" \"$(pwd)\" > \"" +
                                        record + ".tmp\" && mv \"" + record + ".tmp\" \"" + record +
                                        "\"\n");
    ::chmod(script.c_str(), 0755);
    ASSERT_TRUE(platform::IniWriteString(IniPath(), "LoggerSetup", "Command", script));
    auto application = Start();
    platform::CCommandRouter& router = application->GetMainFrame()->GetRouter();
    const std::string programFolder = std::filesystem::canonical(platform::ProgramFolder());
    struct SCase {
        unsigned command;
        std::string recorded;
    };
    const SCase cases[] = {{cmd::kLoggerSetup, "0\n" + programFolder + "\n"},
                           {cmd::kDownload, "1\ndownload\n" + programFolder + "\n"},
                           {cmd::kRecoverDownload, "1\nrecoverdat\n" + programFolder + "\n"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.command);
        std::filesystem::remove(record);
        EXPECT_TRUE(router.Execute(c.command));
        ASSERT_TRUE(WaitFor([&record] { return std::filesystem::exists(record); }));
        EXPECT_EQ(testsupport::ReadBytes(record), c.recorded);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.File("x")));
    EXPECT_TRUE(ui.messages.empty());

    // A running logger-setup program is only brought to the front.
    std::filesystem::remove(record);
    const std::string standInRecord = folder.File("stand-in.txt");
    environment.Set("QZ2_STANDIN_RECORD", standInRecord);
    {
        apptest::Child standIn(apptest::TestProgram("logger_setup_stand_in"), {}, runtime.Path());
        ASSERT_TRUE(standIn.WaitForLine("serving", 10000)) << standIn.Output();
        EXPECT_TRUE(router.Execute(cmd::kDownload));
        EXPECT_TRUE(WaitFor([&standInRecord] {
            return testsupport::ReadBytes(standInRecord).find("request: ACTIVATE") !=
                   std::string::npos;
        }));
    }
    QThread::msleep(200);
    EXPECT_FALSE(std::filesystem::exists(record));
    (void)application->ExitInstance();
}

TEST_F(MainFrameWindow, AnEmptyOrMissingLoggerSetupProgramShowsItsMessage) {
    auto application = Start();
    platform::CCommandRouter& router = application->GetMainFrame()->GetRouter();
    for (const std::string& command : {std::string(), folder.File("missing program")}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(platform::IniWriteString(IniPath(), "LoggerSetup", "Command", command));
        ui.messages.clear();
        EXPECT_TRUE(router.Execute(cmd::kLoggerSetup));
        ASSERT_EQ(ui.messages.size(), 1U);
        EXPECT_EQ(ui.messages[0].text, "Impossible to find logger setup executable file.");
    }
    (void)application->ExitInstance();
}

TEST_F(MainFrameWindow, WebPagesOpenTheirAddressOrTellWhatFailed) {
    const std::string contact = "https://maker.test/contact us?a=1&b=$(id)";
    ASSERT_TRUE(platform::IniWriteString(IniPath(), "Internet", "ContactPage", contact));
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    testsupport::FakeShell shell;

    // No program opens links: result 1.
    EXPECT_TRUE(frame.GetRouter().Execute(cmd::kContactUs));
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text,
              "Microsoft Windows is unable to locate your default internet browser.\n"
              "Please open file '" +
                  contact + "'");

    // A browser that fails: result 2; the logo's page is the web address.
    shell.programs["x-scheme-handler/https"] = "browser.desktop";
    shell.startSucceeds = false;
    ui.messages.clear();
    (void)SendMessage(&frame, CLogo::LogoClickMessage(), 0, 0);
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text,
              "Your default internet browser is unable to open the VEK website.\n"
              "Please visit website '" +
                  frame.GetWebAddress() + "'");
    ui.messages.clear();
    EXPECT_TRUE(frame.GetRouter().Execute(cmd::kContactUs));
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text.substr(0, ui.messages[0].text.find('\n')),
              "Your default internet browser is unable to open the 'contact us' file provided.");

    // Opened: nothing to say; each address reached the shell as one argument.
    shell.startSucceeds = true;
    ui.messages.clear();
    EXPECT_TRUE(frame.GetRouter().Execute(cmd::kNewsletter));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(shell.opened, (std::vector<std::string>{frame.GetWebAddress(), contact,
                                                      "https://www.example.com/newsletter"}));
    (void)application->ExitInstance();
}

TEST_F(MainFrameWindow, TheBarStateComesBackInTheNextRunAndABadOneIsIgnored) {
    {
        auto application = Start();
        CMainFrame& frame = *application->GetMainFrame();
        frame.addDockWidget(Qt::RightDockWidgetArea, frame.GetManagementBar());
        (void)application->ExitInstance(); // the document saves the bar state as it closes
    }
    const std::string name = CAnalyzerDoc::kBarStateName;
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    EXPECT_EQ(frame.dockWidgetArea(frame.GetManagementBar()), Qt::RightDockWidgetArea);
    EXPECT_TRUE(frame.CheckBarState(name));

    struct SCase {
        const char* bars;
        bool valid;
    };
    const std::string saved = platform::IniReadString(IniPath(), name, "Bars", "");
    for (const SCase c : {SCase{"59392,70000", false}, SCase{"59392,124961", true},
                          SCase{"59392,x", false}, SCase{"", false}}) {
        SCOPED_TRACE(c.bars);
        ASSERT_TRUE(platform::IniWriteString(IniPath(), name, "Bars", c.bars));
        EXPECT_EQ(frame.CheckBarState(name), c.valid);
    }
    ASSERT_TRUE(platform::IniWriteString(IniPath(), name, "Bars", saved));

    // A damaged state changes nothing: not base64, then bytes Qt does not take.
    frame.addDockWidget(Qt::LeftDockWidgetArea, frame.GetManagementBar());
    for (const char* state : {"@@not base64@@", "AAAA/wAAAAD9AAAAAQ=="}) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(platform::IniWriteString(IniPath(), name, "State", state));
        frame.LoadBarState(name);
        EXPECT_EQ(frame.dockWidgetArea(frame.GetManagementBar()), Qt::LeftDockWidgetArea);
        EXPECT_TRUE(frame.GetTestLapsBar()->isVisibleTo(&frame));
    }
    (void)application->ExitInstance();
}

TEST_F(MainFrameWindow, ProfileDialogsGiveTheChosenPathAndItsFolder) {
    EXPECT_EQ(CMainFrame::MakeFileFilter({{"VEK Profiles file", "xml"}}),
              "VEK Profiles file (*.xml)|*.xml||");
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    ui.fileAnswers.push_back({"/data/profiles/mine.xml"});
    std::string path = "old.xml";
    std::string folder = "/data/";
    ASSERT_TRUE(frame.ShowProfileSaveDialog(path, folder, {{"VEK Profiles file", "xml"}}));
    EXPECT_EQ(path, "/data/profiles/mine.xml");
    EXPECT_EQ(folder, "/data/profiles/");
    ASSERT_EQ(ui.fileRequests.size(), 1U);
    EXPECT_FALSE(ui.fileRequests[0].open);
    EXPECT_TRUE(ui.fileRequests[0].overwritePrompt);
    EXPECT_TRUE(ui.fileRequests[0].hideReadOnly);
    EXPECT_TRUE(ui.fileRequests[0].pathMustExist);
    EXPECT_TRUE(ui.fileRequests[0].resizable);
    EXPECT_FALSE(ui.fileRequests[0].mustExist);
    EXPECT_EQ(ui.fileRequests[0].initialName, "old.xml");
    EXPECT_EQ(ui.fileRequests[0].initialFolder, "/data/");
    EXPECT_TRUE(ui.fileRequests[0].defaultExtension.empty());

    // Cancelled: false, nothing changed.
    EXPECT_FALSE(frame.ShowProfileOpenDialog(path, folder, {{"VEK Profiles file", "xml"}}));
    EXPECT_EQ(path, "/data/profiles/mine.xml");
    ASSERT_EQ(ui.fileRequests.size(), 2U);
    EXPECT_TRUE(ui.fileRequests[1].open);
    EXPECT_TRUE(ui.fileRequests[1].mustExist);
    EXPECT_TRUE(ui.fileRequests[1].resizable);
    EXPECT_FALSE(ui.fileRequests[1].overwritePrompt);
    EXPECT_TRUE(frame.IsBarToggleEnabled());
    (void)application->ExitInstance();
}

TEST_F(MainFrameWindow, TheFileMenuForgetsTheChosenLayoutAndExportReachesTheFileChooser) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    CAnalyzerDoc& doc = *application->GetDocument();
    IProfile& profile = *application->GetProfile();
    doc.SetChosenLayout(profile.GetCurrentLayout());
    emit Popup(frame, 0)->aboutToShow();
    EXPECT_EQ(doc.GetChosenLayout(), nullptr);

    const std::string target = folder.File("exported");
    ui.fileAnswers.push_back({target});
    ASSERT_TRUE(frame.GetRouter().Execute(cmd::kExportProfile));
    ASSERT_EQ(ui.fileRequests.size(), 1U);
    EXPECT_FALSE(ui.fileRequests[0].open);
    EXPECT_EQ(ui.fileRequests[0].initialName, "ExportedProfiles.xml");
    EXPECT_EQ(ui.fileRequests[0].filter, "VEK Profiles file (*.xml)|*.xml||");
    EXPECT_TRUE(std::filesystem::exists(target + ".xml"));
    EXPECT_EQ(profile.GetFolderLastExportProfiles(), folder.File(""));
    EXPECT_TRUE(ui.messages.empty()) << (ui.messages.empty() ? "" : ui.messages[0].text);
    (void)application->ExitInstance();
}

TEST_F(MainFrameWindow, ClosingIsRefusedWhileAPrintPreviewIsOpen) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    frame.show();
    application->GetDocument()->SetPrintPreviewCount(1);
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text,
              "It's impossible to close the application while a view is print previewing.\n"
              "Please close the print preview and then close the application.");
    application->GetDocument()->SetPrintPreviewCount(0);
    (void)application->ExitInstance();
}

namespace {

TEST_F(MainFrameWindow, AnAnalysisWindowIsOfferedOnlyOnceItsViewIsRegistered) {
    platform::ClearRuntimeClassesForTests();
    auto application = Start();
    CAnalyzerDoc* doc = application->GetDocument();
    CMainFrame& frame = *application->GetMainFrame();
    ASSERT_EQ(
        doc->LoadTest(testsupport::WriteSpeedTest(folder.File("DATA"), "a.tlx", "Run"), Notify::No),
        1);
    frame.showNormal();
    QAction* channels = ButtonOf(frame.GetMainToolBar(), cmd::kChannelsGraph);
    ASSERT_NE(channels, nullptr);
    auto* button = qobject_cast<QToolButton*>(frame.GetMainToolBar()->widgetForAction(channels));
    ASSERT_NE(button, nullptr);
    frame.GetRouter().RefreshToolBars();
    EXPECT_FALSE(channels->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->isDown() || button->isChecked());
    EXPECT_TRUE(doc->GetWindowKindSlot(WindowKind::MeasuresGraph).openFrames.empty());

    platform::RegisterRuntimeClass(&kGraphView);
    doc->UpdateAvailableWindowKinds();
    frame.GetRouter().RefreshToolBars();
    EXPECT_TRUE(channels->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(doc->GetWindowKindSlot(WindowKind::MeasuresGraph).openFrames.size(), 1U);
    frame.GetRouter().RefreshToolBars();
    EXPECT_TRUE(button->isChecked());
    (void)application->ExitInstance();
}

TEST_F(MainFrameWindow, OnlyCommandsWithACheckStateShowACheckBox) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    frame.showNormal();
    struct SCase {
        const char* name;
        int popup;
        unsigned id;
        bool checkable;
    };
    const SCase cases[] = {
        {"Load test", 0, cmd::kLoadTest, false},
        {"Unload test", 0, cmd::kUnloadTest, false},
        {"Export to Excel", 0, cmd::kExportToExcel, false},
        {"Modify test channels", 1, cmd::kModifyTestChannels, false},
        {"Snap ON/OFF", 1, cmd::kSnap, true},
        {"Delta ON/OFF", 1, cmd::kToggleDelta, true},
        {"Overlapped graphs", 3, cmd::kOverlappedGraphs, true},
        {"Mixed graphs", 3, cmd::kMixedGraphs, true},
        {"Zoom Enable", 3, cmd::kZoomEnable, true},
        {"Zoom to 1 lap", 3, cmd::kZoomToOneLap, false},
        {"Data animation", 3, cmd::kDataAnimation, true},
        {"Remove Profile", 4, cmd::kRemoveProfile, false},
        {"Manual", 6, cmd::kManual, false},
    };
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "a test loaded" : "no test");
        if (loaded) {
            ASSERT_EQ(
                doc->LoadTest(testsupport::WriteSpeedTest(folder.File("DATA"), "a.tlx", "Run"),
                              Notify::No),
                1);
        }
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.name);
            // Opened as the user opens it, so that the update handlers have run.
            QMenu* menu = Popup(frame, c.popup);
            menu->popup(frame.mapToGlobal(QPoint(0, 0)));
            QApplication::processEvents();
            QAction* item = nullptr;
            for (QAction* action : menu->actions()) {
                if (platform::CommandIdOf(action) == c.id) {
                    item = action;
                }
            }
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->isCheckable(), c.checkable);
            menu->hide();
        }
        // The menu's items ran through the handlers: the test's commands follow the test.
        EXPECT_EQ(frame.GetRouter().Update(cmd::kUnloadTest).enabled, loaded);
        // The toolbar's button of the same command is a plain button as well.
        frame.GetRouter().RefreshToolBars();
        QAction* unload = ButtonOf(frame.GetMainToolBar(), cmd::kUnloadTest);
        ASSERT_NE(unload, nullptr);
        EXPECT_FALSE(unload->isCheckable());
        EXPECT_EQ(unload->isEnabled(), loaded);
    }
    (void)application->ExitInstance();
}

TEST_F(MainFrameWindow, LoadTestIsOfferedOnlyWhereSomethingLoadsTests) {
    const auto offered = [](CAnalyzerApp& application) {
        return application.GetMainFrame()->GetRouter().Update(cmd::kLoadTest).enabled;
    };
    platform::ClearRuntimeClassesForTests();
    {
        // No tests browser: the document has nothing to show the test list in.
        auto application = Start();
        EXPECT_FALSE(offered(*application));
        (void)application->ExitInstance();
    }
    testdb::RegisterBrowserViewClass();
    auto application = Start();
    EXPECT_TRUE(offered(*application));
    // Without a document the frame opens one.
    application->GetDocTemplate()->CloseDocument();
    ASSERT_EQ(application->GetDocument(), nullptr);
    EXPECT_TRUE(offered(*application));
    EXPECT_TRUE(application->GetMainFrame()->GetRouter().Execute(cmd::kLoadTest));
    EXPECT_NE(application->GetDocument(), nullptr);
    (void)application->ExitInstance();
}

} // namespace
