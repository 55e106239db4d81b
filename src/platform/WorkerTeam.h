#pragma once
// Numbered pieces of work shared by the calling thread and a few helper threads of the standard
// library, started for one call and joined before it returns. Pieces are claimed in rising
// order; what a piece writes must be its own (the caller's data is read by all of them).

#include <cstddef>
#include <functional>

namespace platform {

// The most threads a call uses, the calling thread included.
inline constexpr unsigned kMaxWorkerThreads = 16;

// Runs task(i) once for each i below count on at most `threads` threads (1 runs everything on
// the calling thread, in order), the calling thread one of them; callerFirst, when given, runs
// on the calling thread before it claims pieces (work that must not leave it). A piece that
// answers false, throws, or notes an allocation failure (platform/AllocationFailure.h) stops the
// claiming: pieces already running finish, no new one starts. Returns false when a piece
// failed. After the join, the first exception is rethrown on the calling thread, and an
// allocation failure noted on a helper is noted on the calling thread too (the count is per
// thread). A helper the system cannot start (no thread left) is not an error: fewer threads do
// the work; running out of memory to start one is.
[[nodiscard]] bool RunOnWorkers(std::size_t count, unsigned threads,
                                const std::function<bool(std::size_t)>& task,
                                const std::function<bool()>& callerFirst = {});

} // namespace platform
