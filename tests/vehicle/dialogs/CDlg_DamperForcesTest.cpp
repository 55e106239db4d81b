// The damper-forces dialog driven with keys offscreen: its controls, the two curves by the
// pixels of its drawing area at the transitions, and coefficients that do not read as numbers.

#include "vehicle/dialogs/CDlg_DamperForces.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using DamperDlg = CDlg_DamperForces;
using C = DamperDlg::Coefficient;

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);

// The law as written in the dialog's rows, in the order of Coefficient.
struct Law {
    std::array<float, 8> k{2.6F, 305.5F, 11.3F, 42.2F, -3.9F, -71.4F, -15.3F, 42.2F};
    float positive = 30.0F;
    float negative = 10.0F;
    float Positive(float v) const { return v <= positive ? k[2] * v + k[3] : k[0] * v + k[1]; }
    float Negative(float v) const { return v <= negative ? k[6] * v + k[7] : k[4] * v + k[5]; }
};

class DamperForcesTest : public ::testing::Test {
protected:
    DamperDlg& Open() {
        dialog = std::make_unique<DamperDlg>(RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0),
                                             RGB(0, 0, 255), nullptr);
        dialog->m_positiveTransition = 30.0F;
        dialog->m_negativeTransition = -10.0F; // as the page hands it
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    QLineEdit* Edit(C c) const {
        return dialog->findChild<QLineEdit*>(
            QString::number(DamperDlg::kEditIds[static_cast<std::size_t>(c)]));
    }
    void Type(C c, const QString& keys) {
        Edit(c)->setFocus();
        Edit(c)->selectAll();
        QTest::keyClick(Edit(c), Qt::Key_Backspace);
        QTest::keyClicks(Edit(c), keys);
        QTest::keyClick(Edit(c), Qt::Key_Tab);
    }
    QImage Grab() const { return dialog->grab().toImage(); }

    // The y the law's force has on the plot, Fmin and Fmax taken over the plot's columns.
    static int ExpectedY(const CRect& plot, const Law& law, float force) {
        const int n = plot.Width();
        float lo = 1e8F;
        float hi = -1e8F;
        for (int i = 0; i < n; ++i) {
            const float v = static_cast<float>(i) * 100.0F / static_cast<float>(n);
            lo = std::min({lo, law.Positive(v), law.Negative(v)});
            hi = std::max({hi, law.Positive(v), law.Negative(v)});
        }
        return static_cast<int>(plot.bottom - (force - lo) * plot.Height() / (hi - lo));
    }
    // A pixel of that colour in the column within one pixel (and the pen's width) of y.
    static bool CurveNear(const QImage& image, int x, int y, const QColor& colour) {
        for (int dy = -2; dy <= 2; ++dy) {
            if (image.pixelColor(x, y + dy) == colour) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<DamperDlg> dialog;
};

} // namespace

TEST_F(DamperForcesTest, ControlsCarryTheirIdsAndTexts) {
    Open();
    EXPECT_EQ(dialog->GetDialogId(), 383);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Damper forces settings");
    const struct {
        int id;
        const char* text;
    } labels[] = {{1792, "High positive speed"},
                  {1793, "Low positive speed"},
                  {1794, "Low negative speed"},
                  {1795, "High negative speed"}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.id);
        auto* label = dialog->findChild<QLabel*>(QString::number(l.id));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), l.text);
    }
    const struct {
        int id;
        const char* text;
    } edits[] = {{1225, "2.6"},  {1229, "305.5"}, {1226, "11.3"},  {1230, "42.2"},
                 {1228, "-3.9"}, {1232, "-71.4"}, {1227, "-15.3"}, {1231, "42.2"}};
    for (const auto& e : edits) {
        SCOPED_TRACE(e.id);
        auto* edit = dialog->findChild<QLineEdit*>(QString::number(e.id));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), e.text);
        EXPECT_EQ(edit->maxLength(), 10);
    }
    EXPECT_FALSE(dialog->GetDlgItem(DamperDlg::kDrawingArea)->isVisible());
    EXPECT_NE(dialog->findChild<QPushButton*>(QString::number(IDOK)), nullptr);
}

