// The plot settings dialog offscreen: cells clicked with the mouse, timer 2 fired through the
// timer hook, the colour dialog answered by the UI services' fake, the layout read back.

#include "dialogs/ui/CDlg_PlotSettings.h"

#include "controls/CXListCtrl.h"
#include "dialogs/PlotColours.h"
#include "platform/IniFile.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/DialogFont.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/ui/WindowFont.h"
#include "profile/CLayout.h"
#include "profile/CProfile.h"
#include "support/FakeUiServices.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <memory>

using PlotDlg = CDlg_PlotSettings;
using dialogs::PlotColourScheme;

namespace {

// Each test starts with an open dialog over a layout with known colours. original keeps those
// colours for comparison, and applied counts how often the dialog calls back after writing.
class PlotSettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        layout = std::make_unique<CLayout>(&profile);
        // Colours apart from every scheme, so that a reset shows.
        dialogs::SPlotColours colours;
        // Each cell gets a colour of its own: row 3 has 0x102033 for the screen and 0x405063 for
        // print. A mixed-up row or column therefore shows as well.
        for (std::size_t i = 0; i < dialogs::kPlotColourCount; ++i) {
            colours.screen[i] = static_cast<COLORREF>(0x102030 + i);
            colours.print[i] = static_cast<COLORREF>(0x405060 + i);
        }
        dialogs::WritePlotColours(*layout, colours);
        original = colours;
        // The dialog reads its colours from the layout, so it is built only after they are
        // written.
        dialog = std::make_unique<PlotDlg>(
            *layout, [this] { ++applied; }, nullptr);
        dialog->show();
        // Cell positions and mouse clicks need a window that is really on screen. If it never
        // appears, this ASSERT keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    [[nodiscard]] CXListCtrl* List() const {
        return dialog->findChild<CXListCtrl*>(QString::number(PlotDlg::kList));
    }
    [[nodiscard]] QPushButton* Button(int id) const {
        return dialog->findChild<QPushButton*>(QString::number(id));
    }
    void ClickCell(int row, int column, Qt::MouseButton button = Qt::LeftButton) {
        CRect r;
        ASSERT_TRUE(List()->GetSubItemRect(row, column, LVIR_BOUNDS, r));
        // The rectangle is in the list's client coordinates, the clicks land on its viewport.
        const QPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseClick(List()->viewport(), button, {},
                          List()->viewport()->mapFrom(List(), centre));
    }
    void Press(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    [[nodiscard]] COLORREF Cell(int row, int column) const {
        return List()->GetCellBackColour(row, column);
    }

    // The order of the members matters, since they are destroyed in reverse: the dialog goes
    // before the layout it refers to, the layout before its profile, and the fake services last.
    testsupport::FakeUiServices ui;
    CProfile profile{nullptr, nullptr};
    std::unique_ptr<CLayout> layout;
    dialogs::SPlotColours original;
    std::unique_ptr<PlotDlg> dialog;
    int applied = 0;
};

} // namespace

TEST_F(PlotSettingsDialogTest, OpensWithTheLayoutsColoursAndNothingToApply) {
    ASSERT_EQ(List()->GetItemCount(), 11);
    EXPECT_EQ(List()->GetItemText(0, 0).toStdString(), "Plot background");
    EXPECT_EQ(List()->GetItemText(10, 0).toStdString(), "Map beacon");
    // The row number is also the index into the colour arrays. Column 1 shows the screen colour
    // and column 2 the print colour.
    for (int row = 0; row < 11; ++row) {
        EXPECT_EQ(Cell(row, 1), original.screen[static_cast<std::size_t>(row)]) << row;
        EXPECT_EQ(Cell(row, 2), original.print[static_cast<std::size_t>(row)]) << row;
    }
    EXPECT_FALSE(Button(PlotDlg::kApply)->isEnabled());
    EXPECT_FALSE(Button(IDOK)->isEnabled());
}

TEST_F(PlotSettingsDialogTest, LeftAndRightClicksOnAScreenCellOpenTheColourDialog) {
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        SCOPED_TRACE(button == Qt::LeftButton ? "left" : "right");
        ui.colourInitials.clear();
        ClickCell(3, 1, button);
        // The click itself only sets the timer, and the colour dialog opens when the timer fires.
        // The test fires it by hand instead of waiting, and has to set the answer before that.
        ASSERT_TRUE(platform::IsTimerSet(dialog.get(), PlotDlg::kColourTimer));
        ui.colourAnswer = 0x00ABCDEFU;
        ASSERT_TRUE(platform::FireTimerForTests(dialog.get(), PlotDlg::kColourTimer));
        // The colour dialog starts from what the cell shows now, including an edit not yet
        // applied.
        EXPECT_EQ(ui.colourInitials, (std::vector<std::uint32_t>{original.screen[3]}));
        EXPECT_EQ(Cell(3, 1), 0x00ABCDEFU);
        EXPECT_TRUE(Button(PlotDlg::kApply)->isEnabled());
        EXPECT_TRUE(Button(IDOK)->isEnabled());
        // The right-click pass meets the cell already changed, so its expected starting colour is
        // the one chosen in the left-click pass.
        original.screen[3] = 0x00ABCDEFU;
    }
    // The layout only changes with Apply.
    EXPECT_NE(layout->GetColoreCursoreV(), 0x00ABCDEFU);
}

