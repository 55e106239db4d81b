#include "testdb/ui/CDlg_SelCriterio.h"

#include "app/core/CommandIds.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/CTreeCtrl.h"
#include "support/FakeUiServices.h"
#include "support/TempDir.h"
#include "support/TestsDb.h"
#include "testdb/IDBFileTLX.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace {

using testdb::CriterionKind;

class CDlg_SelCriterioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Name order: Alpha (3), Beta (12), Beta bis (12 again), None (0).
        testsupport::BuildTestsDatabase(
            dir.Path(), {"INSERT INTO TAB_VEICOLI (CODICE_VEICOLO, NOME_VEICOLO) VALUES "
                         "(12, 'Beta'), (3, 'Alpha'), (12, 'Beta bis')"});
        std::string error;
        database = CreateTestDatabase(dir.Path(), "TlxTest_DB_20000", error);
        ASSERT_NE(database, nullptr) << error;
    }
    void TearDown() override {
        dialog.reset();
        DestroyTestDatabase(database);
    }

    CDlg_SelCriterio& Open(std::vector<int32_t> codes) {
        dialog = std::make_unique<CDlg_SelCriterio>(
            CriterionKind::Vehicle, static_cast<int>(codes.size()), codes.data(), database);
        dialog->show();
        return *dialog;
    }
    void ClickLine(int line, Qt::MouseButton button = Qt::LeftButton) {
        CTreeCtrl* tree = dialog->GetTree();
        const int h = tree->GetItemHeight();
        QTest::mouseClick(tree, button, {}, QPoint(30, line * h + h / 2));
    }
    void Press(int id) { dialog->findChild<QPushButton*>(QString::number(id))->click(); }
    std::vector<bool> Ticks() const {
        std::vector<bool> ticks;
        for (int i = 0; i < dialog->GetTree()->GetCount(); ++i) {
            ticks.push_back(dialog->IsTicked(i));
        }
        return ticks;
    }

    testsupport::TempDir dir;
    IDBFileTLX* database = nullptr;
    testsupport::FakeUiServices ui;
    std::unique_ptr<CDlg_SelCriterio> dialog;
};

TEST_F(CDlg_SelCriterioTest, ClicksToggleEveryLineOfTheCodeAndOkGivesTheFilterInTreeOrder) {
    Open({});
    ASSERT_EQ(dialog->GetTree()->GetCount(), 4);
    EXPECT_EQ(dialog->GetTree()->GetItemText(0), QStringLiteral("Alpha"));
    EXPECT_EQ(dialog->GetTree()->GetItemImage(0), 12);
    ClickLine(1); // Beta: both lines of code 12
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(dialog->GetTree()->GetItemImage(1), 13);
    ClickLine(2);
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false, false}));
    ClickLine(1);
    ClickLine(0);
    Press(IDOK);
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(dialog->GetFilter(),
              "CODICE_VEICOLO = 3 OR CODICE_VEICOLO = 12 OR CODICE_VEICOLO = 12");
    EXPECT_EQ(dialog->GetSelectedCodes(), (std::vector<int32_t>{3, 12, 12}));
}

TEST_F(CDlg_SelCriterioTest, EverythingTickedAsksWhetherToModify) {
    Open({0, 3, 12});
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, true, true, true}));
    ui.answers = {platform::MessageAnswer::Yes};
    Press(IDOK);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Selection performed is the same as 'No selection', modify it ?");
    EXPECT_EQ(ui.messages[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, true, true, true}));

    ui.answers = {platform::MessageAnswer::No};
    Press(IDOK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_EQ(dialog->GetSelectedCount(), 0);
    EXPECT_EQ(dialog->GetFilter(), "");
}

TEST_F(CDlg_SelCriterioTest, NothingTickedOrVanishedCodesCloseWithoutAQuestion) {
    for (const std::vector<int32_t>& codes :
         {std::vector<int32_t>{}, std::vector<int32_t>{77, 78}}) {
        SCOPED_TRACE(codes.size());
        Open(codes);
        EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false, false}));
        Press(IDOK);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(dialog->GetSelectedCount(), 0);
        EXPECT_EQ(dialog->GetFilter(), "");
    }
}

