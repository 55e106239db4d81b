// The language choice dialog, driven as a user would, and the Japanese dialog font.

#include "platform/lang/ui/LanguageDialog.h"

#include "platform/IniFile.h"
#include "platform/gdi/CFont.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/DialogFont.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/ui/WidgetHandle.h"
#include "platform/ui/WindowFont.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::TempDir;

constexpr const char* kTable = "APP_MESSAGES";
constexpr const char* kKey = "ID_MSG_HELLO";

// Passes no buffer and relies on the returned pointer alone. "Hello" means that the current
// language has no text for the key.
std::string Hello() {
    return _LANG_String_Get(1, nullptr, "Hello", kTable, kKey, 10);
}

// What the user saw in the dialog.
struct Seen {
    std::vector<std::string> names;
    // Read just before the button is pressed; stays empty if the list has no current item.
    std::string selected;
};

// Runs the dialog; once it is up, records the list, selects the named language (none: keeps
// the selection) and presses the button.
int RunDialog(const std::string& choose, const char* button, Seen& seen) {
    // Declared before it is assigned so that the lambda can capture it by reference and schedule
    // itself again.
    std::function<void()> act;
    act = [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The timer may fire before the dialog is the active modal widget; in that case it tries
        // again 10 ms later.
        if (dialog == nullptr) {
            QTimer::singleShot(10, act);
            return;
        }
        auto* list = dialog->findChild<QListWidget*>(lang::kSelLanguageList);
        for (int i = 0; list != nullptr && i < list->count(); ++i) {
            seen.names.push_back(list->item(i)->text().toStdString());
            if (!choose.empty() && list->item(i)->text().toStdString() == choose) {
                list->setCurrentRow(i);
            }
        }
        // Read after the loop, so it reflects the row chosen there or, with an empty choice, the
        // row the dialog selected by itself.
        if (list != nullptr && list->currentItem() != nullptr) {
            seen.selected = list->currentItem()->text().toStdString();
        }
        // The click ends the modal dialog and lets the blocked call in RunDialog return.
        QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    };
    // Queued before the dialog opens, because the next call does not return until the dialog is
    // closed. That same blocking keeps the locals captured by reference alive while the timer
    // runs. The result is 1 when the language was changed and 0 otherwise.
    QTimer::singleShot(0, act);
    return _DLL_Dlg_SelLanguage(0);
}

// Runs the library on a folder of language files and a settings file that does not exist at first,
// so a test begins in English with id 0. The settings file lies outside the language folder and
// survives a library reset, which lets a test simulate a restart by quitting, resetting and
// calling Start again.
class LanguageDialog : public ::testing::Test {
protected:
    void SetUp() override {
        lang::ResetForTests();
        platform::IniFlushCache();
        m_languages = m_dir.Path() + "/lang";
        std::filesystem::create_directories(m_languages);
        m_settings = m_dir.Path() + "/settings.ini";
        testsupport::WriteLanguageFile(
            m_languages, "de.lng", 2, "Deutsch", "DEU",
            {{kTable, {{kKey, "Hallo"}}},
             {"IDD_DIALOG_ADDFILEATSTARTUP", {{"CAPTION", "Dateien beim Start"}}},
             {"IDENTIFIED_MENU", {{"ID_FILE_OPEN", "Oeffnen"}}},
             {"UNIDENTIFIED_MENU_2", {{"0_0", "Datei"}}}});
        testsupport::WriteLanguageFile(m_languages, "ja.lng", 5, "Japanese", "JPN",
                                       {{kTable, {{kKey, "Konnichiwa"}}}});
        // Left out of the choice: no readable header, and an id another file has.
        testsupport::WriteBytes(m_languages + "/broken.lng", "[APP_MESSAGES]\r\nX=1\r\n");
        // Shares id 2 with de.lng. The tests expect "Deutsch" to be offered for that id and
        // "Duplicate" not at all.
        testsupport::WriteLanguageFile(m_languages, "zz.lng", 2, "Duplicate", "DUP", {});
        // Comes last because the language files must be in place when the library opens.
        Start();
    }
    void TearDown() override {
        __LANG_Quit_ALL();
        lang::ResetForTests();
    }
    // The library as the application starts it.
    void Start() {
        // The folder and the settings file are given before the init. No language is set here, so
        // an id other than 0 after Start comes from the settings file.
        lang::SetLanguageFolder(m_languages);
        lang::SetSettingsFile(m_settings);
        ASSERT_NE(__LANG_Init_ALL(2), 0);
    }