TEST_F(PlotSettingsDialogTest, NameColumnAndACancelledColourDialogChangeNothing) {
    ClickCell(2, 0);
    // Either behaviour passes: the name column may set no timer, or set one that opens nothing
    // when fired. What counts is that no colour dialog appears.
    if (platform::IsTimerSet(dialog.get(), PlotDlg::kColourTimer)) {
        (void)platform::FireTimerForTests(dialog.get(), PlotDlg::kColourTimer);
    }
    EXPECT_TRUE(ui.colourInitials.empty());
    ClickCell(2, 1);
    // No value stands for a cancelled colour dialog. The one recorded initial colour proves that
    // it did open, so the unchanged cell comes from the cancel and not from a missed click.
    ui.colourAnswer = std::nullopt;
    ASSERT_TRUE(platform::FireTimerForTests(dialog.get(), PlotDlg::kColourTimer));
    EXPECT_EQ(ui.colourInitials.size(), 1U);
    EXPECT_EQ(Cell(2, 1), original.screen[2]);
    EXPECT_FALSE(Button(PlotDlg::kApply)->isEnabled());
    EXPECT_FALSE(Button(IDOK)->isEnabled());
}

TEST_F(PlotSettingsDialogTest, ResetsFillTheirColumnAndApplyWritesTheLayout) {
    // White and black both fill the screen column, so the later press wins, while the print reset
    // fills only its own column. Each press is checked against both columns to show that it leaves
    // the other alone.
    Press(PlotDlg::kResetWhite);
    Press(PlotDlg::kResetPrint);
    // An independent source: a new layout's construction colours.
    CLayout fresh(&profile);
    const dialogs::SPlotColours construction = dialogs::ReadPlotColours(fresh);
    for (int row = 0; row < 11; ++row) {
        EXPECT_EQ(Cell(row, 1), construction.screen[static_cast<std::size_t>(row)]) << row;
        EXPECT_EQ(Cell(row, 2), construction.print[static_cast<std::size_t>(row)]) << row;
    }
    Press(PlotDlg::kResetBlack);
    const dialogs::PlotColourColumn black = dialogs::DefaultPlotColours(PlotColourScheme::Black);
    for (int row = 0; row < 11; ++row) {
        EXPECT_EQ(Cell(row, 1), black[static_cast<std::size_t>(row)]) << row;
        EXPECT_EQ(Cell(row, 2), construction.print[static_cast<std::size_t>(row)]) << row;
    }
    // Three resets have changed the cells by now, but the layout still holds its first colours and
    // the callback has not run.
    EXPECT_EQ(dialogs::ReadPlotColours(*layout).screen, original.screen);
    EXPECT_EQ(applied, 0);
    // One Apply writes both columns, black for the screen and the print reset for print, and calls
    // back once. Nothing is pending afterwards, so both buttons go grey.
    Press(PlotDlg::kApply);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(dialogs::ReadPlotColours(*layout).screen, black);
    EXPECT_EQ(dialogs::ReadPlotColours(*layout).print, construction.print);
    EXPECT_FALSE(Button(PlotDlg::kApply)->isEnabled());
    EXPECT_FALSE(Button(IDOK)->isEnabled());
}

TEST_F(PlotSettingsDialogTest, ExitAfterEditsLeavesTheLayout) {
    // The edit comes first, because leaving an untouched dialog would prove nothing.
    Press(PlotDlg::kResetBlack);
    Press(IDCANCEL);
    EXPECT_EQ(dialog->result(), IDCANCEL);
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(dialogs::ReadPlotColours(*layout).screen, original.screen);
    EXPECT_EQ(dialogs::ReadPlotColours(*layout).print, original.print);
}

TEST_F(PlotSettingsDialogTest, ApplyAndExitWritesAndCloses) {
    // White differs from the seeded colours, so the layout can match the scheme only if OK wrote
    // it before closing.
    Press(PlotDlg::kResetWhite);
    Press(IDOK);
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(dialogs::ReadPlotColours(*layout).screen,
              dialogs::DefaultPlotColours(PlotColourScheme::White));
}

TEST_F(PlotSettingsDialogTest, TheJapaneseLanguageGivesTheListTheJapaneseFont) {
    // Language 1 is the control: the same steps must leave the list without the Japanese font.
    for (const int language : {1, lang::kJapaneseLanguageId}) {
        SCOPED_TRACE(language);
        testsupport::TempDir folder;
        // The language state and the ini cache outlive a single dialog, so both are cleared before
        // each pass writes its own language file and loads it.
        lang::ResetForTests();
        platform::IniFlushCache();
        lang::InstallWidgetFiller();
        testsupport::WriteLanguageFile(folder.Path(), "plot.lng", language, "Plot", "PLT",
                                       {{PlotDlg::kTable, {{"CAPTION", "Plot"}}}});
        lang::SetLanguageFolder(folder.Path());
        lang::SetCurrentLanguage(language);
        // The result is only stored here and asserted after the cleanup, because a failed ASSERT
        // would leave the test at once and skip the resets.
        const bool loaded = __LANG_Init_ALL(2) != 0;
        // This replaces the dialog from SetUp, which was built before the language was chosen. The
        // callback does nothing, since this test applies no colours.
        dialog = std::make_unique<PlotDlg>(
            *layout, [] {}, nullptr);
        dialog->show();
        const CFont* font = platform::GetWindowFont(List());
        LOGFONT description;
        // The order of the tests matters: a list without a font counts as not Japanese, and the
        // character set is read only once GetLogFont has filled the description.
        const bool japanese = font != nullptr && font->GetLogFont(&description) &&
                              description.lfCharSet == SHIFTJIS_CHARSET;
        // The dialog goes first, while the language it was built with is still loaded. Then the
        // global hooks are taken out, so a failure below cannot carry the Japanese font into later
        // tests.
        dialog.reset();
        lang::ResetForTests();
        lang::SetDialogFiller(nullptr);
        CDialog::SetJapaneseFontApplier(nullptr);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(japanese, language == lang::kJapaneseLanguageId);
    }
}