TEST_F(CDlg_SelCriterioTest, RightClickOffersOnlyTheOtherStateAndCancelDropsTheCodes) {
    Open({3});
    std::vector<std::vector<int>> menus;
    CPopupMenu::SetAnswerHookForTests([&](const CPopupMenu& menu) {
        menus.push_back(menu.GetCommandIds());
        return menu.GetCommandIds().front();
    });
    ClickLine(0, Qt::RightButton); // Alpha is ticked: only "Unlock"
    ClickLine(3, Qt::RightButton); // None is not: only "Lock"
    ClickLine(6, Qt::RightButton); // beside the lines: no menu
    CPopupMenu::SetAnswerHookForTests({});
    EXPECT_EQ(menus, (std::vector<std::vector<int>>{{cmd::kTestMenuUnlock}, {cmd::kTestMenuLock}}));
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false, true}));

    Press(1250); // "Unlock all"
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false, false}));
    ClickLine(0);
    Press(IDCANCEL);
    EXPECT_EQ(dialog->result(), IDCANCEL);
    EXPECT_EQ(dialog->GetSelectedCount(), 0);
}

// The pixels of a colour in the image part of a line (left of the text).
int ImagePixels(CTreeCtrl& tree, int line, QRgb colour) {
    const QImage shot = tree.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int h = tree.GetItemHeight();
    int n = 0;
    for (int y = line * h; y < (line + 1) * h; ++y) {
        for (int x = 0; x < 19; ++x) {
            n += shot.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

// The colours of bitmap 147's criteria images: the tick, and the bullet of a vehicle.
constexpr QRgb kTick = qRgb(0x00, 0x80, 0x00);
constexpr QRgb kVehicleBullet = qRgb(0x20, 0x60, 0xC0);

TEST_F(CDlg_SelCriterioTest, AClickedLineShowsItsTickAndTheOthersTheirBullet) {
    Open({});
    CTreeCtrl& tree = *dialog->GetTree();
    for (int line = 0; line < 4; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ImagePixels(tree, line, kTick), 0);
        EXPECT_GT(ImagePixels(tree, line, kVehicleBullet), 20);
    }
    ClickLine(1); // Beta: both lines of code 12 take the tick
    for (const int line : {1, 2}) {
        SCOPED_TRACE(line);
        EXPECT_GT(ImagePixels(tree, line, kTick), 15);
    }
    for (const int line : {0, 3}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ImagePixels(tree, line, kTick), 0);
    }
    // Untick: the mark goes again.
    ClickLine(1);
    EXPECT_EQ(ImagePixels(tree, 1, kTick), 0);
}

TEST_F(CDlg_SelCriterioTest, EveryTestTypeCanBeReachedAndTicked) {
    dialog = std::make_unique<CDlg_SelCriterio>(CriterionKind::TestType, 0, nullptr, database);
    dialog->show();
    CTreeCtrl& tree = *dialog->GetTree();
    ASSERT_EQ(tree.GetCount(), 21);
    ASSERT_LT(tree.GetVisibleCount(), 21);
    EXPECT_TRUE(tree.GetScrollBar()->isVisible());
    CRect row;
    EXPECT_FALSE(tree.GetItemRect(20, &row, false));
    // The last type comes into view with End, and a click on its row ticks it.
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_End);
    ASSERT_TRUE(tree.GetItemRect(20, &row, false));
    QTest::mouseClick(&tree, Qt::LeftButton, {}, QPoint(30, row.CenterPoint().y));
    EXPECT_TRUE(dialog->IsTicked(20));
    EXPECT_GT(ImagePixels(tree, row.top / tree.GetItemHeight(), kTick), 15);
    // The wheel brings the first types back.
    const QPointF at(30, 10);
    QWheelEvent wheel(at, tree.mapToGlobal(at), QPoint(), QPoint(0, 1200), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&tree, &wheel);
    EXPECT_EQ(tree.GetFirstVisibleItem(), 0);
    Press(IDOK);
    EXPECT_EQ(dialog->GetFilter(), "CODICE_TIPOPROVA = 20");
    EXPECT_EQ(dialog->GetSelectedCodes(), (std::vector<int32_t>{20}));
}

} // namespace
