// The beacon shift dialog driven as a user drives it, offscreen: real keys into the distance edit,
// clicks on Check, Reset and OK, the UI services' fake recording the messages.

#include "dialogs/ui/CDlg_SpostaBeacon.h"

#include "platform/listview/CHeaderCtrl.h"

#include "channels/CUnitPreferences.h"
#include "controls/CXListCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "support/FakeUiServices.h"
#include "support/HandBuiltTest.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

using BeaconDlg = CDlg_SpostaBeacon;

namespace {

// MakeTest comes first, since Open hands the test to the dialog by reference. Type and Click then
// act on the controls, and Column, Messages and InputEnabled read the outcome. The dialog is
// declared last and so goes before the test and the preferences it was given.
class BeaconShiftDialogTest : public ::testing::Test {
protected:
    // Complete laps and a 10 Hz speed reference of 10 m/s (1 m per sample).
    void MakeTest(const std::vector<std::uint32_t>& durations) { test = Build(durations); }
    // Static and free of fixture state, so a test can build a twin with the same laps and compare.
    // Durations are in milliseconds; laps are numbered from 1 and belong to the one run.
    static std::unique_ptr<CTLX> Build(const std::vector<std::uint32_t>& durations) {
        testsupport::HandTest t;
        t.testName = "Beacon";
        std::int16_t number = 1;
        for (const std::uint32_t d : durations) {
            t.laps.push_back({d, number++, 1});
        }
        const std::uint32_t total = std::accumulate(durations.begin(), durations.end(), 0U);
        testsupport::HandChannel speed;
        speed.name = "Speed";
        speed.category = 3;
        speed.rateCode = 2;
        // One sample per 100 ms: laps of 60000, 60000 and 30000 ms add up to 150000 ms and give
        // 1500 samples.
        speed.samples.assign(total / 100, 10.0F);
        t.channels = {speed};
        t.runs = {{1}};
        t.speedReference = 0;
        t.distanceTable.resize(total / 100 + 2);
        for (std::size_t k = 0; k < t.distanceTable.size(); ++k) {
            // At 10 m/s a sample of 0.1 s covers 1 m, so entry k is k metres. For 1500 samples the
            // table has 1502 entries, 0 to 1501.
            t.distanceTable[k] = static_cast<float>(k);
        }
        auto built = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
        EXPECT_TRUE(testsupport::FillTest(*built, t));
        built->SetFilePath("/data/Misano/beacon.tlx");
        built->SetSpeedFactor(1.0F);
        built->RebuildLapDistances(true);
        built->RebuildLapList();
        return built;
    }
    // Imperial 0 makes the dialog work in metres and 1 in feet. The preference is set before the
    // dialog is constructed with it. The reference returned is valid until the next Open or a
    // reset of the dialog.
    BeaconDlg& Open(int imperial = 0) {
        prefs.SetImperial(imperial);
        dialog = std::make_unique<BeaconDlg>(*test, prefs, nullptr);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    template <typename W = QWidget> [[nodiscard]] W* Item(int id) const {
        return dialog->findChild<W*>(QString::number(id));
    }
    // Keys are sent one by one, so the edit's own filtering takes part, which setText would
    // bypass. With everything selected the first key replaces the old text; an empty string sends
    // no key and leaves the old text standing.
    void Type(const char* text) {
        QLineEdit* edit = Item<QLineEdit>(BeaconDlg::kDistanceEdit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    void Click(int id) { QTest::mouseClick(Item<QPushButton>(id), Qt::LeftButton); }
    [[nodiscard]] std::vector<std::string> Column(int column) const {
        std::vector<std::string> v;
        CXListCtrl* list = Item<CXListCtrl>(BeaconDlg::kLapList);
        for (int row = 0; row < list->GetItemCount(); ++row) {
            v.push_back(list->GetItemText(row, column).toStdString());
        }
        return v;
    }
    [[nodiscard]] std::vector<std::string> Messages() const {
        std::vector<std::string> v;
        for (const auto& m : ui.messages) {
            v.push_back(m.text);
        }
        return v;
    }
    // True when the edit, the Check button and the direction list are enabled together. A false
    // result therefore proves just that at least one of them is disabled.
    [[nodiscard]] bool InputEnabled() const {
        return Item(BeaconDlg::kDistanceEdit)->isEnabled() &&
               Item(BeaconDlg::kCheck)->isEnabled() && Item(BeaconDlg::kDirectionList)->isEnabled();
    }

    testsupport::FakeUiServices ui;
    CUnitPreferences prefs;
    std::unique_ptr<CTLX> test;
    std::unique_ptr<BeaconDlg> dialog;
};

} // namespace

// Every heading is read whole, in a font where it needs more than the column's own width.
TEST_F(BeaconShiftDialogTest, TheLapListsHeadingsAreNotCut) {
    MakeTest({60000, 60000, 30000});
    // The application font is shared by the whole test program, so it is kept here and put back at
    // the end.
    const QFont original = QApplication::font();
    QFont large = original;
    large.setPixelSize(24);
    // Set before Open, so the dialog is built and its columns measured with the large font.
    QApplication::setFont(large);
    Open();
    CXListCtrl* list = Item<CXListCtrl>(BeaconDlg::kLapList);
    ASSERT_EQ(list->GetColumnCount(), 4);
    const int widths[] = {140, 140, 135, 110};
    const char* headings[] = {"Lap number", "Time at lap start", "Distance at lap start [m]",
                              "Lap distance [m]"};
    const QFontMetrics metrics(list->font());
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(headings[c]);
        EXPECT_GE(list->GetColumnWidth(c), widths[c]);
        // Strictly greater than the bare text: a heading also needs some margin around its
        // letters.
        EXPECT_GT(list->GetColumnWidth(c), metrics.horizontalAdvance(QString(headings[c])));
    }
    // The dialog goes before the font is restored, so it is not restyled while still open.
    dialog.reset();
    QApplication::setFont(original);
}

TEST_F(BeaconShiftDialogTest, OpensWithTheTestsLapsAndAfterSelected) {
    MakeTest({60000, 60000, 30000});
    Open();
    EXPECT_EQ(Item<QLabel>(BeaconDlg::kTestName)->text().toStdString(),
              test->GetFolderNameAndTestName());
    EXPECT_EQ(Item<QLabel>(BeaconDlg::kUnitText)->text().toStdString(), "[m]");
    QComboBox* direction = Item<QComboBox>(BeaconDlg::kDirectionList);
    ASSERT_EQ(direction->count(), 2);
    EXPECT_EQ(direction->itemText(0).toStdString(), "BEFORE");
    EXPECT_EQ(direction->itemText(1).toStdString(), "AFTER");
    EXPECT_EQ(direction->currentIndex(), BeaconDlg::kAfter);
    CXListCtrl* list = Item<CXListCtrl>(BeaconDlg::kLapList);
    ASSERT_EQ(list->GetColumnCount(), 4);
    const int widths[] = {140, 140, 135, 110};
    for (int c = 0; c < 4; ++c) {
        // The given width, or the heading's when that needs more.
        EXPECT_EQ(list->GetColumnWidth(c),
                  std::max(widths[c], list->GetHeaderCtrl()->GetItemContentWidth(c)))
            << c;
        EXPECT_EQ(list->GetColumnFormat(c), LVCFMT_RIGHT) << c;
    }
    // OK stays disabled until a Check has produced a preview.
    EXPECT_FALSE(Item(IDOK)->isEnabled());
    EXPECT_TRUE(Item(BeaconDlg::kDistanceEdit)->hasFocus());
    // The initial distance is selected, so a user's first key replaces it.
    EXPECT_TRUE(Item<QLineEdit>(BeaconDlg::kDistanceEdit)->hasSelectedText());
    std::vector<std::string> numbers;
    for (int i = 0; i < 3; ++i) {
        numbers.push_back(test->GetLapList()->GetAt(i)->GetShortLabel());
    }
    EXPECT_EQ(Column(0), numbers);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"00.00.000", "01.00.000", "02.00.000"}));
    // At 10 m/s a lap of 60 s is 600 m long, so the laps start at 0, 600 and 1200 m; the last one,
    // of 30 s, covers 300 m.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"0", "600", "1200"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"600", "600", "300"}));
}

