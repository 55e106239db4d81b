// The main frame as the user sees it after start-up: its toolbar and logo, the docked bars and
// their toggles, the menus and tooltips in the current language, the caption and the file type
// registered with the desktop.

#include "AnalyzerAppFixture.h"

#include "app/core/AppConstants.h"
#include "app/CVersioni.h"
#include "app/core/CommandIds.h"
#include "app/FileTypeRegistration.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/MainMenus.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "platform/ProgramFolder.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CCreateContext.h"
#include "support/LanguageFiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeDatabase>
#include <QToolBar>

#include <filesystem>
#include <fstream>

namespace {

using testsupport::AnalyzerAppTest;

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

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

QWidget* CreateMarkedView(QWidget* frame, CCreateContext* /*context*/) {
    auto* view = new QWidget(frame);
    view->setProperty("registered", true);
    return view;
}

} // namespace

TEST_F(AnalyzerAppTest, MainFrameHasToolbarSet128BarsAndMinimumSize) {
    static const CRuntimeClass managementClass{CMainFrame::kManagementViewClass, &CreateMarkedView};
    // Only this class is registered, whatever an earlier test of the process registered.
    platform::ClearRuntimeClassesForTests();
    platform::RegisterRuntimeClass(&managementClass);
    auto application = Start();
    platform::ClearRuntimeClassesForTests();
    CMainFrame& frame = *application->GetMainFrame();

    QToolBar* toolBar = frame.GetMainToolBar();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(GetDlgCtrlID(toolBar), 59392);
    EXPECT_EQ(toolBar->windowTitle(), "QZ Analysis");
    EXPECT_EQ(frame.toolBarArea(toolBar), Qt::TopToolBarArea);
    EXPECT_EQ(IdsOf(toolBar->actions()), app::ToolbarSet128());
    EXPECT_EQ(frame.minimumSize(), QSize(650, 480));

    CControlBar_View* management = frame.GetManagementBar();
    CControlBar_View* laps = frame.GetTestLapsBar();
    ASSERT_NE(management, nullptr);
    ASSERT_NE(laps, nullptr);
    EXPECT_EQ(GetDlgCtrlID(management), 59425);
    EXPECT_EQ(GetDlgCtrlID(laps), 59427);
    EXPECT_EQ(management->windowTitle(), "Management");
    EXPECT_EQ(laps->windowTitle(), "Test laps");
    EXPECT_EQ(frame.dockWidgetArea(management), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(laps), Qt::BottomDockWidgetArea);
    EXPECT_EQ(management->allowedAreas(), Qt::AllDockWidgetAreas);
    EXPECT_EQ(laps->allowedAreas(), Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    // The registered class made the management view; the unregistered one left its bar empty.
    ASSERT_NE(management->GetView(), nullptr);
    EXPECT_TRUE(management->GetView()->property("registered").toBool());
    ASSERT_NE(laps->GetView(), nullptr);
    EXPECT_TRUE(laps->GetView()->children().isEmpty());
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, BarTogglesSwitchTheirBarsUnlessDisabled) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    struct SCase {
        const char* name;
        void (CMainFrame::*toggle)();
        bool (CMainFrame::*visible)() const;
    };
    const SCase cases[] = {
        {"management", &CMainFrame::ToggleManagementBar, &CMainFrame::IsManagementBarVisible},
        {"test laps", &CMainFrame::ToggleTestLapsBar, &CMainFrame::IsTestLapsBarVisible}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE((frame.*c.visible)());
        (frame.*c.toggle)();
        EXPECT_FALSE((frame.*c.visible)());
        frame.EnableBarToggle(false);
        (frame.*c.toggle)();
        EXPECT_FALSE((frame.*c.visible)());
        frame.EnableBarToggle(true);
        (frame.*c.toggle)();
        EXPECT_TRUE((frame.*c.visible)());
    }
    // The Measures toolbar command remembers what it asked for; its item is checked while shown.
    platform::CCommandRouter& router = frame.GetRouter();
    EXPECT_TRUE(router.Update(cmd::kMeasuresToolbar).checked);
    EXPECT_TRUE(router.Execute(cmd::kMeasuresToolbar));
    EXPECT_FALSE(frame.IsManagementBarVisible());
    EXPECT_FALSE(frame.WasManagementBarVisible());
    EXPECT_FALSE(router.Update(cmd::kMeasuresToolbar).checked);
    frame.ShowManagementBar(true);
    frame.RememberManagementBarVisibility();
    EXPECT_TRUE(frame.WasManagementBarVisible());
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, MenusAndTooltipsComeFromTheCurrentLanguage) {
    const std::string longTip(100, 'x');
    std::filesystem::create_directories(folder.File("LANGUAGE"));
    (void)testsupport::WriteLanguageFile(
        folder.File("LANGUAGE"), "deutsch.lng", 7, "Deutsch", "DEU",
        {{"UNIDENTIFIED_MENU_2", {{"0_0", "Datei"}, {"0_2", "Ansicht"}}},
         {"IDENTIFIED_MENU", {{"ID_VIS_CHANREPORT", "Kanalbericht"}}},
         {"TOOLTIP_MESSAGES",
          {{"ID_VIS_GRFREQ", "Frequenz (Strg+F3)"}, {"ID_DATI_PRAPRI", longTip}}}});
    EXPECT_TRUE(platform::IniWriteString(IniPath(), "LANGUAGE", "ID", "7"));
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();

    QMenu* view = Popup(frame, app::kViewPopupPosition);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame.menuBar()->actions().at(0)->text(), "Datei");
    EXPECT_EQ(view->title(), "Ansicht");
    EXPECT_EQ(frame.menuBar()->actions().at(1)->text(), "&Data"); // no text: English
    const QAction* channelsReport = view->actions().at(11);
    EXPECT_EQ(platform::CommandIdOf(channelsReport), cmd::kChannelsReport);
    EXPECT_EQ(channelsReport->text(), "Kanalbericht");
    EXPECT_EQ(channelsReport->shortcut(), QKeySequence("Ctrl+F4"));
    // The popup of the suspension modes waits right under Channels report.
    QMenu* suspension = view->actions().at(12)->menu();
    ASSERT_NE(suspension, nullptr);
    EXPECT_EQ(IdsOf(suspension->actions()),
              (std::vector<unsigned>{cmd::kSuspensionBasic, cmd::kSuspensionAdvanced}));

    struct STip {
        unsigned id;
        std::string text;
    };
    const STip tips[] = {
        {cmd::kFrequency, "Frequenz (Strg+F3)"},
        {cmd::kPreferences, "Zentor Analysis settings dialog\nPreferences Shift+F6"},
        {cmd::kPrint, "Print (Shift+F12)"},
        {cmd::kLoadTest, std::string(79, 'x')}};
    for (const STip& t : tips) {
        SCOPED_TRACE(t.id);
        std::string text;
        ASSERT_TRUE(frame.GetCommandTooltip(t.id, text));
        EXPECT_EQ(text, t.text);
    }
    std::string untouched = "kept";
    EXPECT_FALSE(frame.GetCommandTooltip(12345, untouched));
    EXPECT_EQ(untouched, "kept");
    // The toolbar's buttons show them.
    for (QAction* action : frame.GetMainToolBar()->actions()) {
        if (platform::CommandIdOf(action) == cmd::kFrequency) {
            EXPECT_EQ(action->toolTip(), "Frequenz (Strg+F3)");
        }
    }

    // Back to English: the menus are filled again when they open.
    EXPECT_TRUE(lang::StoreLanguageChoice(0));
    emit Popup(frame, 0)->aboutToShow();
    EXPECT_EQ(frame.menuBar()->actions().at(0)->text(), "&File");
    EXPECT_EQ(channelsReport->text(), "Channels report");
    (void)application->ExitInstance();
}

