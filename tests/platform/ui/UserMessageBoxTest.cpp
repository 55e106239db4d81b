/*
 * Checks how messages, questions and folder choices get from the program's logic to the user
 * interface, with FakeUiServices in place of real dialogs. The fake is not passed to the calls:
 * constructing it makes it the one they reach, so each test creates it before the first call and
 * keeps it to the end. It hands out the prepared answers and records what would have been shown.
 * The tests then compare those records, covering text looked up by language key, the questions
 * asked while folders are created and the warning built from a file exception.
 */
#include "platform/ui/UserMessageBox.h"

#include "base/CVEKGestioneUtility.h"
#include "platform/FileException.h"
#include "platform/IniFile.h"
#include "platform/lang/LanguageLibrary.h"
#include "support/FakeUiServices.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::UserMessage;
using testsupport::FakeUiServices;
using testsupport::TempDir;
using U = CVEKGestioneUtility;

TEST(UserMessageBox, ShowsTheMessageAsItWasReturned) {
    FakeUiServices ui;
    // One answer for two messages: the first call gets No, the second finds the queue empty and
    // gets Ok.
    ui.answers = {MessageAnswer::No};
    UserMessage question;
    question.text = "Overwrite?";
    question.caption = "Export";
    question.icon = MessageIcon::Question;
    question.buttons = MessageButtons::YesNo;
    EXPECT_EQ(platform::ShowUserMessage(nullptr, question), MessageAnswer::No);
    // The empty braces stand for the icon and the buttons, whose zero values must mean Warning and
    // Ok, as checked below.
    EXPECT_EQ(platform::ShowUserMessage(nullptr, UserMessage{"", "", "Done", {}, {}, ""}),
              MessageAnswer::Ok);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Overwrite?");
    EXPECT_EQ(ui.messages[0].caption, "Export");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(ui.messages[1].text, "Done");
    EXPECT_EQ(ui.messages[1].icon, MessageIcon::Warning);
    EXPECT_EQ(ui.messages[1].buttons, MessageButtons::Ok);
}

TEST(UserMessageBox, TextComesFromTheLanguageByKey) {
    TempDir dir;
    // Language state and cached ini files outlive a single test, so both are cleared before the
    // new language file is written.
    lang::ResetForTests();
    platform::IniFlushCache();
    testsupport::WriteLanguageFile(dir.Path(), "it.lng", 1, "Italiano", "ITA",
                                   {{"IDS_MESSAGES", {{"IDS_SAVED", "Salvato"}}}});
    lang::SetLanguageFolder(dir.Path());
    // The folder and the current language have to be set before the texts are loaded by the next
    // call.
    lang::SetCurrentLanguage(1);
    ASSERT_NE(__LANG_Init_ALL(2), 0);
    FakeUiServices ui;
    struct Case {
        std::string key;
        std::string shown;
    };
    const Case cases[] = {
        {"IDS_SAVED", "Salvato"},
        {"IDS_MISSING", "Saved"}, // not in the language: the default text
        {"", "Saved"},            // no key: the text as it stands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Cleared in each round so that index 0 is the message of the current case.
        ui.messages.clear();
        (void)platform::ShowUserMessage(nullptr, UserMessage{c.key, "IDS_MESSAGES", "Saved",
                                                             MessageIcon::Information,
                                                             MessageButtons::Ok, ""});
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.shown);
    }
    // Unloads the texts again, so that later tests do not find this language still in use.
    __LANG_Quit_ALL();
    lang::ResetForTests();
}

TEST(UserMessageBox, CreateDirectoryPathAsksInBoxesAndTheCallerShowsTheError) {
    TempDir dir;
    FakeUiServices ui;
    // Yes creates the folder "a", No refuses "a/b", and the walk stops there with "a" left on
    // disk. The last part, run.tlx, counts as a file name and is never asked about.
    ui.answers = {MessageAnswer::Yes, MessageAnswer::No};
    std::string path = dir.File("a/b/run.tlx");
    UserMessage error;
    EXPECT_FALSE(U::CreateDirectoryPath(path, "Create folder '%s'?",
                                        platform::AskWithMessageBox(nullptr), &error));
    (void)platform::ShowUserMessage(nullptr, error);
    EXPECT_TRUE(fs::is_directory(dir.File("a")));
    EXPECT_FALSE(fs::exists(dir.File("a/b")));
    // Two questions, one for each missing folder, and one error box, which the test shows itself
    // from the error filled in by CreateDirectoryPath.
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[0].text, "Create folder '" + dir.File("a") + "'?");
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(ui.messages[1].text, "Create folder '" + dir.File("a/b") + "'?");
    // The refused question is also the error shown.
    EXPECT_EQ(ui.messages[2].text, ui.messages[1].text);
    EXPECT_EQ(ui.messages[2].buttons, MessageButtons::Ok);
    EXPECT_EQ(ui.messages[2].icon, MessageIcon::Warning);
}

TEST(UserMessageBox, BrowseForFolderThroughTheDialog) {
    FakeUiServices ui;
    const platform::ChooseFolder choose = platform::ChooseFolderWithDialog(nullptr);
    ui.folderAnswer = "/home/u/Tests/";
    // The trailing slash of the dialog's answer is removed.
    EXPECT_EQ(U::BrowseForFolder(choose, "Select folder to which export tests"), "/home/u/Tests");
    ASSERT_EQ(ui.browseTitles.size(), 1u);
    EXPECT_EQ(ui.browseTitles[0], "Select folder to which export tests");
    ui.folderAnswer = "";
    // An empty answer, as after a cancel, is passed on as an empty path.
    EXPECT_EQ(U::BrowseForFolder(choose, "t"), "");
}

// ShowFileException only builds the message; showing it is a separate call. Code 13 turns into the
// sentence about the full disk, placed between the caller's text and the names of the function and
// the file.
TEST(UserMessageBox, FileExceptionWarningIsShown) {
    FakeUiServices ui;
    (void)platform::ShowUserMessage(nullptr,
                                    U::ShowFileException("Error opening file /t/run.xls",
                                                         platform::FileException(13, "/t/run.xls"),
                                                         "OnBnClickedBtnMainXls"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error opening file /t/run.xls\n\nThe disk is full.\n"
                                   "VEK Function: OnBnClickedBtnMainXls\nVEK File: /t/run.xls");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
}

} // namespace
