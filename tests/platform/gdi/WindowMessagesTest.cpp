// Registered messages sent and posted to objects as Qt events, and window timers.

#include "platform/gdi/WindowMessages.h"
#include "platform/gdi/WindowTimers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

// Plain QObjects stand as receivers here: a test registers an id, installs a lambda with
// SetMessageHandler and checks what reaches it. SendMessage runs the handler before returning and
// hands back its result, while PostMessage only queues, so those tests must pump Qt's queue before
// looking. Commands, notifications and timer ticks travel the same way, told apart by message id
// and, for ticks, by the timer id in wParam. The lambdas write into locals captured by reference,
// which the checks then read.
TEST(WindowMessages, SameNameGivesTheSameIdForTheRun) {
    const UINT a = RegisterWindowMessage("WM_TEST_ALPHA-{8E1A6C2B-0000-4000-8000-000000000001}");
    const UINT b = RegisterWindowMessage("WM_TEST_BETA-{8E1A6C2B-0000-4000-8000-000000000002}");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage("WM_TEST_ALPHA-{8E1A6C2B-0000-4000-8000-000000000001}"), a);
    EXPECT_EQ(RegisterWindowMessage("wm_test_alpha-{8e1a6c2b-0000-4000-8000-000000000001}"), a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST(WindowMessages, SendGivesTheReceiversResultAndThePayload) {
    const UINT msg = RegisterWindowMessage("WM_TEST_SEND");
    QObject receiver;
    struct SClick {
        int item, subItem;
    };
    std::vector<int> seen;
    SetMessageHandler(&receiver, msg, [&](const CWindowMessageEvent& e) -> LRESULT {
        const SClick* click = e.Payload<SClick>();
        seen.push_back(click ? click->item * 100 + click->subItem : -1);
        return static_cast<LRESULT>(e.wParam + e.lParam);
    });
    // wParam and lParam add up to 42, and the payload is recorded as 3 * 100 + 4 = 304, so result
    // and payload are checked apart.
    EXPECT_EQ(SendMessage(&receiver, msg, 40, 2, SClick{3, 4}), 42);
    EXPECT_EQ(seen, std::vector<int>{304});
    EXPECT_EQ(SendMessage(&receiver, msg + 1, 1, 1), 0); // nobody answers
    EXPECT_EQ(SendMessage(nullptr, msg, 1, 1), 0);
    RemoveMessageHandler(&receiver, msg);
    // The same numbers gave 42 while the handler was installed; 0 shows that it is gone.
    EXPECT_EQ(SendMessage(&receiver, msg, 40, 2), 0);
}

TEST(WindowMessages, PostsArriveInOrderAfterTheCurrentEvent) {
    const UINT msg = RegisterWindowMessage("WM_TEST_POST");
    QObject receiver;
    std::vector<WPARAM> order;
    SetMessageHandler(&receiver, msg, [&](const CWindowMessageEvent& e) -> LRESULT {
        order.push_back(e.wParam);
        return 0;
    });
    EXPECT_TRUE(PostMessage(&receiver, msg, 1));
    EXPECT_TRUE(PostMessage(&receiver, msg, 2));
    EXPECT_TRUE(PostMessage(&receiver, msg, 3));
    // Nothing may have run yet: a handler called from within PostMessage would already have filled
    // the list.
    EXPECT_TRUE(order.empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 2, 3}));
}

TEST(WindowMessages, ADestroyedTargetGetsNothing) {
    const UINT msg = RegisterWindowMessage("WM_TEST_GONE");
    int calls = 0;
    auto receiver = std::make_unique<QObject>();
    // QPointer turns null when its object is destroyed, so the later calls through target.data()
    // pass nullptr rather than a dangling pointer.
    QPointer<QObject> target(receiver.get());
    SetMessageHandler(receiver.get(), msg, [&](const CWindowMessageEvent&) -> LRESULT {
        ++calls;
        return 1;
    });
    // This post is still queued when the receiver dies; Qt drops the pending events of a destroyed
    // object, so the flush below finds nothing to deliver.
    EXPECT_TRUE(PostMessage(target.data(), msg));
    receiver.reset();
    EXPECT_TRUE(target.isNull());
    EXPECT_EQ(SendMessage(target.data(), msg), 0);
    EXPECT_FALSE(PostMessage(target.data(), msg));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls, 0);
}

