#pragma once
// Peak memory of one piece of work measured alone: the benchmark program runs itself again as a
// child with "--child" and its arguments, and the child prints its own high-water mark.

#include <string>
#include <vector>

namespace benchsupport {

// The process's peak resident size in kB (VmHWM), -1 when unknown.
[[nodiscard]] double OwnPeakKb();

// Prints "peak <kB>" on standard output, for ChildPeak to read; the last line of a child.
void PrintOwnPeak();

// Runs self with "--child" and args, waits for it, and gives the peak resident bytes it
// printed; negative when it could not run, failed, or printed no peak. The child reports its
// own high-water mark: the spawn's rusage would count the parent's pages.
[[nodiscard]] double ChildPeak(const char* self, const std::vector<std::string>& args);

} // namespace benchsupport