// The program's own part of the caption: a maximised child window's name may follow it when an
// earlier test registered the browser's view class.
namespace {
QString ProgramCaption(const CMainFrame& frame) {
    return frame.windowTitle().section(QStringLiteral(" - ["), 0, 0);
}
} // namespace

TEST_F(AnalyzerAppTest, CaptionShowsTheDeliveredVersion) {
    {
        auto application = Start();
        EXPECT_EQ(ProgramCaption(*application->GetMainFrame()), "QZ2Analysis 0.00.00");
        (void)application->ExitInstance();
    }
    CVersioni version(delivered.File(std::string(app::kVersionFileName)));
    version.SetMajor(3);
    version.SetMinor(41);
    version.SetBuild(0);
    ASSERT_TRUE(version.Write());
    auto application = Start();
    EXPECT_EQ(ProgramCaption(*application->GetMainFrame()), "QZ2Analysis 3.41.00");
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, LogoSitsAtTheRightEndOfTheTopBarAreaAndSurvivesABadPicture) {
    QImage red(CXMDIFrameWnd::kLogoWidth, CXMDIFrameWnd::kLogoHeight, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(folder.File("VEKLogo.jpg")), "JPG"));
    {
        auto application = Start();
        CMainFrame& frame = *application->GetMainFrame();
        // Few buttons: the row has room for the logo.
        app::LoadToolbarSet(frame.GetMainToolBar(), {cmd::kLoadTest}, frame.GetRouter());
        frame.showNormal();
        frame.resize(1000, 600);
        QCoreApplication::processEvents();
        CLogo* logo = frame.GetLogo();
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->size(), QSize(53, 23));
        EXPECT_TRUE(logo->isVisible());
        EXPECT_GT(logo->geometry().left(), 1000 - 53 - 10);
        const QImage shot = frame.grab().toImage();
        const QColor middle = shot.pixelColor(logo->geometry().center());
        EXPECT_GT(middle.red(), 200);
        EXPECT_LT(middle.green(), 60);
        (void)application->ExitInstance();
    }
    std::ofstream(folder.File("VEKLogo.jpg"), std::ios::binary | std::ios::trunc) << "not a jpeg";
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    ASSERT_NE(frame.GetLogo(), nullptr);
    EXPECT_FALSE(frame.GetLogo()->HasPicture());
    (void)frame.grab();
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, TestFileTypeIsRegisteredOnceWithTheDesktop) {
    {
        auto application = Start();
        (void)application->ExitInstance();
    }
    const std::string data = xdg.File("data");
    const std::string package = data + "/mime/packages/" + app::kMimePackageName;
    const std::string entry = data + "/applications/" + app::kDesktopEntryName;
    EXPECT_EQ(ReadFile(package), app::MimePackageText());
    EXPECT_NE(ReadFile(entry).find("MimeType=application/x-qz2analysis-test;"), std::string::npos);
    if (!platform::FindExecutable("update-mime-database").empty()) {
        const QMimeType type =
            QMimeDatabase().mimeTypeForFile(QStringLiteral("x.tlx"), QMimeDatabase::MatchExtension);
        EXPECT_EQ(type.name(), app::kTestMimeType);
        EXPECT_EQ(type.comment(), app::kTestMimeComment);
    }
    if (!platform::FindExecutable("xdg-mime").empty()) {
        EXPECT_NE(ReadFile(xdg.File("config/mimeapps.list"))
                      .find(std::string(app::kTestMimeType) + "=" + app::kDesktopEntryName),
                  std::string::npos);
    }
    const auto before = std::filesystem::last_write_time(package);
    const auto entryBefore = std::filesystem::last_write_time(entry);
    const app::SFileTypeResult again =
        app::RegisterTestFileType(QCoreApplication::applicationFilePath().toStdString());
    EXPECT_FALSE(again.written);
    EXPECT_TRUE(again.commands.empty());
    EXPECT_EQ(std::filesystem::last_write_time(package), before);
    EXPECT_EQ(std::filesystem::last_write_time(entry), entryBefore);
}

