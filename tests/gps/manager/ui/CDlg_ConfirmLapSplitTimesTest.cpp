/*
 * Checks the lap time confirmation dialog by its texts, its painted pixels and its modal answers.
 * The format test calls the static formatter directly, the list test shows the dialog and samples
 * a grabbed picture of it, and the last test presses its buttons from inside a modal run. The
 * dialogs are built from the same two laps, and InDialog turns grid coordinates into picture
 * coordinates for the colour checks.
 */
#include "gps/manager/ui/CDlg_ConfirmLapSplitTimes.h"

#include "controls/CVEKGridCtrl.h"
#include "platform/ui/WindowStyles.h"
#include "support/GridTestSupport.h"
#include "support/ModalDialogDriver.h"

#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The first number is the lap time in milliseconds, which the grid must show as 1.02.345 and
// 62.03.004.
const CArray_ParamToRebuildAllTlxp kItems = {{62345, 1, 1, 8}, {3723004, 1, 2, 12}};

// The dialog as the user sees it, with the point of a cell in that picture.
QPoint InDialog(CDlg_ConfirmLapSplitTimes& dialog, CPoint client) {
    // Target gives the widget lying under the grid's client point and the point within it. Mapping
    // that to the dialog makes it usable as a pixel position in dialog.grab().
    const auto [widget, local] = gridtest::Target(*dialog.GetGrid(), client);
    return widget->mapTo(&dialog, local);
}

TEST(CDlg_ConfirmLapSplitTimes, LapTimesAreMinutesSecondsAndMilliseconds) {
    // Minutes are not carried into hours: 3723004 ms is 3723 s and 4 ms, and 3723 s is 62 min 3 s,
    // hence 62.03.004. Seconds are padded to two digits and milliseconds to three, while minutes
    // are not padded.
    const struct {
        std::uint32_t ms;
        const char* text;
    } cases[] = {{62345, "1.02.345"},
                 {3723004, "62.03.004"},
                 {0, "0.00.000"},
                 {59999, "0.59.999"},
                 {60000, "1.00.000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(CDlg_ConfirmLapSplitTimes::FormatLapTime(c.ms), c.text);
    }
}

TEST(CDlg_ConfirmLapSplitTimes, ListsOneRowPerLapInTheStateColour) {
    QWidget owner;
    owner.setGeometry(100, 80, 900, 700);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    CDlg_ConfirmLapSplitTimes dialog(kItems, &owner);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    CVEKGridCtrl& grid = *dialog.GetGrid();
    EXPECT_EQ(grid.objectName(), "1038");
    EXPECT_EQ(dialog.windowTitle(), "Confirm Lap Times");
    // Centred on the owner, to the pixel that halving an even size leaves.
    EXPECT_LE((dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(),
              2);

    ASSERT_EQ(grid.GetRowCount(), 3);
    ASSERT_EQ(grid.GetColumnCount(), 2);
    EXPECT_EQ(grid.GetCellText(0, 0), QString::fromUtf8("Lap N\xC2\xB0"));
    EXPECT_EQ(grid.GetCellText(0, 1), "  Time");
    const char* rows[][2] = {{"1", "1.02.345"}, {"2", "62.03.004"}};
    for (int row = 1; row <= 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            EXPECT_EQ(grid.GetCellText(row, col), rows[row - 1][col]);
        }
    }
    EXPECT_EQ(grid.GetColumnWidth(0), 50);
    // The first column takes 50 pixels, so the two together leave 20 pixels of the client width
    // free.
    EXPECT_EQ(grid.GetColumnWidth(1), grid.GetClientRect().Width() - 70);

    // Every cell of a lap shows the first state colour (0x5AC8FF as COLORREF) behind dark text.
    const QImage picture = dialog.grab().toImage();
    // COLORREF keeps red in its low byte, so 0x5AC8FF reads as red 0xFF = 255, green 0xC8 = 200
    // and blue 0x5A = 90.
    const QColor state(255, 200, 90);
    for (int row = 1; row <= 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            SCOPED_TRACE(row * 10 + col);
            CRect cell;
            ASSERT_TRUE(grid.GetCellRect(row, col, &cell));
            // Three pixels in from the corner keeps the sample off the cell's edge and out of the
            // way of the text.
            const QPoint corner = InDialog(dialog, CPoint(cell.left + 3, cell.top + 3));
            EXPECT_EQ(picture.pixelColor(corner), state);
            int dark = 0;
            for (int y = cell.top + 1; y < cell.bottom - 1; ++y) {
                for (int x = cell.left + 1; x < cell.right - 1; ++x) {
                    // Counts the text pixels. The background has a lightness of about (255 + 90) /
                    // 2 = 172, well over 100, so it adds nothing and a single dark pixel proves
                    // that text was drawn.
                    dark += picture.pixelColor(InDialog(dialog, CPoint(x, y))).lightness() < 100;
                }
            }
            EXPECT_GT(dark, 0);
        }
    }
    // Below the last lap nothing is painted in it.
    CRect last;
    ASSERT_TRUE(grid.GetCellRect(2, 1, &last));
    // The sample lies 8 pixels below the last row, so it is skipped when the client area ends too
    // soon to hold it.
    if (last.bottom + 10 < grid.GetClientRect().bottom) {
        EXPECT_NE(picture.pixelColor(InDialog(dialog, CPoint(last.left + 3, last.bottom + 8))),
                  state);
    }
    // The other four state colours belong to both columns, for marking and focusing rows.
    grid.ApplyRowStates(1, 3);
    // A new grab is needed, since the earlier picture shows the rows before their state changed.
    const QImage focused = dialog.grab().toImage();
    CRect first;
    ASSERT_TRUE(grid.GetCellRect(1, 1, &first));
    // 16764879 is 0xFFCFCF as COLORREF.
    EXPECT_EQ(focused.pixelColor(InDialog(dialog, CPoint(first.left + 3, first.top + 3))),
              QColor(0xCF, 0xCF, 0xFF));
}

TEST(CDlg_ConfirmLapSplitTimes, ConfirmAnswersOkAndAnnulCancels) {
    QWidget owner;
    owner.resize(600, 500);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const struct {
        int button;
        int answer;
    } cases[] = {{IDOK, IDOK}, {IDCANCEL, IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        CDlg_ConfirmLapSplitTimes dialog(kItems, &owner);
        // The callback is set up before DoModal, which does not return until the click inside the
        // callback closes the dialog.
        testsupport::WhenModal<CDlg_ConfirmLapSplitTimes>([&](CDlg_ConfirmLapSplitTimes& shown) {
            auto* button = shown.findChild<QPushButton*>(QString::number(c.button));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), c.button == IDOK ? "Confirm" : "Annul");
            QTest::mouseClick(button, Qt::LeftButton);
        });
        EXPECT_EQ(dialog.DoModal(), c.answer);
    }
}

} // namespace
