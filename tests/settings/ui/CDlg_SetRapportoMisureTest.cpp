// The channel report's settings dialog driven through its controls over the settings object of
// a real report window, with the workspace document and a view that records the hints.

#include "settings/ui/CDlg_SetRapportoMisure.h"

#include "controls/CWndChooseColor.h"
#include "controls/CXEdit.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiRapportoMisure.h"
#include "support/FakeUiServices.h"
#include "support/app/DocumentHarness.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using ReportDlg = CDlg_SetRapportoMisure;
using testsupport::SReceivedHint;

// The swatches with their settings keys and defaults, row by row of the dialog's table.
struct SSwatch {
    // Serves both as the name of the swatch control and as the key for finding its row in the
    // dialog's table.
    int id;
    const char* key;
    // A COLORREF holds red in its lowest byte, so 0x0000FF is red, 0xFF0000 is blue, and 0xFFDCDC
    // is a pale blue with red and green at 220.
    COLORREF defaultColour;
};
// Written out here and not taken from ColourRows, so a key or default changed in the dialog's
// table makes the reset test fail.
constexpr SSwatch kSwatches[] = {
    {2146, "BestLapColorNormale", 0xFFFFFF},
    {2160, "BestLapColorNormaleTxt", 0x000000},
    {2155, "BestLapColorAllarme", 0xFFFFFF},
    {2164, "BestLapColorAllarmeTxt", 0x0000FF},
    {2154, "BestLapColorEvidence", 0xFFFFFF},
    {2163, "BestLapColorEvidenceTxt", 0xFF0000},
    {2156, "BestLapColorEviallarme", 0xFFFFFF},
    {2165, "BestLapColorEviallarmeTxt", 0xFF00FF},
    {2172, "ChanRepColorPropertyOfMinsNormale", 0xFFDCDC},
    {2171, "ChanRepColorPropertyOfMinsNormaleTxt", 0x000000},
    {2159, "ChanRepColorPropertyOfMinsAllarme", 0xFFDCDC},
    {2166, "ChanRepColorPropertyOfMinsAllarmeTxt", 0x0000FF},
    {2179, "ChanRepColorPropertyOfMinsEvidence", 0xFFDCDC},
    {2180, "ChanRepColorPropertyOfMinsEvidenceTxt", 0xFF0000},
    {2181, "ChanRepColorPropertyOfMinsEviallarme", 0xFFDCDC},
    {2182, "ChanRepColorPropertyOfMinsEviallarmeTxt", 0xFF00FF},
    {20592, "ChanRepColorPropertyOfMaxsNormale", 0xDCDCFF},
    {20591, "ChanRepColorPropertyOfMaxsTxt", 0x000000},
    {20596, "ChanRepColorPropertyOfMaxsAllarme", 0xDCDCFF},
    {20595, "ChanRepColorPropertyOfMaxsAllarmeTxt", 0x0000FF},
    {20598, "ChanRepColorPropertyOfMaxsEvidence", 0xDCDCFF},
    {20597, "ChanRepColorPropertyOfMaxsEvidenceTxt", 0xFF0000},
    {20600, "ChanRepColorPropertyOfMaxsEviallarme", 0xDCDCFF},
    {20599, "ChanRepColorPropertyOfMaxsEviallarmeTxt", 0xFF00FF},
    {20594, "ChanRepColorAverageNormale", 0xDCFFDC},
    {20593, "ChanRepColorAverageNormaleTxt", 0x000000},
    {20602, "ChanRepColorAverageAllarme", 0xDCFFDC},
    {20601, "ChanRepColorAverageAllarmeTxt", 0x0000FF},
    {20604, "ChanRepColorAverageEvidence", 0xDCFFDC},
    {20603, "ChanRepColorAverageEvidenceTxt", 0xFF0000},
    {20606, "ChanRepColorAverageEviallarme", 0xDCFFDC},
    {20605, "ChanRepColorAverageEviallarmeTxt", 0xFF00FF},
    {2147, "StatColorNormale", 0xFFFFFF},
    {2162, "StatColorNormaleTxt", 0x000000},
};

// Gives nullptr for an id without a row, which lets the caller report the id before using the
// result.
const ReportDlg::SColourRow* ColourRowOf(int id) {
    const auto& rows = ReportDlg::ColourRows();
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [id](const ReportDlg::SColourRow& r) { return r.id == id; });
    return it == rows.end() ? nullptr : &*it;
}

