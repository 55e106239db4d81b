#include "platform/WorkerTeam.h"

#include "platform/AllocationFailure.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

// What the threads of one call share.
class CTeam {
public:
    CTeam(std::size_t count, const std::function<bool(std::size_t)>& task)
        : m_count(count), m_task(task) {}

    // Runs one piece of work; false (and the claiming stopped) when it failed.
    template <class Work> bool RunOne(Work work) {
        const std::uint64_t before = AllocationFailureCount();
        bool ok = false;
        try {
            ok = work();
        } catch (...) {
            Fail(std::current_exception(), false);
            return false;
        }
        if (AllocationFailureCount() != before) {
            Fail(nullptr, true);
            return false;
        }
        if (!ok) {
            Fail(nullptr, false);
        }
        return ok;
    }

    // Claims pieces until none is left or the claiming stopped.
    void Claim() {
        while (!m_stop.load(std::memory_order_acquire)) {
            const std::size_t i = m_next.fetch_add(1, std::memory_order_relaxed);
            if (i >= m_count || !RunOne([&] { return m_task(i); })) {
                return;
            }
        }
    }

    void Stop() { m_stop.store(true, std::memory_order_release); }
    bool Stopped() const { return m_stop.load(std::memory_order_acquire); }

    // Read after every helper was joined.
    bool Failed() const { return m_failed; }
    bool AllocationFailed() const { return m_allocationFailed; }
    std::exception_ptr Error() const { return m_error; }

    void Fail(std::exception_ptr error, bool allocation) {
        Stop();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_failed = true;
        m_allocationFailed = m_allocationFailed || allocation;
        if (error != nullptr && m_error == nullptr) {
            m_error = error;
        }
    }

private:
    const std::size_t m_count;
    const std::function<bool(std::size_t)>& m_task;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    bool m_failed = false;
    bool m_allocationFailed = false;
    std::exception_ptr m_error;
};

// Starts up to n helpers claiming the team's pieces; stops at the first the system refuses.
void StartHelpers(CTeam& team, unsigned n, std::vector<std::thread>& helpers) {
    for (unsigned k = 0; k < n; ++k) {
        try {
            helpers.emplace_back([&team] { team.Claim(); });
        } catch (const std::system_error&) {
            return; // no thread left: the others share the work
        }
    }
}

} // namespace

bool RunOnWorkers(std::size_t count, unsigned threads, const std::function<bool(std::size_t)>& task,
                  const std::function<bool()>& callerFirst) {
    CTeam team(count, task);
    // The calling thread takes a piece too: no helper for the last one.
    const unsigned helperCount =
        count == 0 ? 0U
                   : static_cast<unsigned>(std::min<std::size_t>(
                         std::clamp(threads, 1U, kMaxWorkerThreads) - 1, count - 1));
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(helperCount);
        StartHelpers(team, helperCount, helpers);
    } catch (...) {
        // Out of memory for a thread: the open fails as a whole, as any allocation there does.
        team.Fail(std::current_exception(), false);
    }
    if (!team.Stopped() && (!callerFirst || team.RunOne(callerFirst))) {
        team.Claim();
    }
    for (std::thread& t : helpers) {
        t.join();
    }
    if (team.Error() != nullptr) {
        std::rethrow_exception(team.Error());
    }
    if (team.AllocationFailed()) {
        NoteAllocationFailure();
    }
    return !team.Failed();
}

} // namespace platform
