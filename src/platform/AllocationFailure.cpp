/*
 * Keeps a per-thread running count that is never set back, so both readings must come from the
 * same thread.
 */
#include "platform/AllocationFailure.h"

namespace platform {

namespace {

thread_local std::uint64_t s_allocationFailures = 0;

} // namespace

void NoteAllocationFailure() noexcept {
    ++s_allocationFailures;
}

std::uint64_t AllocationFailureCount() noexcept {
    return s_allocationFailures;
}

} // namespace platform