    TempDir m_dir;
    std::string m_languages;
    std::string m_settings;
};

} // namespace

TEST_F(LanguageDialog, OffersEnglishAndEachReadableLanguageOnce) {
    Seen seen;
    EXPECT_EQ(RunDialog("", lang::kSelLanguageCancel, seen), 0);
    // English has no file of its own and comes first; the others follow, here in the order of
    // their ids 2 and 5.
    EXPECT_EQ(seen.names, (std::vector<std::string>{"English", "Deutsch", "Japanese"}));
    EXPECT_EQ(seen.selected, "English");
}

TEST_F(LanguageDialog, OkMakesTheChosenLanguageCurrentAndStoresIt) {
    ASSERT_EQ(Hello(), "Hello");
    Seen seen;
    EXPECT_EQ(RunDialog("Deutsch", lang::kSelLanguageOk, seen), 1);
    EXPECT_EQ(__LANGUAGE_ID_Get(), 2);
    EXPECT_EQ(Hello(), "Hallo");
    EXPECT_STREQ(__DLL_HLP_Get(10), "DEU");
    // The choice is written as the plain number under [LANGUAGE] ID, the same entry that is read
    // at the next start.
    EXPECT_EQ(platform::IniReadString(m_settings, "LANGUAGE", "ID", ""), "2");

    // Offered again, the current language is the one selected; choosing it changes nothing.
    Seen again;
    // OK on the language already in use gives 0, the same result as Cancel, so a caller can take 1
    // to mean that texts must be reloaded.
    EXPECT_EQ(RunDialog("", lang::kSelLanguageOk, again), 0);
    EXPECT_EQ(again.selected, "Deutsch");
    EXPECT_EQ(__LANGUAGE_ID_Get(), 2);
}

TEST_F(LanguageDialog, CancelChangesNothing) {
    Seen seen;
    // Deutsch is selected in the list before Cancel is pressed, so selecting a row must have no
    // effect by itself.
    EXPECT_EQ(RunDialog("Deutsch", lang::kSelLanguageCancel, seen), 0);
    EXPECT_EQ(__LANGUAGE_ID_Get(), 0);
    EXPECT_EQ(Hello(), "Hello");
    // Not even an empty settings file may be left behind.
    EXPECT_FALSE(std::filesystem::exists(m_settings));
}

TEST_F(LanguageDialog, ChoiceSurvivesARestartOfTheLibrary) {
    Seen seen;
    ASSERT_EQ(RunDialog("Deutsch", lang::kSelLanguageOk, seen), 1);
    __LANG_Quit_ALL();
    lang::ResetForTests();
    // Confirms that the reset has cleared the id in memory; the 2 seen after Start can then only
    // come from the settings file.
    ASSERT_EQ(__LANGUAGE_ID_Get(), 0);
    Start();
    EXPECT_EQ(__LANGUAGE_ID_Get(), 2);
    EXPECT_EQ(Hello(), "Hallo");
}

TEST_F(LanguageDialog, StoredLanguageWithoutAFileFallsBackToEnglish) {
    // SetUp has already started the library, so it is shut down first and started again once the
    // stored id is in place.
    __LANG_Quit_ALL();
    lang::ResetForTests();
    ASSERT_TRUE(platform::IniWriteString(m_settings, "LANGUAGE", "ID", "9"));
    Start();
    EXPECT_EQ(__LANGUAGE_ID_Get(), 0);
    EXPECT_EQ(Hello(), "Hello");
    Seen seen;
    EXPECT_EQ(RunDialog("", lang::kSelLanguageCancel, seen), 0);
    EXPECT_EQ(seen.selected, "English");
}

TEST_F(LanguageDialog, MissingLanguageFolderOffersEnglishOnly) {
    // The folder is changed while the library is open, and the dialog lists what the new folder
    // holds. English is then both the only row and the current language, so OK gives 0.
    lang::SetLanguageFolder(m_dir.Path() + "/none");
    Seen seen;
    EXPECT_EQ(RunDialog("", lang::kSelLanguageOk, seen), 0);
    EXPECT_EQ(seen.names, (std::vector<std::string>{"English"}));
    EXPECT_EQ(__LANGUAGE_ID_Get(), 0);
}

