#include "data/OpenThreads.h"

#include "platform/WorkerTeam.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace data {

unsigned OpenThreadCount() {
    if (const char* text = std::getenv(kOpenThreadsVariable); text != nullptr) {
        unsigned value = 0;
        const char* end = text + std::strlen(text);
        const auto [ptr, ec] = std::from_chars(text, end, value);
        if (ec == std::errc() && ptr == end && value >= 1) {
            return std::min(value, platform::kMaxWorkerThreads);
        }
        if (ec == std::errc::result_out_of_range) {
            return platform::kMaxWorkerThreads;
        }
    }
    // The cores this process may run on (a pinned process gets no helper it cannot run), asked
    // once: the count does not change during a run. The machine's count when the mask cannot
    // be read; 0 from both: one thread.
    static const unsigned s_cores = [] {
        unsigned cores = 0;
        cpu_set_t mask;
        CPU_ZERO(&mask);
        if (::sched_getaffinity(0, sizeof(mask), &mask) == 0) {
            cores = static_cast<unsigned>(CPU_COUNT(&mask));
        } else {
            cores = std::thread::hardware_concurrency();
        }
        return std::clamp(cores, 1U, platform::kMaxWorkerThreads);
    }();
    return s_cores;
}

} // namespace data
