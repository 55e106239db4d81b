#include "base/CGestioneLingue.h"

#include "platform/IniFile.h"
#include "platform/lang/LanguageLibrary.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::TempDir;

class LanguageManager : public ::testing::Test {
protected:
    void SetUp() override {
        CGestioneLingue::DeleteAllInstances();
        lang::ResetForTests();
        platform::IniFlushCache();
        for (int id : {1, 5, 10}) {
            testsupport::WriteLanguageFile(
                m_dir.Path(), "lang" + std::to_string(id) + ".lng", id, "L", "L",
                {{"IDC_GRID_MPK", {{"COL_SEL", "Sel-" + std::to_string(id)}}},
                 {"MSG", {{"TWO_LINES", "first\\nsecond"}}}});
        }
        lang::SetLanguageFolder(m_dir.Path());
        lang::EnableCallLog(true);
    }
    void TearDown() override {
        CGestioneLingue::DeleteAllInstances();
        lang::ResetForTests();
    }

    static std::vector<lang::CallRecord> Calls(const std::string& name) {
        std::vector<lang::CallRecord> out;
        for (const auto& c : lang::CallLog()) {
            if (c.call == name) {
                out.push_back(c);
            }
        }
        return out;
    }

    TempDir m_dir;
};

TEST_F(LanguageManager, OneManagerPerTypeWithItsSetAndBit) {
    CGestioneLingue* a = CGestioneLingue::GetInstance(8);
    CGestioneLingue* b = CGestioneLingue::GetInstance(8);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetSetIndex(), 6);
    auto inits = Calls("__LANG_Init_ALL");
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].bits, 64u);

    lang::ClearCallLog();
    CGestioneLingue* three = CGestioneLingue::GetInstance(3);
    CGestioneLingue* one = CGestioneLingue::GetInstance(1);
    EXPECT_NE(three, one);
    EXPECT_EQ(three->GetSetIndex(), 0);
    EXPECT_EQ(one->GetSetIndex(), 0);
    inits = Calls("__LANG_Init_ALL");
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[0].bits, 1u);
    EXPECT_EQ(inits[1].bits, 1u);

    struct Case {
        unsigned type;
        int set;
        unsigned bit;
    };
    const Case table[] = {{2, 1, 2},   {4, 2, 4},    {5, 3, 8},  {6, 4, 16}, {7, 5, 32},
                          {9, 7, 128}, {10, 8, 256}, {11, 0, 1}, {0, 0, 1}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.type);
        CGestioneLingue m(c.type);
        EXPECT_EQ(m.GetSetIndex(), c.set);
        EXPECT_EQ(m.GetInitBit(), c.bit);
    }
}

TEST_F(LanguageManager, GetStringAsksItsSetAndExpandsNewlines) {
    lang::SetCurrentLanguage(5);
    CGestioneLingue* m = CGestioneLingue::GetInstance(8);
    EXPECT_EQ(m->GetString("Sel.", "IDC_GRID_MPK", "COL_SEL"), "Sel-5");
    EXPECT_EQ(m->GetString("x", "MSG", "TWO_LINES"), "first\nsecond");
    EXPECT_EQ(m->GetLastText(), "first\nsecond");
    EXPECT_EQ(m->GetString("one\\ntwo", "MSG", "ABSENT"), "one\ntwo"); // the default too
    const auto gets = Calls("_LANG_String_Get");
    ASSERT_EQ(gets.size(), 3u);
    EXPECT_EQ(gets[0].set, 6);
    EXPECT_EQ(gets[0].table, "IDC_GRID_MPK");
    EXPECT_EQ(gets[0].key, "COL_SEL");
}

TEST_F(LanguageManager, AMissingLanguageFileGivesTheDefaultTexts) {
    lang::SetCurrentLanguage(3);
    CGestioneLingue* m = CGestioneLingue::GetInstance(8);
    EXPECT_EQ(m->GetString("Sel.", "IDC_GRID_MPK", "COL_SEL"), "Sel.");
    EXPECT_EQ(m->GetLanguageIndex(), 1);
}

TEST_F(LanguageManager, LanguageIndexOfTheCurrentLanguage) {
    struct Case {
        int setting;
        int index;
    };
    // No file for 0: the library reports language 0.
    const Case cases[] = {{1, 0}, {0, 1}, {10, 1}, {5, 5}};
    CGestioneLingue* m = CGestioneLingue::GetInstance(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        lang::SetCurrentLanguage(c.setting);
        EXPECT_EQ(m->GetLanguageIndex(), c.index);
    }
}

TEST_F(LanguageManager, FillDialogWithoutADialogDoesNothing) {
    CGestioneLingue::GetInstance(8)->FillDialog("IDD_DLG_FILTER", "IDD_DLG_FILTER", 231,
                                                platform::WindowHandle::None, 0);
    EXPECT_TRUE(Calls("__LANG_FillDlg").empty());
}

TEST_F(LanguageManager, TextsOutliveADeletedManager) {
    lang::SetCurrentLanguage(5);
    ASSERT_NE(__LANG_Init_ALL(2), 0); // the application's own open
    CGestioneLingue* gps = CGestioneLingue::GetInstance(8);
    { CGestioneLingue other(2); }
    EXPECT_EQ(gps->GetString("d", "IDC_GRID_MPK", "COL_SEL"), "Sel-5");
    CGestioneLingue::DeleteAllInstances();
    EXPECT_TRUE(lang::IsOpen());
    char buffer[lang::kTextBufferSize];
    EXPECT_STREQ(_LANG_String_Get(1, buffer, "d", "IDC_GRID_MPK", "COL_SEL", 10), "Sel-5");
    __LANG_Quit_ALL();
    EXPECT_FALSE(lang::IsOpen());
}

TEST_F(LanguageManager, DeleteAllInstancesDeletesEveryManager) {
    CGestioneLingue::GetInstance(3);
    XMapGestLingue::Instance().SetAt(4, nullptr); // an entry without a manager
    CGestioneLingue::GetInstance(8);
    lang::ClearCallLog();
    CGestioneLingue::DeleteAllInstances();
    EXPECT_EQ(Calls("__LANG_Quit_ALL").size(), 2u);
    EXPECT_FALSE(lang::IsOpen());
    EXPECT_EQ(XMapGestLingue::Instance().GetCount(), 0);
    // A new manager after the clean-up.
    lang::ClearCallLog();
    CGestioneLingue::GetInstance(8);
    EXPECT_EQ(Calls("__LANG_Init_ALL").size(), 1u);
}

TEST(CreateShiftJisFont, FillsAnArialShiftJisDescriptor) {
    SFontDescriptor font;
    font.lfItalic = 1;
    font.lfFaceName = "Other";
    CreateShiftJisFont(font, 16);
    EXPECT_EQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfHeight, 16);
    EXPECT_EQ(font.lfWidth, 0);
    EXPECT_EQ(font.lfEscapement, 0);
    EXPECT_EQ(font.lfOrientation, 0);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_FALSE(font.lfItalic);
    EXPECT_FALSE(font.lfUnderline);
    EXPECT_FALSE(font.lfStrikeOut);
    EXPECT_EQ(font.lfCharSet, 128);
    EXPECT_EQ(font.lfOutPrecision, 0);
    EXPECT_EQ(font.lfClipPrecision, 0);
    EXPECT_EQ(font.lfQuality, 0);
    EXPECT_EQ(font.lfPitchAndFamily, 0);
}

} // namespace
