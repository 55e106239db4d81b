// The suspension page's dialogs as start-up installs them: the advanced page's buttons run the
// damper-forces and link-ratio dialogs with the page's texts, and what the user leaves there on
// OK comes back to the page.

#include "app/ui/ProgramParts.h"
#include "settings/ui/SuspensionDialogHooks.h"
#include "settings/ui/SuspensionTestView.h"
#include "vehicle/dialogs/CDlg_DamperForces.h"
#include "vehicle/dialogs/CDlg_LinkRatioSettings.h"

#include "base/TypedNumber.h"
#include "controls/CXEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace suspensiontest;
using SuspensionPage = CDlg_SetSospensioni_TLXChannel;

namespace {

// Start-up's registration for the test's scope; the hooks answer none again afterwards.
struct RegisteredDialogs {
    RegisteredDialogs() { app::RegisterSuspensionDialogs(); }
    ~RegisteredDialogs() {
        (void)settings::SetDamperForcesDialog({});
        (void)settings::SetLinkRatioDialog({});
    }
};

class SuspensionDialogHooks : public testing::Test {
protected:
    std::unique_ptr<SuspensionPage> MakePage() {
        m_owner = std::make_unique<SuspensionView>(f.document, f.profile, f.window, f.settings);
        auto page = std::make_unique<SuspensionPage>(f.profile, f.window, f.settings,
                                                     SuspensionWheel::FrontLeft, "Wheel", *m_owner);
        page->SetTest(&f.Test(0), SuspensionView::SettingsPathOf(f.Test(0), "FL"));
        EXPECT_NE(page->CreatePageWindow(&m_parent), nullptr);
        return page;
    }
    // Clicks the page's button; while its dialog runs, drive runs on it.
    template <typename Dialog>
    void ClickAndDrive(SuspensionPage& page, int button,
                       const std::function<void(Dialog&)>& drive) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            drive(*dialog);
        });
        QTest::mouseClick(page.Item<QPushButton>(button), Qt::LeftButton);
        EXPECT_TRUE(seen);
    }
    static void Type(QLineEdit* edit, const QString& keys) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, keys);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    SuspensionFixture f;
    QWidget m_parent;
    std::unique_ptr<SuspensionView> m_owner;
};

} // namespace

TEST_F(SuspensionDialogHooks, DefineDamperForcesRunsTheDialogWithThePagesLaw) {
    const RegisteredDialogs registered;
    f.settings.SetShow_forces_D(true);
    const auto page = MakePage();
    const SSuspensionChannelValues before = page->GetValues();
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        ClickAndDrive<CDlg_DamperForces>(
            *page, SuspensionPage::kDamperForcesButton, [ok, &before](CDlg_DamperForces& d) {
                const auto edit = [&d](int id) {
                    return d.findChild<QLineEdit*>(QString::number(id));
                };
                // The page's law as "%.2f" texts, in the rows of the dialog.
                const struct {
                    int id;
                    const char* text;
                } shown[] = {{1225, "2.60"},  {1229, "305.50"}, {1226, "11.30"},  {1230, "42.20"},
                             {1228, "-3.90"}, {1232, "-71.40"}, {1227, "-15.30"}, {1231, "42.20"}};
                for (const auto& s : shown) {
                    SCOPED_TRACE(s.id);
                    EXPECT_EQ(edit(s.id)->text().toStdString(), s.text);
                }
                // The transitions read from the page's "%.2f" texts.
                EXPECT_NEAR(d.m_positiveTransition, before.posVelHilo, 0.005F);
                EXPECT_NEAR(d.m_negativeTransition, before.negVelHilo, 0.005F);
                EXPECT_LT(d.m_negativeTransition, 0.0F);
                EXPECT_EQ(d.m_speedEnd, 100.0F);
                Type(edit(1231), "40");   // low negative constant
                Type(edit(1228), "-4.5"); // high negative slope
                QTest::keyClick(&d, ok ? Qt::Key_Return : Qt::Key_Escape);
            });
        const SSuspensionChannelValues& v = page->GetValues();
        EXPECT_EQ(v.loneg0, ok ? 40.0F : before.loneg0);
        EXPECT_EQ(v.hineg1, ok ? -4.5F : before.hineg1);
        EXPECT_EQ(v.hipos0, before.hipos0);
        EXPECT_EQ(v.loneg1, before.loneg1);
    }
}

TEST_F(SuspensionDialogHooks, LinkRatioButtonsRunTheDialogWithThePagesCurve) {
    const RegisteredDialogs registered;
    const auto page = MakePage();
    const auto before = page->GetValues().linkRatioW;
    ClickAndDrive<CDlg_LinkRatioSettings>(
        *page, SuspensionPage::kWheelRatioButton, [&before](CDlg_LinkRatioSettings& d) {
            const auto edit = [&d](int id) { return d.findChild<CXEdit*>(QString::number(id)); };
            EXPECT_EQ(d.windowTitle().toStdString(), "Wheel/Sensor Linkage Ratio Settings");
            EXPECT_EQ(edit(1225)->text().toStdString(), base::FormatTypedDouble(before[0].m_i, 2));
            EXPECT_EQ(edit(1250)->text().toStdString(), base::FormatTypedDouble(before[12].m_j, 2));
            // Point 1's x, between points 0 and 2 whatever the page's curve.
            const float x = (before[0].m_i + before[2].m_i) / 2.0F;
            Type(edit(1226), QString::fromStdString(base::FormatTypedDouble(x, 2)));
            QTest::keyClick(&d, Qt::Key_Return);
        });
    const auto& after = page->GetValues().linkRatioW;
    EXPECT_NEAR(after[1].m_i, (before[0].m_i + before[2].m_i) / 2.0F, 0.006F);
    EXPECT_EQ(after[5], before[5]);
}
