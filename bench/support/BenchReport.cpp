/*
 * Collects benchmark results over several rounds, then judges them against limits and reference
 * benchmarks. The reporter keeps figures under a short name as runs arrive; ReportTimes and
 * ReportRates look those names up afterwards, build a check per target and hand it to Report,
 * which prints the line and decides the verdict. Misses add up in a process-wide count that
 * ExitStatus turns into the exit status, so it has to be asked after the reporting.
 */
#include "support/BenchReport.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <utility>

namespace benchsupport {

namespace {

// A function-local static is built at the first call, so targets can be registered from static
// initialisers of other source files whatever order those run in.
std::vector<STimeTarget>& TimeTargets() {
    static std::vector<STimeTarget> targets;
    return targets;
}

std::string ShortName(const benchmark::BenchmarkName& name) {
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

// The multiplier is the number of units in a second: 2,500,000 ns becomes 2,500,000 * 1e3 / 1e9 =
// 2.5 ms.
double ToMs(double value, benchmark::TimeUnit unit) {
    return value * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
           benchmark::GetTimeUnitMultiplier(unit);
}

bool Within(double value, double limit, bool atMost) {
    return atMost ? value <= limit : value >= limit;
}

} // namespace

bool CRecordingReporter::ReportContext(const Context& context) {
    if (m_round == 0) {
        return ConsoleReporter::ReportContext(context);
    }
    GetOutputStream() << "round " << m_round + 1 << " of " << m_rounds << "\n";
    return true;
}

void CRecordingReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // The statistics are worked out here, over the runs of every round.
        if (run.error_occurred || run.iterations == 0 || run.run_type == Run::RT_Aggregate) {
            continue;
        }
        SRuns& kept = m_runs[ShortName(run.run_name)];
        // A new entry starts at 1e300 on both clocks, so the first run replaces it. The clocks are
        // minimised apart: wall and CPU may come from different rounds.
        kept.fastestMs = Fastest(kept.fastestMs, {ToMs(run.GetAdjustedRealTime(), run.time_unit),
                                                  ToMs(run.GetAdjustedCPUTime(), run.time_unit)});
        // Google Benchmark divides the bytes by the CPU time (no benchmark here times itself on
        // the wall clock with UseRealTime).
        const auto bytes = run.counters.find("bytes_per_second");
        if (bytes != run.counters.end()) {
            // Undoes the library's division: 2e6 bytes/s over 0.5 s of CPU time and 100 iterations
            // gives 10,000 bytes per iteration. Storing the size instead of the rate lets
            // BytesPerSecond apply it to the fastest time of either clock.
            kept.bytesPerIteration =
                bytes->second * run.cpu_accumulated_time / static_cast<double>(run.iterations);
        }
    }
}

void CRecordingReporter::BeginRound(int round, int rounds) {
    m_round = round;
    m_rounds = rounds;
}

SFigure CRecordingReporter::FastestMs(const std::string& name) const {
    const auto it = m_runs.find(name);
    return it == m_runs.end() ? SFigure{-1, -1} : it->second.fastestMs;
}

SFigure CRecordingReporter::BytesPerSecond(const std::string& name) const {
    const auto it = m_runs.find(name);
    if (it == m_runs.end() || it->second.bytesPerIteration < 0) {
        return {-1, -1};
    }
    // Milliseconds become seconds first: 10,000 bytes in 4 ms is 10,000 / 0.004 = 2.5e6 bytes per
    // second.
    return (it->second.fastestMs * 1e-3).Rate(it->second.bytesPerIteration);
}

namespace {
// Lines that missed their limits in this process, so that its exit status tells of them.
int g_missedLines = 0;
} // namespace

int ExitStatus() {
    return g_missedLines == 0 ? 0 : 1;
}

void NoteMissed() {
    ++g_missedLines;
}

