// The tab workspace over a real MDI area: one tab per visible child, the tests browser's two
// tabs, refreshing, closing through the host, clicks, drags and the layout of both windows.

#include "controls/COXTabClientWnd.h"
#include "controls/COXTabWorkspace.h"
#include "controls/ITabWorkspaceHost.h"

#include "ShownPixels.h"
#include "base/CGestioneLingue.h"
#include "platform/IniFile.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <QDragMoveEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using controltest::Settle;

// The main frame as the workspace sees it: a window with an MDI area, the document's loaded
// test count and the browser's page, and a record of what the workspace asked of it.
class CRecordingHost : public ITabWorkspaceHost {
public:
    // The area needs a frame that is already constructed. Members are initialised in the order of
    // their declaration, so frame must stay declared above mdi.
    CRecordingHost() : mdi(new QMdiArea(&frame)) {
        frame.resize(640, 400);
        frame.show();
        Settle();
    }

    QWidget* GetFrameWindow() override { return &frame; }
    // Clearing withMdi makes the host look like one without an MDI area, although the widget still
    // exists.
    QMdiArea* GetMDIClient() override { return withMdi ? mdi : nullptr; }
    void RecalcLayout() override {
        ++layouts;
        // The client gets the whole frame of 640 x 400, which is why the layout tests expect
        // exactly these numbers.
        client.RepositionWindows(CRect(0, 0, frame.width(), frame.height()));
    }
    int GetBrowserPage() override { return browserPage; }
    int GetLoadedTestCount() override { return loadedTests; }
    void OnWorkspaceTabChanged(int tabIndex) override {
        tabChanges.push_back(tabIndex);
        // Tabs 0 and 1 are the two pages of the browser. A higher index belongs to another child
        // and leaves the browser's page as it was.
        if (tabIndex == 0 || tabIndex == 1) {
            browserPage = tabIndex;
        }
    }
    std::string GetBrowserTabCaption(int tabIndex) override {
        return tabIndex == 0 || tabIndex == 1 ? browserCaptions[static_cast<std::size_t>(tabIndex)]
                                              : std::string();
    }
    void CloseSelectedTabWindow() override {
        ++closeRequests;
        // The workspace only asks for the close, and the host carries it out on the active child.
        // Without an active child the request is just counted.
        if (QMdiSubWindow* child = client.GetActiveChildFrame()) {
            child->close();
        }
    }

    QMdiSubWindow* Open(const QString& title) {
        auto* view = new QWidget;
        // For a plain widget the area creates the subwindow itself and has it deleted on closing.
        // The tests rely on this when they expect their QPointer to be null after a close.
        QMdiSubWindow* child = mdi->addSubWindow(view);
        child->setWindowTitle(title);
        child->resize(200, 120);
        child->show();
        mdi->setActiveSubWindow(child);
        Settle();
        return child;
    }

    QWidget frame;
    QMdiArea* mdi;
    COXTabClientWnd client;
    bool withMdi = true;
    int browserPage = 0;
    int loadedTests = 0;
    int layouts = 0;
    int closeRequests = 0;
    std::vector<int> tabChanges;
    std::array<std::string, 2> browserCaptions;
};

class TabWorkspace : public ::testing::Test {
protected:
    void SetUp() override {
        // The split titles, the language instances and the current language are shared by the
        // whole process. They are reset before and after each test so that none depends on what
        // ran earlier.
        COXTabWorkspace::ResetSplitTitleLinesForTests();
        CGestioneLingue::DeleteAllInstances();
        lang::ResetForTests();
    }
    void TearDown() override {
        COXTabWorkspace::ResetSplitTitleLinesForTests();
        CGestioneLingue::DeleteAllInstances();
        lang::ResetForTests();
    }

