/*
 * Checks text lookup by table and key through the language library, using small .lng files written
 * into a temporary folder. The fixture writes the files but selects no folder or language, so a
 * test that needs texts sets both, then calls __LANG_Init_ALL and later __LANG_Quit_ALL. The
 * library's state belongs to the process and not to an object, which is why it is reset around a
 * test. A lookup that finds nothing gives back the caller's default, and the tests also use that
 * to see whether the library is open.
 */
#include "platform/lang/LanguageLibrary.h"

#include "platform/IniFile.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using testsupport::LanguageTable;
using testsupport::TempDir;
using testsupport::WriteLanguageFile;

// The answer is copied into a std::string before the local buffer goes out of scope, so callers
// may keep it across later library calls.
std::string Get(const char* def, const char* table, const char* key) {
    char buffer[lang::kTextBufferSize];
    return _LANG_String_Get(1, buffer, def, table, key, 10);
}

class LanguageLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        lang::ResetForTests();
        // Flushed before the new files are written, so that nothing cached by an earlier test can
        // answer for them.
        platform::IniFlushCache();
        WriteLanguageFile(m_dir.Path(), "italiano.lng", 1, "Italiano", "ITA",
                          {{"APP_MESSAGES",
                            {{"ID_MSG_OPEN", "Apri"},
                             {"ID_MSG_TWO", "Prima\\nSeconda"},
                             {"ID_MSG_UNIT", "Velocit\xC3\xA0 \xC2\xB0"},
                             {"ID_MSG_LONG", std::string(300, 'x') + "\xC3\xA8"}}}});
        WriteLanguageFile(m_dir.Path(), "nihongo.lng", 5, "Nihongo", "JPN",
                          {{"APP_MESSAGES", {{"ID_MSG_OPEN", "\xE9\x96\x8B\xE3\x81\x8F"}}}});
        // Carries a valid header with an id already in use, but not the .lng extension. The count
        // of two languages further down shows that it is passed over.
        testsupport::WriteBytes(m_dir.File("notes.txt"), "[LANGUAGE]\r\nID=1\r\n");
    }
    void TearDown() override { lang::ResetForTests(); }

    TempDir m_dir;
};

TEST_F(LanguageLibrary, WithoutFilesEveryCallAnswersTheDefault) {
    ASSERT_NE(__LANG_Init_ALL(2), 0);
    EXPECT_EQ(Get("Open", "APP_MESSAGES", "ID_MSG_OPEN"), "Open");
    EXPECT_EQ(__LANGUAGE_ID_Get(), 0);
    EXPECT_STREQ(__DLL_HLP_Get(10), "ENG");
    // With neither a buffer nor a default the answer is still a valid empty string, not null.
    EXPECT_STREQ(_LANG_String_Get(1, nullptr, nullptr, "T", "K", 10), "");
    __LANG_Quit_ALL();
}

TEST_F(LanguageLibrary, TextsComeFromTheCurrentLanguage) {
    lang::SetLanguageFolder(m_dir.Path());
    lang::SetCurrentLanguage(1);
    ASSERT_NE(__LANG_Init_ALL(2), 0);
    EXPECT_EQ(__LANGUAGE_ID_Get(), 1);
    EXPECT_STREQ(__DLL_HLP_Get(10), "ITA");
    struct Case {
        const char* table;
        const char* key;
        std::string expected;
    };
    const Case cases[] = {
        {"APP_MESSAGES", "ID_MSG_OPEN", "Apri"},
        {"app_messages", "id_msg_open", "Apri"},           // names match in any case
        {"APP_MESSAGES", "ID_MSG_TWO", "Prima\\nSeconda"}, // "\n" stays two characters
        {"APP_MESSAGES", "ID_MSG_UNIT", "Velocit\xC3\xA0 \xC2\xB0"},
        {"APP_MESSAGES", "ID_MSG_NONE", "Default"}, // unknown key
        {"OTHER_TABLE", "ID_MSG_OPEN", "Default"},  // unknown table
        {"LANGUAGE", "ID", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Get("Default", c.table, c.key), c.expected);
        EXPECT_EQ(lang::Text("Default", c.table, c.key), c.expected);
    }
    // Switching the language reloads the texts.
    lang::SetCurrentLanguage(5);
    EXPECT_EQ(Get("Open", "APP_MESSAGES", "ID_MSG_OPEN"), "\xE9\x96\x8B\xE3\x81\x8F");
    EXPECT_EQ(__LANGUAGE_ID_Get(), 5);
    EXPECT_STREQ(__DLL_HLP_Get(10), "JPN");
    // The id reported afterwards is 0, not the 7 that was asked for, and lookups go back to the
    // defaults.
    lang::SetCurrentLanguage(7); // no such file
    EXPECT_EQ(Get("Open", "APP_MESSAGES", "ID_MSG_OPEN"), "Open");
    EXPECT_EQ(__LANGUAGE_ID_Get(), 0);
    __LANG_Quit_ALL();

    // Read after the last quit: the list comes from the folder and does not need the library to be
    // open.
    const auto languages = lang::AvailableLanguages();
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(languages[0].id, 1);
    EXPECT_EQ(languages[0].name, "Italiano");
    EXPECT_EQ(languages[1].helpCode, "JPN");
}

