#include "platform/BackgroundRelease.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace platform {

namespace {

// One thread for the process, started at the first release and joined at the process's end,
// after it has closed what it was given.
class CReleaseQueue {
public:
    ~CReleaseQueue() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_worker.joinable()) {
            m_worker.join();
        }
    }

    // False when the descriptor could not be queued: the caller closes it.
    bool Push(int fd) {
        const std::lock_guard lock(m_mutex);
        if (!m_worker.joinable()) {
            m_worker = std::thread([this] { Run(); });
            sched_param param{};
            (void)pthread_setschedparam(m_worker.native_handle(), SCHED_IDLE, &param);
        }
        m_fds.push_back(fd);
        ++m_pending;
        m_wake.notify_one();
        return true;
    }

    void WaitForAll() {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_pending == 0; });
    }

private:
    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_fds.empty(); });
            if (m_fds.empty()) {
                return; // stopping, with nothing left to close
            }
            const int fd = m_fds.front();
            m_fds.pop_front();
            lock.unlock();
            ::close(fd);
            lock.lock();
            --m_pending;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<int> m_fds;
    std::size_t m_pending = 0;
    bool m_stopping = false;
    std::thread m_worker;
};

CReleaseQueue& Queue() {
    static CReleaseQueue queue;
    return queue;
}

} // namespace

void ReleaseInBackground(int fd) {
    if (fd < 0) {
        return;
    }
    bool queued = false;
    try {
        queued = Queue().Push(fd);
    } catch (const std::system_error&) {
        // No thread left to start: closed here.
    } catch (const std::bad_alloc&) {
        // No memory for the queue: closed here.
    }
    if (!queued) {
        ::close(fd);
    }
}

void FinishBackgroundReleases() {
    Queue().WaitForAll();
}

} // namespace platform
