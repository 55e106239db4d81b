// A control's messages reach its parent, else its owner, else nobody.

#include "platform/ui/WindowRelations.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

namespace {

// Gives widgets a handler that answers a fixed number, so that the result of a send tells which
// window received the message. The test sends from a child with a parent and from a floating
// widget whose owner is missing, set, replaced and finally destroyed, and expects 0 when nobody is
// there to answer.
int Answering(QWidget& w, UINT msg, int answer) {
    SetMessageHandler(&w, msg, [answer](const CWindowMessageEvent&) -> LRESULT { return answer; });
    return answer;
}

} // namespace

TEST(WindowRelations, ParentFirstThenOwnerThenNobody) {
    const UINT msg = RegisterWindowMessage("WM_TEST_RELATIONS");
    QWidget parent;
    QWidget owner;
    Answering(parent, msg, 1);
    Answering(owner, msg, 2);

    // Declared after its parent and so destroyed before it; the other way round the parent would
    // delete a widget that lives on the stack.
    QWidget child(&parent);
    EXPECT_EQ(platform::SendToParentOrOwner(&child, msg), 1);
    platform::SetOwnerWindow(&child, &owner);
    EXPECT_EQ(platform::SendToParentOrOwner(&child, msg), 1); // the parent still comes first

    QWidget floating;
    EXPECT_EQ(platform::SendToParentOrOwner(&floating, msg), 0);
    EXPECT_FALSE(platform::PostToParentOrOwner(&floating, msg));
    platform::SetOwnerWindow(&floating, &owner);
    EXPECT_EQ(platform::GetParentOrOwner(&floating), &owner);
    EXPECT_EQ(platform::SendToParentOrOwner(&floating, msg), 2);

    auto shortLived = std::make_unique<QWidget>();
    Answering(*shortLived, msg, 3);
    // The new owner replaces the earlier one, so the answer changes from 2 to 3.
    platform::SetOwnerWindow(&floating, shortLived.get());
    EXPECT_EQ(platform::SendToParentOrOwner(&floating, msg), 3);
    shortLived.reset();
    // Destroying the owner clears the link by itself, so no dangling pointer is left to send to.
    EXPECT_EQ(platform::GetOwnerWindow(&floating), nullptr);
    EXPECT_EQ(platform::SendToParentOrOwner(&floating, msg), 0);
}
