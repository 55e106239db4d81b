// Tooltip tools of plain windows: their texts and rectangles, the active state that decides
// whether Qt's tooltip event shows them, and tools whose windows are gone.

#include "platform/ui/CToolTipCtrl.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

void SettleTips() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

// What Qt shows after a tooltip event at the point of the window: the tip's text, empty for none.
std::string TipAt(QWidget* window, QPoint at) {
    // Qt hides a tip only after a delay: the one shown last goes now.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("qtooltip_label")) {
            top->hide();
        }
    }
    SettleTips();
    QHelpEvent help(QEvent::ToolTip, at, window->mapToGlobal(at));
    QApplication::sendEvent(window, &help);
    SettleTips();
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
}

class CToolTipCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(300, 200);
        button = new QWidget(&view);
        button->setGeometry(10, 10, 21, 21);
        view.show();
        SettleTips();
        ASSERT_TRUE(tips.Create(&view));
    }
    void TearDown() override { QToolTip::hideText(); }

    QWidget view;
    QWidget* button = nullptr;
    CToolTipCtrl tips;
};

TEST_F(CToolTipCtrlTest, TextAndActiveStateFollowActivateAndDeactivate) {
    // As the views do it: made inactive, tools added, then activated.
    tips.Activate(false);
    EXPECT_FALSE(tips.IsActive());
    ASSERT_TRUE(tips.AddTool(button, "Show graphs tiled"));
    ASSERT_TRUE(tips.AddTool(&view, "")); // the view's own, empty tool
    EXPECT_EQ(tips.GetText(button), "Show graphs tiled");
    EXPECT_EQ(TipAt(button, QPoint(5, 5)), ""); // inactive: nothing shows

    tips.Activate(true);
    EXPECT_TRUE(tips.IsActive());
    EXPECT_EQ(TipAt(button, QPoint(5, 5)), "Show graphs tiled");
    EXPECT_EQ(TipAt(&view, QPoint(200, 100)), ""); // the empty tool shows no tip

    tips.UpdateTipText("Show graphs mixed", button);
    EXPECT_EQ(tips.GetText(button), "Show graphs mixed");
    EXPECT_EQ(TipAt(button, QPoint(5, 5)), "Show graphs mixed");

    tips.Activate(false);
    EXPECT_FALSE(tips.IsActive());
    EXPECT_EQ(tips.GetText(button), "Show graphs mixed"); // the tools stay
    EXPECT_EQ(TipAt(button, QPoint(5, 5)), "");
}

TEST_F(CToolTipCtrlTest, RectangleToolsAnswerInsideTheirRectangleAndMove) {
    const CRect left(0, 0, 100, 50);
    const CRect right(100, 0, 200, 50);
    ASSERT_TRUE(tips.AddTool(&view, "left", &left, 1));
    ASSERT_TRUE(tips.AddTool(&view, "right", &right, 2));
    EXPECT_EQ(tips.GetToolCount(), 2);
    EXPECT_EQ(TipAt(&view, QPoint(50, 20)), "left");
    EXPECT_EQ(TipAt(&view, QPoint(150, 20)), "right");
    EXPECT_EQ(TipAt(&view, QPoint(150, 120)), ""); // outside every tool: none of ours

    tips.SetToolRect(&view, 2, CRect(100, 100, 200, 150));
    EXPECT_EQ(TipAt(&view, QPoint(150, 120)), "right");
    EXPECT_EQ(TipAt(&view, QPoint(150, 20)), "");

    tips.DelTool(&view, 1);
    EXPECT_EQ(tips.GetText(&view, 1), "");
    EXPECT_EQ(tips.GetToolCount(), 1);
    EXPECT_EQ(TipAt(&view, QPoint(50, 20)), "");
}

TEST_F(CToolTipCtrlTest, AToolOfAWindowThatIsGoneDoesNothing) {
    ASSERT_TRUE(tips.AddTool(button, "Settings"));
    delete button;
    button = nullptr;
    EXPECT_EQ(tips.GetToolCount(), 0);
    EXPECT_FALSE(tips.AddTool(nullptr, "Settings"));
    tips.UpdateTipText("Other", nullptr);
    tips.SetToolRect(nullptr, 0, CRect(0, 0, 5, 5));
    tips.DelTool(nullptr);
    EXPECT_EQ(tips.GetText(nullptr), "");

    // A control destroyed before its windows leaves them with no tooltip of its.
    auto own = std::make_unique<CToolTipCtrl>();
    ASSERT_TRUE(own->Create(&view));
    ASSERT_TRUE(own->AddTool(&view, "gone with its control"));
    own.reset();
    EXPECT_EQ(TipAt(&view, QPoint(50, 50)), "");
}

} // namespace
