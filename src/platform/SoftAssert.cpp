#include "platform/SoftAssert.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {
namespace {

std::atomic<std::uint64_t> s_count{0};
std::mutex s_handlerMutex;
SoftAssertHandler s_handler;

} // namespace

void ReportSoftAssert(const char* condition, const char* file, int line) {
    s_count.fetch_add(1, std::memory_order_relaxed);
    SoftAssertHandler handler;
    {
        std::lock_guard<std::mutex> lock(s_handlerMutex);
        handler = s_handler;
    }
    if (handler) {
        handler(condition, file, line);
        return;
    }
    std::fprintf(stderr, "soft assert failed: %s at %s:%d\n", condition, file, line);
}

std::uint64_t SoftAssertCount() {
    return s_count.load(std::memory_order_relaxed);
}

ScopedSoftAssertHandler::ScopedSoftAssertHandler(SoftAssertHandler handler) {
    std::lock_guard<std::mutex> lock(s_handlerMutex);
    m_previous = std::exchange(s_handler, std::move(handler));
}

ScopedSoftAssertHandler::~ScopedSoftAssertHandler() {
    std::lock_guard<std::mutex> lock(s_handlerMutex);
    s_handler = std::move(m_previous);
}

} // namespace platform
