/*
 * Checks that texts from a language file reach real Qt widgets. A dialog is filled by matching
 * object names with the keys of one table, and a menu either by command or by position; the fill
 * calls return how many texts they set. The fixture installs the widget filler and opens the
 * library with one Italian file, and the tests compare the counts and the widget texts before and
 * after. One test takes the same path through CGestioneLingue instead of calling the library
 * directly.
 */
#include "platform/lang/ui/LanguageWidgets.h"

#include "base/CGestioneLingue.h"

#include "platform/IniFile.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/WidgetHandle.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using testsupport::TempDir;

class LanguageWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        lang::ResetForTests();
        platform::IniFlushCache();
        // IDC_EDIT is there to show that a matching key does not overwrite what a user typed.
        // IDR_MENU mixes command keys with position keys, so each menu call must pick out its own
        // two.
        testsupport::WriteLanguageFile(m_dir.Path(), "it.lng", 1, "Italiano", "ITA",
                                       {{"IDD_DLG_FILTER",
                                         {{"CAPTION", "Filtro"},
                                          {"IDC_LABEL", "Prima\\nSeconda"},
                                          {"IDOK", "&Conferma"},
                                          {"IDC_CHECK", "Attivo"},
                                          {"IDC_GROUP", "Gruppo"},
                                          {"IDC_EDIT", "non toccare"}}},
                                        {"IDR_MENU",
                                         {{"ID_FILE_OPEN", "Apri"},
                                          {"32771", "Chiudi"},
                                          {"0_0", "File"},
                                          {"0_0_4", "Recenti"}}}});
        lang::SetLanguageFolder(m_dir.Path());
        lang::SetCurrentLanguage(1);
        lang::InstallWidgetFiller();
        ASSERT_NE(__LANG_Init_ALL(2), 0);
    }
    void TearDown() override {
        __LANG_Quit_ALL();
        // The filler is process-wide like the library state, so it is taken out again after the
        // test.
        lang::SetDialogFiller(nullptr);
        lang::ResetForTests();
    }

    TempDir m_dir;
};

// Builds a named widget whose name serves as its key in the language table. The parent must
// already have a layout, because the widget is added to it without a null check; the parent owns
// the widget.
template <class W> W* Child(QWidget* parent, const char* name, const QString& text) {
    auto* w = new W(text, parent);
    w->setObjectName(name);
    parent->layout()->addWidget(w);
    return w;
}

TEST_F(LanguageWidgets, FillDlgSetsTheTextsTheTableHolds) {
    QDialog dialog;
    dialog.setWindowTitle("Filter");
    auto* layout = new QVBoxLayout(&dialog);
    (void)layout;
    auto* label = Child<QLabel>(&dialog, "IDC_LABEL", "First");
    auto* other = Child<QLabel>(&dialog, "IDC_OTHER", "Unchanged");
    auto* group = Child<QGroupBox>(&dialog, "IDC_GROUP", "Group");
    // The group box needs its own layout before the check box can be added to it.
    group->setLayout(new QVBoxLayout);
    auto* check = Child<QCheckBox>(group, "IDC_CHECK", "Active"); // nested in the group
    auto* ok = Child<QPushButton>(&dialog, "IDOK", "OK");
    auto* edit = new QLineEdit("user text", &dialog);
    edit->setObjectName("IDC_EDIT");

    // Five texts are set: the caption, the label, the group, the nested check box and the button.
    // The line edit has a key but is not counted, and IDC_OTHER has no key.
    EXPECT_EQ(__LANG_FillDlg(1, "IDD_DLG_FILTER", "IDD_DLG_FILTER", 231,
                             platform::HandleOf(&dialog), 0, 10, 0),
              5);
    EXPECT_EQ(dialog.windowTitle(), "Filtro");
    // The two characters "\n" in the file become a real line break in the widget, whereas
    // _LANG_String_Get hands them out unchanged.
    EXPECT_EQ(label->text(), "Prima\nSeconda");
    EXPECT_EQ(other->text(), "Unchanged");
    EXPECT_EQ(group->title(), "Gruppo");
    EXPECT_EQ(check->text(), "Attivo");
    EXPECT_EQ(ok->text(), "&Conferma");
    EXPECT_EQ(edit->text(), "user text");

    // A table the library does not hold changes nothing.
    EXPECT_EQ(__LANG_FillDlg(1, "IDD_X", "IDD_X", 1, platform::HandleOf(&dialog), 0, 10, 0), 0);
    EXPECT_EQ(dialog.windowTitle(), "Filtro");
}

TEST_F(LanguageWidgets, TheLanguageManagerFillsARealDialog) {
    QDialog dialog;
    dialog.setWindowTitle("Filter");
    // Created for its side effect: it attaches itself to the dialog, which Child relies on.
    new QVBoxLayout(&dialog);
    auto* ok = Child<QPushButton>(&dialog, "IDOK", "OK");
    auto* cancel = Child<QPushButton>(&dialog, "IDCANCEL", "Cancel");
    CGestioneLingue* manager = CGestioneLingue::GetInstance(8);
    manager->FillDialog("IDD_DLG_FILTER", "IDD_DLG_FILTER", 231, platform::HandleOf(&dialog), 0);
    EXPECT_EQ(dialog.windowTitle(), "Filtro");
    EXPECT_EQ(ok->text(), "&Conferma");
    EXPECT_EQ(cancel->text(), "Cancel");
    CGestioneLingue::DeleteAllInstances();
    EXPECT_TRUE(lang::IsOpen()); // the test's own open remains
}

TEST_F(LanguageWidgets, MenusAreFilledByCommandAndByPosition) {
    QMenuBar bar;
    QMenu* file = bar.addMenu("File-en");
    QAction* open = file->addAction("Open");
    open->setObjectName("ID_FILE_OPEN");
    QAction* close = file->addAction("Close");
    // This action has no object name; its number is matched with the key "32771".
    close->setData(32771);
    QAction* plain = file->addAction("Keep");
    // The separator takes up a position of its own: Open 0, Close 1, Keep 2, separator 3, Recent
    // 4. Without it the key "0_0_4" would not reach Recent.
    file->addSeparator();
    QMenu* recent = file->addMenu("Recent");
    recent->addAction("a.tlx");

    EXPECT_EQ(__LANG_FillMenuI(1, &bar, "IDR_MENU", 10), 2);
    EXPECT_EQ(open->text(), "Apri");
    EXPECT_EQ(close->text(), "Chiudi");
    EXPECT_EQ(plain->text(), "Keep");
    // Filling by command leaves popup titles alone, even though the same table has the key "0_0".
    EXPECT_EQ(file->title(), "File-en");

    // The two texts set are "0_0" for the popup itself and "0_0_4" for the submenu inside it.
    EXPECT_EQ(__LANG_FillMenuU(1, &bar, 0, "IDR_MENU", 10), 2);
    EXPECT_EQ(file->menuAction()->text(), "File");
    EXPECT_EQ(recent->menuAction()->text(), "Recenti"); // position 4 of the first popup
}

} // namespace
