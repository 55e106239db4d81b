// The profile dialog offscreen: controls by mode, name filtering and checks, the list and the
// overwrite box.

#include "profile/ui/CDlg_Profiles.h"

#include "platform/IniFile.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/CProfile.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Holds a profile and the layouts the dialogs are built from. The vector has plain pointers into
// the profile, so the tests can compare GetChosenLayout() with f.layouts[i] by address, and the
// fixture has to outlive the dialogs.
struct Fixture {
    CProfile profile{nullptr, nullptr};
    std::vector<ILayout*> layouts;

    explicit Fixture(int count) {
        ILayout* first = profile.GetCurrentLayout();
        first->SetName("Race");
        // Starts at 1 because the profile already has a current layout, renamed above. Fixture(3)
        // gives "Race", "Test", "Wet" in that order, and a count above 3 would repeat "Wet".
        for (int i = 1; i < count; ++i) {
            profile.CreateLayout(nullptr)->SetName(i == 1 ? "Test" : "Wet");
        }
        profile.GetLayouts(layouts);
    }
};

// Controls are found by object name, which is the control's number as text. A missing one is
// reported with its id but does not stop the test, and callers use the result without a check of
// their own.
template <typename T> T* Find(QWidget& dialog, const char* id) {
    T* w = dialog.findChild<T*>(id);
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Types each character as a key press carrying its text, as a keyboard would.
void Type(QWidget* widget, const QString& text) {
    // The key code is unknown, so the text is all the widget has to go on. sendEvent delivers
    // before it returns, which is why the event can live on the stack.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

} // namespace

TEST(CDlg_Profiles, ControlsAndTextsFollowTheMode) {
    const struct {
        CDlg_Profiles::Mode mode;
        // The edit's visibility and its enabled state are separate: in Load and Remove it is
        // hidden yet still enabled.
        bool editVisible;
        bool editEnabled;
        bool boxVisible;
        bool listEnabled;
        const char* label;
    } cases[] = {
        {CDlg_Profiles::Mode::New, true, true, true, false, "Enter a name for the new profile"},
        {CDlg_Profiles::Mode::Load, false, true, false, true,
         "Choose the profile that will be loaded"},
        {CDlg_Profiles::Mode::Remove, false, true, false, true,
         "Choose the profile that will be removed"},
        {CDlg_Profiles::Mode::Rename, true, true, false, true, "Enter a new name for the profile"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(static_cast<int>(tc.mode));
        Fixture f(3);
        // The name is followed by the excluded layout, the preselected layout and the parent, all
        // absent here. That is why the list holds all three layouts.
        CDlg_Profiles dialog(tc.mode, f.layouts, "Mine", nullptr, nullptr, nullptr);
        // A child widget reports isVisible() as false until its window is shown, so the visibility
        // checks below depend on this call.
        dialog.show();
        EXPECT_EQ(Find<QLineEdit>(dialog, "2007")->isVisible(), tc.editVisible);
        EXPECT_EQ(Find<QLineEdit>(dialog, "2007")->isEnabled(), tc.editEnabled);
        EXPECT_EQ(Find<QCheckBox>(dialog, "2120")->isVisible(), tc.boxVisible);
        EXPECT_EQ(Find<QListWidget>(dialog, "2121")->isEnabled(), tc.listEnabled);
        EXPECT_EQ(Find<QLabel>(dialog, "2084")->text().toStdString(), tc.label);
        EXPECT_EQ(Find<QListWidget>(dialog, "2121")->count(), 3);
        if (tc.mode == CDlg_Profiles::Mode::Load || tc.mode == CDlg_Profiles::Mode::Remove) {
            EXPECT_EQ(dialog.GetChosenLayout(), f.layouts[0]); // the first entry preselected
        }
        if (tc.mode == CDlg_Profiles::Mode::New) {
            EXPECT_EQ(Find<QCheckBox>(dialog, "2120")->text().toStdString(),
                      "Overwrite existing profile instead of creating a new one");
            // A new profile has no layout to point at while the overwrite box is unchecked.
            EXPECT_EQ(dialog.GetChosenLayout(), nullptr);
        }
    }
}

TEST(CDlg_Profiles, TypedNamesAreFilteredLimitedAndCheckedAgainstTheLayouts) {
    Fixture f(2);
    CDlg_Profiles dialog(CDlg_Profiles::Mode::New, f.layouts, "", nullptr, nullptr, nullptr);
    dialog.show();
    QLineEdit* edit = Find<QLineEdit>(dialog, "2007");
    QPushButton* ok = Find<QPushButton>(dialog, "1");
    // Of these eight characters '#', '/' and the e grave are dropped while the space stays,
    // leaving "abc d". GetName() follows the edit's text.
    Type(edit, QString::fromUtf8("a#b/c\xC3\xA8 d"));
    EXPECT_EQ(edit->text().toStdString(), "abc d");
    EXPECT_EQ(dialog.GetName(), "abc d");
    edit->clear();
    // "Race" is the name of the first layout, so OK goes off. One more character makes it "Race2",
    // which is free, and OK comes back: the check runs again as the text changes.
    QTest::keyClicks(edit, "Race");
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(edit, "2");
    EXPECT_TRUE(ok->isEnabled());
    edit->clear();
    // The limit is 30 characters, so the last of the 31 is refused and the first 30 stay.
    QTest::keyClicks(edit, QString(31, 'x'));
    EXPECT_EQ(edit->text().size(), 30);
    // The filter can also be called without a dialog. The hyphen, the underscore and the euro sign
    // go; letters, the digit and the space stay.
    EXPECT_EQ(CDlg_Profiles::FilterName("A-b_9 z\xE2\x82\xAC"), "Ab9 z");
}

TEST(CDlg_Profiles, RenameWithAPreselectedLayoutAndTheOverwriteBox) {
    Fixture f(3);
    // With a preselected layout the rename is bound to it: the list is disabled, unlike in the
    // table above where none was given, and the edit starts with its present name.
    CDlg_Profiles rename(CDlg_Profiles::Mode::Rename, f.layouts, "", nullptr, f.layouts[1],
                         nullptr);
    rename.show();
    EXPECT_FALSE(Find<QListWidget>(rename, "2121")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>(rename, "2007")->text().toStdString(), "Test");
    EXPECT_EQ(rename.GetChosenLayout(), f.layouts[1]);

    // The excluded layout is not listed, but its name still counts as taken.
    CDlg_Profiles fresh(CDlg_Profiles::Mode::New, f.layouts, "Typed", f.layouts[0], nullptr,
                        nullptr);
    fresh.show();
    QListWidget* list = Find<QListWidget>(fresh, "2121");
    // Three layouts less the excluded "Race". It is an ASSERT because item(0) is dereferenced
    // next.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text().toStdString(), "Test");
    EXPECT_TRUE(fresh.NameExists("Race"));
    QCheckBox* box = Find<QCheckBox>(fresh, "2120");
    EXPECT_TRUE(box->isEnabled());
    // Checking the box moves the choice from the edit to the list. Its first entry is "Test",
    // which is layouts[1] since layouts[0] is excluded, and both the name and the layout now come
    // from it.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(fresh.GetName(), "Test");
    EXPECT_EQ(fresh.GetChosenLayout(), f.layouts[1]);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(fresh, "2007")->isEnabled());
    // Unchecking brings back "Typed", so the text entered before must survive while the list's
    // name is in use.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(fresh.GetName(), "Typed");
    EXPECT_EQ(Find<QLineEdit>(fresh, "2007")->text().toStdString(), "Typed");
    EXPECT_FALSE(list->isEnabled());

    // One listed layout is not enough to enable the overwrite box; the dialog above had two.
    Fixture single(1);
    CDlg_Profiles one(CDlg_Profiles::Mode::New, single.layouts, "", nullptr, nullptr, nullptr);
    EXPECT_FALSE(Find<QCheckBox>(one, "2120")->isEnabled());
    // An empty list has nothing to preselect, so even Load mode gives a null layout.
    CDlg_Profiles none(CDlg_Profiles::Mode::Load, {}, "", nullptr, nullptr, nullptr);
    EXPECT_EQ(Find<QListWidget>(none, "2121")->count(), 0);
    EXPECT_EQ(none.GetChosenLayout(), nullptr);
}

TEST(CDlg_Profiles, TextsComeFromTheLanguageTableWhenItHasThem) {
    testsupport::TempDir dir;
    // The language state and the ini cache outlive a single test, so both are cleared before the
    // new file is written and read.
    lang::ResetForTests();
    platform::IniFlushCache();
    // Entries are keyed by control number or by message name. The section has no text for Load
    // mode, which makes the second case below fall back to English while its title and buttons are
    // still translated.
    testsupport::WriteLanguageFile(dir.Path(), "it.lng", 1, "Italiano", "ITA",
                                   {{"IDD_DIALOG_PROFILES",
                                     {{"CAPTION", "Profili"},
                                      {"1", "Conferma"},
                                      {"2", "Annulla"},
                                      {"2085", "Elenco dei profili"},
                                      {"MSG_NAME_NEW_LAYOUT", "Nome del nuovo profilo"},
                                      {"MSG_OVERWRITE_EXISTING", "Sovrascrivi un profilo"}}}});
    // The folder and the language number, the 1 given to the file above, must be set before the
    // tables are loaded. A zero result means there is nothing to test against.
    lang::SetLanguageFolder(dir.Path());
    lang::SetCurrentLanguage(1);
    ASSERT_NE(__LANG_Init_ALL(2), 0);
    const struct {
        CDlg_Profiles::Mode mode;
        const char* label; // the mode's text: translated, or the English one the table lacks
    } cases[] = {
        {CDlg_Profiles::Mode::New, "Nome del nuovo profilo"},
        {CDlg_Profiles::Mode::Load, "Choose the profile that will be loaded"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(static_cast<int>(tc.mode));
        Fixture f(2);
        CDlg_Profiles dialog(tc.mode, f.layouts, "Mine", nullptr, nullptr, nullptr);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Profili");
        EXPECT_EQ(Find<QPushButton>(dialog, "1")->text().toStdString(), "Conferma");
        EXPECT_EQ(Find<QPushButton>(dialog, "2")->text().toStdString(), "Annulla");
        EXPECT_EQ(Find<QLabel>(dialog, "2085")->text().toStdString(), "Elenco dei profili");
        EXPECT_EQ(Find<QLabel>(dialog, "2084")->text().toStdString(), tc.label);
        if (tc.mode == CDlg_Profiles::Mode::New) {
            EXPECT_EQ(Find<QCheckBox>(dialog, "2120")->text().toStdString(),
                      "Sovrascrivi un profilo");
        }
    }
    // Drops the Italian table so that later tests in the same process see the English texts again.
    __LANG_Quit_ALL();
    lang::ResetForTests();
}
