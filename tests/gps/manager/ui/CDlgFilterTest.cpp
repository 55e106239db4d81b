/*
 * Drives the filter dialog with simulated clicks and reads back its selected lists, check marks
 * and button states. The fixture gives a test a fresh manager context over a temporary folder,
 * then Open creates the dialog as a modeless child, so the test body keeps control between clicks.
 * Helpers find buttons by their numeric id and grids by kind, 0 for nations and 1 for track types.
 * A table of cases covers the ways a selection changes, and later tests cover refusal of an empty
 * list, modal runs and the Japanese font.
 */
#include "gps/manager/ui/CDlgFilter.h"

#include "base/CGestioneLingue.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/ui/CGridStringa.h"
#include "platform/IniFile.h"
#include "platform/gdi/CFont.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/DialogFont.h"
#include "platform/ui/WindowFont.h"
#include "support/FakeUiServices.h"
#include "support/GridTestSupport.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using gridtest::CellCentre;
using gridtest::Click;

// The order matters to the row numbers below: grid row 0 is the header, so kNations[i] stands in
// row i + 1 and France is row 3.
const GpsStringList kNations{"Italy", "Spain", "France"};
const GpsStringList kTypes{"Kart", "Moto"};

// The dialog opened as a child of an owner window over a program folder of its own.
class DlgFilter : public ::testing::Test {
public:
    void SetUp() override {
        // The manager and the INI cache are dropped before the new context is set, so that state
        // from an earlier test does not carry over into this program folder.
        DestroyGPSManagerGlobal();
        platform::IniFlushCache();
        SGpsManagerContext context;
        context.programFolder = m_program.Path();
        SetGPSManagerContext(std::move(context));
        m_owner.resize(900, 900);
        m_owner.show();
        // Later checks on visibility and simulated clicks need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_owner));
    }
    void TearDown() override {
        // The dialog goes first, while the manager, the context and the language instances it was
        // opened with still exist.
        m_dialog.reset();
        DestroyGPSManagerGlobal();
        SetGPSManagerContext({});
        CGestioneLingue::DeleteAllInstances();
        lang::ResetForTests();
    }
    CDlgFilter& Open(const GpsStringList& selectedNations, const GpsStringList& selectedTypes,
                     int showAll) {
        m_dialog = std::make_unique<CDlgFilter>(kNations, kTypes, selectedNations, selectedTypes,
                                                showAll, &m_owner);
        // CreateChild returns at once where DoModal would block, so the test can click and check
        // in turn. It must succeed before show.
        EXPECT_TRUE(m_dialog->CreateChild(CDlgFilter::kTemplateId, &m_owner, nullptr, 1));
        m_dialog->show();
        return *m_dialog;
    }
    template <class T> T* Control(int id) const {
        // The controls carry their decimal id as object name. findChild gives null for an unknown
        // id or a wrong T, and the callers dereference the result directly.
        return m_dialog->findChild<T*>(QString::number(id));
    }
    void Press(int id) { Control<QPushButton>(id)->click(); }
    void ClickCheck(int kind, int row) {
        CGridStringa* grid = m_dialog->GetGrid(kind);
        Click(*grid, CellCentre(*grid, row, CGridStringa::kCheckColumn));
    }
    // Reads the marks from row 1 on, past the header, so entry i of the result belongs to entry i
    // of the full list. Kind 0 gives three entries here and kind 1 gives two.
    std::vector<int> Checks(int kind) const {
        std::vector<int> checks;
        CGridStringa* grid = m_dialog->GetGrid(kind);
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            checks.push_back(grid->GetCellCheck(row, CGridStringa::kCheckColumn));
        }
        return checks;
    }

    testsupport::TempDir m_program;
    testsupport::FakeUiServices m_ui;
    QWidget m_owner;
    // Declared after m_owner so that it is destroyed before it. The owner is the dialog's Qt
    // parent and would otherwise delete the dialog first, leaving this pointer to delete it again.
    std::unique_ptr<CDlgFilter> m_dialog;
};

TEST_F(DlgFilter, OpensWithItsGridsFilledAndOkDisabled) {
    Open({"spain", "France"}, {"Kart"}, 0);
    // The full list is Italy, Spain, France. "spain" matches row 2 in spite of its small letter,
    // which gives 0, 1, 1.
    EXPECT_EQ(Checks(0), (std::vector<int>{0, 1, 1})) << "membership ignores letter case";
    EXPECT_EQ(Checks(1), (std::vector<int>{1, 0}));
    EXPECT_FALSE(Control<QPushButton>(CDlgFilter::kOk)->isEnabled());
    EXPECT_TRUE(m_dialog->GetGrid(0)->isEnabled());
    EXPECT_EQ(m_dialog->windowTitle(), "Select Criteria");
    std::string name;
    m_dialog->GetGrid(0)->GetRowName(3, name);
    EXPECT_EQ(name, "France");
}