// Each test prepares the settings, calls Open, works the controls by id and then looks at three
// things: the settings, the dialog's change flag and the hints the view recorded.
class ChannelReportDialog : public ::testing::Test {
protected:
    // The checks need a function that returns void, so this work cannot be in the constructor. A
    // fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override {
        doc = &h.MakeDocument();
        window = h.app.GetProfile()->OpenWindow(10);
        ASSERT_NE(window, nullptr);
        settings = window->GetSettingsRapportoMisure();
        ASSERT_NE(settings, nullptr);
        doc->AddView(&view);
    }
    // The dialog goes first because it was given references to the document and the settings; the
    // view is taken off while the document still exists.
    void TearDown() override {
        dialog.reset();
        doc->RemoveView(&view);
        h.DestroyDocument();
    }
    // Builds a new dialog from the settings as they are now and replaces the previous one, so a
    // test may call it repeatedly. The log is emptied last, which leaves only the hints caused by
    // the test itself.
    ReportDlg& Open() {
        dialog = std::make_unique<ReportDlg>(*doc, *settings, nullptr);
        dialog->show();
        QApplication::processEvents();
        log.clear();
        return *dialog;
    }
    // Controls carry their decimal id as object name. The result is null if the id is unknown or
    // the control is not of type W.
    template <typename W> W* Item(int id) const {
        return dialog->findChild<W*>(QString::number(id));
    }
    // Covers push buttons, check boxes and radio buttons alike. Qt ignores click() on a disabled
    // button, so OK and Apply respond only after a change.
    void Click(int id) const { Item<QAbstractButton>(id)->click(); }
    // Also checks on every call that OK and Apply are enabled together.
    [[nodiscard]] bool ApplyEnabled() const {
        const bool apply = Item<QPushButton>(ReportDlg::kApplyButton)->isEnabled();
        EXPECT_EQ(Item<QPushButton>(IDOK)->isEnabled(), apply);
        return apply;
    }
    [[nodiscard]] std::string Text(int id) const { return Item<CXEdit>(id)->text().toStdString(); }
    // Replaces the edit's text as typed keys.
    void Type(int id, const QString& keys) const {
        CXEdit* edit = Item<CXEdit>(id);
        edit->setFocus();
        edit->selectAll();
        // Empties the edit first, so passing no keys leaves it blank, which one of the number
        // cases needs.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, keys);
    }
    [[nodiscard]] int Count(ViewHint hint) const {
        return static_cast<int>(std::count_if(
            log.begin(), log.end(), [hint](const SReceivedHint& r) { return r.hint == hint; }));
    }
    // The label and its two swatches in one value. isVisible also depends on the dialog being
    // shown, so this is useful only after Open.
    [[nodiscard]] std::vector<bool> StatisticsRowShown() const {
        return {Item<QWidget>(ReportDlg::kStatisticsLabel)->isVisible(),
                Item<QWidget>(2147)->isVisible(), Item<QWidget>(2162)->isVisible()};
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    IFinestra* window = nullptr;
    ISalvaDatiRapportoMisure* settings = nullptr;
    // Declared before the view, which is given this log when it is constructed.
    std::vector<SReceivedHint> log;
    testsupport::RecordingView view{"report", log};
    std::unique_ptr<ReportDlg> dialog;
};

// Loading the controls must not count as a change: OK and Apply stay disabled, the flag stays 0
// and no hint is sent.
TEST_F(ChannelReportDialog, OpeningAndClosingWithoutAChangeLeavesTheFlagClear) {
    (void)settings->SetRowsAPage(40);
    Open();
    EXPECT_EQ(Text(ReportDlg::kRowsEdit), "40");
    EXPECT_EQ(Text(ReportDlg::kColumnsEdit), "13");
    EXPECT_EQ(Text(ReportDlg::kFontHeightEdit), "32");
    EXPECT_TRUE(Item<QRadioButton>(ReportDlg::kDifferencesRadio)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(ReportDlg::kBoldCheck)->isChecked());
    EXPECT_FALSE(Item<QWidget>(ReportDlg::kStatisticsAllCheck)->isVisible());
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(Item<CXEdit>(ReportDlg::kRowsEdit)->GetKind(), CXEdit::kUnsignedInteger);
    // Three unsigned digits allow 999 at most.
    EXPECT_EQ(Item<CXEdit>(ReportDlg::kRowsEdit)->GetMaximumLength(), 3);
    Click(IDCANCEL);
    // Closing does not destroy the dialog, which the fixture owns, so its flag can still be read.
    EXPECT_EQ(dialog->GetChanged(), 0);
    EXPECT_TRUE(log.empty());
}