TEST_F(AnalyzerAppTest, JapaneseLanguageSelectsItsCharacterSet) {
    std::filesystem::create_directories(folder.File("LANGUAGE"));
    (void)testsupport::WriteLanguageFile(folder.File("LANGUAGE"), "japanese.lng", 5, "Japanese",
                                         "JPN", {});
    (void)testsupport::WriteLanguageFile(folder.File("LANGUAGE"), "italiano.lng", 2, "Italiano",
                                         "ITA", {});
    struct SCase {
        const char* language;
        int charset;
    };
    for (const SCase c : {SCase{"5", 128}, SCase{"2", 0}, SCase{"0", 0}}) {
        SCOPED_TRACE(c.language);
        EXPECT_TRUE(platform::IniWriteString(IniPath(), "LANGUAGE", "ID", c.language));
        auto application = Start();
        EXPECT_EQ(application->GetFontCharset(), c.charset);
        (void)application->ExitInstance();
    }
}

TEST_F(AnalyzerAppTest, TheWorkspaceNamesTheBrowsersTabsByTheirPages) {
    auto application = Start();
    CMainFrame* frame = application->GetMainFrame();
    EXPECT_EQ(frame->GetBrowserTabCaption(0), "Test database");
    EXPECT_EQ(frame->GetBrowserTabCaption(1), "Laps");
    EXPECT_EQ(frame->GetBrowserTabCaption(2), "");
    (void)application->ExitInstance();
}
