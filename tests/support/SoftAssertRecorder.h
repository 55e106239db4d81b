#pragma once
// Counts the soft asserts that fail while it lives, so that a test can check that a refused call
// reported itself, and keeps those expected reports out of the log.

#include "platform/SoftAssert.h"

#include <utility>

namespace testsupport {

class SoftAssertRecorder {
public:
    SoftAssertRecorder() : m_handler([this](const char*, const char*, int) { ++m_count; }) {}
    SoftAssertRecorder(const SoftAssertRecorder&) = delete;
    SoftAssertRecorder& operator=(const SoftAssertRecorder&) = delete;

    // The failures since the last call.
    int Take() { return std::exchange(m_count, 0); }

private:
    int m_count = 0;
    platform::ScopedSoftAssertHandler m_handler;
};

} // namespace testsupport