bool Report(const SCheck& check) {
    // A reference that did not run arrives as -1 and fails this test, which also keeps zero out of
    // the wall ratio's divisor.
    const bool hasReference = !check.reference.empty() && check.referenceValue.wall > 0;
    // Value and reference must both have a CPU figure before that clock is used, so a ratio never
    // sets one clock against the other.
    const bool twoClocks = check.value.HasCpu() && (!hasReference || check.referenceValue.HasCpu());
    const bool onCpu = twoClocks && check.judgedOn == JudgedOn::Cpu;
    const double value = onCpu ? check.value.cpu : check.value.wall;
    const double reference = onCpu ? check.referenceValue.cpu : check.referenceValue.wall;
    bool ok = check.limit == 0 || Within(value, check.limit, check.atMost);
    std::printf("%-46s %12.4g %-5s", check.what.c_str(), value, check.unit.c_str());
    if (twoClocks) {
        std::printf(" %-4s", onCpu ? "cpu" : "wall");
    }
    if (check.limit != 0) {
        std::printf("  limit %s %-9.4g", check.atMost ? "<=" : ">=", check.limit);
    }
    if (hasReference) {
        // With 12 ms against 10 ms the ratio is 1.2; a maxRatio of 1.1 then misses even when the
        // limit itself was met.
        const double ratio = value / reference;
        std::printf("  %s %.4g -> ratio %.3g", check.reference.c_str(), reference, ratio);
        if (check.maxRatio != 0) {
            ok = ok && Within(ratio, check.maxRatio, check.ratioAtMost);
            std::printf(" (%s %.3g)", check.ratioAtMost ? "<=" : ">=", check.maxRatio);
        }
    }
    std::printf("  %s", ok ? "ok" : "MISSED");
    if (!ok) {
        NoteMissed();
    }
    if (twoClocks) {
        // The other clock, for the record: a wall figure far above the CPU's tells of a busy
        // machine (or of waiting), a CPU figure far above the wall's of other threads.
        const double other = onCpu ? check.value.wall : check.value.cpu;
        std::printf("    %s %.4g", onCpu ? "wall" : "cpu", other);
        if (hasReference) {
            const double otherReference =
                onCpu ? check.referenceValue.wall : check.referenceValue.cpu;
            std::printf(" / %.4g -> %.3g", otherReference, other / otherReference);
        }
    }
    std::printf("\n");
    std::fflush(stdout);
    return ok;
}

bool AddTimeTarget(STimeTarget target) {
    TimeTargets().push_back(std::move(target));
    return true;
}

const std::vector<STimeTarget>& RegisteredTimeTargets() {
    return TimeTargets();
}

bool ReportTimes(const CRecordingReporter& reporter, const std::vector<STimeTarget>& targets) {
    bool ok = true;
    for (const STimeTarget& t : targets) {
        SCheck check;
        check.what = t.name;
        check.value = reporter.FastestMs(t.name);
        // A target whose benchmark has no figure is passed over without counting as a miss.
        if (check.value.wall < 0) {
            continue;
        }
        check.unit = "ms";
        check.limit = t.maxMs;
        check.judgedOn = t.judgedOn;
        if (!t.reference.empty()) {
            check.reference = t.reference;
            check.referenceValue = reporter.FastestMs(t.reference);
            check.maxRatio = t.maxRatio;
        }
        // Report stands first because && would otherwise stop printing lines after the first miss.
        ok = Report(check) && ok;
    }
    return ok;
}

bool ReportRates(const CRecordingReporter& reporter, const std::vector<SRateTarget>& targets) {
    bool ok = true;
    for (const SRateTarget& t : targets) {
        const SFigure bytes = reporter.BytesPerSecond(t.name);
        if (bytes.wall < 0) {
            continue;
        }
        SCheck check;
        check.what = t.name;
        // From bytes to megabytes of 1e6 bytes, the unit of minMBPerSecond.
        check.value = bytes * 1e-6;
        check.unit = "MB/s";
        check.limit = t.minMBPerSecond;
        // A rate has to reach its limit, unlike a time. No maxRatio is set, so the ratio to the
        // reference is shown but not judged.
        check.atMost = false;
        check.judgedOn = t.judgedOn;
        if (!t.reference.empty()) {
            check.reference = t.reference;
            check.referenceValue = reporter.BytesPerSecond(t.reference) * 1e-6;
        }
        ok = Report(check) && ok;
    }
    return ok;
}

} // namespace benchsupport
