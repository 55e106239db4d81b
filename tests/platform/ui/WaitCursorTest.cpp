// The wait cursor: set by a scope, nested scopes restore in order, and a scope left by an
// exception restores it too.

#include "platform/ui/QtUiServices.h"
#include "platform/ui/UiServices.h"

#include "support/FakeUiServices.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The override cursor's shape, or -1 when none is set.
int Shown() {
    // Qt keeps override cursors on a stack and answers the top one, or null when the stack is
    // empty. Its shapes count up from 0, so -1 can't be taken for one.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr ? static_cast<int>(cursor->shape()) : -1;
}

class QtWaitCursor : public ::testing::Test {
protected:
    void SetUp() override { platform::SetUiServices(&ui); }
    // The services are taken back out while ui still exists, since the fixture destroys its
    // members only after TearDown.
    void TearDown() override { platform::SetUiServices(nullptr); }
    platform::QtUiServices ui;
};

TEST_F(QtWaitCursor, ScopesSetNestAndRestore) {
    ASSERT_EQ(Shown(), -1);
    // A cursor already on the stack catches a wrong number of restores: one too few would leave
    // the wait cursor showing, one too many would remove the cross.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor)); // someone else's, kept
    {
        platform::ScopedWaitCursor outer;
        EXPECT_EQ(Shown(), Qt::WaitCursor);
        {
            platform::ScopedWaitCursor inner;
            EXPECT_EQ(Shown(), Qt::WaitCursor);
        }
        EXPECT_EQ(Shown(), Qt::WaitCursor);
    }
    EXPECT_EQ(Shown(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(Shown(), -1);
}

TEST_F(QtWaitCursor, ScopeLeftByAnExceptionRestores) {
    EXPECT_THROW(
        {
            platform::ScopedWaitCursor outer;
            platform::ScopedWaitCursor inner;
            EXPECT_EQ(Shown(), Qt::WaitCursor);
            throw std::runtime_error("long work failed");
        },
        std::runtime_error);
    // Both scopes were unwound before the macro caught the exception, so two restores must have
    // emptied the stack.
    EXPECT_EQ(Shown(), -1);
}

// The scopes reach the fake merely because it exists; nothing here passes it to SetUiServices.
TEST(FakeWaitCursor, CountsBeginsAndEndsOfTheScopes) {
    testsupport::FakeUiServices fake;
    try {
        platform::ScopedWaitCursor outer;
        platform::ScopedWaitCursor inner;
        EXPECT_EQ(fake.waitCursorDepth, 2);
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(fake.waitCursorDepth, 0);
    // The depth falls back as scopes end, while the begins keep adding up.
    EXPECT_EQ(fake.waitCursorBegins, 2);
}

} // namespace
