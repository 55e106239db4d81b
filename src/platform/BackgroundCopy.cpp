#include "platform/BackgroundCopy.h"

#include "platform/FileIo.h"

#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The copy takes the processor only when nothing else of the program wants it, so that the
// open it was started beside is not slowed; one who waits for it gives it the usual share.
void SetCopyPriority(std::thread& worker, bool idle) {
    sched_param param{};
    (void)pthread_setschedparam(worker.native_handle(), idle ? SCHED_IDLE : SCHED_OTHER, &param);
}

struct SRunningCopy {
    std::string target;
    dev_t sourceDevice = 0;
    ino_t sourceInode = 0;
    std::thread worker;
};

// The copies still running or not yet waited for; joined at the process's end at the latest,
// so that no copy is cut short by the exit.
class CCopyRegistry {
public:
    ~CCopyRegistry() { Finish({}); }

    bool IsRunning(const std::string& target) {
        const std::lock_guard lock(m_mutex);
        for (const SRunningCopy& c : m_copies) {
            if (c.target == target) {
                return true;
            }
        }
        return false;
    }

    void Add(SRunningCopy copy) {
        const std::lock_guard lock(m_mutex);
        m_copies.push_back(std::move(copy));
        m_count.store(m_copies.size(), std::memory_order_release);
    }

    void Finish(const std::string& path) {
        if (m_count.load(std::memory_order_acquire) == 0) {
            return;
        }
        struct stat st {};
        const bool known = !path.empty() && ::stat(path.c_str(), &st) == 0;
        std::vector<std::thread> waited;
        {
            const std::lock_guard lock(m_mutex);
            for (auto it = m_copies.begin(); it != m_copies.end();) {
                const bool sameSource =
                    known && st.st_dev == it->sourceDevice && st.st_ino == it->sourceInode;
                if (path.empty() || it->target == path || sameSource) {
                    waited.push_back(std::move(it->worker));
                    it = m_copies.erase(it);
                } else {
                    ++it;
                }
            }
            m_count.store(m_copies.size(), std::memory_order_release);
        }
        for (std::thread& t : waited) {
            SetCopyPriority(t, false);
            t.join();
        }
    }

private:
    std::mutex m_mutex;
    std::vector<SRunningCopy> m_copies;
    std::atomic<std::size_t> m_count{0};
};

CCopyRegistry& Registry() {
    static CCopyRegistry registry;
    return registry;
}

} // namespace

bool StartBackgroundCopy(const std::string& source, const std::string& target) {
    std::uint64_t size = 0;
    const int fd = OpenRegularFile(source, size);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    (void)::fstat(fd, &st);
    // The writer's own state is made before the registry, so that it outlives the registry's
    // last wait at the process's end.
    auto writer = std::make_unique<AtomicFileWriter>();
    if (!writer->Open(target)) {
        ::close(fd);
        return false;
    }
    CCopyRegistry& registry = Registry();
    if (registry.IsRunning(target)) {
        writer->Abort();
        ::close(fd);
        return true;
    }
    SRunningCopy copy;
    copy.target = target;
    copy.sourceDevice = st.st_dev;
    copy.sourceInode = st.st_ino;
    copy.worker = std::thread([fd, size, st, out = std::move(writer)] {
        // A copy that fails leaves no file behind (the writer removes its temporary file). So
        // does one whose source another program wrote in place meanwhile: a copy of two states
        // of the file would be no copy of either.
        struct stat after {};
        if (out->WriteFromFile(fd, size) && ::fstat(fd, &after) == 0 &&
            after.st_size == st.st_size && after.st_mtim.tv_sec == st.st_mtim.tv_sec &&
            after.st_mtim.tv_nsec == st.st_mtim.tv_nsec) {
            (void)out->CommitIfMissing(false);
        } else {
            out->Abort();
        }
        ::close(fd);
    });
    SetCopyPriority(copy.worker, true);
    registry.Add(std::move(copy));
    return true;
}

void FinishBackgroundCopies(const std::string& path) {
    Registry().Finish(path);
}

} // namespace platform
