// The wheel in whole notches: vertical angle deltas gathered and handed on in multiples of 120,
// a sideways swipe handing on nothing.

#include "platform/ui/MouseWheel.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CWheelNotches, HandsOnWholeNotchesOfTheVerticalDeltaOnly) {
    struct SCase {
        const char* name;
        std::vector<QPoint> deltas;
        std::vector<int> handedOn;
    };
    // One expected result per delta, zeros included, so the moment of handing on counts as well as
    // the sum. In "the rest is kept", 90 gives 0, 180 gives 120 and keeps 60, and 60 more
    // completes the next 120. In the turn back, a kept 60 would have left -60 and handed on
    // nothing.
    const SCase cases[] = {
        {"two half notches make one", {{0, 60}, {0, 60}}, {0, 120}},
        {"sideways swipe", {{120, 0}, {-240, 0}}, {0, 0}},
        {"a fast turn towards the user", {{0, -240}}, {-240}},
        {"the rest is kept", {{0, 90}, {0, 90}, {0, 60}}, {0, 120, 120}},
        {"a turn back drops the rest", {{0, 60}, {0, -120}}, {0, -120}},
        {"diagonal touchpad swipe", {{40, 70}, {40, 70}}, {0, 120}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, since the rest gathered in one would shift the results of
        // the next.
        platform::CWheelNotches notches;
        std::vector<int> handedOn;
        for (const QPoint delta : c.deltas) {
            handedOn.push_back(notches.Add(delta));
        }
        EXPECT_EQ(handedOn, c.handedOn);
    }
}

TEST(CWheelNotches, KeyFlagsTellTheButtonsAndKeysHeld) {
    const QWheelEvent event(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120),
                            Qt::LeftButton | Qt::MiddleButton,
                            Qt::ControlModifier | Qt::ShiftModifier, Qt::NoScrollPhase, false);
    // Compared for equality, so a flag for a button or key that is not held fails too.
    EXPECT_EQ(platform::WheelKeyFlags(event), MK_LBUTTON | MK_MBUTTON | MK_CONTROL | MK_SHIFT);
}

} // namespace
