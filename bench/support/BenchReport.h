#pragma once
// What a benchmark program prints after its runs: each result beside the reference measured in
// the same run, with the ratio, the limits and the verdict, one line each, on the wall clock and
// on the CPU clock. The reporter keeps the figures of every run for it.

#include "support/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// The clock a target's limits hold on. CPU time is the steadier figure on a shared machine (the
// time other work holds the processor counts on the wall clock only), but it stands for the
// work only where the work runs on the timed thread and does not wait: work spread over worker
// threads (opening a test), or waiting for the disk (a synced write), is judged on the wall
// clock. Both clocks are printed either way.
enum class JudgedOn { Cpu, Wall };

// Google Benchmark's console output, and per benchmark the fastest of all its runs (one a round:
// see RunBenchmarks) on the wall clock and on the CPU clock. The CPU clock is Google
// Benchmark's: the benchmark thread's CPU time, the whole process's for a benchmark registered
// with MeasureProcessCPUTime. A benchmark is named by its function and arguments
// ("BM_Import/100"), without the run's settings (min_time, iterations, repeats).
class CRecordingReporter : public benchmark::ConsoleReporter {
public:
    // The context is printed before the first round only.
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;

    // Told by RunBenchmarks before each round of runs (0 first).
    void BeginRound(int round, int rounds);

    // The fastest milliseconds per iteration on each clock; wall negative when the benchmark did
    // not run (filtered out, or failed).
    [[nodiscard]] SFigure FastestMs(const std::string& name) const;
    // Bytes per second as set by SetBytesProcessed, on each clock's fastest run; wall negative
    // when not run or not counted.
    [[nodiscard]] SFigure BytesPerSecond(const std::string& name) const;

private:
    struct SRuns {
        SFigure fastestMs{1e300, 1e300};
        double bytesPerIteration = -1;
    };

    std::map<std::string, SRuns> m_runs; // by name
    int m_round = 0;
    int m_rounds = 1;
};

// One measured figure against its limit and, when given, its reference from the same run.
struct SCheck {
    std::string what; // as printed
    SFigure value;
    std::string unit;      // "ms", "MB/s", "ns", ...
    double limit = 0;      // 0: none
    bool atMost = true;    // the value must stay at or under the limit (a time), else reach it
    std::string reference; // what the value is compared with; empty when nothing
    SFigure referenceValue;
    double maxRatio = 0; // on value / referenceValue; 0: the ratio is only shown
    bool ratioAtMost = true;
    // Where value (or the reference) has no CPU figure, its one figure is judged.
    JudgedOn judgedOn = JudgedOn::Cpu;
};

// Prints one line: what, the judged clock's value and unit, the limit, the reference with the
// ratio, "ok" or "MISSED", then the other clock's value and ratio. True when every limit given
// is met on the judged clock.
bool Report(const SCheck& check);

// A time held to a reference benchmark of the same run and/or a limit in milliseconds.
struct STimeTarget {
    std::string name;
    std::string reference; // empty when there is none
    double maxRatio = 0;   // 0: the ratio is only shown
    double maxMs = 0;      // 0: no time limit
    JudgedOn judgedOn = JudgedOn::Cpu;
};

// A byte rate held to a lowest rate, beside a reference benchmark's rate.
struct SRateTarget {
    std::string name;
    std::string reference; // empty when there is none
    double minMBPerSecond = 0;
    JudgedOn judgedOn = JudgedOn::Cpu;
};

// Registers a target at start-up beside its benchmark, for a program of many files:
// static const bool kTargets = benchsupport::AddTimeTarget({...});
bool AddTimeTarget(STimeTarget target);
// The targets registered so far, in the order of registration.
[[nodiscard]] const std::vector<STimeTarget>& RegisteredTimeTargets();

// One line per target whose benchmark ran (a filtered-out one is left out, and so is the ratio
// of a reference that did not run). True when every line printed met its limits.
bool ReportTimes(const CRecordingReporter& reporter, const std::vector<STimeTarget>& targets);
// 1 once a line printed by Report (or noted with NoteMissed) missed its limits, else 0: what
// a benchmark's main returns, so that a run shows a miss without reading every line.
[[nodiscard]] int ExitStatus();
// Notes a miss that a benchmark judged and printed itself.
void NoteMissed();
bool ReportRates(const CRecordingReporter& reporter, const std::vector<SRateTarget>& targets);

} // namespace benchsupport
