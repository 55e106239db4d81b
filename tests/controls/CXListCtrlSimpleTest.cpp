// The simple list: toggle cells under the mode rules, the click records, the draw modes and
// clearing.

#include "controls/CXListCtrlSimple.h"

#include "platform/SoftAssert.h"
#include "platform/gdi/SystemLook.h"
#include "platform/listview/ListCtrlTestSupport.h"
#include "support/MessageLog.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

using testsupport::MessageLog;

namespace {

// Clicks and paints a real CXListCtrlSimple inside a parent widget, then compares the cell states,
// the messages the parent receives and the painted pixels. Fill turns strings such as "cn" into
// row records, one character per cell, and States reads the records back into the same form, so a
// case is a picture before and a picture after. A MessageLog on the parent catches the click
// messages and must exist before the click it is to see.
const UINT kClickMessage = RegisterWindowMessage("WM_XLISTCTRLSIMPLE1_LBUTTONDOWN");

class CXListCtrlSimpleTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(400, 300);
        // The parent widget owns the list and deletes it, so the fixture keeps a plain pointer and
        // does not free it. Four columns of 60 take 240 of the 360 pixels, so the cell centres can
        // be clicked without scrolling.
        list = new CXListCtrlSimple(0, &parent);
        list->setGeometry(0, 0, 360, 240);
        for (int c = 0; c < 4; ++c) {
            list->InsertColumn(c, QStringLiteral("%1").arg(c), LVCFMT_LEFT, 60);
        }
        list->SetClickNotify(kClickMessage, &parent);
        parent.show();
        listtest::Settle();
    }

    // One row per text: a character per cell state.
    void Fill(const std::vector<std::string>& rows) {
        // The items go but the columns from SetUp stay. A record gets as many cells as its string
        // has characters, so "cn" leaves columns 2 and 3 without a cell.
        list->DeleteAllItems();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const int item = list->InsertItem(static_cast<int>(r), QString());
            auto row = std::make_unique<SSimpleListRow>();
            for (char state : rows[r]) {
                SSimpleListCell cell;
                cell.state = state;
                cell.text = QStringLiteral("L");
                row->cells.push_back(cell);
            }
            // Ownership of the row passes to the list here. A failing ASSERT returns from Fill
            // only; the test that called it goes on.
            ASSERT_TRUE(list->SetRowRecord(item, std::move(row)));
        }
    }
    std::vector<std::string> States() const {
        std::vector<std::string> rows;
        for (int i = 0; i < list->GetItemCount(); ++i) {
            std::string states;
            // Needs a record on each item, because GetRowRecord gives null for an item without
            // one. Fill sees to that.
            for (const SSimpleListCell& cell : list->GetRowRecord(i)->cells) {
                states += cell.state;
            }
            rows.push_back(states);
        }
        return rows;
    }

    QWidget parent;
    CXListCtrlSimple* list = nullptr;
};

} // namespace

TEST(SSimpleListCell, NewCellDefaults) {
    const SSimpleListCell cell;
    EXPECT_EQ(cell.state, '-');
    EXPECT_EQ(cell.ownerData1, 0);
    EXPECT_EQ(cell.bold, 'N');
    EXPECT_EQ(cell.format, 37u);
    EXPECT_EQ(cell.kind, 0);
    EXPECT_EQ(cell.ownerData2, 0);
    EXPECT_TRUE(cell.text.isEmpty());
}

