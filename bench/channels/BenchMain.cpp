// Runs the numeric benchmarks, then sets each result beside its reference from the same run and
// against the time it must stay under.

#include "BenchTargets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Collects limits at start-up, runs the benchmarks, then prints one verdict row for each limit
// whose benchmark was timed. Add appends to the list returned here, RecordingReporter stores times
// by benchmark name, and main joins the two by that name. The list is a function-local static
// because Add may be called from another source file's static initialiser, before a plain global
// here would be ready.
std::vector<benchtargets::Target>& Targets() {
    static std::vector<benchtargets::Target> targets;
    return targets;
}

// Console output as usual, and the mean real time of every benchmark in milliseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Failed runs and aggregate rows such as mean or median are skipped. When a benchmark
            // is repeated under one name, its last run overwrites the earlier ones.
            if (run.error_occurred || run.run_type != Run::RT_Iteration) {
                continue;
            }
            // The adjusted time is in the run's own unit: 2500 microseconds times 1e3 over 1e6
            // gives 2.5 ms.
            const double ms = run.GetAdjustedRealTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_ms[run.benchmark_name()] = ms;
        }
    }
    const std::map<std::string, double>& Times() const { return m_ms; }

private:
    std::map<std::string, double> m_ms;
};

} // namespace

namespace benchtargets {

bool Add(Target target) {
    Targets().push_back(std::move(target));
    return true;
}

} // namespace benchtargets

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& times = reporter.Times();
    std::printf("\n%-44s %12s %12s %8s %10s  %s\n", "benchmark", "ms", "reference ms", "ratio",
                "limit", "verdict");
    for (const benchtargets::Target& t : Targets()) {
        const auto ours = times.find(t.name);
        if (ours == times.end()) {
            continue;
        }
        double refMs = 0;
        double ratio = 0;
        bool ok = true;
        char limit[48] = "";
        // Marks where the ratio text ends so the time limit is appended to it: 8 and 100 give "x8
        // 100ms".
        int used = 0;
        // Without a measured reference, refMs and ratio stay 0 and only maxMs can fail the row.
        if (!t.reference.empty()) {
            const auto ref = times.find(t.reference);
            if (ref != times.end()) {
                refMs = ref->second;
                ratio = ours->second / refMs;
                if (t.maxRatio > 0) {
                    ok = ok && ratio <= t.maxRatio;
                    used += std::snprintf(limit + used, sizeof limit - used, "x%g ", t.maxRatio);
                }
            }
        }
        if (t.maxMs > 0) {
            ok = ok && ours->second <= t.maxMs;
            std::snprintf(limit + used, sizeof limit - used, "%gms", t.maxMs);
        }
        std::printf("%-44s %12.3f %12.3f %8.2f %10s  %s\n", t.name.c_str(), ours->second, refMs,
                    ratio, limit, ok ? "ok" : "MISSED");
    }
    return 0;
}
