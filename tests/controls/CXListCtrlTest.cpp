// The extended list: cell records and their setters, the cell kinds as they render, clicks and
// the messages they send, the header checkbox, tooltips, printing and the Excel export.

#include "controls/CXListCtrl.h"

#include "platform/gdi/CColori.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/gdi/SystemLook.h"
#include "platform/listview/ListCtrlTestSupport.h"
#include "support/MessageLog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

using listtest::CellCentre;
using listtest::Click;
using testsupport::MessageLog;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

// Builds a small CXListCtrl, changes it through its setters or simulated mouse events, and checks
// the result from outside: cell records, messages logged at the parent, pixels of a rendered
// image, or the draw calls kept by a CRecordingDC. The fixture serves the tests that need a
// visible window; the printing and export tests make their own list without a parent. Exported
// files are read back from disk, the worksheet through a small record reader. Pixel positions are
// worked out from the cell rectangle, so the column width matters to them.
constexpr int kColumnWidth = 85; // a value bar's scale is then 80 pixels wide
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

class CXListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(500, 320);
        list = new CXListCtrl(0, &parent);
        list->setGeometry(0, 0, 400, 260);
        // The columns come before the items because an item gets cells for the columns that exist
        // when it is inserted. Column 2 is left without text for the tests that put a bar, button
        // or checkbox there.
        for (int c = 0; c < 3; ++c) {
            list->InsertColumn(c, QStringLiteral("Col %1").arg(c), LVCFMT_LEFT, kColumnWidth);
        }
        for (int i = 0; i < 4; ++i) {
            list->InsertItem(i, QStringLiteral("item %1").arg(i));
            list->SetCellText(i, 1, QStringLiteral("a%1").arg(i));
        }
        parent.show();
        listtest::Settle();
    }

    QImage Render() { return listtest::Render(*list); }
    COLORREF Pixel(const QImage& image, CPoint client) {
        return listtest::PixelAt(*list, image, client);
    }
    CRect Cell(int item, int column) {
        CRect rect;
        // A failed EXPECT does not stop the test; it goes on with whatever is in the rectangle.
        EXPECT_TRUE(list->GetCellRect(item, column, LVIR_BOUNDS, rect));
        return rect;
    }
    void SetFocusState(bool focus) {
        // The event is sent straight to the list, so the focus state does not depend on the window
        // system activating the test window.
        QFocusEvent event(focus ? QEvent::FocusIn : QEvent::FocusOut);
        QApplication::sendEvent(list, &event);
    }
    // Whether any pixel of the rectangle has the colour.
    bool Shows(const QImage& image, const CRect& rect, COLORREF colour) {
        // Right and bottom are exclusive, so a rectangle from y to y + 1 searches a single line of
        // pixels.
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                if (Pixel(image, CPoint(x, y)) == colour) {
                    return true;
                }
            }
        }
        return false;
    }

    QWidget parent;
    CXListCtrl* list = nullptr;
};

} // namespace