// Runs a table of single actions, each on a newly opened dialog, and compares the resulting list,
// button states and marks.
TEST_F(DlgFilter, TheEdgesOfSelecting) {
    struct Case {
        const char* what;
        GpsStringList nations; // selected at opening
        int showAll;
        // Takes the fixture as a parameter, so the captureless lambdas in the table can use its
        // Press, ClickCheck and Control helpers.
        std::function<void(DlgFilter&)> act;
        GpsStringList expectNations;
        bool okEnabled;
        bool gridsEnabled;
        std::vector<int> checks; // empty: those of the expected list
    };
    // The first and last cases differ on purpose. Opening with show-all set disables the grids but
    // leaves the list at Italy, while ticking the box by hand also replaces the list with the full
    // one and enables OK.
    const Case cases[] = {
        {"show-all at opening", {"Italy"}, 1, [](DlgFilter&) {}, {"Italy"}, false, false, {}},
        {"select all orders like the all-list",
         {"France", "Italy"},
         0,
         [](DlgFilter& t) { t.Press(CDlgFilter::kNationsSelectAll); },
         kNations,
         true,
         true,
         {}},
        {"deselect all",
         {"France"},
         0,
         [](DlgFilter& t) { t.Press(CDlgFilter::kNationsDeselectAll); },
         {},
         true,
         true,
         {}},
        {"checking a name selected in another case adds nothing",
         {"FRANCE", "spain"},
         0,
         [](DlgFilter& t) {
             // A newly checked name is appended, not put in its place of the full list. Italy
             // therefore ends up behind "FRANCE" and "spain", although it is the first nation in
             // kNations.
             t.ClickCheck(0, 1); // Italy on
             t.ClickCheck(0, 1); // Italy off
             t.ClickCheck(0, 1); // Italy on: at the end
         },
         {"FRANCE", "spain", "Italy"},
         true,
         true,
         {}},
        {"unchecking keeps an entry that differs in case",
         {"spain", "Spain"},
         0,
         [](DlgFilter& t) { t.ClickCheck(0, 2); },
         {"spain"},
         true,
         true,
         {0, 0, 0}},
        {"a click outside the check column",
         {"Italy"},
         0,
         [](DlgFilter& t) {
             CGridStringa* grid = t.m_dialog->GetGrid(0);
             // Row 2 is Spain, which stays unselected. OK is nevertheless expected to be enabled
             // after such a click.
             Click(*grid, CellCentre(*grid, 2, CGridStringa::kNameColumn));
         },
         {"Italy"},
         true,
         true,
         {}},
        {"show all tracks",
         {"Italy"},
         0,
         [](DlgFilter& t) { t.Control<QCheckBox>(CDlgFilter::kShowAll)->click(); },
         kNations,
         true,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.nations, {"Kart"}, c.showAll);
        c.act(*this);
        EXPECT_EQ(m_dialog->GetSelectedNations(), c.expectNations);
        EXPECT_EQ(Control<QPushButton>(CDlgFilter::kOk)->isEnabled(), c.okEnabled);
        EXPECT_EQ(m_dialog->GetGrid(0)->isEnabled(), c.gridsEnabled);
        EXPECT_EQ(m_dialog->GetGrid(1)->isEnabled(), c.gridsEnabled);
        EXPECT_EQ(Control<QPushButton>(CDlgFilter::kTrackTypesSelectAll)->isEnabled(),
                  c.gridsEnabled);
        // The checks show the selected list.
        std::vector<int> expected = c.checks;
        // With no explicit marks they follow from the expected list: "FRANCE", "spain", "Italy"
        // gives 1, 1, 1. The case with {0, 0, 0} skips this loop, because its remaining "spain"
        // would yield 0, 1, 0 while the grid shows the row the user has just unchecked.
        for (std::size_t i = 0; c.checks.empty() && i < kNations.size(); ++i) {
            expected.push_back(ListContains(kNations[i], c.expectNations) ? 1 : 0);
        }
        EXPECT_EQ(Checks(0), expected);
        // Closes this dialog before the next case opens its own under the same owner.
        m_dialog.reset();
    }
}