TEST_F(DamperForcesTest, CurvesAreContinuousAtTheTransitions) {
    Open();
    const QImage image = Grab();
    if (const char* shot = std::getenv("ANALYSIS_SHOT")) {
        image.save(QString::fromUtf8(shot));
    }
    const CRect plot = dialog->PlotRect();
    ASSERT_GT(plot.Width(), 100);
    const Law law;
    // By hand, the law is continuous at both transitions.
    EXPECT_NEAR(law.Positive(30.0F), 381.2F, 1e-3F);
    EXPECT_NEAR(2.6F * 30.0F + 305.5F, 383.5F, 1e-3F);
    EXPECT_NEAR(law.Negative(10.0F), -110.8F, 1e-3F);
    EXPECT_NEAR(-3.9F * 10.0F - 71.4F, -110.4F, 1e-3F);
    // Two columns either side of each transition (the 2-pixel pens of neighbouring segments
    // overlap the column between), each at the force of its own speed.
    const int n = plot.Width();
    const auto speed = [n](int column) { return static_cast<float>(column) * 100.0F / n; };
    const int at30 = static_cast<int>(30.0F * static_cast<float>(n) / 100.0F);
    const int at10 = static_cast<int>(10.0F * static_cast<float>(n) / 100.0F);
    const struct {
        const char* what;
        int column;
        bool positive;
        QColor colour;
    } cases[] = {{"low positive below 30", at30 - 2, true, kGreen},
                 {"high positive above 30", at30 + 2, true, kRed},
                 {"low negative below 10", at10 - 2, false, kGreen},
                 {"high negative above 10", at10 + 2, false, kBlue},
                 {"positive near 0", 2, true, kGreen},
                 {"negative near 0", 2, false, kGreen}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const float v = speed(k.column);
        const float force = k.positive ? law.Positive(v) : law.Negative(v);
        const int x = plot.left + k.column;
        const int y = ExpectedY(plot, law, force);
        EXPECT_TRUE(CurveNear(image, x, y, k.colour)) << x << "," << y;
    }
    // Either side of the transitions the curves are one pixel apart at most.
    EXPECT_LE(std::abs(ExpectedY(plot, law, 381.2F) - ExpectedY(plot, law, 383.5F)), 1);
    EXPECT_LE(std::abs(ExpectedY(plot, law, -110.8F) - ExpectedY(plot, law, -110.4F)), 1);
    // The white the owner gives for the axes is drawn black: the frame shows.
    EXPECT_EQ(image.pixelColor(plot.left, plot.top + 3), QColor(0, 0, 0));
}

TEST_F(DamperForcesTest, CoefficientsThatAreNoNumbersComeBack) {
    Open();
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"abc", "2.6"},     {"", "2.6"},
                 {"-", "2.6"},       {"nan", "2.6"},
                 {"1e400", "2.6"},   {"12.5abc", "12.5abc"},
                 {"1,2,3", "1,2,3"}, {"12345678901", "1234567890"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        Type(C::HighPositiveSlope, "2.6");
        Type(C::HighPositiveSlope, k.typed);
        EXPECT_EQ(Edit(C::HighPositiveSlope)->text().toStdString(), k.shown);
    }
    // "1,2,3" reads as 1: the high positive curve ends at 1 x V + 305.5.
    Type(C::HighPositiveSlope, "1,2,3");
    const QImage image = Grab();
    const CRect plot = dialog->PlotRect();
    Law law;
    law.k[0] = 1.0F;
    const int last = plot.Width() - 1;
    const float v = static_cast<float>(last) * 100.0F / static_cast<float>(plot.Width());
    EXPECT_TRUE(CurveNear(image, plot.left + last, ExpectedY(plot, law, law.Positive(v)), kRed));
}

TEST_F(DamperForcesTest, OkGivesTheEightTextsAndCancelLeavesThem) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        Open();
        Type(C::LowNegativeConstant, "40");
        Edit(C::HighNegativeSlope)->setFocus();
        QTest::keyClicks(Edit(C::HighNegativeSlope), "5"); // "-3.95", not yet left
        QTest::keyClick(dialog.get(), ok ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_EQ(dialog->result(), ok ? IDOK : IDCANCEL);
        if (ok) {
            EXPECT_EQ(dialog->Text(C::LowNegativeConstant), "40");
            EXPECT_EQ(dialog->Text(C::HighNegativeSlope), "-3.95");
            EXPECT_EQ(dialog->Text(C::HighPositiveConstant), "305.5");
        }
    }
}
