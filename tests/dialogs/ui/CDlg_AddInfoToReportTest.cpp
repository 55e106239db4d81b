// The report values dialog driven by its buttons offscreen: the channels it lists, the two
// lists of each channel in the order codes were added, the enabling of the moves and of OK, and
// what it answers after OK.

#include "dialogs/ui/CDlg_AddInfoToReport.h"

#include "ChannelDialogFixture.h"

#include "platform/IniFile.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QListWidget>

#include <memory>
#include <string>
#include <vector>

using Dlg = CDlg_AddInfoToReport;
using Code = Dlg::Informazioni;
using Strings = std::vector<std::string>;

namespace {

// The language of one test, and the program's own again afterwards.
class ScopedLanguage {
public:
    // The old state is dropped before the new file is written, and the folder and language id are
    // set before __LANG_Init_ALL runs. Its answer is stored for Ready, because a gtest ASSERT
    // can't be used in a constructor.
    ScopedLanguage(int id, const std::vector<testsupport::LanguageTable>& tables) {
        lang::ResetForTests();
        platform::IniFlushCache();
        lang::InstallWidgetFiller();
        testsupport::WriteLanguageFile(m_dir.Path(), "test.lng", id, "Test", "TST", tables);
        lang::SetLanguageFolder(m_dir.Path());
        lang::SetCurrentLanguage(id);
        m_ready = __LANG_Init_ALL(2) != 0;
    }
    // The language and both hooks are global and would carry over into the next test. The body
    // runs before m_dir is destroyed, so the folder still exists while the language is reset.
    ~ScopedLanguage() {
        lang::ResetForTests();
        lang::SetDialogFiller(nullptr);
        CDialog::SetJapaneseFontApplier(nullptr);
    }
    // A copy would run the destructor's global reset a second time, while the other object still
    // counts on its language.
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
    [[nodiscard]] bool Ready() const { return m_ready; }

private:
    testsupport::TempDir m_dir;
    bool m_ready = false;
};

// The order matters: the lists start out in it, and tests pick rows by position (row 0 is Min, row
// 1 TimeOfMin). StateChange isn't among the ten, which the test of the offered codes uses.
const std::vector<Code> kReportCodes = {
    Code::Min,       Code::TimeOfMin, Code::DistOfMin, Code::Average,        Code::Max,
    Code::TimeOfMax, Code::DistOfMax, Code::Integral,  Code::ModuleIntegral, Code::Range};

class ReportValuesTest : public dialogtest::ChannelDialogFixture {
protected:
    // "A" and "B" listed; "Speed" and the channels of functions 95 and 97 left out.
    void MakeChannels() {
        // The measures are made before the window is asked for its list, and that list is what
        // Open hands to the dialog. It holds the left-out channels too, so leaving them out is the
        // dialog's work.
        a = Measure("A");
        Measure("Speed");
        Measure("Pace", 97);
        Measure("Lap", 95);
        b = Measure("B");
        report = profile.OpenWindow(10);
        profile.GetWindowMeasures(report, measures, true);
    }
    // checkBox is 0 for unticked, 1 for ticked and 2 for hidden. Opening again replaces the
    // dialog, so widgets and references taken from the earlier one must not be used afterwards.
    Dlg& Open(int checkBox, const std::vector<Code>& offered = kReportCodes) {
        dialog = std::make_unique<Dlg>(measures, report, offered, nullptr, checkBox);
        Show(*dialog);
        return *dialog;
    }
    // Controls carry their id as object name. A wrong id or widget type gives a null pointer,
    // which List and Enabled dereference unchecked.
    template <typename W = QWidget> [[nodiscard]] W* Item(int id) const {
        return dialog->findChild<W*>(QString::number(id));
    }
    [[nodiscard]] QListWidget& List(int id) const { return *Item<QListWidget>(id); }
    [[nodiscard]] Strings Rows(int id) const {
        Strings texts;
        for (int r = 0; r < List(id).count(); ++r) {
            texts.push_back(List(id).item(r)->text().toStdString());
        }
        return texts;
    }
    // An item view takes its mouse events on the viewport, and visualItemRect is in viewport
    // coordinates. The row must exist.
    void Select(int id, int row) {
        QListWidget& list = List(id);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.item(row)).center());
        dialogtest::Settle();
    }
    // QAbstractButton covers the push buttons and the check box alike.
    void ClickId(int id) { Click(Item<QAbstractButton>(id)); }
    [[nodiscard]] bool Enabled(int id) const { return Item(id)->isEnabled(); }
    // "==>", "-->", "<--", "<==".
    [[nodiscard]] std::vector<bool> Moves() const {
        // Expected vectors follow this order: show all, show the selected one, hide the selected
        // one, hide all.
        return {Enabled(Dlg::kShowAllButton), Enabled(Dlg::kShowButton), Enabled(Dlg::kHideButton),
                Enabled(Dlg::kHideAllButton)};
    }
    [[nodiscard]] const Dlg::InfoMisura& InfoOf(const IMisura* m) const {
        for (const Dlg::SChannelInfo& channel : dialog->GetChannelInfos()) {
            if (channel.measure == m) {
                return channel.info;
            }
        }
        // ADD_FAILURE lets the function go on, so something must still be returned; the object is
        // static because the result is a reference.
        ADD_FAILURE() << "no entry";
        static const Dlg::InfoMisura none;
        return none;
    }

    IMisura* a = nullptr;
    IMisura* b = nullptr;
    IFinestra* report = nullptr;
    std::vector<IMisura*> measures;
    // The one object owned here. As a member of the derived fixture it is destroyed before the
    // base fixture's members.
    std::unique_ptr<Dlg> dialog;
};

} // namespace

