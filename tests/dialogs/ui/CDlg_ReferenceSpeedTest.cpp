// The reference speed dialog offscreen: tabs and rows clicked with the mouse, the warning
// answered by the UI services' fake, the tests' reference channels read back.

#include "dialogs/ui/CDlg_ReferenceSpeed.h"

#include "app/core/ITestTabStrip.h"
#include "data/CTLX.h"
#include "platform/ui/CTabCtrl.h"
#include "support/FakeUiServices.h"
#include "support/HandBuiltTest.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// The same text is expected in two places: between brackets behind the name of a row that cannot
// be chosen, and as the message shown when that row is clicked.
constexpr const char* kWarning = "Attention: this measure data cannot be used for reference speed "
                                 "and cannot be selected. Please, verify the channel performance";

// The speed is constant, so the distance covered is the speed times 20 s: 10 m/s gives 200 m and 1
// m/s gives 20 m. The 200 samples fill exactly the 20000 ms lap that MakeTest adds.
testsupport::HandChannel SpeedChannel(const char* name, float metresPerSecond) {
    testsupport::HandChannel c;
    c.name = name;
    c.category = 3;
    c.rateCode = 2; // 10 Hz: 20 s of samples
    c.samples.assign(200, metresPerSecond);
    return c;
}

// Builds a test with one lap of 20 s in one run. The reference is an index into the channels as
// passed, or -1 for none. A failed fill is recorded with EXPECT, because ASSERT cannot be used in
// a function that returns a value.
std::unique_ptr<CTLX> MakeTest(const std::string& name,
                               std::vector<testsupport::HandChannel> channels, int reference) {
    testsupport::HandTest t;
    t.testName = name;
    t.channels = std::move(channels);
    t.laps = {{20000, 1, 1}};
    t.runs = {{1}};
    t.speedReference = static_cast<std::int16_t>(reference);
    // Two entries more than the 200 samples, the same surplus the other hand-built tests use.
    t.distanceTable.assign(202, 0.0F);
    auto test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(testsupport::FillTest(*test, t));
    test->SetSpeedFactor(1.0F);
    return test;
}

// The fixture owns both tests while the dialog works on raw pointers to them. The dialog is
// declared last, so it is destroyed first, while the tests and the UI fake still exist.
class ReferenceSpeedDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::HandChannel level;
        level.name = "Level";
        level.samples.assign(200, 1.0F);
        // "Slow" covers 20 m, the others 200 m; "Wheel" is of sensor function 97.
        first = MakeTest("Morning",
                         {SpeedChannel("Speed", 10.0F), SpeedChannel("Slow", 1.0F),
                          SpeedChannel("Speed 2", 10.0F), level, SpeedChannel("Wheel", 10.0F)},
                         0);
        // Index 4 is "Wheel" in the list above, so it must move with any change of the channel
        // order. That channel has the category, rate and samples of "Speed"; the sensor function
        // alone is what keeps it out of the expected rows.
        first->GetChannelExtras()[4].SetSensorFunction(97);
        // With "Level" as its one channel this test offers no speed candidate, and it starts
        // without a reference.
        second = MakeTest("Evening", {level}, -1);
    }
    void Open() {
        // The lambda below captures this vector by value, so it can still be called after Open has
        // returned.
        std::vector<CTLX*> tests = {first.get(), second.get()};
        dialog = std::make_unique<CDlg_ReferenceSpeed>(
            tests,
            [tests](ITestTabStrip& strip) {
                // Tab captions count from 1, as in "1 - Morning", while the index passed to the
                // strip counts from 0.
                for (std::size_t i = 0; i < tests.size(); ++i) {
                    (void)strip.InsertItem(static_cast<int>(i),
                                           std::to_string(i + 1) + " - " + tests[i]->GetTestName(),
                                           false);
                }
            },
            nullptr);
        dialog->show();
        // A failed ASSERT in a helper leaves that helper, not the calling test, which goes on with
        // its next line.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Controls carry their numeric id, written in decimal, as object name. The search gives null
    // when no child has both that name and the type asked for.
    [[nodiscard]] CTabCtrl* Tabs() const {
        return dialog->findChild<CTabCtrl*>(QString::number(CDlg_ReferenceSpeed::kTabs));
    }
    [[nodiscard]] QListWidget* List() const {
        return dialog->findChild<QListWidget*>(QString::number(CDlg_ReferenceSpeed::kChannelList));
    }
    void ClickTab(int index) {
        CRect r;
        ASSERT_TRUE(Tabs()->GetItemRect(index, &r));
        QTest::mouseClick(Tabs(), Qt::LeftButton, {},
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    // A list widget takes its mouse events on the viewport, and visualItemRect is in viewport
    // coordinates, so both must be used together. The row has to exist.
    void ClickRow(int row) {
        QListWidget* list = List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    [[nodiscard]] std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < List()->count(); ++i) {
            rows.push_back(List()->item(i)->text().toStdString());
        }
        return rows;
    }
    void Press(int id) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
    }

    testsupport::FakeUiServices ui;
    std::unique_ptr<CTLX> first;
    std::unique_ptr<CTLX> second;
    std::unique_ptr<CDlg_ReferenceSpeed> dialog;
};

} // namespace

