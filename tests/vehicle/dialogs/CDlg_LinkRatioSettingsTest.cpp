// The link-ratio dialog driven with keys offscreen: cells reformatted on leaving them (under a
// German locale too), the graph by the pixels of its area, a first column out of order, and the
// range edits that follow the check box.

#include "vehicle/dialogs/CDlg_LinkRatioSettings.h"

#include "controls/CXEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

using LinkDlg = CDlg_LinkRatioSettings;
const QColor kBlackPixel(0, 0, 0);
const QColor kWhitePixel(255, 255, 255);

class LinkRatioTest : public ::testing::Test {
protected:
    LinkDlg& Open(const std::function<void(LinkDlg&)>& fill = {}) {
        dialog = std::make_unique<LinkDlg>(nullptr);
        if (fill) {
            fill(*dialog);
        }
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    CXEdit* Edit(int id) const { return dialog->findChild<CXEdit*>(QString::number(id)); }
    std::string Text(int id) const { return Edit(id)->text().toStdString(); }
    void Type(int id, const QString& keys) {
        Edit(id)->setFocus();
        Edit(id)->selectAll();
        QTest::keyClick(Edit(id), Qt::Key_Backspace);
        QTest::keyClicks(Edit(id), keys);
        QTest::keyClick(Edit(id), Qt::Key_Tab);
    }
    QImage Grab() const { return dialog->grab().toImage(); }
    // The graph's plot: its rectangle less 10 pixels on every side.
    CRect Plot() const {
        CRect r = dialog->GraphRect();
        r.DeflateRect(10, 10);
        return r;
    }
    // The pixel of a point as the graph maps it over the range lo .. hi of both axes.
    static CPoint PointPixel(const CRect& p, float x, float y, float lo, float hi) {
        return {p.left + static_cast<int>(p.Width() * (x - lo) / (hi - lo)),
                p.bottom - static_cast<int>(p.Height() * (y - lo) / (hi - lo))};
    }

    std::unique_ptr<LinkDlg> dialog;
};

} // namespace

TEST_F(LinkRatioTest, ControlsCarryTheirIdsAndTheCallersTexts) {
    Open([](LinkDlg& d) {
        d.m_title = "Spring Force Settings";
        d.m_firstHeading = "Spring Pos";
        d.m_secondHeading = "Spring Force";
        d.m_xMinimum = "0.00";
    });
    EXPECT_EQ(dialog->GetDialogId(), 384);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Spring Force Settings");
    EXPECT_EQ(dialog->findChild<QLabel*>("1798")->text().toStdString(), "Spring Pos");
    EXPECT_EQ(dialog->findChild<QLabel*>("1799")->text().toStdString(), "Spring Force");
    for (int row = 0; row < LinkDlg::kPoints; ++row) {
        SCOPED_TRACE(row);
        const std::string expected = std::to_string(row) + ".00";
        EXPECT_EQ(Text(LinkDlg::kFirstIds[static_cast<std::size_t>(row)]), expected);
        EXPECT_EQ(Text(LinkDlg::kSecondIds[static_cast<std::size_t>(row)]), expected);
        EXPECT_EQ(Edit(LinkDlg::kFirstIds[static_cast<std::size_t>(row)])->maxLength(), 10);
    }
    EXPECT_EQ(Text(LinkDlg::kXMinimumEdit), "0.00");
    EXPECT_FALSE(dialog->GetDlgItem(LinkDlg::kGraphArea)->isVisible());
    EXPECT_NE(dialog->GetDlgItem(LinkDlg::kComputeButton), nullptr);
}

TEST_F(LinkRatioTest, CellsShowTwoDecimalsOnceLeft) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"3", "3.00"},  {"-", "3.00"},     {"", "3.00"},        {"2,5", "2.50"},
                 {"-.", "2.50"}, {"7.126", "7.13"}, {"1e400", "1400.00"}};
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        ASSERT_NE(std::setlocale(LC_NUMERIC, locale), nullptr);
        Open();
        for (const auto& k : cases) {
            SCOPED_TRACE(k.typed);
            Type(1240, k.typed); // second column, row 3; the edit drops letters
            EXPECT_EQ(Text(1240), k.shown);
        }
        std::setlocale(LC_NUMERIC, "C");
    }
}