TEST_F(BeaconShiftDialogTest, CheckRefusesWideShiftsAndKeepsTheInputEditable) {
    // One row per input: what is typed, in which unit, whether a preview follows and which
    // messages appear.
    struct SCase {
        const char* what;
        const char* typed;
        int imperial;
        bool previewed;
        std::vector<std::string> messages;
    };
    // The limit is 200 m and itself allowed. It is applied to the distance in metres, which is why
    // 656 ft passes and 660 ft does not. Zero and a lone minus sign give neither a message nor a
    // preview.
    const SCase cases[] = {
        {"201 m", "201", 0, false, {"Shift set is too wide"}},
        {"200 m", "200", 0, true, {}},
        {"660 ft is 201.168 m", "660", 1, false, {"Shift set is too wide"}},
        {"656 ft is 199.95 m", "656", 1, true, {}},
        {"no distance", "0", 0, false, {}},
        {"a text that does not read", "-", 0, false, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake outlives the single case, so messages of the case before would be counted
        // again.
        ui.messages.clear();
        MakeTest({60000, 60000, 60000});
        Open(c.imperial);
        Type(c.typed);
        Click(BeaconDlg::kCheck);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(Item(IDOK)->isEnabled(), c.previewed);
        // A preview locks the input, so the distance shown stays the one previewed; a refusal
        // leaves it open for correction.
        EXPECT_EQ(InputEnabled(), !c.previewed);
    }
}

TEST_F(BeaconShiftDialogTest, ImpossibleShiftIsReportedAndTheInputStaysEditable) {
    MakeTest({60000, 60000});
    // Without a speed reference a distance cannot be turned into a time, so even a shift well
    // below 200 m has to fail.
    test->GetHeader().SetSpeedReference(-1);
    Open();
    Type("50");
    Click(BeaconDlg::kCheck);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Test data make impossible to move beacon."}));
    EXPECT_FALSE(Item(IDOK)->isEnabled());
    EXPECT_TRUE(InputEnabled());
}

TEST_F(BeaconShiftDialogTest, PreviewShowsTheShiftTheTestWouldMakeAndResetRestoresIt) {
    MakeTest({60000, 60000, 30000});
    Open();
    Type("50");
    Click(BeaconDlg::kCheck);
    ASSERT_TRUE(Item(IDOK)->isEnabled());
    // An independent path: the test's own shift by the same distance on a twin of the test.
    std::unique_ptr<CTLX> twin = Build({60000, 60000, 30000});
    int error = 0;
    ASSERT_TRUE(twin->ShiftLapMarkersByDistance(50.0F, error)) << error;
    const auto& preview = dialog->GetPreviewLaps();
    ASSERT_EQ(preview.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        // The start times are compared as well as the durations, since equal durations could still
        // hide laps beginning at the wrong moment.
        EXPECT_EQ(preview[i].startMs, twin->GetLapRecords()[i].GetStartMs()) << i;
        EXPECT_EQ(preview[i].durationMs, twin->GetLapRecords()[i].GetDurationMs()) << i;
    }
    // Measured from the test's own lap starts over the preview's durations: 650, 600, 250 m.
    EXPECT_EQ(Column(3), (std::vector<std::string>{"650", "600", "250"}));
    // The first columns come from the test, which the dialog never changes.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"00.00.000", "01.00.000", "02.00.000"}));
    // Reset brings back the original distances and returns the controls to their state before
    // Check.
    Click(BeaconDlg::kReset);
    EXPECT_EQ(Column(3), (std::vector<std::string>{"600", "600", "300"}));
    EXPECT_FALSE(Item(IDOK)->isEnabled());
    EXPECT_TRUE(InputEnabled());
}

TEST_F(BeaconShiftDialogTest, OkGivesTheSignedShiftInMetres) {
    MakeTest({60000, 60000, 60000});
    Open(1);
    Type("100");
    // BEFORE makes the shift negative; the sign comes from this list and not from the typed text.
    Item<QComboBox>(BeaconDlg::kDirectionList)->setCurrentIndex(BeaconDlg::kBefore);
    Click(BeaconDlg::kCheck);
    // Check alone does not set the result: it is still 0 until OK is pressed.
    EXPECT_EQ(dialog->GetShiftValue(), 0.0F);
    Click(IDOK);
    EXPECT_EQ(dialog->result(), IDOK);
    // 100 ft times 0.3048 is 30.48 m, with the minus sign of BEFORE. The result is in metres
    // whatever unit was typed.
    EXPECT_NEAR(dialog->GetShiftValue(), -30.48F, 1e-4F);
    // The dialog only previewed: the test keeps its laps.
    EXPECT_EQ(test->GetLapRecords()[1].GetStartMs(), 60000U);
}

TEST_F(BeaconShiftDialogTest, LettersAreRefusedAsTypedAndAnEmptyDistanceShiftsNothing) {
    // Refused letters are dropped one at a time while the digits around them stay, so "1a2b"
    // leaves "12". A comma is taken and shown as a point. An edit left empty makes Check do
    // nothing, without a message.
    const struct {
        const char* typed;
        const char* shown;
        bool previewed;
    } cases[] = {
        {"1a2b", "12", true},
        {"abc", "", false},
        {"5,5x", "5.5", true},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.messages.clear();
        MakeTest({60000, 60000, 60000});
        Open(0);
        Type(c.typed);
        // Type sends no keys for an empty text, so the initial distance would remain and be
        // checked instead.
        if (std::string(c.typed).empty()) {
            Item<QLineEdit>(BeaconDlg::kDistanceEdit)->clear();
        }
        EXPECT_EQ(Item<QLineEdit>(BeaconDlg::kDistanceEdit)->text().toStdString(), c.shown);
        Click(BeaconDlg::kCheck);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Item(IDOK)->isEnabled(), c.previewed);
        // The test keeps its laps whatever was typed.
        EXPECT_EQ(test->GetLapRecords()[1].GetStartMs(), 60000U);
    }
}