TEST_F(ReferenceSpeedDialogTest, OpensOnTheLastTestAndListsEachTestsSpeedChannels) {
    Open();
    ASSERT_EQ(Tabs()->GetItemCount(), 2);
    // Of two tests the last has index 1.
    EXPECT_EQ(Tabs()->GetCurSel(), 1);
    // The second test has no speed channel.
    EXPECT_TRUE(Rows().empty());
    ClickTab(0);
    // "Slow" is listed but marked, as its 20 m fall short of the 200 m of the others. "Level" is
    // missing for lack of the speed category, and "Wheel" because of its sensor function.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "Speed", std::string("Slow      [ ") + kWarning + " ]", "Speed 2"}));
    // The current row follows the test's own reference, channel 0.
    EXPECT_EQ(List()->currentRow(), 0);
}

// The tabs are there to be seen and clicked: inside the control, the control above the list.
TEST_F(ReferenceSpeedDialogTest, EveryTestsTabIsOnScreenAboveTheList) {
    Open();
    CTabCtrl* tabs = Tabs();
    ASSERT_EQ(tabs->GetItemCount(), 2);
    EXPECT_TRUE(tabs->isVisible());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CRect r;
        ASSERT_TRUE(tabs->GetItemRect(i, &r));
        EXPECT_GT(r.Height(), 0);
        EXPECT_TRUE(tabs->rect().contains(QRect(r.left, r.top, r.Width(), r.Height())))
            << r.left << "," << r.top << " " << r.Width() << "x" << r.Height() << " in "
            << tabs->width() << "x" << tabs->height();
        // What a click at the tab's middle reaches.
        const QPoint middle =
            tabs->mapTo(dialog.get(), QPoint(r.CenterPoint().x, r.CenterPoint().y));
        // childAt takes dialog coordinates, hence the mapping above. It gives the topmost visible
        // child at the point, so a sibling lying over the tab would make this fail.
        EXPECT_EQ(dialog->childAt(middle), tabs);
    }
    EXPECT_LE(tabs->geometry().bottom(), List()->geometry().top());
}

TEST_F(ReferenceSpeedDialogTest, UnusableRowIsRefusedWithTheWarning) {
    Open();
    ClickTab(0);
    ClickRow(1);
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, kWarning);
    EXPECT_EQ(ui.messages[0].buttons, platform::MessageButtons::Ok);
    // The refused click leaves neither the selection nor the stored choice on row 1: both are
    // still the test's original reference.
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(dialog->GetChoice(0).reference, 0);
}

TEST_F(ReferenceSpeedDialogTest, ChoicesSurviveTabChangesAndOkAppliesThem) {
    Open();
    ClickTab(0);
    // Row 2 is "Speed 2". Row and channel index agree here since the two channels left out come
    // after or have a higher index than the listed ones.
    ClickRow(2);
    ClickTab(1);
    ClickTab(0);
    EXPECT_EQ(List()->currentRow(), 2);
    // The choice lives in the dialog until OK: the row is remembered across the tabs, yet the test
    // still has its old reference.
    EXPECT_EQ(first->GetSpeedReferenceChannel(), 0);
    Press(IDOK);
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_EQ(first->GetSpeedReferenceChannel(), 2);
    EXPECT_TRUE(first->HasDistanceTable());
    // Without candidates the second test keeps its reference.
    EXPECT_EQ(second->GetSpeedReferenceChannel(), -1);
}

TEST_F(ReferenceSpeedDialogTest, CancelChangesNoTest) {
    Open();
    ClickTab(0);
    ClickRow(2);
    Press(IDCANCEL);
    // The same click as in the OK test, so the difference in the references comes from the button
    // alone.
    EXPECT_EQ(dialog->result(), IDCANCEL);
    EXPECT_EQ(first->GetSpeedReferenceChannel(), 0);
    EXPECT_EQ(second->GetSpeedReferenceChannel(), -1);
}