// The dialog puts back an empty edit, zero rows or zero columns, while other numbers are taken.
// Typing "0" over 40 rows enables Apply, and pressing it shows and stores 40 again.
TEST_F(ChannelReportDialog, ANumberThatIsNotOneOrZeroRowsPutsTheLastValueBack) {
    struct SCase {
        int id;
        const char* typed;
        const char* shown; // after Apply
        // All three numbers are expected in every case, so an edit that was not touched must keep
        // its stored value.
        std::uint16_t rows, columns;
        int fontHeight;
        // Cases that leave this out start from a font height of 32; only the last one starts from
        // -12.
        int storedFontHeight = 32;
    };
    const SCase cases[] = {
        {ReportDlg::kRowsEdit, "", "40", 40, 13, 32},
        {ReportDlg::kRowsEdit, "0", "40", 40, 13, 32},
        {ReportDlg::kColumnsEdit, "0", "13", 40, 13, 32},
        {ReportDlg::kFontHeightEdit, "", "32", 40, 13, 32},
        {ReportDlg::kRowsEdit, "25", "25", 25, 13, 32},
        {ReportDlg::kColumnsEdit, "7", "7", 40, 7, 32},
        {ReportDlg::kFontHeightEdit, "120", "120", 40, 13, 120},
        // A stored negative font height keeps its sign through another edit's Apply.
        {ReportDlg::kRowsEdit, "30", "30", 30, 13, -12, -12},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " '" + c.typed + "'");
        (void)settings->SetRowsAPage(40);
        (void)settings->SetColumnsAPage(13);
        (void)settings->SetFontHeight(c.storedFontHeight);
        Open();
        Type(c.id, QString::fromLatin1(c.typed));
        // The typing alone counts as the change, before it is known whether the number will be
        // accepted.
        EXPECT_TRUE(ApplyEnabled());
        Click(ReportDlg::kApplyButton);
        EXPECT_EQ(Text(c.id), c.shown);
        EXPECT_EQ(settings->GetRowsAPage(), c.rows);
        EXPECT_EQ(settings->GetColumnsAPage(), c.columns);
        EXPECT_EQ(settings->GetFontHeight(), c.fontHeight);
        // One hint for each Apply, also when the typed number was put back.
        EXPECT_EQ(Count(ViewHint::SettingsApplied), 1);
        EXPECT_FALSE(ApplyEnabled());
        // The flag stays set after Apply although the buttons are disabled again, so it tells that
        // something changed while the dialog was open.
        EXPECT_EQ(dialog->GetChanged(), 1);
    }
}

TEST_F(ChannelReportDialog, ApplyWritesEveryControlAndHintsOnce) {
    // Stored as true beforehand to show that the control's state, and not the old setting, decides
    // what Apply writes.
    settings->SetViewStatisticsForAllSplitGroups(true);
    Open();
    EXPECT_FALSE(Item<QCheckBox>(ReportDlg::kStatisticsAllCheck)->isChecked());
    Click(ReportDlg::kCumulativeRadio);
    Click(ReportDlg::kBoldCheck);
    // Each grouping check moves a pair of settings: this one gives lap false and split number
    // true, the next one the opposite for the map.
    Click(ReportDlg::kTlxBySplitCheck);
    Click(ReportDlg::kMapByLapCheck);
    Click(IDOK);
    EXPECT_EQ(dialog->result(), IDOK);
    std::vector<int> hints;
    for (const SReceivedHint& r : log) {
        hints.push_back(static_cast<int>(r.hint));
    }
    // The whole sequence is compared, so a repeated, additional or reordered hint fails.
    EXPECT_EQ(hints, (std::vector<int>{7, 19}));
    EXPECT_EQ(settings->GetLogic(), 1);
    EXPECT_FALSE(settings->GetBestLapBold());
    EXPECT_FALSE(settings->GetViewTLXSplitGroupByTheSameLap());
    EXPECT_TRUE(settings->GetViewTLXSplitGroupByTheSameSplitNumber());
    EXPECT_TRUE(settings->GetViewMAPSplitGroupByTheSameLap());
    EXPECT_FALSE(settings->GetViewMAPSplitGroupByTheSameSplitNumber());
    EXPECT_FALSE(settings->GetViewStatisticsForEachSplitGroup());
    // Hidden, and therefore cleared by every Apply.
    EXPECT_FALSE(settings->GetViewStatisticsForAllSplitGroups());
}

