#pragma once
// What a benchmark program prints after its runs: each result beside the reference measured in
// the same run, with the ratio, the limits and the verdict, one line each. The reporter keeps
// the figures of every run for it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace benchsupport {

// Other work on a shared machine only ever adds time, so the fastest repetition is the steadiest
// estimate of the work itself: the statistic "min" of ComputeStatistics.
inline double Fastest(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

// Google Benchmark's console output, and per benchmark its real time per iteration and its
// byte rate. A benchmark is named by its function and arguments ("BM_Import/100"), without the
// run's settings (min_time, iterations, repeats). Repeated runs are found by their aggregates
// ("median", "mean", a ComputeStatistics name such as "min"); a plain run stands for every
// statistic of a benchmark that has no aggregates.
class CRecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Milliseconds per iteration; negative when the benchmark did not run (filtered out, or
    // failed).
    [[nodiscard]] double Ms(const std::string& name, const std::string& statistic = "median") const;
    // Bytes per second as set by SetBytesProcessed; negative when not run or not counted.
    [[nodiscard]] double BytesPerSecond(const std::string& name,
                                        const std::string& statistic = "median") const;

private:
    struct SFigure {
        double ms = -1;
        double bytesPerSecond = -1;
    };
    [[nodiscard]] const SFigure* Find(const std::string& name, const std::string& statistic) const;

    std::map<std::string, SFigure> m_plain;     // by name: the last plain run
    std::map<std::string, SFigure> m_aggregate; // by name + "|" + statistic
    std::set<std::string> m_repeated;           // names that have aggregates
};

// One measured figure against its limit and, when given, its reference from the same run.
struct SCheck {
    std::string what; // as printed
    double value = 0;
    std::string unit;      // "ms", "MB/s", "ns", ...
    double limit = 0;      // 0: none
    bool atMost = true;    // the value must stay at or under the limit (a time), else reach it
    std::string reference; // what the value is compared with; empty when nothing
    double referenceValue = 0;
    double maxRatio = 0; // on value / referenceValue; 0: the ratio is only shown
    bool ratioAtMost = true;
};

// Prints one line: what, value and unit, the limit, the reference with the ratio, and "ok" or
// "MISSED". True when every limit given is met.
bool Report(const SCheck& check);

// A time held to a reference benchmark of the same run and/or a limit in milliseconds.
struct STimeTarget {
    std::string name;
    std::string reference; // empty when there is none
    double maxRatio = 0;   // 0: the ratio is only shown
    double maxMs = 0;      // 0: no time limit
    std::string statistic = "median";
};

// A byte rate held to a lowest rate, beside a reference benchmark's rate.
struct SRateTarget {
    std::string name;
    std::string reference; // empty when there is none
    double minMBPerSecond = 0;
};

// Registers a target at start-up beside its benchmark, for a program of many files:
// static const bool kTargets = benchsupport::AddTimeTarget({...});
bool AddTimeTarget(STimeTarget target);
// The targets registered so far, in the order of registration.
[[nodiscard]] const std::vector<STimeTarget>& RegisteredTimeTargets();

// One line per target whose benchmark ran (a filtered-out one is left out, and so is the ratio
// of a reference that did not run). True when every line printed met its limits.
bool ReportTimes(const CRecordingReporter& reporter, const std::vector<STimeTarget>& targets);
bool ReportRates(const CRecordingReporter& reporter, const std::vector<SRateTarget>& targets);

} // namespace benchsupport
