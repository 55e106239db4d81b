// Requests over a local socket and the lock file of one instance: answers, silence that costs
// the timeout and no more, a lock held elsewhere, and a lock that cannot be made.

#include "platform/ui/InstanceLock.h"
#include "platform/ui/LocalMessageServer.h"

#include "support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

// Runs the blocking client call on a second thread while this one keeps processing events, so that
// a server living on this thread gets to answer. Asking directly from here would stall the event
// loop until the timeout. The loop has no limit of its own, so ask must return by itself; get()
// also passes on an exception it threw.
template <typename F> auto WhileServing(F ask) {
    auto answer = std::async(std::launch::async, ask);
    while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        QCoreApplication::processEvents();
    }
    return answer.get();
}

} // namespace

TEST(LocalMessageServer, AnswersEachRequestLine) {
    testsupport::TempDir dir;
    std::vector<std::string> requests;
    platform::LocalMessageServer server([&](const std::string& request) {
        requests.push_back(request);
        return request == "who" ? std::string("me") : std::string();
    });
    std::string error;
    // A socket file left by a dead server is replaced.
    testsupport::WriteBytes(dir.File("socket"), "stale");
    ASSERT_TRUE(server.Listen(dir.File("socket"), error)) << error;
    EXPECT_EQ(WhileServing([&] { return platform::LocalRequest(dir.File("socket"), "who", 300); }),
              "me");
    EXPECT_TRUE(WhileServing([&] { return platform::LocalSend(dir.File("socket"), "go", 300); }));
    QElapsedTimer settle;
    settle.start();
    // A send can return before the server has handled its line, so events are pumped until the
    // second request arrives, for one second at most; the comparison below then fails if it never
    // came.
    while (requests.size() < 2 && settle.elapsed() < 1000) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(requests, (std::vector<std::string>{"who", "go"}));
}

TEST(LocalMessageServer, SilenceOrNoServerCostsAtMostTheTimeout) {
    testsupport::TempDir dir;
    QLocalServer mute; // accepts (the system does) and never reads
    ASSERT_TRUE(mute.listen(QString::fromStdString(dir.File("mute"))));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(platform::LocalRequest(dir.File("mute"), "who", 300), std::nullopt);
    // The lower bound shows that the call really waited for an answer instead of failing at once;
    // both bounds leave slack around the 300 ms.
    EXPECT_GE(timer.elapsed(), 250);
    EXPECT_LT(timer.elapsed(), 700);

    timer.restart();
    EXPECT_EQ(platform::LocalRequest(dir.File("nobody"), "who", 300), std::nullopt);
    EXPECT_FALSE(platform::LocalSend(dir.File("nobody"), "go", 300));
    // Covers both calls together: even if each used up its 300 ms, the sum of 600 would still fit.
    EXPECT_LT(timer.elapsed(), 700);
}

TEST(LocalMessageServer, ListenIntoAFileNotAFolderFails) {
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir.File("plain"), "x");
    platform::LocalMessageServer server([](const std::string&) { return std::string(); });
    std::string error;
    // A path below a regular file cannot be created whatever the user's rights, so this fails for
    // root too.
    EXPECT_FALSE(server.Listen(dir.File("plain") + "/socket", error));
    EXPECT_FALSE(error.empty());
}

TEST(InstanceLock, HeldElsewhereUntilReleased) {
    testsupport::TempDir dir;
    platform::InstanceLock first;
    platform::InstanceLock second;
    ASSERT_EQ(first.TryLock(dir.File("a.lock")), platform::LockResult::Acquired);
    EXPECT_TRUE(first.IsLocked());
    // Both objects live in one process, so the lock has to exclude by object and not merely by
    // process.
    EXPECT_EQ(second.TryLock(dir.File("a.lock")), platform::LockResult::HeldElsewhere);
    first.Unlock();
    EXPECT_EQ(second.TryLock(dir.File("a.lock")), platform::LockResult::Acquired);
    testsupport::WriteBytes(dir.File("plain"), "x");
    // The first object holds nothing by now, so a lock file that cannot be made must give Failed,
    // not HeldElsewhere, and leave it unlocked.
    EXPECT_EQ(first.TryLock(dir.File("plain") + "/a.lock"), platform::LockResult::Failed);
    EXPECT_FALSE(first.IsLocked());
}