TEST_F(DlgFilter, OkIsRefusedWhileAListIsEmptyAndThenGivesTheFiveResults) {
    Open({"Italy"}, {"Kart"}, 0);
    // Besides emptying the list, this enables OK. A click on a disabled QPushButton does nothing,
    // so without the change the refusal could not be reached.
    Press(CDlgFilter::kNationsDeselectAll);
    Press(CDlgFilter::kOk);
    ASSERT_EQ(m_ui.messages.size(), 1U);
    EXPECT_EQ(m_ui.messages[0].text, "Please select at least one nation and one track type.");
    EXPECT_EQ(m_ui.messages[0].buttons, platform::MessageButtons::Ok);
    EXPECT_NE(m_dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(m_dialog->isVisible());
    // Row 3 is France, which makes the nations list non-empty again, so that the next OK can be
    // accepted.
    ClickCheck(0, 3);
    Press(CDlgFilter::kTrackTypesSelectAll);
    Press(CDlgFilter::kOk);
    // The count is still the one from the refusal, so the second press raised no message.
    EXPECT_EQ(m_ui.messages.size(), 1U);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->GetSelectedNations(), GpsStringList{"France"});
    EXPECT_EQ(m_dialog->GetSelectedTrackTypes(), kTypes);
    EXPECT_EQ(m_dialog->GetAllNations(), kNations);
    EXPECT_EQ(m_dialog->GetAllTrackTypes(), kTypes);
    EXPECT_EQ(m_dialog->GetShowAll(), 0);
}

TEST_F(DlgFilter, RunsModallyAndCancelLeavesTheCallersListsAlone) {
    const GpsStringList selected{"Italy"};
    CDlgFilter dialog(kNations, kTypes, selected, kTypes, 0, &m_owner);
    // DoModal blocks, so the clicks are queued beforehand and run once its event loop turns. The
    // dialog is the timer's context object, which drops the call if the dialog is gone.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.findChild<QPushButton*>(QString::number(CDlgFilter::kNationsSelectAll))->click();
        dialog.findChild<QPushButton*>(QString::number(CDlgFilter::kCancel))->click();
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    // Select all ran before the cancel. A dialog writing through to the caller's list would leave
    // three names here.
    EXPECT_EQ(selected, GpsStringList{"Italy"});

    CDlgFilter accepted(kNations, kTypes, selected, kTypes, 0, &m_owner);
    QTimer::singleShot(0, &accepted, [&accepted] {
        accepted.findChild<QCheckBox*>(QString::number(CDlgFilter::kShowAll))->click();
        accepted.findChild<QPushButton*>(QString::number(CDlgFilter::kOk))->click();
    });
    EXPECT_EQ(accepted.DoModal(), 1);
    EXPECT_EQ(accepted.GetShowAll(), 1);
    EXPECT_EQ(accepted.GetSelectedNations(), kNations);
}

TEST_F(DlgFilter, TheJapaneseLanguageGivesOkCancelAndTheGridsTheJapaneseFont) {
    testsupport::TempDir languages;
    testsupport::WriteLanguageFile(languages.Path(), "jap.lng", lang::kJapaneseLanguageId,
                                   "Japanese", "JAP", {{"TAB_NAZIONI", {{"Italy", "Itaria"}}}});
    // Cached language instances are dropped before the folder and then the language are set, so
    // that the dialog takes its texts from the file just written.
    CGestioneLingue::DeleteAllInstances();
    lang::ResetForTests();
    lang::SetLanguageFolder(languages.Path());
    lang::SetCurrentLanguage(lang::kJapaneseLanguageId);
    Open({"Italy"}, {"Kart"}, 0);
    LOGFONT japanese;
    ASSERT_TRUE(__Font_NipponGet()->GetLogFont(&japanese));
    EXPECT_EQ(japanese.lfHeight, 16);
    EXPECT_EQ(japanese.lfCharSet, 128);
    // Returns a zeroed LOGFONT for a control without a font of its own, so the comparison fails
    // cleanly instead of reading unset fields.
    const auto fontOf = [](QWidget* control) {
        LOGFONT lf;
        const CFont* font = platform::GetWindowFont(control);
        if (font == nullptr || !font->GetLogFont(&lf)) {
            lf = LOGFONT{};
        }
        return lf;
    };
    // The casts give the braced list one element type, which buttons and grids do not share by
    // themselves.
    for (QWidget* control : {static_cast<QWidget*>(Control<QPushButton>(CDlgFilter::kOk)),
                             static_cast<QWidget*>(Control<QPushButton>(CDlgFilter::kCancel)),
                             static_cast<QWidget*>(m_dialog->GetGrid(0)),
                             static_cast<QWidget*>(m_dialog->GetGrid(1))}) {
        EXPECT_EQ(fontOf(control), japanese) << control->objectName().toStdString();
    }
    // The contrast to the four controls above: this button has no font set on it.
    EXPECT_EQ(platform::GetWindowFont(Control<QPushButton>(CDlgFilter::kNationsSelectAll)),
              nullptr);
    std::string shown;
    m_dialog->GetGrid(0)->GetRowDisplayText(1, shown);
    EXPECT_EQ(shown, "Itaria");
    // The same font at the next opening.
    m_dialog.reset();
    // The first dialog has been destroyed by now, so the font must have outlived it or been made
    // anew.
    Open({"Italy"}, {"Kart"}, 0);
    EXPECT_EQ(fontOf(Control<QPushButton>(CDlgFilter::kOk)), japanese);
}

} // namespace
