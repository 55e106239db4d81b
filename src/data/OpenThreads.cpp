#include "data/OpenThreads.h"

#include "platform/WorkerTeam.h"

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
    // Asking the system costs a read of /sys at every open; the core count does not change
    // during a run. 0 when the system cannot tell: one thread then.
    static const unsigned s_cores =
        std::clamp(std::thread::hardware_concurrency(), 1U, platform::kMaxWorkerThreads);
    return s_cores;
}

} // namespace data
