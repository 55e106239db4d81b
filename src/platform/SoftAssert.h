#pragma once
// A check that logs the place of a broken precondition and recovers through the caller's action
// (return a defined value, skip the step) instead of throwing into an event handler or crashing.
//
//   ANALYSIS_ASSERT(index < size, return nullptr);

#include <cstdint>
#include <functional>

namespace platform {

// Writes "soft assert failed: <condition> at <file>:<line>" to standard error and counts it.
void ReportSoftAssert(const char* condition, const char* file, int line);

// How many soft asserts failed in this process; tests read it before and after a call.
[[nodiscard]] std::uint64_t SoftAssertCount();

// Replaces the report (standard error) until the returned guard goes; tests use it to keep
// expected failures out of the log or to record them.
using SoftAssertHandler = std::function<void(const char* condition, const char* file, int line)>;
class ScopedSoftAssertHandler {
public:
    explicit ScopedSoftAssertHandler(SoftAssertHandler handler);
    ~ScopedSoftAssertHandler();
    ScopedSoftAssertHandler(const ScopedSoftAssertHandler&) = delete;
    ScopedSoftAssertHandler& operator=(const ScopedSoftAssertHandler&) = delete;

private:
    SoftAssertHandler m_previous;
};

} // namespace platform

#define ANALYSIS_ASSERT(cond, action)                                                              \
    if (static_cast<bool>(cond)) {                                                                 \
    } else {                                                                                       \
        ::platform::ReportSoftAssert(#cond, __FILE__, __LINE__);                                   \
        action;                                                                                    \
    }                                                                                              \
    do {                                                                                           \
    } while (0)
