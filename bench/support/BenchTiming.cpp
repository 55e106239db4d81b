/*
 * Measures work on the wall clock and the process CPU clock and keeps the smallest figure of each.
 * FastestInTurn does the timing with a fresh stopwatch per call, and FastestOf is the same loop
 * with a single piece.
 */
#include "support/BenchTiming.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace benchsupport {

namespace {

double WallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double CpuNow() {
    timespec t{};
    (void)::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

// The wall clock is read last here and first in Seconds, so the wall span lies inside the CPU span
// and leaves out the CPU clock calls.
void CStopwatch::Restart() {
    m_cpu = CpuNow();
    m_wall = WallNow();
}

SFigure CStopwatch::Seconds() const {
    const double wall = WallNow();
    const double cpu = CpuNow();
    return {wall - m_wall, cpu - m_cpu};
}

SFigure FastestOf(const std::function<void()>& work, int repetitions) {
    return FastestInTurn({work}, repetitions).front();
}

std::vector<SFigure> FastestInTurn(const std::vector<std::function<void()>>& pieces, int rounds) {
    constexpr double kNone = 1e300;
    std::vector<SFigure> best(pieces.size(), SFigure{kNone, kNone});
    // At least one round runs even for zero or negative rounds, so the 1e300 start value does not
    // reach the caller.
    for (int round = 0; round < std::max(rounds, 1); ++round) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const CStopwatch watch;
            pieces[i]();
            best[i] = Fastest(best[i], watch.Seconds());
        }
    }
    return best;
}

} // namespace benchsupport