TEST_F(LinkRatioTest, DefaultTableDrawsTheDiagonalWithCirclesAndGrid) {
    Open();
    const QImage image = Grab();
    if (const char* shot = std::getenv("ANALYSIS_SHOT")) {
        image.save(QString::fromUtf8(shot));
    }
    const CRect p = Plot();
    ASSERT_GT(p.Width(), 50);
    for (int i = 0; i < LinkDlg::kPoints; ++i) {
        SCOPED_TRACE(i);
        const CPoint c = PointPixel(p, static_cast<float>(i), static_cast<float>(i), 0, 12);
        // The circle's leftmost column of its 10-pixel box.
        EXPECT_EQ(image.pixelColor(c.x - 5, c.y), kBlackPixel);
    }
    // Between two points the line, off the circles.
    const CPoint a = PointPixel(p, 3, 3, 0, 12);
    const CPoint b = PointPixel(p, 4, 4, 0, 12);
    const int mx = (a.x + b.x) / 2;
    bool line = false;
    for (int dy = -1; dy <= 1; ++dy) {
        line = line || image.pixelColor(mx, (a.y + b.y) / 2 + dy) == kBlackPixel;
    }
    EXPECT_TRUE(line);
    // The 5 x 5 grid: six vertical and six horizontal lines.
    for (int k = 0; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const int gx = p.left + k * p.Width() / 5;
        const int gy = p.top + k * p.Height() / 5;
        EXPECT_EQ(image.pixelColor(gx, p.top + p.Height() / 10), kBlackPixel);
        EXPECT_EQ(image.pixelColor(p.right - p.Width() / 10 - 3, gy), kBlackPixel);
    }
    // Outside the shrunk rectangle the graph is white.
    EXPECT_EQ(image.pixelColor(p.left - 7, p.top + 40), kWhitePixel);
}

TEST_F(LinkRatioTest, EqualNeighboursDrawAVerticalStep) {
    Open();
    Type(LinkDlg::kFirstIds[6], "5"); // rows 5 and 6 both at x 5
    const QImage image = Grab();
    const CRect p = Plot();
    const CPoint five = PointPixel(p, 5, 5, 0, 12);
    const CPoint six = PointPixel(p, 5, 6, 0, 12);
    // The points share a column; a pixel of the step between their circles is black.
    EXPECT_EQ(five.x, six.x);
    const int middle = (five.y + six.y) / 2;
    ASSERT_GT(five.y - six.y, 10) << "the circles leave the step visible";
    EXPECT_EQ(image.pixelColor(five.x, middle), kBlackPixel);
}

TEST_F(LinkRatioTest, ADecreasingFirstColumnLeavesTheGraphWhiteAndFocusesTheCell) {
    Open();
    Type(LinkDlg::kFirstIds[4], "2"); // row 4 below row 3
    QTest::qWait(20);
    EXPECT_EQ(Text(LinkDlg::kFirstIds[4]), "2.00");
    EXPECT_EQ(QApplication::focusWidget(), Edit(LinkDlg::kFirstIds[4]));
    EXPECT_EQ(Edit(LinkDlg::kFirstIds[4])->selectedText().toStdString(), "2.00");
    const QImage image = Grab();
    const CRect g = dialog->GraphRect();
    int dark = 0;
    for (int y = g.top; y < g.bottom; ++y) {
        for (int x = g.left; x < g.right; ++x) {
            dark += image.pixelColor(x, y) != kWhitePixel ? 1 : 0;
        }
    }
    EXPECT_EQ(dark, 0);
}

TEST_F(LinkRatioTest, TheCheckBoxEnablesTheRangeEdits) {
    Open([](LinkDlg& d) {
        d.m_xMinimum = "0.00";
        d.m_xMaximum = "24.00";
        d.m_yMaximum = "24.00";
        d.m_yMinimum = "0.00";
    });
    const int range[] = {LinkDlg::kXMinimumEdit, LinkDlg::kXMaximumEdit, LinkDlg::kYMinimumEdit,
                         LinkDlg::kYMaximumEdit};
    auto* box = dialog->findChild<QCheckBox*>(QString::number(LinkDlg::kSetMinMaxCheck));
    ASSERT_NE(box, nullptr);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        for (const int id : range) {
            EXPECT_EQ(Edit(id)->isEnabled(), on) << id;
        }
        // With the range 0 .. 24 the last point sits in the middle of the plot.
        const QImage image = Grab();
        const CRect p = Plot();
        const CPoint last = PointPixel(p, 12, 12, 0, on ? 24 : 12);
        EXPECT_EQ(image.pixelColor(last.x - 5, last.y), kBlackPixel);
    }
}

TEST_F(LinkRatioTest, AnEmptyRangePutsThePointsOnTheLeftEdge) {
    Open([](LinkDlg& d) { d.m_first.fill("5"); });
    const QImage image = Grab();
    const CRect p = Plot();
    for (const int i : {0, 6, 12}) {
        SCOPED_TRACE(i);
        const int y = p.bottom - p.Height() * i / 12;
        EXPECT_EQ(image.pixelColor(p.left - 5, y), kBlackPixel);
    }
    EXPECT_EQ(Text(LinkDlg::kFirstIds[12]), "5.00");
}