    // Attaches with the main frame's styles, after the browser opened.
    void AttachWithBrowser() {
        // The browser is opened before the workspace is attached, so Attach has to pick up a child
        // that already exists.
        browser = host.Open("Tests database browser");
        ASSERT_TRUE(host.client.Attach(&host, 578));
        host.client.SetTabChangeCallback([this](int i) { host.OnWorkspaceTabChanged(i); });
        Settle();
    }
    // Valid only between a successful Attach and Detach, because it dereferences the pointer
    // without a check.
    COXTabWorkspace& Workspace() { return *host.client.GetWorkspace(); }
    // The next 500 ms refresh, fired at once.
    void Refresh() {
        // Fires the timer directly so that the test need not wait. The ASSERT also fails when no
        // refresh timer is running.
        ASSERT_TRUE(platform::FireTimerForTests(&Workspace(), COXTabWorkspace::kRefreshTimerId));
        Settle();
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (int i = 0; i < Workspace().GetItemCount(); ++i) {
            TCITEM item;
            // The mask says which fields GetItem fills in, so it has to be set before the call.
            item.mask = TCIF_TEXT;
            Workspace().GetItem(i, &item);
            texts.push_back(item.pszText);
        }
        return texts;
    }
    QPoint TabCentre(int index) {
        CRect r;
        EXPECT_TRUE(Workspace().GetItemRect(index, &r));
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    CRecordingHost host;
    QPointer<QMdiSubWindow> browser;
};

TEST_F(TabWorkspace, BrowserAndAnalysisWindowsGetTheirTabs) {
    AttachWithBrowser();
    // The host gives no captions and the language no texts, so the title is split into "Tests
    // database" and "browser". Only the first part has a tab while no test is loaded.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Tests database"}));
    EXPECT_EQ(Workspace().GetCurSel(), 0);

    // The count is set before the new child opens, because the tabs are updated while Open settles
    // and the browser's second tab depends on it.
    host.loadedTests = 1;
    QPointer<QMdiSubWindow> analysis = host.Open("Channels");
    // A closable tab has four spaces after its title, which the browser's two tabs do not have.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Tests database", "browser", "Channels    "}));
    EXPECT_FALSE(Workspace().IsTabClosable(0));
    EXPECT_FALSE(Workspace().IsTabClosable(1));
    EXPECT_TRUE(Workspace().IsTabClosable(2));
    EXPECT_EQ(Workspace().GetCurSel(), 2);
    EXPECT_EQ(host.client.GetActiveChildFrame(), analysis.data());

    // With a test loaded the browser keeps both tabs.
    analysis->close();
    Settle();
    EXPECT_TRUE(analysis.isNull());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Tests database", "browser"}));

    // Without one its second tab goes.
    analysis = host.Open("Channels");
    EXPECT_EQ(Workspace().GetItemCount(), 3);
    // Set before the close, so that the update caused by the closing child already finds no loaded
    // test.
    host.loadedTests = 0;
    analysis->close();
    Settle();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Tests database"}));
}

TEST_F(TabWorkspace, HiddenChildLosesItsTabAndGetsItBackAtTheEnd) {
    AttachWithBrowser();
    host.loadedTests = 1;
    QMdiSubWindow* first = host.Open("First");
    host.Open("Second");
    ASSERT_EQ(Texts(),
              (std::vector<std::string>{"Tests database", "browser", "First    ", "Second    "}));
    first->hide();
    // The refresh compares the tabs with the visible children. A hidden child loses its tab
    // although its window still exists.
    Refresh();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Tests database", "browser", "Second    "}));
    first->show();
    Refresh();
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Tests database", "browser", "Second    ", "First    "}));
    // The child shown again is added behind the others and does not return to its old place 2. The
    // tab must also lead to the same window as before.
    EXPECT_EQ(Workspace().GetTabWindow(3), first);
}

TEST_F(TabWorkspace, RefreshFollowsTitlesAndTheActiveChild) {
    AttachWithBrowser();
    host.loadedTests = 1;
    QMdiSubWindow* first = host.Open("First");
    QMdiSubWindow* second = host.Open("Second");
    first->setWindowTitle("Renamed");
    host.mdi->setActiveSubWindow(first);
    Refresh();
    // Index 2 is the first child, since the browser holds tabs 0 and 1.
    EXPECT_EQ(Texts()[2], "Renamed    ");
    EXPECT_EQ(Workspace().GetCurSel(), 2);
    // Activating the browser while it shows its second page selects its second tab.
    host.browserPage = 1;
    host.mdi->setActiveSubWindow(browser);
    // No refresh is fired here: the activation itself has to move the selection.
    Settle();
    EXPECT_EQ(Workspace().GetCurSel(), 1);
    (void)second;
}

TEST_F(TabWorkspace, GlyphClickAsksTheHostToCloseTheSelectedChild) {
    AttachWithBrowser();
    host.loadedTests = 1;
    QPointer<QMdiSubWindow> analysis = host.Open("Channels");
    ASSERT_EQ(Workspace().GetCurSel(), 2);
    CRect r;
    ASSERT_TRUE(Workspace().GetItemRect(2, &r));
    // The point lies 6 pixels inside the tab's right edge at half height, on the close glyph. A
    // click in the middle of the tab would only select it.
    const QPoint glyph(r.right - 6, (r.top + r.bottom) / 2);
    QTest::mouseMove(&Workspace(), glyph);
    QTest::mouseClick(&Workspace(), Qt::LeftButton, {}, glyph);
    Settle();
    EXPECT_EQ(host.closeRequests, 1);
    EXPECT_TRUE(analysis.isNull());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Tests database", "browser"}));
}

TEST_F(TabWorkspace, ClickingATabActivatesItsChildAndTellsTheFrame) {
    AttachWithBrowser();
    host.loadedTests = 1;
    host.Open("Channels");
    // Both browser tabs belong to one window, so activating the child is not enough to tell them
    // apart. The callback first stores page 1 in the host, and the selection then follows that
    // page.
    QTest::mouseClick(&Workspace(), Qt::LeftButton, {}, TabCentre(1));
    Settle();
    EXPECT_EQ(host.tabChanges, std::vector<int>{1});
    EXPECT_EQ(host.mdi->currentSubWindow(), browser.data());
    EXPECT_EQ(Workspace().GetCurSel(), 1); // the browser shows its second page
    QTest::mouseClick(&Workspace(), Qt::LeftButton, {}, TabCentre(0));
    Settle();
    EXPECT_EQ(Workspace().GetCurSel(), 0);
    EXPECT_EQ(host.browserPage, 0);
}

TEST_F(TabWorkspace, DragOverATabActivatesItsChildAndIsNeverAccepted) {
    AttachWithBrowser();
    host.loadedTests = 1;
    QMdiSubWindow* analysis = host.Open("Channels");
    // The browser is made active again first. Otherwise the dragged-over child would already be
    // active and the check would prove nothing.
    host.mdi->setActiveSubWindow(browser);
    Settle();
    QMimeData data;
    data.setText("a file");
    QDragEnterEvent enter(TabCentre(2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Workspace(), &enter);
    QDragMoveEvent move(TabCentre(2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Workspace(), &move);
    // Hovering brings the child forward so that the drag can go on into it, but the tab itself
    // takes no drop.
    EXPECT_FALSE(move.isAccepted());
    EXPECT_EQ(host.mdi->currentSubWindow(), analysis);
}

TEST_F(TabWorkspace, TabsLieBelowTheMdiAreaWhichGetsTheDisplayArea) {
    AttachWithBrowser();
    host.loadedTests = 1;
    host.Open("Channels");
    COXTabWorkspace& workspace = Workspace();
    EXPECT_EQ(workspace.geometry(), QRect(0, 0, 640, 400));
    CRect display(0, 0, 640, 400);
    // With false, AdjustRect turns the rectangle of the whole control into the area left beside
    // its tabs, which is where the MDI area must lie.
    workspace.AdjustRect(false, &display);
    EXPECT_EQ(host.mdi->geometry(),
              QRect(display.left, display.top, display.Width(), display.Height()));
    CRect tab;
    ASSERT_TRUE(workspace.GetItemRect(0, &tab));
    // The tab begins where the display area ends or lower, so the tabs are at the bottom and do
    // not overlap the MDI area.
    EXPECT_GE(tab.top, display.bottom);
    EXPECT_LE(tab.bottom, 400);

    // A hidden MDI area hides the tabs too; the area then gets the whole rectangle.
    host.mdi->hide();
    // Hiding the area is followed by a layout, and it is this step that hides the tabs and gives
    // the area its full rectangle.
    host.RecalcLayout();
    EXPECT_TRUE(workspace.isHidden());
    EXPECT_EQ(host.mdi->geometry(), QRect(0, 0, 640, 400));
}

TEST_F(TabWorkspace, AttachFailsTwiceOrWithoutMdiArea) {
    AttachWithBrowser();
    // A second Attach is refused while the first is in force. The host without an MDI area is
    // refused as well, and both of its getters then return null.
    EXPECT_FALSE(host.client.Attach(&host, 578));
    CRecordingHost other;
    other.withMdi = false;
    EXPECT_FALSE(other.client.Attach(&other, 578));
    EXPECT_EQ(other.client.GetWorkspace(), nullptr);
    EXPECT_EQ(other.client.GetActiveChildFrame(), nullptr);
}

TEST_F(TabWorkspace, DetachGivesTheMdiAreaBackItsRectangle) {
    AttachWithBrowser();
    // The QPointer shows that Detach really destroys the workspace and does not merely let go of
    // it.
    QPointer<COXTabWorkspace> workspace = host.client.GetWorkspace();
    host.client.Detach();
    EXPECT_TRUE(workspace.isNull());
    EXPECT_FALSE(host.client.IsAttached());
    EXPECT_EQ(host.mdi->geometry(), QRect(0, 0, 640, 400));
    // Children come and go without a workspace to tell.
    host.Open("After")->close();
    Settle();
    // After Detach the same host can be attached again, unlike the second Attach on a client that
    // is still attached.
    EXPECT_TRUE(host.client.Attach(&host, 578));
}

TEST_F(TabWorkspace, ResizingTheAreaRefreshesAtOnce) {
    AttachWithBrowser();
    // Taken after attaching, so that layouts done up to then do not count.
    const int before = host.layouts;
    host.mdi->resize(300, 200);
    // The resize only sets the flag. The layout follows while the events are handled, and
    // afterwards the flag is clear again.
    EXPECT_TRUE(host.client.GetForceUpdate());
    Settle();
    EXPECT_FALSE(host.client.GetForceUpdate());
    EXPECT_GT(host.layouts, before);
}

TEST_F(TabWorkspace, TheBrowsersTabsAreNamedByTheirPagesNotByTheDocumentsTitle) {
    // The captions are set before Attach so that they are there when the first tab is made. The
    // title vek.tlx must not appear in any tab.
    host.browserCaptions = {"Test database", "Laps"};
    browser = host.Open("vek.tlx");
    ASSERT_TRUE(host.client.Attach(&host, 578));
    Settle();
    host.loadedTests = 1;
    host.Open("Measures Graph");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Test database", "Laps", "Measures Graph    "}));
    // Refreshing follows the titles of the other children, so it runs once more here to show that
    // it does not put the browser's title over the page captions.
    Refresh();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Test database", "Laps", "Measures Graph    "}));
}

TEST_F(TabWorkspace, TheLanguagesSplitTitlesComeBeforeTheBrowsersCaptions) {
    testsupport::TempDir dir;
    // Settings read earlier may still be cached, so the cache is emptied before the language file
    // is written and read.
    platform::IniFlushCache();
    testsupport::WriteLanguageFile(
        dir.Path(), "it.lng", 2, "Italiano", "ITA",
        {{"IDD_FORM_DB", {{"IDD_FORM_DB_SPLIT_0", "Archivio"}, {"IDD_FORM_DB_SPLIT_1", "Prove"}}}});
    lang::SetLanguageFolder(dir.Path());
    // The number matches the 2 under which the file was written. The folder is set first, so that
    // the language can be found in it.
    lang::SetCurrentLanguage(2);
    // The host offers captions too, so the expected Archivio and Prove show that the language's
    // texts take precedence.
    host.browserCaptions = {"Test database", "Laps"};
    browser = host.Open("vek.tlx");
    ASSERT_TRUE(host.client.Attach(&host, 578));
    Settle();
    host.loadedTests = 1;
    host.Open("Grafico");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Archivio", "Prove", "Grafico    "}));
}

TEST_F(TabWorkspace, NewChildClearsTheSelectionUntilTheRefresh) {
    AttachWithBrowser();
    host.mdi->addSubWindow(new QWidget)->setWindowTitle("New");
    // There is no Settle before this check. The child has been added but neither shown nor
    // activated, and until the tabs are updated no tab is selected and no active child is
    // reported.
    EXPECT_EQ(Workspace().GetCurSel(), -1);
    EXPECT_EQ(host.client.GetActiveChildFrame(), nullptr);
}

TEST(SplitTitleLines, FromTheTitleWhenTheLanguageHasNoTexts) {
    struct SCase {
        const char* title;
        const char* line0;
        const char* line1;
    };
    const SCase cases[] = {
        {"w1 w2 w3", "w1 w2", "w3"},
        {"Tests  database   browser window", "Tests database", "browser window"},
        {"Browser", "Browser", "Browser"},
        {"", "", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.title);
        // The lines are computed once and then kept, so each case has to clear them or it would
        // get those of the case before.
        COXTabWorkspace::ResetSplitTitleLinesForTests();
        EXPECT_EQ(COXTabWorkspace::GetSplitTitleLine(0, c.title), c.line0);
        // The first call has already worked out both lines, so the title passed here has no
        // effect.
        EXPECT_EQ(COXTabWorkspace::GetSplitTitleLine(1, "ignored once computed"), c.line1);
    }
    COXTabWorkspace::ResetSplitTitleLinesForTests();
}

TEST(SplitTitleLines, FromTheLanguageTextsWhenThereAreSome) {
    testsupport::TempDir dir;
    // This test does not use the fixture, so it does the same resets itself, here and again at its
    // end.
    CGestioneLingue::DeleteAllInstances();
    lang::ResetForTests();
    platform::IniFlushCache();
    testsupport::WriteLanguageFile(
        dir.Path(), "it.lng", 2, "Italiano", "ITA",
        {{"IDD_FORM_DB", {{"IDD_FORM_DB_SPLIT_0", "Archivio"}, {"IDD_FORM_DB_SPLIT_1", "Prove"}}}});
    lang::SetLanguageFolder(dir.Path());
    lang::SetCurrentLanguage(2);
    COXTabWorkspace::ResetSplitTitleLinesForTests();
    // Both texts exist in the language file, so the title given here is not split at all.
    EXPECT_EQ(COXTabWorkspace::GetSplitTitleLine(0, "Tests database browser"), "Archivio");
    EXPECT_EQ(COXTabWorkspace::GetSplitTitleLine(1, "Tests database browser"), "Prove");
    COXTabWorkspace::ResetSplitTitleLinesForTests();
    CGestioneLingue::DeleteAllInstances();
    lang::ResetForTests();
}

} // namespace