TEST(WindowMessages, CommandAndNotifyCarryTheControl) {
    QObject parent;
    // Declared after its parent, the button is destroyed first and leaves the parent's child list;
    // in the other order the parent would try to delete an object on the stack.
    QObject button(&parent);
    SetDlgCtrlID(&button, 1004);
    EXPECT_EQ(GetDlgCtrlID(&button), 1004);
    EXPECT_EQ(GetDlgItem(&parent, 1004), &button);
    EXPECT_EQ(GetDlgItem(&parent, 1005), nullptr);
    WPARAM w = 0;
    LPARAM l = 0;
    SetMessageHandler(&parent, WM_COMMAND, [&](const CWindowMessageEvent& e) -> LRESULT {
        w = e.wParam;
        l = e.lParam;
        return 0;
    });
    NMHDR header;
    SetMessageHandler(&parent, WM_NOTIFY, [&](const CWindowMessageEvent& e) -> LRESULT {
        // lParam carries the address of the header. Copying it here keeps the checks below
        // independent of how long the sender's NMHDR lives.
        header = *reinterpret_cast<const NMHDR*>(e.lParam);
        return 7;
    });
    // The control's id travels in the low word of wParam, the notification code in the high word,
    // and the control's pointer in lParam.
    SendCommand(&parent, 1004, BN_CLICKED, &button);
    EXPECT_EQ(LOWORD(w), 1004u);
    EXPECT_EQ(HIWORD(w), BN_CLICKED);
    EXPECT_EQ(reinterpret_cast<QObject*>(l), &button);
    // No id is passed, so the 1004 expected in idFrom has to come from the one set on the button
    // above.
    EXPECT_EQ(SendNotify(&parent, &button, 0x8200), 7);
    EXPECT_EQ(header.hwndFrom, &button);
    EXPECT_EQ(header.idFrom, 1004u);
    EXPECT_EQ(header.code, 0x8200u);
}

TEST(WindowTimers, TheHookFiresATimerAndKillTimerStopsIt) {
    QObject window;
    std::vector<WPARAM> ticks;
    SetMessageHandler(&window, WM_TIMER, [&](const CWindowMessageEvent& e) -> LRESULT {
        ticks.push_back(e.wParam);
        return 0;
    });
    EXPECT_EQ(SetTimer(&window, 12, 200), 12u);
    EXPECT_EQ(SetTimer(nullptr, 12, 200), 0u);
    EXPECT_TRUE(platform::IsTimerSet(&window, 12));
    // The test never runs the event loop, so the 200 ms period plays no part and the single tick
    // comes from this call.
    EXPECT_TRUE(platform::FireTimerForTests(&window, 12));
    EXPECT_FALSE(platform::FireTimerForTests(&window, 13));
    EXPECT_EQ(ticks, std::vector<WPARAM>{12});
    EXPECT_TRUE(KillTimer(&window, 12));
    EXPECT_FALSE(KillTimer(&window, 12));
    EXPECT_FALSE(platform::FireTimerForTests(&window, 12));
    EXPECT_EQ(ticks.size(), 1u);
}

TEST(WindowTimers, ARunningTimerTicksUntilKilled) {
    QObject window;
    int ticks = 0;
    SetMessageHandler(&window, WM_TIMER, [&](const CWindowMessageEvent& e) -> LRESULT {
        if (e.wParam == 3) {
            ++ticks;
        }
        if (ticks == 2) {
            // Killing the timer while its own message is being handled must be harmless to the
            // delivery in progress and prevent a third tick.
            KillTimer(&window, 3); // from inside its own tick
        }
        return 0;
    });
    SetTimer(&window, 3, 10);
    QElapsedTimer clock;
    clock.start();
    // The two-second limit turns a timer that never ticks into a failed check instead of a hang.
    while (ticks < 2 && clock.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(ticks, 2);
    const qint64 stoppedAt = clock.elapsed();
    // Sixty milliseconds is six periods of the 10 ms timer, enough for a tick that survived the
    // kill to show up as a count above 2.
    while (clock.elapsed() < stoppedAt + 60) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(platform::IsTimerSet(&window, 3));
}
