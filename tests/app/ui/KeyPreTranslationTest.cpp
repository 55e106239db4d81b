// The application's key pre-translation with the started program: Space and Ctrl+Space toggle
// the side bars, Ctrl with a digit switches layouts, and the unit, language and vehicle commands
// wait for the tests to be unloaded.

#include "AnalyzerAppFixture.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "app/core/IDocumentView.h"
#include "app/ui/CAnalyzerApp.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/MainMenus.h"
#include "data/CTLX.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "testdb/ui/BrowserViewClass.h"
#include "testdb/ui/CView_DB.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class HintCounter : public IDocumentView {
public:
    void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload&) override {
        hints.push_back(static_cast<int>(hint));
    }
    std::vector<int> hints;
};

// Sees what reaches the view after the application's filter.
class ReleaseProbe : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        sawRelease = sawRelease || event->type() == QEvent::KeyRelease;
        return false;
    }
    bool sawRelease = false;
};

class KeyPreTranslation : public testsupport::AnalyzerAppTest {
protected:
    void SetUp() override {
        testdb::RegisterBrowserViewClass();
        application = Start();
        ASSERT_NE(CView_DB::GetBrowser(), nullptr);
        doc = application->GetDocument();
        ASSERT_NE(doc, nullptr);
        frame = application->GetMainFrame();
        doc->AddView(&counter);
    }
    void TearDown() override {
        if (doc != nullptr) {
            doc->RemoveView(&counter);
        }
        (void)application->ExitInstance();
    }
    // A press and a release sent to the browser view as the window system sends them; true when
    // the release was consumed before the view saw it.
    bool Type(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false) {
        QWidget* target = CView_DB::GetBrowser();
        ReleaseProbe probe;
        target->installEventFilter(&probe);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        (void)QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
        (void)QApplication::sendEvent(target, &release);
        target->removeEventFilter(&probe);
        // The application keeps the modifiers of the last key press: one without them.
        QKeyEvent letGo(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
        (void)QApplication::sendEvent(target, &letGo);
        return !probe.sawRelease;
    }
    bool ManagementShown() const { return !frame->GetManagementBar()->isHidden(); }
    bool TestLapsShown() const { return !frame->GetTestLapsBar()->isHidden(); }

    std::unique_ptr<CAnalyzerApp> application;
    CAnalyzerDoc* doc = nullptr;
    CMainFrame* frame = nullptr;
    HintCounter counter;
};

TEST_F(KeyPreTranslation, SpaceTogglesManagementAndTellsTheViews) {
    const bool before = ManagementShown();
    const bool lapsBefore = TestLapsShown();
    (void)Type(Qt::Key_Space, Qt::NoModifier);
    EXPECT_NE(ManagementShown(), before);
    EXPECT_EQ(TestLapsShown(), lapsBefore);
    EXPECT_EQ(counter.hints, (std::vector<int>{7, 33}));
    (void)Type(Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(ManagementShown(), before);
}

TEST_F(KeyPreTranslation, CtrlSpaceTogglesTestLapsWithoutAHint) {
    const bool before = TestLapsShown();
    const bool managementBefore = ManagementShown();
    (void)Type(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_NE(TestLapsShown(), before);
    EXPECT_EQ(ManagementShown(), managementBefore);
    EXPECT_TRUE(counter.hints.empty());
}

TEST_F(KeyPreTranslation, NothingHappensWhileTheToggleIsBlockedOrForARepeat) {
    const bool before = ManagementShown();
    frame->EnableBarToggle(false);
    (void)Type(Qt::Key_Space, Qt::NoModifier);
    frame->EnableBarToggle(true);
    (void)Type(Qt::Key_Space, Qt::NoModifier, true);
    EXPECT_EQ(ManagementShown(), before);
    EXPECT_TRUE(counter.hints.empty());
}

TEST_F(KeyPreTranslation, CtrlDigitIsConsumedAndLoadsALayoutADigitAlonePasses) {
    IProfile* profile = application->GetProfile();
    ILayout* current = profile->GetCurrentLayout();
    for (const char* name : {"First", "Second"}) {
        profile->CreateLayout(nullptr)->SetName(name);
    }
    ASSERT_EQ(profile->GetLayoutCount(), 3);

    EXPECT_FALSE(Type(Qt::Key_3, Qt::NoModifier));
    EXPECT_EQ(profile->GetCurrentLayout(), current);
    EXPECT_TRUE(counter.hints.empty());

    EXPECT_FALSE(Type(Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier));
    EXPECT_EQ(profile->GetCurrentLayout(), current);

    EXPECT_TRUE(Type(Qt::Key_3, Qt::ControlModifier));
    EXPECT_NE(profile->GetCurrentLayout(), current);
    EXPECT_EQ(profile->GetCurrentLayout()->GetName(), "VEK_default_layout");
    EXPECT_EQ(profile->GetLayoutCount(), 3);
    EXPECT_NE(std::find(counter.hints.begin(), counter.hints.end(), 31), counter.hints.end());
}

// Through the window system, as a user types: the key reaches the active window, which hands it
// to its focus widget.
void TypeInto(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* window = widget.window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    widget.setFocus();
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

TEST_F(KeyPreTranslation, OnlyTheMainWindowsOwnWindowsTakeItsKeys) {
    CView_DB* browser = CView_DB::GetBrowser();
    frame->showNormal();
    QDialog dialog(frame); // a dialog that leaves the bar toggle on
    auto* dialogField = new QLineEdit(&dialog);
    auto* browserField = new QLineEdit(browser);
    browserField->show();
    QWidget elsewhere; // not a window of the main window
    QDialog modal(frame);
    modal.setWindowModality(Qt::ApplicationModal);
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    struct Case {
        const char* what;
        std::function<void()> type;
        bool toggles;
    };
    const auto typeSpace = [](QWidget& target) { TypeInto(target, Qt::Key_Space); };
    // While a window of its own is shown, the browser is sent the key straight.
    const auto spaceWhileShown = [&](QWidget& shown) {
        shown.show();
        (void)Type(Qt::Key_Space, {});
        shown.hide();
    };
    // clang-format off
    const Case cases[] = {
        {"the tests browser", [&] { typeSpace(*browser); }, true},
        {"a text field of a dialog", [&] { typeSpace(*dialogField); dialog.hide(); }, false},
        {"a text field of the main window", [&] { typeSpace(*browserField); }, false},
        {"a window of another owner", [&] { typeSpace(elsewhere); elsewhere.hide(); }, false},
        {"while a modal dialog is open", [&] { spaceWhileShown(modal); }, false},
        {"while a menu is open", [&] { spaceWhileShown(menu); }, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool before = ManagementShown();
        counter.hints.clear();
        c.type();
        EXPECT_EQ(ManagementShown() != before, c.toggles);
        EXPECT_EQ(!counter.hints.empty(), c.toggles);
    }
    EXPECT_EQ(dialogField->text(), QStringLiteral(" "));
    EXPECT_EQ(browserField->text(), QStringLiteral(" "));

    // Ctrl with a digit typed into a field leaves the layout alone.
    IProfile* profile = application->GetProfile();
    ILayout* current = profile->GetCurrentLayout();
    profile->CreateLayout(nullptr)->SetName("Other");
    TypeInto(*dialogField, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(profile->GetCurrentLayout(), current);
    dialog.hide();
    TypeInto(*browser, Qt::Key_1, Qt::ControlModifier);
    EXPECT_NE(profile->GetCurrentLayout(), current);
}

TEST_F(KeyPreTranslation, UnitLanguageAndVehicleWaitForTheTestsToGo) {
    const auto enabled = [&] {
        std::vector<bool> out;
        for (const unsigned id : {cmd::kPreferences, cmd::kLanguage, cmd::kVehicle}) {
            platform::CCmdUI ui(id);
            EXPECT_TRUE(application->RunUpdate(id, ui));
            out.push_back(ui.State().enabled);
        }
        return out;
    };
    EXPECT_EQ(enabled(), std::vector<bool>(3, true));
    CTLX* test = doc->AppendLoadedTest(
        std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, doc->GetFreeTestId()));
    EXPECT_EQ(enabled(), std::vector<bool>(3, false));
    (void)doc->RemoveLoadedTest(test);
    EXPECT_EQ(enabled(), std::vector<bool>(3, true));
}

} // namespace