// The row follows the check box at once, without an Apply, and takes its first state from the
// setting.
TEST_F(ChannelReportDialog, StatisticsColoursFollowForEachGroup) {
    Open();
    EXPECT_EQ(StatisticsRowShown(), (std::vector<bool>{false, false, false}));
    Click(ReportDlg::kStatisticsEachCheck);
    EXPECT_EQ(StatisticsRowShown(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(ApplyEnabled());
    Click(ReportDlg::kStatisticsEachCheck);
    EXPECT_EQ(StatisticsRowShown(), (std::vector<bool>{false, false, false}));

    // The clicks above were not applied, so the setting is changed directly and a new dialog reads
    // it.
    settings->SetViewStatisticsForEachSplitGroup(true);
    Open();
    EXPECT_EQ(StatisticsRowShown(), (std::vector<bool>{true, true, true}));
}

TEST_F(ChannelReportDialog, AChosenColourMarksTheChangeAndIsApplied) {
    testsupport::FakeUiServices ui;
    // The fake answers the colour question with this value, so no real colour dialog is needed.
    ui.colourAnswer = 0x123456;
    Open();
    auto* swatch = Item<CWndChooseColor>(20598);
    ASSERT_NE(swatch, nullptr);
    swatch->EditColour(0);
    EXPECT_EQ(dialog->GetChanged(), 1);
    EXPECT_TRUE(ApplyEnabled());
    // Choosing a colour changes only the swatch; the setting waits for Apply.
    EXPECT_NE(settings->GetChanRepColorPropertyOfMaxsEvidence(), 0x123456U);
    Click(ReportDlg::kApplyButton);
    EXPECT_EQ(settings->GetChanRepColorPropertyOfMaxsEvidence(), 0x123456U);
}

TEST_F(ChannelReportDialog, SwatchesShowTheirColours) {
    settings->SetChanRepColorAverageEvidence(0x00FF00);
    Open();
    auto* swatch = Item<CWndChooseColor>(20604);
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->GetColour(0), 0x00FF00U);
    // The widget is rendered to an image to check the colour really painted, beyond the value the
    // swatch reports.
    const QImage image = swatch->grab().toImage();
    const QPoint inside(3, image.height() / 2);
    EXPECT_EQ(image.pixelColor(inside), QColor(0, 255, 0));
}

// Reset has two effects. Colours and group settings are written to the settings at once and
// survive leaving with Cancel, while the numbers, the logic and the bold flag change only in the
// controls and are lost.
TEST_F(ChannelReportDialog, ResetThenExitKeepsOnlyColoursAndGroupsAtTheirDefaults) {
    // 0x0A0B0C is no swatch's default, so a colour that the reset skips is found.
    for (const SSwatch& s : kSwatches) {
        const ReportDlg::SColourRow* row = ColourRowOf(s.id);
        ASSERT_NE(row, nullptr) << s.id;
        (settings->*row->set)(0x0A0B0C);
    }
    settings->SetViewTLXSplitGroupByTheSameLap(true);
    settings->SetViewMAPSplitGroupByTheSameSplitNumber(true);
    settings->SetViewStatisticsForEachSplitGroup(true);
    (void)settings->SetRowsAPage(40);
    (void)settings->SetColumnsAPage(9);
    (void)settings->SetFontHeight(20);
    settings->SetLogic(1);
    settings->SetBestLapBold(false);
    Open();
    Click(ReportDlg::kResetButton);
    // The edit shows the default 50 while the setting still holds 40, as checked at the end.
    EXPECT_EQ(Text(ReportDlg::kRowsEdit), "50");
    EXPECT_EQ(Text(ReportDlg::kColumnsEdit), "13");
    EXPECT_EQ(Text(ReportDlg::kFontHeightEdit), "32");
    EXPECT_TRUE(Item<QRadioButton>(ReportDlg::kDifferencesRadio)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(ReportDlg::kBoldCheck)->isChecked());
    EXPECT_EQ(StatisticsRowShown(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(ApplyEnabled());
    Click(IDCANCEL);

    // The flag is set although no Apply took place and no hint was sent, because the settings have
    // changed all the same.
    EXPECT_EQ(dialog->GetChanged(), 1);
    EXPECT_EQ(Count(ViewHint::SettingsApplied), 0);
    for (const SSwatch& s : kSwatches) {
        SCOPED_TRACE(s.key);
        const ReportDlg::SColourRow* row = ColourRowOf(s.id);
        EXPECT_STREQ(row->key, s.key);
        EXPECT_EQ(row->defaultColour, s.defaultColour);
        // The default must agree in three places: the dialog's table, the settings and the swatch.
        // The row was checked for null in the first loop over the same ids.
        EXPECT_EQ((settings->*row->get)(), s.defaultColour);
        EXPECT_EQ(Item<CWndChooseColor>(s.id)->GetColour(0), s.defaultColour);
    }
    EXPECT_FALSE(settings->GetViewTLXSplitGroupByTheSameLap());
    EXPECT_FALSE(settings->GetViewMAPSplitGroupByTheSameSplitNumber());
    EXPECT_FALSE(settings->GetViewStatisticsForEachSplitGroup());
    // From here on the values set before opening must be found unchanged, since only an Apply
    // would have written the reset ones.
    EXPECT_EQ(settings->GetRowsAPage(), 40);
    EXPECT_EQ(settings->GetColumnsAPage(), 9);
    EXPECT_EQ(settings->GetFontHeight(), 20);
    EXPECT_EQ(settings->GetLogic(), 1);
    EXPECT_FALSE(settings->GetBestLapBold());
}

} // namespace