TEST_F(ReportValuesTest, ListsTheChannelsWithTheirShownAndAvailableStatistics) {
    MakeChannels();
    // Set as minimum, range, average, but expected below as minimum, average, range: at opening,
    // the lists follow the code order and not the order of these calls.
    a->SetWantMin(report, true);
    a->SetWantRange(report, true);
    a->SetWantMed(report, true);
    ASSERT_TRUE(a->GetWantRange(report));
    // Only for another window: not shown here.
    IFinestra* other = profile.OpenWindow(1);
    std::vector<IMisura*> listed;
    profile.GetWindowMeasures(other, listed, true);
    a->SetWantMax(other, true);
    // Proves that the flag is really set for the other window; otherwise its absence from this
    // report's shown list would prove nothing.
    ASSERT_TRUE(a->GetWantMax(other));
    Open(1);
    EXPECT_EQ(dialog->GetDialogId(), 455);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Add/Remove info to report");
    EXPECT_EQ(Rows(Dlg::kChannelList), (Strings{"A", "B"}));
    EXPECT_EQ(List(Dlg::kChannelList).currentRow(), 0);
    EXPECT_EQ(Rows(Dlg::kShownList), (Strings{"minimum value", "average value", "signal range"}));
    // The other seven of the ten codes, with no code in both lists.
    EXPECT_EQ(Rows(Dlg::kAvailableList),
              (Strings{"time of minimum", "distance of minimum", "maximum value", "time of maximum",
                       "distance of maximum", "integral", "module integral"}));
    EXPECT_EQ(Moves(), (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(Enabled(IDOK));
    EXPECT_TRUE(Item<QCheckBox>(Dlg::kCheckBox)->isVisible());
    EXPECT_TRUE(Item<QCheckBox>(Dlg::kCheckBox)->isChecked());

    // "B" shows nothing: only its available list has rows.
    Select(Dlg::kChannelList, 1);
    EXPECT_TRUE(Rows(Dlg::kShownList).empty());
    EXPECT_EQ(Rows(Dlg::kAvailableList).size(), kReportCodes.size());
    // The show buttons depend on the available list having rows and the hide buttons on the shown
    // list. No row needs to be selected for them to be enabled.
    EXPECT_EQ(Moves(), (std::vector<bool>{true, true, false, false}));
    // Choosing a channel is not an edit.
    EXPECT_FALSE(Enabled(IDOK));
}

TEST_F(ReportValuesTest, OnlyTheStatisticsOnOfferAreListed) {
    MakeChannels();
    a->SetWantCambioStato(report, true);
    a->SetWantMin(report, true);
    struct Case {
        const char* what;
        std::vector<Code> offered;
        Strings shown;
        Strings available;
    };
    // An empty available list in a case means it isn't compared. The state change is set on the
    // channel in each case but appears just where it is offered; in the second case the minimum,
    // set but not offered, is in neither list.
    const Case cases[] = {
        {"the report's ten", kReportCodes, {"minimum value"}, {}},
        {"state change and maximum, in code order",
         {Code::StateChange, Code::Max},
         {"state change"},
         {"maximum value"}},
        {"none", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(0, c.offered);
        EXPECT_EQ(Rows(Dlg::kShownList), c.shown);
        if (!c.available.empty()) {
            EXPECT_EQ(Rows(Dlg::kAvailableList), c.available);
        }
        // The stored lists are limited to the offered codes as well, not just the rows on the
        // screen.
        EXPECT_EQ(InfoOf(a).shown.size(), c.shown.size());
    }
}

TEST_F(ReportValuesTest, MovedStatisticsGoToTheEndOfTheOtherList) {
    MakeChannels();
    a->SetWantMax(report, true);
    Open(0);
    // "-->" without a selected row moves nothing.
    ClickId(Dlg::kShowButton);
    EXPECT_EQ(Rows(Dlg::kShownList), (Strings{"maximum value"}));
    EXPECT_FALSE(Enabled(IDOK));

    // With the maximum shown, nine codes are available and row 1 is the time of minimum. Moving it
    // leaves eight.
    Select(Dlg::kAvailableList, 1); // "time of minimum"
    ClickId(Dlg::kShowButton);
    EXPECT_EQ(Rows(Dlg::kShownList), (Strings{"maximum value", "time of minimum"}));
    EXPECT_EQ(Rows(Dlg::kAvailableList).front(), "minimum value");
    EXPECT_EQ(Rows(Dlg::kAvailableList).size(), 8U);
    EXPECT_TRUE(Enabled(IDOK));

    // The maximum goes to the end of the available list and not back to its old place after the
    // average.
    Select(Dlg::kShownList, 0);
    ClickId(Dlg::kHideButton);
    EXPECT_EQ(Rows(Dlg::kShownList), (Strings{"time of minimum"}));
    EXPECT_EQ(Rows(Dlg::kAvailableList).back(), "maximum value");
    // The stored lists follow each move at once, before OK.
    EXPECT_EQ(InfoOf(a).shown, (std::vector<Code>{Code::TimeOfMin}));
    EXPECT_EQ(InfoOf(a).available.back(), Code::Max);

    // The available rows are appended in their current order, so the maximum, last there, also
    // ends up last here.
    ClickId(Dlg::kShowAllButton);
    EXPECT_TRUE(Rows(Dlg::kAvailableList).empty());
    EXPECT_EQ(Rows(Dlg::kShownList).size(), kReportCodes.size());
    EXPECT_EQ(Rows(Dlg::kShownList).back(), "maximum value");
    EXPECT_EQ(Moves(), (std::vector<bool>{false, false, true, true}));

    // Each channel keeps its own lists while the user goes through them.
    Select(Dlg::kChannelList, 1);
    EXPECT_TRUE(Rows(Dlg::kShownList).empty());
    Select(Dlg::kChannelList, 0);
    EXPECT_EQ(Rows(Dlg::kShownList).size(), kReportCodes.size());

    // Hiding all keeps the order too: the time of minimum was first in the shown list and is now
    // first in the available one.
    ClickId(Dlg::kHideAllButton);
    EXPECT_TRUE(Rows(Dlg::kShownList).empty());
    EXPECT_EQ(Rows(Dlg::kAvailableList).front(), "time of minimum");
    EXPECT_EQ(Moves(), (std::vector<bool>{true, true, false, false}));

    // After OK the answer for "A" has its edits, while "B", which was looked at but not changed,
    // still has the offered codes in their first order.
    ClickId(Dlg::kShowAllButton);
    ClickId(IDOK);
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_EQ(InfoOf(a).shown.size(), kReportCodes.size());
    EXPECT_TRUE(InfoOf(a).available.empty());
    EXPECT_TRUE(InfoOf(b).shown.empty());
    EXPECT_EQ(InfoOf(b).available, kReportCodes);
}

TEST_F(ReportValuesTest, OkWaitsForAMoveOrAClickOnTheCheckBox) {
    MakeChannels();
    struct Case {
        const char* what;
        int checkBox;
        int clicked; // 0: nothing
        bool okEnabled;
        int answer; // GetCheckBox after OK
    };
    // The last column is what counts after OK. The first case never gets that far, since its OK
    // stays disabled.
    const Case cases[] = {
        {"nothing done", 0, 0, false, 0},
        {"a move", 1, Dlg::kShowAllButton, true, 1},
        {"the box ticked", 0, Dlg::kCheckBox, true, 1},
        {"the box cleared", 1, Dlg::kCheckBox, true, 0},
        // The hidden box reads unticked.
        {"a move with the box hidden", 2, Dlg::kShowAllButton, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.checkBox);
        EXPECT_EQ(Item<QCheckBox>(Dlg::kCheckBox)->isVisible(), c.checkBox != 2);
        if (c.clicked != 0) {
            ClickId(c.clicked);
        }
        EXPECT_EQ(Enabled(IDOK), c.okEnabled);
        ClickId(IDOK);
        if (!c.okEnabled) {
            // A disabled OK closes nothing.
            EXPECT_TRUE(dialog->isVisible());
            // With nothing done, the box still answers the state given to Open.
            EXPECT_EQ(dialog->GetCheckBox(), c.checkBox);
            continue;
        }
        EXPECT_EQ(dialog->result(), IDOK);
        EXPECT_EQ(dialog->GetCheckBox(), c.answer);
    }
}

TEST_F(ReportValuesTest, WithEveryChannelLeftOutTheListsAreEmpty) {
    Measure("Speed");
    Measure("Pace", 97);
    report = profile.OpenWindow(10);
    profile.GetWindowMeasures(report, measures, true);
    // The window does have measures, so the empty lists below come from the filter and not from an
    // empty input.
    ASSERT_FALSE(measures.empty());
    Open(0);
    EXPECT_TRUE(Rows(Dlg::kChannelList).empty());
    EXPECT_TRUE(Rows(Dlg::kAvailableList).empty());
    EXPECT_EQ(Moves(), (std::vector<bool>{false, false, false, false}));
    // The show-all button is disabled here, so this click does nothing; the click on the check box
    // is what enables OK.
    ClickId(Dlg::kShowAllButton);
    ClickId(Dlg::kCheckBox);
    ClickId(IDOK);
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_TRUE(dialog->GetChannelInfos().empty());
}

TEST_F(ReportValuesTest, TextsComeFromTheDialogsLanguageTable) {
    // The table gives the title, two statistics and, under "2120", the check box text. It must be
    // in force before Open, which builds the dialog.
    const ScopedLanguage language(1, {{Dlg::kTable,
                                       {{"CAPTION", "Valori del rapporto"},
                                        {"ID_MIN", "minimo"},
                                        {"ID_RANGE", "escursione"},
                                        {"2120", "Pulsanti"}}}});
    ASSERT_TRUE(language.Ready());
    MakeChannels();
    a->SetWantRange(report, true);
    Open(0);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Valori del rapporto");
    EXPECT_EQ(Rows(Dlg::kShownList), (Strings{"escursione"}));
    // Just the range is shown, so the minimum, first in code order, heads the available list.
    EXPECT_EQ(Rows(Dlg::kAvailableList).front(), "minimo");
    EXPECT_EQ(Item<QCheckBox>(Dlg::kCheckBox)->text().toStdString(), "Pulsanti");
    // The dialog is a fixture member and would outlive the local language object, so it is
    // destroyed here while its language is still set.
    dialog.reset();
}
