#pragma once
// Running out of memory where a function answers it with its own failure value (false, an empty
// result) instead of an exception: the function notes it here, so that an operation around it
// (opening, saving, importing a test) can fail as a whole instead of succeeding with a part left
// out. Counted per thread.

#include <cstdint>

namespace platform {

void NoteAllocationFailure() noexcept;
// Compare two readings: a change means an allocation failed in between.
[[nodiscard]] std::uint64_t AllocationFailureCount() noexcept;

} // namespace platform
