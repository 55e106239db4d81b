// Work shared by the calling thread and its helpers: every piece once, the caller's own piece on
// the caller, and a failure of any kind on any thread stopping the rest and reaching the caller.

#include "platform/WorkerTeam.h"

#include "platform/AllocationFailure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using platform::RunOnWorkers;

namespace {

// Long enough that every helper gets a piece before the pieces run out.
void Busy() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

} // namespace

TEST(WorkerTeam, EveryPieceRunsOnceOnAtMostTheThreadsAsked) {
    struct Case {
        std::size_t count;
        unsigned threads;
        std::size_t expectedThreads; // the calling thread and the helpers started
    };
    const Case cases[] = {{0, 4, 1},  {1, 8, 1}, {40, 1, 1}, {40, 2, 2},
                          {40, 8, 8}, {3, 8, 3}, {40, 0, 1}, {60, 99, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " pieces, " + std::to_string(c.threads) +
                     " threads");
        std::vector<std::atomic<int>> runs(c.count);
        std::mutex mutex;
        std::set<std::thread::id> ids;
        std::vector<std::size_t> order;
        auto seen = [&] {
            const std::lock_guard<std::mutex> lock(mutex);
            return ids.size();
        };
        const bool ok = RunOnWorkers(c.count, c.threads, [&](std::size_t i) {
            runs[i].fetch_add(1);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                ids.insert(std::this_thread::get_id());
                order.push_back(i);
            }
            // Each piece waits (a while at most) until the threads expected have all taken one,
            // so that no thread can take every piece before the others start.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (seen() < c.expectedThreads && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            return true;
        });
        EXPECT_TRUE(ok);
        for (std::size_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(runs[i].load(), 1) << i;
        }
        EXPECT_EQ(std::max<std::size_t>(ids.size(), 1), c.expectedThreads);
        if (c.expectedThreads == 1 && c.count > 0) {
            // One thread is the calling thread, in order.
            EXPECT_EQ(*ids.begin(), std::this_thread::get_id());
            for (std::size_t i = 0; i < order.size(); ++i) {
                EXPECT_EQ(order[i], i);
            }
        }
    }
}

TEST(WorkerTeam, CallersOwnPieceRunsOnTheCallerBeforeItClaimsAny) {
    for (const unsigned threads : {1U, 4U}) {
        SCOPED_TRACE(threads);
        std::atomic<int> pieces{0};
        std::thread::id firstOn;
        int claimedBeforeFirstEnded = -1;
        std::thread::id caller = std::this_thread::get_id();
        std::mutex mutex;
        std::vector<std::thread::id> callerPieces;
        const bool ok = RunOnWorkers(
            20, threads,
            [&](std::size_t) {
                if (std::this_thread::get_id() == caller) {
                    const std::lock_guard<std::mutex> lock(mutex);
                    callerPieces.push_back(caller);
                }
                pieces.fetch_add(1);
                Busy();
                return true;
            },
            [&] {
                firstOn = std::this_thread::get_id();
                const std::lock_guard<std::mutex> lock(mutex);
                claimedBeforeFirstEnded = static_cast<int>(callerPieces.size());
                return true;
            });
        EXPECT_TRUE(ok);
        EXPECT_EQ(pieces.load(), 20);
        EXPECT_EQ(firstOn, caller);
        EXPECT_EQ(claimedBeforeFirstEnded, 0);
    }
}

TEST(WorkerTeam, AFailureOnAnyThreadStopsTheClaimingAndReachesTheCaller) {
    enum class Failure { False, Exception, BadAlloc, NotedAllocation, CallerFirstFalse };
    struct Case {
        const char* what;
        Failure failure;
        unsigned threads;
    };
    const Case cases[] = {
        {"false, one thread", Failure::False, 1},
        {"false, helpers", Failure::False, 6},
        {"exception, helpers", Failure::Exception, 6},
        {"bad_alloc, one thread", Failure::BadAlloc, 1},
        {"bad_alloc, helpers", Failure::BadAlloc, 6},
        {"noted allocation failure, one thread", Failure::NotedAllocation, 1},
        {"noted allocation failure, helpers", Failure::NotedAllocation, 6},
        {"caller's own piece fails", Failure::CallerFirstFalse, 6},
    };
    constexpr std::size_t kCount = 400;
    constexpr std::size_t kFailing = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<std::size_t> started{0};
        const std::thread::id caller = std::this_thread::get_id();
        const std::uint64_t notedBefore = platform::AllocationFailureCount();
        std::atomic<bool> firstRan{false};
        auto task = [&](std::size_t i) {
            started.fetch_add(1);
            if (c.failure == Failure::CallerFirstFalse) {
                // No piece ends before the caller's own has failed.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (!firstRan.load() && std::chrono::steady_clock::now() < until) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            }
            // With helpers, the failing piece is one that a helper runs.
            const bool failHere = c.threads == 1
                                      ? i == kFailing
                                      : i >= kFailing && std::this_thread::get_id() != caller;
            if (!failHere) {
                Busy();
                return true;
            }
            switch (c.failure) {
            case Failure::Exception:
                throw std::runtime_error("piece failed");
            case Failure::BadAlloc:
                throw std::bad_alloc();
            case Failure::NotedAllocation:
                platform::NoteAllocationFailure();
                return true;
            case Failure::False:
            case Failure::CallerFirstFalse:
                break;
            }
            return false;
        };
        std::function<bool()> first;
        if (c.failure == Failure::CallerFirstFalse) {
            first = [&firstRan] {
                firstRan.store(true);
                return false;
            };
        }
        bool result = true;
        std::string thrown;
        try {
            result = RunOnWorkers(kCount, c.threads, task, first);
        } catch (const std::bad_alloc&) {
            thrown = "bad_alloc";
        } catch (const std::runtime_error& e) {
            thrown = e.what();
        }
        // The claiming stopped well before the end: a few pieces may have been under way.
        EXPECT_LT(started.load(), kCount / 2);
        switch (c.failure) {
        case Failure::Exception:
            EXPECT_EQ(thrown, "piece failed");
            break;
        case Failure::BadAlloc:
            EXPECT_EQ(thrown, "bad_alloc");
            break;
        case Failure::NotedAllocation:
            EXPECT_TRUE(thrown.empty());
            EXPECT_FALSE(result);
            EXPECT_NE(platform::AllocationFailureCount(), notedBefore);
            break;
        case Failure::False:
        case Failure::CallerFirstFalse:
            EXPECT_TRUE(thrown.empty());
            EXPECT_FALSE(result);
            EXPECT_EQ(platform::AllocationFailureCount(), notedBefore);
            break;
        }
        if (c.failure == Failure::CallerFirstFalse) {
            // Each helper may have begun one piece before the failure and one more while it was
            // being noted.
            EXPECT_LE(started.load(), 2 * std::size_t{c.threads - 1});
        }
        if (c.threads == 1 && c.failure != Failure::CallerFirstFalse) {
            EXPECT_EQ(started.load(), kFailing + 1);
        }
    }
}
