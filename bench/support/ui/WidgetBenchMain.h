#pragma once
// The main of a benchmark program of windows: an offscreen application for the runs, the
// fixture released while the application still lives, then each time beside its reference.

#include "support/BenchReport.h"

#include <functional>
#include <vector>

namespace benchsupport {

// Runs the registered benchmarks under an offscreen QApplication; releaseFixture then drops
// every widget the benchmarks made. The exit status: 1 when the benchmarks could not run, else
// ExitStatus() after the targets are reported.
[[nodiscard]] int RunWidgetBenchmarks(int argc, char** argv,
                                      const std::vector<STimeTarget>& targets,
                                      const std::function<void()>& releaseFixture);

} // namespace benchsupport
