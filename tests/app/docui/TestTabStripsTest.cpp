#include "app/docui/TestTabStrips.h"

#include "app/CAnalyzerDoc.h"
#include "controls/CXTabCtrl.h"
#include "platform/ui/CTabCtrl.h"
#include "support/app/DocumentHarness.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

namespace {

std::string TabText(const CTabCtrl& control, int index) {
    TCITEM item;
    item.mask = TCIF_TEXT;
    EXPECT_TRUE(control.GetItem(index, &item));
    return item.pszText;
}

class TestTabs : public ::testing::Test {
protected:
    void SetUp() override {
        CAnalyzerDoc& doc = h.MakeDocument();
        (void)doc;
        first = h.LoadTest("Morning", "a.tlx");
        second = h.LoadTest("Afternoon", "b.tlx");
    }
    void TearDown() override { h.DestroyDocument(); }

    testsupport::DocumentHarness h;
    CTLX* first = nullptr;
    CTLX* second = nullptr;
};

} // namespace

TEST_F(TestTabs, ThePlainControlShowsTheTestsAfterItsLeadingTabs) {
    QWidget parent;
    parent.resize(400, 200);
    auto* tabs = new CTabCtrl(&parent);
    ASSERT_TRUE(tabs->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 100), &parent, 1));
    (void)tabs->InsertItem(0, "Tests");
    (void)tabs->InsertItem(1, "Laps");
    (void)tabs->InsertItem(2, "stale");
    CTabCtrlStrip strip(*tabs);

    EXPECT_EQ(h.Doc().FillTestTabs(strip, 2), 4);

    const std::vector<std::string> expected = {"Tests", "Laps", "1 - Morning", "2 - Afternoon"};
    ASSERT_EQ(tabs->GetItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(TabText(*tabs, i), expected[static_cast<std::size_t>(i)]);
    }
    (void)tabs->SetCurSel(3);
    EXPECT_EQ(h.Doc().GetTestOfSelectedTab(strip, 2), second);
}

TEST_F(TestTabs, TheExtendedControlsTestTabsCanBeClosed) {
    QWidget parent;
    parent.resize(400, 200);
    auto* tabs = new CXTabCtrl(true, 96, 0, &parent);
    ASSERT_TRUE(
        tabs->CreateWithDialogFont(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 100), &parent, 2));
    (void)tabs->InsertTab(0, "Tests", false);
    (void)tabs->InsertTab(1, "Laps", false);
    CXTabCtrlStrip strip(*tabs);

    EXPECT_EQ(h.Doc().FillTestXTabs(strip, 2), 4);

    ASSERT_EQ(tabs->GetItemCount(), 4);
    EXPECT_FALSE(tabs->IsTabClosable(1));
    EXPECT_TRUE(tabs->IsTabClosable(2));
    EXPECT_TRUE(tabs->IsTabClosable(3));
    EXPECT_EQ(TabText(*tabs, 2), tabs->PadTabText("1 - Morning", true));
    EXPECT_EQ(TabText(*tabs, 3), tabs->PadTabText("2 - Afternoon", true));
    (void)tabs->SetCurSel(2);
    EXPECT_EQ(h.Doc().GetTestOfSelectedTab(strip, 2), first);

    // Filled again the tests are not doubled.
    EXPECT_EQ(h.Doc().FillTestXTabs(strip, 2), 4);
    EXPECT_EQ(h.Doc().FillTestXTabs(strip, 5), -1);
    EXPECT_EQ(tabs->GetItemCount(), 4);
}