TEST_F(CXListCtrlTest, NewCellsHaveTheirDefaults) {
    const SXListCell* cell = list->GetCell(1, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->enabled);
    EXPECT_FALSE(cell->bold);
    EXPECT_EQ(cell->image, -1);
    EXPECT_EQ(cell->textColour, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(cell->backColour, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(cell->barColour, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(cell->valueTextColour, CXListCtrl::kDefaultColour);
    // -1 means that the cell has no checkbox at all, as distinct from 0, which is an unchecked
    // one.
    EXPECT_EQ(cell->checkState, -1);
    EXPECT_TRUE(cell->showText);
    EXPECT_FLOAT_EQ(cell->minimum, -1.0f);
    EXPECT_FLOAT_EQ(cell->maximum, 1.0f);
    EXPECT_EQ(cell->decimals, 1);
    EXPECT_TRUE(cell->buttonUp);
    EXPECT_TRUE(cell->checkEnabled);

    EXPECT_EQ(list->InsertItemWithColours(4, QStringLiteral("c"), kRed, kBlue), 4);
    EXPECT_EQ(list->GetCellTextColour(4, 0), kRed);
    EXPECT_EQ(list->GetCellBackColour(4, 0), kBlue);
    // The colours given on insertion reach column 0 alone; the item's other cells keep the
    // defaults.
    EXPECT_EQ(list->GetCellTextColour(4, 1), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(list->InsertItemEx(-1, QStringLiteral("x"), 0, 0, true), -1);
}

TEST_F(CXListCtrlTest, SettersCheckItemAndColumn) {
    // With four items and three columns, item 4 and column 3 are the first indices past the end.
    // Setters answer false, while the getters have their own failure values: -1 for a check state,
    // 0 for a count, a colour or user data.
    EXPECT_FALSE(list->SetCellText(4, 0, QStringLiteral("x")));
    EXPECT_FALSE(list->SetCellText(0, 3, QStringLiteral("x")));
    EXPECT_FALSE(list->SetBold(-1, 0, true));
    EXPECT_FALSE(list->SetCheckbox(0, 3, 1));
    EXPECT_EQ(list->GetCheckbox(9, 0), -1);
    EXPECT_EQ(list->CountCheckedItems(3), 0);
    EXPECT_EQ(list->GetHeaderCheckState(3), -1);
    EXPECT_FALSE(list->SetHeaderCheckState(-1, 1));
    EXPECT_FALSE(list->SetProgress(0, 5, true));
    EXPECT_FALSE(list->SetValueBar(7, 0, 0, 1, 1, QString()));
    EXPECT_EQ(list->GetCellTextColour(0, 3), 0u);
    EXPECT_EQ(list->GetItemUserData(9), 0u);
    EXPECT_FALSE(list->SetItemUserData2(9, 5));
    CRect rect;
    EXPECT_FALSE(list->GetCellRect(0, 3, LVIR_BOUNDS, rect));
    EXPECT_FALSE(list->DeleteItem(4));

    // A column added after the items has no cells in them.
    list->InsertColumn(3, QStringLiteral("late"), LVCFMT_LEFT, 40);
    EXPECT_EQ(list->GetCell(0, 3), nullptr);
    EXPECT_FALSE(list->SetBold(0, 3, true));

    EXPECT_TRUE(list->SetItemUserData(2, 42));
    EXPECT_TRUE(list->SetItemUserData2(2, 43));
    EXPECT_EQ(list->GetItemUserData(2), 42u);
    EXPECT_EQ(list->GetItemUserData2(2), 43u);

    // Colours of -1 take the control's defaults; the alternate ones follow the chosen ones.
    EXPECT_TRUE(list->SetCellTextAndColours(1, 1, std::nullopt, CXListCtrl::kDefaultColour, kBlue));
    const SXListCell* cell = list->GetCell(1, 1);
    EXPECT_EQ(cell->textColour, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(cell->backColour, kBlue);
    EXPECT_EQ(cell->altTextColour, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(cell->altBackColour, kBlue);
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("a1"));
}

TEST_F(CXListCtrlTest, SelectionHelpers) {
    EXPECT_TRUE(list->SelectItem(2));
    EXPECT_EQ(list->GetFirstSelectedItem(), 2);
    EXPECT_TRUE(list->SelectAllItems(true));
    int indices[3] = {-1, -1, -1};
    // All four items are selected, but the array has room for three, so the fourth is neither
    // counted nor written.
    EXPECT_EQ(list->GetSelectedItems(indices), 3); // among the first three items
    EXPECT_EQ(indices[2], 2);
    EXPECT_TRUE(list->SelectAllItems(false));
    EXPECT_EQ(list->GetFirstSelectedItem(), -1);
    EXPECT_EQ(list->GetSelectedItems(indices), 0);
}

TEST_F(CXListCtrlTest, ProgressCellShowsItsPercent) {
    ASSERT_TRUE(list->SetProgress(0, 1, true));
    ASSERT_TRUE(list->UpdateProgress(0, 1, 50));
    // DrawItems paints into whatever DC it is given, so a recording one yields the drawn strings
    // themselves. The bar is checked on a rendered image further down.
    CRecordingDC dc(CSize(400, 260));
    list->DrawItems(&dc, list->GetClientRect());
    bool shown = false;
    for (const SDrawRecord& record : dc.RecordsOf(SDrawRecord::Op::DrawText)) {
        shown |= record.text == "50%";
    }
    EXPECT_TRUE(shown);

    const CRect cell = Cell(0, 1);
    const int left = cell.left + 1;
    const int right = cell.right - 2;
    // In a cell 85 wide that starts at 0, left is 1 and right is 83, so the bar area has 83 - 1 -
    // 2 = 80 pixels, from 3 to 82. At 50 percent the bar fills 40 of them, 3 to 42, and barEnd is
    // 43, the first pixel of the background.
    const int barEnd = left + 2 + (right - left - 2) / 2;
    const QImage image = Render();
    const int y = cell.top + 3;
    EXPECT_EQ(Pixel(image, CPoint(left + 2, y)), 0x96FFFFu);
    EXPECT_EQ(Pixel(image, CPoint(barEnd - 1, y)), 0x96FFFFu);
    EXPECT_EQ(Pixel(image, CPoint(barEnd, y)), 0xE0E0E0u);
    EXPECT_EQ(Pixel(image, CPoint(left + 1, y)), RGB(0, 0, 0)); // the sunken inner line
    EXPECT_EQ(Pixel(image, CPoint(left, y)), GetSysColor(COLOR_BTNSHADOW));

    // Values outside 0 to 100 draw clamped.
    list->UpdateProgress(0, 1, 250);
    const QImage full = Render();
    // At 100 percent the last bar pixel is right - 1, directly before the shadow line at right. A
    // value drawn without clamping would run over that line.
    EXPECT_EQ(Pixel(full, CPoint(right - 1, y)), 0x96FFFFu);
    EXPECT_EQ(Pixel(full, CPoint(right, y)), GetSysColor(COLOR_BTNSHADOW));
    list->UpdateProgress(0, 1, -20);
    EXPECT_EQ(Pixel(Render(), CPoint(left + 2, y)), 0xE0E0E0u);
}

TEST_F(CXListCtrlTest, ValueBarSpansFromZero) {
    ASSERT_TRUE(list->SetValueBar(0, 2, -1.0f, 1.0f, 1, QString(), kBlue, kRed));
    // The printed number would otherwise put glyph pixels on the line that is probed.
    list->GetCell(0, 2)->showText = false;
    const CRect cell = Cell(0, 2);
    const int x0 = cell.left + 3;
    // The scale from -1 to 1 covers 80 pixels, so zero lies 40 pixels in.
    const int zero = x0 + 40;
    const int y = cell.top + 4;
    const COLORREF back = 0xE0E0E0;

    struct SCase {
        float value;
        int from; // first bar pixel, -1: no bar
        int to;   // last bar pixel
        COLORREF colour;
    };
    // The value 0.5 is three quarters along the scale, 1.5 / 2 * 80 = 60, so the bar runs from 40
    // to 59. The value -0.5 is at 20 and its bar stops at 39, just before zero. Zero itself still
    // draws one pixel, and a value beyond the maximum draws no bar instead of a clamped one,
    // unlike the progress cell.
    const SCase cases[] = {
        {0.0f, zero, zero, kBlue},
        {0.5f, zero, x0 + 59, kBlue},
        {-0.5f, x0 + 20, zero - 1, kRed},
        {2.0f, -1, -1, back},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.value);
        list->SetCellValue(0, 2, c.value);
        const QImage image = Render();
        if (c.from < 0) {
            EXPECT_FALSE(Shows(image, CRect(x0, y, cell.right - 2, y + 1), kBlue));
            EXPECT_FALSE(Shows(image, CRect(x0, y, cell.right - 2, y + 1), kRed));
            continue;
        }
        // Checking the pixel on either side as well pins both ends of the bar exactly.
        EXPECT_EQ(Pixel(image, CPoint(c.from - 1, y)), back);
        EXPECT_EQ(Pixel(image, CPoint(c.from, y)), c.colour);
        EXPECT_EQ(Pixel(image, CPoint(c.to, y)), c.colour);
        EXPECT_EQ(Pixel(image, CPoint(c.to + 1, y)), back);
    }

    // The printed value, and no text at all for a value outside the scale or an empty scale.
    list->GetCell(0, 2)->showText = true;
    // A new DC for each call, so the strings of an earlier drawing cannot satisfy a later check.
    auto texts = [&] {
        CRecordingDC dc(CSize(400, 260));
        list->DrawItems(&dc, list->GetClientRect());
        std::vector<std::string> found;
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::DrawText)) {
            found.push_back(r.text);
        }
        return found;
    };
    auto has = [](const std::vector<std::string>& v, const char* s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    list->SetCellValue(0, 2, 0.5f);
    // The empty format string given to SetValueBar above results in three decimals.
    EXPECT_TRUE(has(texts(), "0.500"));
    list->SetCellValue(0, 2, 2.0f);
    EXPECT_FALSE(has(texts(), "2.000"));
    // Minimum and maximum are equal, so there is no span to divide by. Neither text nor bar
    // appears, even though the value 1.0 equals both ends. No bar colours are passed here, so the
    // search is for the system highlight colour.
    list->SetValueBar(0, 2, 1.0f, 1.0f, 1, QStringLiteral("%.1f"));
    list->SetCellValue(0, 2, 1.0f);
    EXPECT_FALSE(has(texts(), "1.0"));
    EXPECT_FALSE(
        Shows(Render(), CRect(x0, y, cell.right - 2, y + 1), GetSysColor(COLOR_HIGHLIGHT)));
}

TEST_F(CXListCtrlTest, ClassicCheckboxDrawsItsMark) {
    // SetUp put "a1" here. With the text gone, a dark pixel at a probed point belongs to the mark
    // and not to a letter.
    list->SetCellText(1, 1, QString());
    ASSERT_TRUE(list->SetCheckbox(1, 1, 1));
    const CRect cell = Cell(1, 1);
    const int size = cell.Height() - 1;
    // The box is a square one pixel smaller than the row height, centred across the cell. In a row
    // 17 high it would be 16 wide and start (85 - 16) / 2 = 34 pixels in.
    const int left = cell.left + (cell.Width() - size) / 2;
    const int top = cell.top;
    const QImage image = Render();
    // Each pair is the x and the top y of a vertical stroke three pixels high, listed from right
    // to left. The mark falls from (10, 3) to its lowest point at (6, 7) and rises again to (4,
    // 5). The window colour directly above and below shows that no stroke is longer.
    const int strokes[7][2] = {{10, 3}, {9, 4}, {8, 5}, {7, 6}, {6, 7}, {5, 6}, {4, 5}};
    for (const auto& s : strokes) {
        for (int dy = 0; dy < 3; ++dy) {
            SCOPED_TRACE(testing::Message() << "x " << s[0] << " y " << s[1] + dy);
            EXPECT_EQ(Pixel(image, CPoint(left + s[0], top + s[1] + dy)), RGB(0, 0, 0));
        }
        EXPECT_EQ(Pixel(image, CPoint(left + s[0], top + s[1] - 1)), GetSysColor(COLOR_WINDOW));
        EXPECT_EQ(Pixel(image, CPoint(left + s[0], top + s[1] + 3)), GetSysColor(COLOR_WINDOW));
    }
    EXPECT_EQ(Pixel(image, CPoint(left + 11, top + 4)), GetSysColor(COLOR_WINDOW));

    // Indeterminate: the grey fill inside the sunken edge.
    list->SetCheckbox(1, 1, 2);
    const QImage grey = Render();
    EXPECT_EQ(Pixel(grey, CPoint(left + size / 2, top + size / 2)), 0xC8C8C8u);
    // This point lies on the stroke at x 7, which covers y 6 to 8. Finding the fill colour there
    // shows that state 2 draws no mark.
    EXPECT_EQ(Pixel(grey, CPoint(left + 7, top + 6)), 0xC8C8C8u);

    // A disabled row draws the mark grey.
    list->SetCheckbox(1, 1, 1);
    list->SetItemEnabled(1, false);
    EXPECT_EQ(Pixel(Render(), CPoint(left + 7, top + 6)), GetSysColor(COLOR_GRAYTEXT));
}

TEST_F(CXListCtrlTest, DisabledRowDrawsGreyText) {
    list->SetItemEnabled(2, false);
    const QImage image = Render();
    CRect text = Cell(2, 0);
    EXPECT_TRUE(Shows(image, text, GetSysColor(COLOR_GRAYTEXT)));
    EXPECT_FALSE(Shows(image, text, GetSysColor(COLOR_WINDOWTEXT)));
    // The enabled row above proves that the normal text colour can be found by this search, so its
    // absence in row 2 means something.
    EXPECT_TRUE(Shows(image, Cell(1, 0), GetSysColor(COLOR_WINDOWTEXT)));
}

TEST_F(CXListCtrlTest, SelectedRowColours) {
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    const CRect first = Cell(1, 0);
    const CRect second = Cell(1, 1);
    // Close to the right edge and the top, away from the short left-aligned text, so the probes
    // meet the background.
    const CPoint probe0(first.right - 3, first.top + 2);
    const CPoint probe1(second.right - 3, second.top + 2);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);

    struct SCase {
        const char* what;
        bool focus;
        DWORD style;
        DWORD exStyle;
        bool highlightSelection;
        COLORREF column0;
        COLORREF column1;
    };
    const SCase cases[] = {
        {"focused", true, 0, 0, false, highlight, window},
        {"focused, full row", true, 0, LVS_EX_FULLROWSELECT, false, highlight, highlight},
        {"unfocused", false, 0, 0, false, window, window},
        {"unfocused, shown always", false, LVS_SHOWSELALWAYS, 0, false, face, window},
        {"unfocused, highlighted", false, 0, 0, true, highlight, highlight},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The first argument is removed before the second is added, so the style of the previous
        // case does not carry over. The extended style, the highlight setting and the focus are
        // likewise set anew in each case.
        list->ModifyStyle(LVS_SHOWSELALWAYS, c.style);
        list->SetExtendedStyle(c.exStyle);
        list->SetHighlightSelection(c.highlightSelection);
        SetFocusState(c.focus);
        const QImage image = Render();
        EXPECT_EQ(Pixel(image, probe0), c.column0);
        EXPECT_EQ(Pixel(image, probe1), c.column1);
        // The same point one row lower is in item 2, which is not selected and must stay in the
        // window colour.
        EXPECT_EQ(Pixel(image, CPoint(probe0.x, probe0.y + list->GetItemHeight())), window);
    }
    // The focused row's text is drawn in the highlight-text colour.
    list->SetHighlightSelection(false);
    SetFocusState(true);
    EXPECT_TRUE(Shows(Render(), Cell(1, 0), GetSysColor(COLOR_HIGHLIGHTTEXT)));
}

TEST_F(CXListCtrlTest, ToggleButtonCheckboxLightensItsFace) {
    const COLORREF back = RGB(0, 0, 128);
    list->SetCellTextAndColours(0, 1, std::nullopt, RGB(255, 255, 255), back);
    // The last argument selects the toggle-button look; left out, as in the checkmark test, it
    // gives the classic box.
    list->SetCheckbox(0, 1, 1, 1);
    const CRect cell = Cell(0, 1);
    const QImage image = Render();
    // Navy (luminance 60) becomes luminance 130 with its hue and saturation.
    EXPECT_EQ(Pixel(image, CPoint(cell.right - 4, cell.top + 4)), CColori::HlsToRgb(160, 130, 240));
    list->SetCheckbox(0, 1, 0, 1);
    EXPECT_EQ(Pixel(Render(), CPoint(cell.right - 4, cell.top + 4)), back);
}

TEST_F(CXListCtrlTest, CheckboxClicksSendBothMessages) {
    MessageLog log(&parent, {WM_XLISTCTRL_BTN_LBUTTONDOWN, WM_XLISTCTRL_CHECKBOX_CLICKED,
                             WM_XLISTCTRL_CLICK_SELECTED});
    // State 2 is the indeterminate one. A click reports it through both checkbox messages but does
    // not change it.
    list->SetCheckbox(2, 1, 2);
    Click(*list, CellCentre(*list, 2, 1));
    EXPECT_EQ(list->GetCheckbox(2, 1), 2);
    ASSERT_EQ(log.Of(WM_XLISTCTRL_BTN_LBUTTONDOWN).size(), 1u);
    ASSERT_EQ(log.Of(WM_XLISTCTRL_CHECKBOX_CLICKED).size(), 1u);
    // wParam is the item and lParam the column. Item 2 and column 1 differ, so swapped parameters
    // would be noticed.
    EXPECT_EQ(log.Of(WM_XLISTCTRL_CHECKBOX_CLICKED)[0].wParam, 2u);
    EXPECT_EQ(log.Of(WM_XLISTCTRL_CHECKBOX_CLICKED)[0].lParam, 1);
    ASSERT_EQ(log.Of(WM_XLISTCTRL_CLICK_SELECTED).size(), 1u);
    EXPECT_EQ(log.Of(WM_XLISTCTRL_CLICK_SELECTED)[0].wParam, 2u);
    EXPECT_EQ(log.Of(WM_XLISTCTRL_CLICK_SELECTED)[0].lParam, 1);

    // 0 and 1 swap; a checkbox that may not change only reports the press.
    list->SetCheckbox(3, 1, 0);
    Click(*list, CellCentre(*list, 3, 1));
    EXPECT_EQ(list->GetCheckbox(3, 1), 1);
    Click(*list, CellCentre(*list, 3, 1));
    EXPECT_EQ(list->GetCheckbox(3, 1), 0);
    log.Clear();
    // The final argument is what forbids the change. The press message is still sent, but not the
    // one that announces a checkbox click.
    list->SetCheckbox(3, 1, 0, 0, false);
    Click(*list, CellCentre(*list, 3, 1));
    EXPECT_EQ(list->GetCheckbox(3, 1), 0);
    EXPECT_EQ(log.Of(WM_XLISTCTRL_BTN_LBUTTONDOWN).size(), 1u);
    EXPECT_TRUE(log.Of(WM_XLISTCTRL_CHECKBOX_CLICKED).empty());
}

TEST_F(CXListCtrlTest, HeaderCheckboxFollowsTheColumn) {
    // The fourth item goes so that the three remaining ones can all be given a checkbox in column
    // 2.
    list->DeleteItem(3);
    for (int i = 0; i < 3; ++i) {
        list->SetCheckbox(i, 2, 1);
    }
    // Header states are one higher than those of the cells: 1 is an unchecked header and 2 a
    // checked one, while cells use 0 and 1. The cells are already checked when the header is set
    // to 1, and the SetCheckbox call that follows brings it to 2 although it repeats the cell's
    // value.
    ASSERT_TRUE(list->SetHeaderCheckState(2, 1));
    list->SetCheckbox(0, 2, 1); // every cell checked: the header follows
    EXPECT_EQ(list->GetHeaderCheckState(2), 2);
    EXPECT_EQ(list->CountCheckedItems(2), 3);

    // One of three cells going off is enough to take the header from 2 back to 1, as it stands for
    // the whole column.
    Click(*list, CellCentre(*list, 1, 2));
    EXPECT_EQ(list->GetCheckbox(1, 2), 0);
    EXPECT_EQ(list->GetHeaderCheckState(2), 1);

    CRect header;
    list->GetHeaderCtrl()->GetItemRect(2, &header);
    // Subtracting offset() turns the header position into a viewport position. The columns take
    // 255 of the list's 400 pixels, so nothing is scrolled, and the second click further down can
    // do without the subtraction.
    QTest::mouseClick(
        list->GetHeaderCtrl()->viewport(), Qt::LeftButton, {},
        QPoint(header.CenterPoint().x - list->GetHeaderCtrl()->offset(), header.CenterPoint().y));
    EXPECT_EQ(list->GetHeaderCheckState(2), 2);
    EXPECT_EQ(list->CountCheckedItems(2), 3);
    // A second column click clears the column.
    QTest::mouseClick(list->GetHeaderCtrl()->viewport(), Qt::LeftButton, {},
                      QPoint(header.CenterPoint().x, header.CenterPoint().y));
    EXPECT_EQ(list->GetHeaderCheckState(2), 1);
    EXPECT_EQ(list->CountCheckedItems(2), 0);
    EXPECT_EQ(list->GetCheckbox(0, 1), -1); // cells without a checkbox stay without
}

TEST_F(CXListCtrlTest, DisabledRowsAndEmptyPlacesSendNoCellMessages) {
    MessageLog log(&parent, {WM_XLISTCTRL_BTN_LBUTTONDOWN, WM_XLISTCTRL_CHECKBOX_CLICKED,
                             WM_XLISTCTRL_CLICK_SELECTED});
    list->SetCheckbox(1, 1, 0);
    list->SetItemEnabled(1, false);
    Click(*list, CellCentre(*list, 1, 1));
    Click(*list, CellCentre(*list, 1, 0));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(list->GetCheckbox(1, 1), 0);
    // A click on a disabled row does not select it either.
    EXPECT_EQ(list->GetItemState(1, LVIS_SELECTED), 0u);

    // Below the items: no cell was pressed; the click itself is reported without an item.
    Click(*list, CPoint(20, list->GetClientRect().bottom - 4));
    EXPECT_TRUE(log.Of(WM_XLISTCTRL_BTN_LBUTTONDOWN).empty());
    ASSERT_EQ(log.Of(WM_XLISTCTRL_CLICK_SELECTED).size(), 1u);
    // wParam is unsigned, so it is cast back to int to be compared with -1. A receiver has to
    // expect this value before using it as an item index.
    EXPECT_EQ(static_cast<int>(log.Of(WM_XLISTCTRL_CLICK_SELECTED)[0].wParam), -1);

    // An item inserted around the control has no cells: its clicks are ignored.
    log.Clear();
    // Naming the base class bypasses CXListCtrl's own InsertItem, which is the one that creates
    // the cells.
    list->CListCtrl::InsertItem(4, QStringLiteral("bare"));
    Click(*list, CellCentre(*list, 4, 0));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(CXListCtrlTest, PushButtonReportsTwice) {
    MessageLog log(&parent, {WM_XLISTCTRL_BTN_LBUTTONDOWN});
    list->SetCellButton(0, 2, true);
    Click(*list, CellCentre(*list, 0, 2));
    // One complete click sends the same message twice, with equal parameters, so a receiver cannot
    // tell the two apart by them. Afterwards the button is up again.
    ASSERT_EQ(log.Entries().size(), 2u);
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.wParam, 0u);
        EXPECT_EQ(entry.lParam, 2);
    }
    EXPECT_TRUE(list->GetCell(0, 2)->buttonUp);
}

TEST_F(CXListCtrlTest, ClickTogglesSelectionLikeControlClick) {
    list->SetClickTogglesSelection(true);
    Click(*list, CellCentre(*list, 1, 0));
    Click(*list, CellCentre(*list, 3, 0));
    EXPECT_EQ(list->GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(list->GetItemState(3, LVIS_SELECTED), LVIS_SELECTED);
    // Only item 1 is toggled off; without this setting a plain click would make the clicked item
    // the sole selection.
    Click(*list, CellCentre(*list, 1, 0));
    EXPECT_EQ(list->GetItemState(1, LVIS_SELECTED), 0u);
    EXPECT_EQ(list->GetItemState(3, LVIS_SELECTED), LVIS_SELECTED);
}

TEST_F(CXListCtrlTest, ToolTipsAreCutTo80Characters) {
    list->GetCell(2, 1)->toolTip = QString(100, QLatin1Char('t'));
    const CPoint at = CellCentre(*list, 2, 1);
    // The request is built by hand with the code and point that the handler reads, which tests it
    // apart from Qt. The help event below then takes the route of a real hover.
    TOOLTIPTEXT request;
    request.hdr = NMHDR{nullptr, 0, TTN_NEEDTEXT};
    request.pt = at;
    LRESULT result = -1;
    ASSERT_TRUE(list->OnToolTipText(&request.hdr, &result));
    EXPECT_EQ(request.text, QString(80, QLatin1Char('t')));

    // Emptied so that the text of the first request is not left in the structure for the second.
    request.text.clear();
    request.pt = CellCentre(*list, 2, 0); // no tooltip there
    EXPECT_FALSE(list->OnToolTipText(&request.hdr, &result));

    const QPoint p = listtest::ViewportPoint(*list, at);
    QHelpEvent help(QEvent::ToolTip, p, list->viewport()->mapToGlobal(p));
    QApplication::sendEvent(list->viewport(), &help);
    EXPECT_EQ(QToolTip::text().size(), 80);
    // Qt has one tooltip for the whole application, so it is hidden here rather than left showing
    // for later tests.
    QToolTip::hideText();
}

TEST_F(CXListCtrlTest, ShiftJisListPaintsWithItsOwnFont) {
    // Although it has a parent, this list is a local object. It is destroyed before the fixture's
    // parent and takes itself out of the parent's children, so it is not deleted twice.
    CXListCtrl japanese(SHIFTJIS_CHARSET, &parent);
    japanese.InsertColumn(0, QStringLiteral("A"));
    japanese.show();
    listtest::Render(japanese);
    LOGFONT font;
    japanese.GetFont().GetLogFont(&font);
    EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(font.lfHeight, 15);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
}

namespace {

// The texts drawn by a printout, in drawing order.
std::vector<std::string> PrintedTexts(CXListCtrl& list, int page, int perPage, int rows,
                                      int mapMode = MM_TEXT, LOGFONT* font = nullptr) {
    CRecordingDC dc(CSize(800, 600));
    // The mapping mode has to be set before printing because PrintList chooses its font height by
    // it.
    dc.SetMapMode(mapMode);
    list.PrintList(&dc, CRect(0, 0, 700, 200), page, 10, perPage, rows);
    std::vector<std::string> texts;
    for (const SDrawRecord& record : dc.RecordsOf(SDrawRecord::Op::DrawText)) {
        texts.push_back(record.text);
        // Overwritten at each text, so the caller gets the font of the last one. If nothing was
        // drawn, the caller's font is left untouched.
        if (font != nullptr) {
            *font = record.font;
        }
    }
    return texts;
}

} // namespace

TEST(CXListCtrlPrint, PagesRunOverColumnGroupsThenRowGroups) {
    CXListCtrl list(0);
    for (int c = 0; c < 7; ++c) {
        list.InsertColumn(c, QStringLiteral("C%1").arg(c));
    }
    for (int i = 0; i < 6; ++i) {
        list.InsertItem(i, QStringLiteral("r%1c0").arg(i));
        for (int c = 1; c < 7; ++c) {
            list.SetCellText(i, c, QStringLiteral("r%1c%2").arg(i).arg(c));
        }
    }
    // 7 columns at 3 per page: 3 column groups; page 4 is column group 0 of row group 1.
    const std::vector<std::string> page4 = PrintedTexts(list, 4, 3, 2);
    EXPECT_EQ(page4, (std::vector<std::string>{"r2c0", "r2c1", "r2c2", "r3c0", "r3c1", "r3c2"}));
    EXPECT_EQ(PrintedTexts(list, 3, 3, 2), (std::vector<std::string>{"r0c6", "r1c6"}));
    EXPECT_TRUE(PrintedTexts(list, 10, 3, 2).empty()); // beyond the rows
    EXPECT_TRUE(PrintedTexts(list, 0, 3, 2).empty());
    // Zero columns or rows per page count as one.
    EXPECT_EQ(PrintedTexts(list, 2, 0, 0), (std::vector<std::string>{"r0c1"}));

    // A whole-row item prints only its column 0 text, across the page.
    list.InsertItemEx(0, QStringLiteral("title"), CXListCtrl::kDefaultColour,
                      CXListCtrl::kDefaultColour, true);
    list.SetItemText(0, 1, QStringLiteral("hidden"));
    EXPECT_EQ(PrintedTexts(list, 1, 3, 1), (std::vector<std::string>{"title"}));

    // Arial of the given height, ten times higher in HIMETRIC.
    LOGFONT font;
    PrintedTexts(list, 1, 3, 1, MM_TEXT, &font);
    EXPECT_EQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfHeight, 10);
    PrintedTexts(list, 1, 3, 1, MM_HIMETRIC, &font);
    EXPECT_EQ(font.lfHeight, 100);
}

TEST(CXListCtrlPrint, LastColumnOfEveryPageEndsAtTheRightEdge) {
    // The area is 700 wide: slots of 700 / 3 = 233, the last column of a page to 700.
    struct SCase {
        const char* what;
        int columns;
        int page;
        std::vector<std::pair<int, int>> spans; // left and right of each printed cell
    };
    // Three slots of 233 reach 699, so the last one is stretched by a pixel to 700. With five
    // columns, page 2 holds two, and the second runs from 233 to 700 instead of stopping at 466. A
    // single left-over column takes the full width.
    const SCase cases[] = {
        {"a full page", 5, 1, {{0, 233}, {233, 466}, {466, 700}}},
        {"two columns left over", 5, 2, {{0, 233}, {233, 700}}},
        {"one column left over", 4, 2, {{0, 700}}},
        {"the column count a multiple", 6, 2, {{0, 233}, {233, 466}, {466, 700}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CXListCtrl list(0);
        for (int column = 0; column < c.columns; ++column) {
            list.InsertColumn(column, QStringLiteral("C%1").arg(column));
        }
        list.InsertItem(0, QStringLiteral("c0"));
        for (int column = 1; column < c.columns; ++column) {
            list.SetCellText(0, column, QStringLiteral("c%1").arg(column));
        }
        CRecordingDC dc(CSize(800, 600));
        list.PrintList(&dc, CRect(0, 0, 700, 200), c.page, 10, 3, 1);
        std::vector<std::pair<int, int>> texts;
        for (const SDrawRecord& record : dc.RecordsOf(SDrawRecord::Op::DrawText)) {
            texts.emplace_back(record.rect.left, record.rect.right);
        }
        std::vector<std::pair<int, int>> frames;
        for (const SDrawRecord& record : dc.RecordsOf(SDrawRecord::Op::Rectangle)) {
            frames.emplace_back(record.rect.left, record.rect.right);
        }
        // Text rectangle and frame are compared separately, since both have to follow the
        // stretched width.
        EXPECT_EQ(texts, c.spans);
        EXPECT_EQ(frames, c.spans);
    }
}

namespace {

// The text cells of a BIFF2 worksheet, read from its record layout.
std::map<std::pair<int, int>, std::string> ReadSheet(const QString& path) {
    QFile file(path);
    std::map<std::pair<int, int>, std::string> cells;
    // A file that cannot be opened gives an empty map, so the failure shows up in the caller's
    // comparison.
    if (!file.open(QIODevice::ReadOnly)) {
        return cells;
    }
    const QByteArray bytes = file.readAll();
    // Reads a little-endian 16-bit number: the bytes 34 12 give 0x1234. The casts are needed
    // because char may be signed, and a byte such as 0xB0 would then come out negative.
    auto u16 = [&](int at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    int at = 0;
    // Each record is a two-byte id, a two-byte length and that many bytes of body. Records of
    // other kinds are skipped by their length.
    while (at + 4 <= bytes.size()) {
        const int id = u16(at);
        const int length = u16(at + 2);
        // A text cell: row and column at 4 and 6, three attribute bytes from 8, the text length in
        // one byte at 11 and the text from 12.
        if (id == 0x0004) {
            const int row = u16(at + 4);
            const int column = u16(at + 6);
            const int n = static_cast<unsigned char>(bytes[at + 11]);
            cells[{row, column}] = bytes.mid(at + 12, n).toStdString();
        }
        at += 4 + length;
    }
    return cells;
}

} // namespace

TEST(CXListCtrlExport, ItemsFollowTheExtraCells) {
    CXListCtrl list(0);
    for (int c = 0; c < 3; ++c) {
        list.InsertColumn(c, QStringLiteral("C%1").arg(c));
    }
    list.InsertItem(0, QStringLiteral("item 0"));
    list.SetCellText(0, 1, QStringLiteral("a0"));
    list.SetValueBar(0, 2, -1.0f, 1.0f, 1, QString());
    list.SetCellValue(0, 2, 0.5f);
    list.InsertItemEx(1, QStringLiteral("whole"), CXListCtrl::kDefaultColour,
                      CXListCtrl::kDefaultColour, true);
    list.SetCellText(1, 1, QStringLiteral("not exported"));
    list.InsertItem(2, QString());
    list.SetCellText(2, 2, QStringLiteral("c2"));

    TempDir dir;
    const QString path = QString::fromStdString(dir.File("list.xls"));
    const SXListExportCell extra[] = {{0, 0, QStringLiteral("Title")},
                                      {1, 2, QStringLiteral("Sub")}};
    ASSERT_TRUE(list.ExportToExcel(path, extra));
    const auto cells = ReadSheet(path);
    // The last extra cell is on row 1, so item 0 goes to row 2. The whole-row item gives column 0
    // only. The empty first text of item 2 gives no cell, but the item still occupies row 4. The
    // value bar is exported as the text it would show.
    const std::map<std::pair<int, int>, std::string> expected = {
        {{0, 0}, "Title"}, {{1, 2}, "Sub"},   {{2, 0}, "item 0"}, {{2, 1}, "a0"},
        {{2, 2}, "0.500"}, {{3, 0}, "whole"}, {{4, 2}, "c2"},
    };
    EXPECT_EQ(cells, expected);

    // Without extra cells the first item is on row 0.
    ASSERT_TRUE(list.ExportToExcel(path, {}));
    EXPECT_EQ(ReadSheet(path).at({0, 0}), "item 0");
}

TEST(CXListCtrlExport, EmptyNameAndFailedSave) {
    CXListCtrl list(0);
    list.InsertColumn(0, QStringLiteral("C"));
    list.InsertItem(0, QStringLiteral("x"));
    EXPECT_FALSE(list.ExportToExcel(QString(), {}));

    TempDir dir;
    const std::string blocker = dir.File("file");
    // A regular file stands where the path needs a folder, so the save below cannot succeed
    // whatever rights the test runs with.
    WriteBytes(blocker, "not a folder");
    EXPECT_FALSE(list.ExportToExcel(QString::fromStdString(blocker + "/list.xls"), {}));
    // An extra cell beyond the format's rows fails the save as well.
    const SXListExportCell far[] = {{70000, 0, QStringLiteral("x")}};
    EXPECT_FALSE(list.ExportToExcel(QString::fromStdString(dir.File("far.xls")), far));
    // The failed save must not leave a partly written file behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.File("far.xls"))));
}

TEST(CXListCtrlExport, TheTextFormHoldsTheWorksheetsCellsAsWindows1252Lines) {
    CXListCtrl list(0);
    for (int c = 0; c < 3; ++c) {
        list.InsertColumn(c, QStringLiteral("C%1").arg(c));
    }
    // The literal is split because a hex escape takes in all hex digits that follow; "\xB0C" would
    // swallow the C.
    list.InsertItem(0, QString::fromUtf8("25 \xC2\xB0"
                                         "C"));
    list.SetValueBar(0, 2, -1.0f, 1.0f, 1, QString());
    list.SetCellValue(0, 2, 0.5f);
    list.InsertItemEx(1, QStringLiteral("whole"), CXListCtrl::kDefaultColour,
                      CXListCtrl::kDefaultColour, true);
    list.SetCellText(1, 1, QStringLiteral("not exported"));
    // A character Windows-1252 has no byte for.
    list.InsertItem(2, QString::fromUtf8("\xE2\x82\xAC\xE2\x88\x9E"));
    list.InsertItem(3, QString());

    TempDir dir;
    const std::string path = dir.File("list.txt");
    const SXListExportCell extra[] = {{0, 1, QStringLiteral("Title")}};
    const SXListExportResult written =
        list.ExportToFile(QString::fromStdString(path), extra, XListExportFormat::Text);
    ASSERT_TRUE(written.written);
    EXPECT_FALSE(written.failure.Failed());
    // Row 0 the extra cell; items from row 1; the euro sign has its byte, infinity becomes "?";
    // the empty last item gives no line.
    EXPECT_EQ(ReadBytes(path), std::string("\tTitle\r\n"
                                           "25 \xB0"
                                           "C\t\t0.500\r\n"
                                           "whole\r\n"
                                           "\x80?\r\n"));

    // The worksheet and the text form come from the same cells.
    const std::string xls = dir.File("list.xls");
    ASSERT_TRUE(
        list.ExportToFile(QString::fromStdString(xls), extra, XListExportFormat::Excel).written);
    const auto cells = ReadSheet(QString::fromStdString(xls));
    EXPECT_EQ(cells.at({1, 0}), "25 \xB0"
                                "C");
    EXPECT_EQ(cells.at({1, 2}), "0.500");
    // Item 1 is on row 2 here, below the extra cell, so this is the place of its "not exported"
    // text.
    EXPECT_EQ(cells.count({2, 1}), 0u);
}

TEST(CXListCtrlExport, AFailedWriteKeepsTheWritersReasonAndTheOldFile) {
    CXListCtrl list(0);
    list.InsertColumn(0, QStringLiteral("C"));
    list.InsertItem(0, QStringLiteral("x"));
    TempDir dir;
    const std::string blocker = dir.File("file");
    WriteBytes(blocker, "not a folder");
    // Both formats have to pass on the system's error number, which is ENOTDIR because a part of
    // the path is a regular file.
    for (const XListExportFormat format : {XListExportFormat::Excel, XListExportFormat::Text}) {
        SCOPED_TRACE(static_cast<int>(format));
        const std::string target = blocker + "/list";
        const SXListExportResult r = list.ExportToFile(QString::fromStdString(target), {}, format);
        EXPECT_FALSE(r.written);
        EXPECT_TRUE(r.failure.Failed());
        EXPECT_EQ(r.failure.errorNumber, ENOTDIR);
    }
    // The file that stood in the way keeps its content after both attempts.
    EXPECT_EQ(ReadBytes(blocker), "not a folder");
}
