/*
 * Checks a push button that repeats its click while it is held down. Mouse events go straight to
 * the button and the repeat timer is mostly fired by hand, so the tests need not wait; one test
 * lets the real timer run. Each click reaches the parent dialog as two messages, which Recorder
 * joins into one string, so a single comparison covers number, order and control id.
 */
#include "controls/CXButton.h"

#include "platform/gdi/WindowTimers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// A dialog that writes down each message the button sends: "C" for WM_COMMAND, "X" for the
// click message, both with the control id.
class Recorder : public QWidget {
public:
    Recorder() {
        SetMessageHandler(this, WM_COMMAND, [this](const CWindowMessageEvent& m) -> LRESULT {
            // WM_COMMAND packs the notification code into the high word and the id into the low
            // word; the click message has the whole wParam for the id.
            EXPECT_EQ(HIWORD(m.wParam), BN_CLICKED);
            log.append("C").append(std::to_string(LOWORD(m.wParam)));
            return 0;
        });
        SetMessageHandler(this, CXButton::ClickMessage(),
                          [this](const CWindowMessageEvent& m) -> LRESULT {
                              EXPECT_EQ(m.lParam, 0);
                              log.append("X").append(std::to_string(m.wParam));
                              return 0;
                          });
    }
    std::string log;
};

class AutoRepeat : public ::testing::Test {
protected:
    void SetUp() override {
        m_dialog.resize(200, 100);
        m_button = new CXButton(&m_dialog);
        SetDlgCtrlID(m_button, 1040);
        m_button->setGeometry(10, 10, 80, 30);
        m_dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    }
    void Send(QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
        // Qt gives a move event no causing button; that the left one is held shows only in the
        // buttons argument.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(p), QPointF(m_button->mapToGlobal(p)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(m_button, &event);
    }
    void Press() { Send(QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton); }
    void Release() { Send(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton); }
    // False means that the repeat timer was not set, which is how a test sees that a release
    // stopped it.
    bool Tick() { return platform::FireTimerForTests(m_button, CXButton::kRepeatTimer); }

    Recorder m_dialog;
    CXButton* m_button = nullptr;
};

TEST_F(AutoRepeat, ShortPressClicksOnce) {
    Press();
    EXPECT_TRUE(m_button->isDown());
    EXPECT_TRUE(platform::IsTimerSet(m_button, CXButton::kRepeatTimer));
    // The press only starts the timer; the click waits for the release or the first tick.
    EXPECT_TRUE(m_dialog.log.empty());
    Release();
    // No tick came before the release, so the release itself sends the one click.
    EXPECT_EQ(m_dialog.log, "C1040X1040");
    EXPECT_FALSE(m_button->isDown());
    EXPECT_FALSE(platform::IsTimerSet(m_button, CXButton::kRepeatTimer));
}

TEST_F(AutoRepeat, HoldingRepeatsAndTheReleaseAddsNothing) {
    Press();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Tick());
    }
    // Three ticks give three pairs, and the string must be the same after the release, since the
    // repeats already count as the clicks.
    EXPECT_EQ(m_dialog.log, "C1040X1040C1040X1040C1040X1040");
    EXPECT_EQ(m_button->GetRepeatCount(), 3);
    Release();
    EXPECT_EQ(m_dialog.log, "C1040X1040C1040X1040C1040X1040");
    EXPECT_FALSE(Tick());
}

TEST_F(AutoRepeat, TicksOffTheButtonDoNothing) {
    Press();
    ASSERT_TRUE(Tick());
    // Held, but the mouse moved off: the button shows itself up and the timer waits.
    Send(QEvent::MouseMove, QPoint(150, 60), Qt::LeftButton);
    EXPECT_FALSE(m_button->isDown());
    // The tick still finds its timer, but adds nothing to the log while the button shows itself
    // up.
    ASSERT_TRUE(Tick());
    ASSERT_TRUE(Tick());
    EXPECT_EQ(m_dialog.log, "C1040X1040");
    EXPECT_TRUE(platform::IsTimerSet(m_button, CXButton::kRepeatTimer));
    // Back over it, the repetition goes on.
    Send(QEvent::MouseMove, QPoint(5, 5), Qt::LeftButton);
    ASSERT_TRUE(Tick());
    EXPECT_EQ(m_dialog.log, "C1040X1040C1040X1040");
    Release();
    EXPECT_EQ(m_dialog.log, "C1040X1040C1040X1040");
}

TEST_F(AutoRepeat, RealTimerRepeatsWhileHeld) {
    Press();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_dialog.log.empty(); }, 2000));
    // Only the first ten characters, one pair, are compared, because more repeats may have arrived
    // by the time the wait ends.
    EXPECT_EQ(m_dialog.log.substr(0, 10), "C1040X1040");
    Release();
}

} // namespace
