#pragma once
// Timing on a shared machine: each piece of work is timed on the wall clock and on the process's
// CPU clock, repeated, the pieces compared with each other taken in turn (A B A B ...), and each
// judged by its fastest repetition. Other work on the machine only ever adds time, and it adds
// it to both sides of a comparison alike when they alternate.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace benchsupport {

// How often every compared piece of work runs, at least: the fastest of these is its figure.
inline constexpr int kRepetitions = 5;

// One figure on both clocks: a time, or what is worked out from times (a rate, a time per call).
// cpu is NaN where there is none: a figure of no clock (memory, a share) sits in wall alone.
struct SFigure {
    double wall = 0;
    double cpu = std::numeric_limits<double>::quiet_NaN();

    [[nodiscard]] bool HasCpu() const { return !std::isnan(cpu); }
    // count per unit of this figure on each clock: samples per second from seconds.
    [[nodiscard]] SFigure Rate(double count) const { return {count / wall, count / cpu}; }
};

inline SFigure operator+(SFigure a, SFigure b) {
    return {a.wall + b.wall, a.cpu + b.cpu};
}
inline SFigure operator-(SFigure a, SFigure b) {
    return {a.wall - b.wall, a.cpu - b.cpu};
}
inline SFigure operator*(SFigure a, double k) {
    return {a.wall * k, a.cpu * k};
}
// Each clock's figure over the other's: a growth, a share.
inline SFigure operator/(SFigure a, SFigure b) {
    return {a.wall / b.wall, a.cpu / b.cpu};
}
// The smaller of each clock's figures, each taken on its own.
inline SFigure Fastest(SFigure a, SFigure b) {
    return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu)};
}

// Seconds on both clocks since it was made (or restarted): the steady wall clock and
// CLOCK_PROCESS_CPUTIME_ID, which counts every thread of the process, user and system time.
class CStopwatch {
public:
    CStopwatch() { Restart(); }
    void Restart();
    [[nodiscard]] SFigure Seconds() const;

private:
    double m_wall = 0;
    double m_cpu = 0;
};

// Runs work that many times; the fastest run on each clock, in seconds.
[[nodiscard]] SFigure FastestOf(const std::function<void()>& work, int repetitions = kRepetitions);

// Runs the pieces in turn, one of each per round, for that many rounds; per piece, its fastest
// run on each clock, in seconds, in the order given.
[[nodiscard]] std::vector<SFigure> FastestInTurn(const std::vector<std::function<void()>>& pieces,
                                                 int rounds = kRepetitions);

} // namespace benchsupport
