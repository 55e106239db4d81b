// The docking bar: its inner frame holds the view of the given class and covers the bar's
// client area after every resize; a view class that cannot make its view fails the creation.

#include "controls/CControlBar_View.h"

#include "ShownPixels.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/MainWindow.h"

#include <QMainWindow>

#include <gtest/gtest.h>

namespace {

using controltest::Settle;

// MakePanelView overwrites both pointers on each call and nothing resets them, so a test may read
// them only after its own successful creation and while that bar is alive.
CCreateContext* g_lastContext = nullptr;
QWidget* g_lastFrame = nullptr;

// The frame becomes the view's Qt parent and so deletes it; the caller must not delete it
// separately.
QWidget* MakePanelView(QWidget* frame, CCreateContext* context) {
    g_lastContext = context;
    g_lastFrame = frame;
    return new QWidget(frame);
}

QWidget* MakeNoView(QWidget*, CCreateContext*) {
    return nullptr;
}

const CRuntimeClass kPanelView{"CViewDocManagement", &MakePanelView};
const CRuntimeClass kBrokenView{"CViewBroken", &MakeNoView};

TEST(ControlBarView, ViewCoversTheClientAreaAfterAResize) {
    QMainWindow main;
    main.resize(600, 400);
    // The bar is created below with a null context, so this is where its current frame comes from.
    // It has to be set before CreateWithView.
    platform::SetMainWindow(&main);
    // Declared after main so that it is destroyed first and detaches itself; otherwise main, its
    // parent once docked, would delete an object on the stack.
    CControlBar_View bar;
    ASSERT_TRUE(bar.CreateWithView(&main, &kPanelView, nullptr, "Management", 0x50002800, 59425));
    main.addDockWidget(Qt::LeftDockWidgetArea, &bar);
    main.show();
    Settle();

    ASSERT_NE(bar.GetView(), nullptr);
    EXPECT_EQ(bar.windowTitle(), "Management");
    EXPECT_EQ(GetDlgCtrlID(&bar), 59425);
    EXPECT_EQ(GetDlgCtrlID(bar.GetView()), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(g_lastFrame, bar.GetInnerFrame());
    // Without a context of its own the main window is the current frame.
    EXPECT_EQ(bar.GetCreateContext().m_pCurrentFrame, &main);
    EXPECT_EQ(bar.GetCreateContext().m_pNewViewClass, &kPanelView);
    EXPECT_EQ(g_lastContext->m_pNewViewClass, &kPanelView);

    for (const QSize size : {QSize(600, 400), QSize(900, 700)}) {
        SCOPED_TRACE(size.width());
        main.resize(size);
        // Asks for a third of the window, 200 and then 300 pixels. The layout may settle on
        // another width, so the checks below compare with the bar's actual size.
        main.resizeDocks({&bar}, {size.width() / 3}, Qt::Horizontal);
        Settle();
        QWidget* frame = bar.GetInnerFrame();
        EXPECT_EQ(frame->parentWidget(), &bar);
        EXPECT_TRUE(frame->isVisible());
        // The frame spans the bar below its caption, the view the whole frame.
        EXPECT_EQ(frame->width(), bar.width());
        // QRect::bottom() is top + height - 1, hence the last pixel row and not the height.
        EXPECT_EQ(frame->geometry().bottom(), bar.height() - 1);
        EXPECT_EQ(bar.GetView()->geometry(), frame->rect());
    }
    // Cleared before main goes out of scope, so that no later test finds a dangling main window.
    platform::SetMainWindow(nullptr);
}

// The view class is written only to the bar's copy: the caller's context still has a null class
// afterwards.
TEST(ControlBarView, ContextGivenIsCopiedWithTheViewClass) {
    QMainWindow main;
    QWidget otherFrame;
    CCreateContext context;
    context.m_pCurrentFrame = &otherFrame;
    CControlBar_View bar;
    ASSERT_TRUE(bar.CreateWithView(&main, &kPanelView, &context, "Test laps", 0x50002800, 59427));
    EXPECT_EQ(bar.GetCreateContext().m_pCurrentFrame, &otherFrame);
    EXPECT_EQ(bar.GetCreateContext().m_pNewViewClass, &kPanelView);
    EXPECT_EQ(context.m_pNewViewClass, nullptr);
}

// Two ways to fail: a class whose factory returns null, and no class at all.
TEST(ControlBarView, FailsWhenTheViewCannotBeMade) {
    QMainWindow main;
    CControlBar_View bar;
    EXPECT_FALSE(bar.CreateWithView(&main, &kBrokenView, nullptr, "Broken", 0x50002800, 1));
    EXPECT_EQ(bar.GetView(), nullptr);
    CControlBar_View none;
    EXPECT_FALSE(none.CreateWithView(&main, nullptr, nullptr, "None", 0x50002800, 2));
}

TEST(ControlBarView, KeepsTheRememberedVisibility) {
    CControlBar_View bar;
    EXPECT_FALSE(bar.GetRememberedVisibility());
    bar.SetRememberedVisibility(true);
    EXPECT_TRUE(bar.GetRememberedVisibility());
}

} // namespace