// 'c' is a cell that is on, 'n' one that is off and '-' no cell. In the cases 0x02 and 0x04 turn
// off the others in the row or column when a cell goes on, while 0x20 and 0x40 refuse to turn off
// the last one in the column or row. 0x11 does both for the whole list.
TEST_F(CXListCtrlSimpleTest, ModeBitsRuleTheClicks) {
    struct SCase {
        const char* what;
        UINT mode;
        std::vector<std::string> before;
        int item;
        int column;
        std::vector<std::string> after;
    };
    // With 0x06, clicking (1, 0) in "cn", "nn" clears the 'c' above; the row rule alone would
    // leave "cn", "cn". With 0x60, (1, 0) in "cc", "cn" has another 'c' in its column but none in
    // its row, so the row rule keeps it on.
    const SCase cases[] = {
        {"one in the list: the other goes off", 0x11, {"c", "n"}, 1, 0, {"n", "c"}},
        {"one in the list: the last is kept", 0x11, {"n", "c"}, 1, 0, {"n", "c"}},
        {"one in the row only", 0x02, {"cn-n", "cnnn"}, 0, 1, {"nc-n", "cnnn"}},
        {"one in the column only", 0x04, {"nc", "cc", "nn"}, 2, 1, {"nn", "cn", "nc"}},
        {"column keeps one", 0x20, {"cn", "nn"}, 0, 0, {"cn", "nn"}},
        {"column has another", 0x20, {"cn", "cn"}, 0, 0, {"nn", "cn"}},
        {"row keeps one", 0x40, {"cn", "cn"}, 0, 0, {"cn", "cn"}},
        {"row has another", 0x40, {"cc"}, 0, 0, {"nc"}},
        {"column rule before row rule when turning on", 0x06, {"cn", "nn"}, 1, 0, {"nn", "cn"}},
        {"row rule before column rule when turning off", 0x60, {"cc", "cn"}, 1, 0, {"cc", "cn"}},
        {"no cell never changes", 0x01, {"-c"}, 0, 0, {"-c"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.before);
        list->SetSelectionMode(c.mode);
        MessageLog log(&parent, {kClickMessage});
        listtest::Click(*list, listtest::CellCentre(*list, c.item, c.column));
        EXPECT_EQ(States(), c.after);
        // The click is reported even where the rules left the states unchanged. The pointer form
        // of any_cast gives null for another payload type instead of throwing, so the assert below
        // can stop before info is read.
        ASSERT_EQ(log.Entries().size(), 1u);
        const SListClickInfo* info = std::any_cast<SListClickInfo>(&log.Entries()[0].payload);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->item, c.item);
        EXPECT_EQ(info->subItem, c.column);
        EXPECT_EQ(log.Entries()[0].wParam, 0u);
    }
}