TEST_F(LanguageLibrary, LongTextsAreAnsweredWholeAndCutInTheBuffer) {
    lang::SetLanguageFolder(m_dir.Path());
    lang::SetCurrentLanguage(1);
    ASSERT_NE(__LANG_Init_ALL(2), 0);
    // The 8 extra bytes stay 'Z' unless the library writes past the size it is allowed.
    char buffer[lang::kTextBufferSize + 8];
    std::memset(buffer, 'Z', sizeof buffer);
    const char* answer = _LANG_String_Get(1, buffer, "d", "APP_MESSAGES", "ID_MSG_LONG", 10);
    EXPECT_EQ(std::string(answer), std::string(300, 'x') + "\xC3\xA8");
    // The stored text has 300 + 2 = 302 bytes. The buffer gets its first kTextBufferSize - 1 bytes
    // and a terminator, while the returned pointer gives all 302, so here it cannot point into the
    // buffer.
    EXPECT_EQ(std::strlen(buffer), lang::kTextBufferSize - 1);
    EXPECT_EQ(buffer[lang::kTextBufferSize], 'Z');
    __LANG_Quit_ALL();
}

TEST_F(LanguageLibrary, InitAndQuitAreCounted) {
    lang::SetLanguageFolder(m_dir.Path());
    lang::SetCurrentLanguage(1);
    EXPECT_EQ(Get("Open", "APP_MESSAGES", "ID_MSG_OPEN"), "Open"); // not open yet
    // A zero argument opens nothing and reports failure, so it needs no matching quit.
    EXPECT_EQ(__LANG_Init_ALL(0), 0);
    EXPECT_FALSE(lang::IsOpen());
    ASSERT_NE(__LANG_Init_ALL(2), 0);
    ASSERT_NE(__LANG_Init_ALL(64), 0);
    // Two opens succeeded, so this quit brings the count from 2 to 1 and the texts stay available.
    __LANG_Quit_ALL();
    EXPECT_TRUE(lang::IsOpen());
    EXPECT_EQ(Get("Open", "APP_MESSAGES", "ID_MSG_OPEN"), "Apri");
    __LANG_Quit_ALL();
    EXPECT_FALSE(lang::IsOpen());
    EXPECT_EQ(Get("Open", "APP_MESSAGES", "ID_MSG_OPEN"), "Open");
    __LANG_Quit_ALL(); // one too many does no harm
    // Had the extra quit taken the count to -1, this open would only bring it back to 0 and the
    // lookup below would answer "Open".
    ASSERT_NE(__LANG_Init_ALL(2), 0);
    EXPECT_EQ(Get("Open", "APP_MESSAGES", "ID_MSG_OPEN"), "Apri");
    __LANG_Quit_ALL();
}

TEST_F(LanguageLibrary, TheLogRecordsTheCalls) {
    // Switched on before the init so that the init itself becomes entry 0.
    lang::EnableCallLog(true);
    ASSERT_NE(__LANG_Init_ALL(64), 0);
    Get("d", "IDC_GRID_MPK", "COL_SEL");
    EXPECT_EQ(__LANG_FillDlg(6, "IDD_DLG_FILTER", "IDD_DLG_FILTER", 231,
                             platform::WindowHandle::None, 0, 10, 0),
              0);
    EXPECT_EQ(__LANG_Alloc_Free(nullptr), 0);
    __LANG_Quit_ALL();
    const auto log = lang::CallLog();
    // Asserted, not just expected, because the lines below index entries 0 to 4.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].call, "__LANG_Init_ALL");
    EXPECT_EQ(log[0].bits, 64u);
    EXPECT_EQ(log[1].call, "_LANG_String_Get");
    EXPECT_EQ(log[1].set, 1);
    EXPECT_EQ(log[1].table, "IDC_GRID_MPK");
    EXPECT_EQ(log[1].key, "COL_SEL");
    EXPECT_EQ(log[2].call, "__LANG_FillDlg");
    EXPECT_EQ(log[2].set, 6);
    EXPECT_EQ(log[3].call, "__LANG_Alloc_Free");
    EXPECT_EQ(log[4].call, "__LANG_Quit_ALL");
    lang::ClearCallLog();
    EXPECT_TRUE(lang::CallLog().empty());
}

TEST_F(LanguageLibrary, AFileInWindows1252KeepsItsCharacters) {
    // The literal is split after \xE7 because a hex escape takes every hex digit that follows, and
    // the "a" of "ais" would be read as part of it.
    testsupport::WriteBytes(m_dir.File("old.lng"), "[LANGUAGE]\r\nID=3\r\nNAME=Fran\xE7"
                                                   "ais\r\n[T]\r\nK=caf\xE9\r\n");
    lang::SetLanguageFolder(m_dir.Path());
    lang::SetCurrentLanguage(3);
    ASSERT_NE(__LANG_Init_ALL(2), 0);
    // The single byte E9 comes back as the UTF-8 pair C3 A9, so callers get UTF-8 whatever the
    // file's encoding was.
    EXPECT_EQ(Get("d", "T", "K"), "caf\xC3\xA9");
    EXPECT_STREQ(__DLL_HLP_Get(10), "ENG"); // no HELP given
    __LANG_Quit_ALL();
}

TEST(LanguageText, ExpandNewlinesTurnsBackslashNIntoLineBreaks) {
    EXPECT_EQ(lang::ExpandNewlines("one\\ntwo\\"), "one\ntwo\\");
    // The input is two backslashes and an n. The first backslash stays as it is and the second
    // joins the n to form the line break, so a doubled backslash does not protect the sequence.
    EXPECT_EQ(lang::ExpandNewlines("\\\\n"), "\\\n");
}

} // namespace
