#pragma once
// How many threads build the channels of a test being opened: as many as the cores the process
// may run on (at most platform::kMaxWorkerThreads), or the number in the environment variable
// QZ2_OPEN_THREADS (tests and benchmarks; 1 builds every channel on the opening thread).

namespace data {

inline constexpr const char* kOpenThreadsVariable = "QZ2_OPEN_THREADS";

// The variable is read at every call (tests set it between opens), the core count once per run;
// a value that is not a whole number from 1 up is ignored, one above the limit is cut to it.
[[nodiscard]] unsigned OpenThreadCount();

} // namespace data