TEST_F(LanguageDialog, JapaneseFontOnlyForJapanese) {
    // The family fontconfig's own tool names for Japanese.
    QProcess match;
    // The test needs the fc-match program on the search path. The format asks for the first family
    // name alone, since a font may carry several.
    match.start(QStringLiteral("fc-match"),
                {QStringLiteral("-f"), QStringLiteral("%{family[0]}"), QStringLiteral(":lang=ja")});
    ASSERT_TRUE(match.waitForFinished(10000));
    const std::string family = QString::fromUtf8(match.readAllStandardOutput()).toStdString();
    ASSERT_FALSE(family.empty());

    LOGFONT asked;
    ASSERT_TRUE(__Font_NipponGet()->GetLogFont(&asked));
    EXPECT_EQ(asked.lfCharSet, 128);
    EXPECT_EQ(asked.lfFaceName, family);
    EXPECT_EQ(asked.lfHeight, 16);
    // Repeated calls hand out the same font object, not a new one each time.
    EXPECT_EQ(__Font_NipponGet(), __Font_NipponGet());

    struct Case {
        int language;
        bool applied;
    };
    for (const Case c : {Case{5, true}, Case{2, false}, Case{0, false}}) {
        SCOPED_TRACE(c.language);
        lang::SetCurrentLanguage(c.language);
        // Makes sure the switch took effect, since an id without a file would fall back to 0 and
        // the case would test the wrong language.
        ASSERT_EQ(__LANGUAGE_ID_Get(), c.language);
        QDialog dialog;
        // Created before the font is applied, because the check below looks at the font given to a
        // child control and not at the dialog's own.
        auto* label = new QLabel(QStringLiteral("text"), &dialog);
        EXPECT_EQ(lang::ApplyJapaneseDialogFont(&dialog), c.applied);
        const CFont* given = platform::GetWindowFont(label);
        // For the languages that are not Japanese the label must have no window font set at all,
        // not merely a different one.
        ASSERT_EQ(given != nullptr, c.applied);
        if (given != nullptr) {
            LOGFONT lf;
            ASSERT_TRUE(given->GetLogFont(&lf));
            EXPECT_EQ(lf, asked);
        }
    }
}

TEST_F(LanguageDialog, ProgramCallFormsFollowTheChosenLanguage) {
    // __LANG_FillDlg reaches the widgets through this filler, so it must be installed before the
    // first fill.
    lang::InstallWidgetFiller();
    Seen seen;
    ASSERT_EQ(RunDialog("Deutsch", lang::kSelLanguageOk, seen), 1);

    char buffer[lang::kTextBufferSize];
    EXPECT_STREQ(_LANG_String_Get(1, buffer, "Hello", kTable, kKey, 10), "Hallo");
    EXPECT_STREQ(buffer, "Hallo");

    QDialog dialog;
    // The result is the number of texts set. The table holds just CAPTION, which becomes the
    // window title, so it is 1.
    EXPECT_EQ(__LANG_FillDlg(1, "IDD_DIALOG_ADDFILEATSTARTUP", "IDD_DIALOG_ADDFILEATSTARTUP", 432,
                             platform::HandleOf(&dialog), 0, 10, 0),
              1);
    EXPECT_EQ(dialog.windowTitle(), "Dateien beim Start");

    QMenuBar bar;
    QMenu* file = bar.addMenu("File");
    QAction* open = file->addAction("Open");
    // The object name is what ties the action to its key in the IDENTIFIED_MENU table.
    open->setObjectName("ID_FILE_OPEN");
    EXPECT_EQ(__LANG_FillMenuI(1, &bar, "IDENTIFIED_MENU", 10), 1);
    EXPECT_EQ(open->text(), "Oeffnen");
    // The popup has no command name, so its text is found by position: key "0_0" is the first
    // entry of the bar.
    EXPECT_EQ(__LANG_FillMenuU(1, &bar, 0, "UNIDENTIFIED_MENU_2", 10), 1);
    EXPECT_EQ(file->menuAction()->text(), "Datei");

    EXPECT_EQ(__LANGUAGE_ID_Get(), 2);
    EXPECT_STREQ(__DLL_HLP_Get(10), "DEU");
    // The filler is process-wide, so it is removed here to keep it from acting in later tests.
    lang::SetDialogFiller(nullptr);
}