TEST_F(CXListCtrlSimpleTest, ClickRecordCarriesFlagsAndPoint) {
    Fill({"--", "-n"});
    MessageLog log(&parent, {kClickMessage});
    const CPoint at = listtest::CellCentre(*list, 1, 0);
    listtest::Click(*list, at, Qt::ShiftModifier);
    EXPECT_EQ(States(), (std::vector<std::string>{"--", "-n"}));
    ASSERT_EQ(log.Entries().size(), 1u);
    const SListClickInfo info = std::any_cast<SListClickInfo>(log.Entries()[0].payload);
    EXPECT_EQ(info.item, 1);
    EXPECT_EQ(info.subItem, 0);
    EXPECT_EQ(info.keyFlags, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(info.x, at.x);
    EXPECT_EQ(info.y, at.y);

    // Outside the row's cells, or on an item without a record: nothing.
    log.Clear();
    // Row 1 has two cells, so column 3 exists in the control but not in the record.
    listtest::Click(*list, listtest::CellCentre(*list, 1, 3));
    list->CXListCtrl::InsertItem(2, QString());
    listtest::Click(*list, listtest::CellCentre(*list, 2, 0));
    listtest::Click(*list, CPoint(10, list->GetClientRect().bottom - 3));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(CXListCtrlSimpleTest, DrawModes) {
    Fill({"nc", "nc"});
    list->GetRowRecord(0)->drawMode = 1;
    list->GetRowRecord(1)->drawMode = 0;
    list->GetRowRecord(1)->cells[1].kind = 1;
    list->GetRowRecord(1)->cells[1].colour = RGB(0, 128, 0);
    // The list's own text is blank while the record's text is still "L", so the white pixels found
    // below come from the record.
    list->SetItemText(0, 0, QString());
    const QImage image = listtest::Render(*list);
    CRect dark, light, colour;
    list->GetCellRect(0, 0, LVIR_BOUNDS, dark);
    list->GetCellRect(1, 0, LVIR_BOUNDS, light);
    list->GetCellRect(1, 1, LVIR_BOUNDS, colour);
    EXPECT_EQ(listtest::PixelAt(*list, image, CPoint(dark.left + 4, dark.top + 3)), RGB(0, 0, 0));
    EXPECT_EQ(listtest::PixelAt(*list, image, CPoint(light.left + 4, light.top + 3)),
              GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(listtest::PixelAt(*list, image, CPoint(colour.left + 4, colour.top + 4)),
              RGB(0, 128, 0));
    bool white = false;
    bool black = false;
    for (int y = dark.top + 2; y < dark.bottom - 2; ++y) {
        for (int x = dark.left + 2; x < dark.right - 2; ++x) {
            const COLORREF c = listtest::PixelAt(*list, image, CPoint(x, y));
            white |= c == RGB(255, 255, 255);
            black |= c == RGB(0, 0, 0);
        }
    }
    EXPECT_TRUE(white); // the "L" in white on black
    EXPECT_TRUE(black);
}

TEST_F(CXListCtrlSimpleTest, ClearLeavesNothing) {
    Fill({"cn", "nc"});
    list->SetItemUserData(0, 7);
    // Unlike DeleteAllItems, which Fill relies on to keep the columns, this removes the columns as
    // well.
    list->Clear();
    EXPECT_EQ(list->GetColumnCount(), 0);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetRowRecord(0), nullptr);
    listtest::Render(*list); // an empty list still paints
}

TEST_F(CXListCtrlSimpleTest, RowHandedOverAsUserValueIsReportedOnce) {
    SSimpleListRow handed;
    handed.cells.resize(2);
    handed.cells[0].state = 'n';
    handed.cells[1].state = 'c';
    // The address is that of a live row, so a list that did treat it as a record would toggle
    // cells[0] from 'n' to 'c' on the click. The check on handed further down would show that.
    const auto address = reinterpret_cast<DWORD_PTR>(&handed);
    struct SCase {
        const char* what;
        std::function<void(CXListCtrlSimple&, int)> handOver;
        bool paintFirst; // else the first contact is a click
    };
    const SCase cases[] = {
        {"user value, painted", [&](CXListCtrlSimple& l, int i) { l.SetItemUserData(i, address); },
         true},
        {"user value, clicked", [&](CXListCtrlSimple& l, int i) { l.SetItemUserData(i, address); },
         false},
        {"item data, painted", [&](CXListCtrlSimple& l, int i) { l.SetItemData(i, address); },
         true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        list->DeleteAllItems();
        const int plain = list->InsertItem(0, QString()); // neither record nor user value
        const int item = list->InsertItem(1, QString());
        c.handOver(*list, item);
        std::vector<std::string> reports;
        // Installed after the hand-over, so it counts reports from the first paint or click
        // onwards. The handler writes into reports, which therefore has to outlive it.
        platform::ScopedSoftAssertHandler record(
            [&](const char*, const char* file, int) { reports.push_back(file); });
        MessageLog log(&parent, {kClickMessage});
        if (c.paintFirst) {
            listtest::Render(*list);
        }
        listtest::Click(*list, listtest::CellCentre(*list, item, 0));
        listtest::Render(*list);
        listtest::Click(*list, listtest::CellCentre(*list, plain, 0));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("CXListCtrlSimple.cpp"), std::string::npos);
        EXPECT_TRUE(log.Entries().empty()); // no row was taken from the address
        EXPECT_EQ(list->GetRowRecord(item), nullptr);
        EXPECT_EQ(handed.cells[0].state, 'n');

        // The record given afterwards is the row, without another report.
        ASSERT_TRUE(list->SetRowRecord(item, std::make_unique<SSimpleListRow>(handed)));
        listtest::Click(*list, listtest::CellCentre(*list, item, 0));
        EXPECT_EQ(list->GetRowRecord(item)->cells[0].state, 'c');
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(reports.size(), 1u);
    }
}
