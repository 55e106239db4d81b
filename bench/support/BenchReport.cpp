#include "support/BenchReport.h"

#include <cstdio>
#include <utility>

namespace benchsupport {

namespace {

std::vector<STimeTarget>& TimeTargets() {
    static std::vector<STimeTarget> targets;
    return targets;
}

std::string ShortName(const benchmark::BenchmarkName& name) {
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

} // namespace

void CRecordingReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.iterations == 0) {
            continue;
        }
        SFigure figure;
        figure.ms = run.GetAdjustedRealTime() *
                    benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
        const auto bytes = run.counters.find("bytes_per_second");
        if (bytes != run.counters.end()) {
            figure.bytesPerSecond = bytes->second;
        }
        const std::string name = ShortName(run.run_name);
        if (run.run_type == Run::RT_Aggregate) {
            m_aggregate[name + "|" + run.aggregate_name] = figure;
            m_repeated.insert(name);
        } else {
            m_plain[name] = figure;
        }
    }
}

const CRecordingReporter::SFigure* CRecordingReporter::Find(const std::string& name,
                                                            const std::string& statistic) const {
    const auto aggregate = m_aggregate.find(name + "|" + statistic);
    if (aggregate != m_aggregate.end()) {
        return &aggregate->second;
    }
    // A plain run stands for the statistics only of a benchmark that was not repeated.
    if (m_repeated.count(name) != 0) {
        return nullptr;
    }
    const auto plain = m_plain.find(name);
    return plain == m_plain.end() ? nullptr : &plain->second;
}

double CRecordingReporter::Ms(const std::string& name, const std::string& statistic) const {
    const SFigure* figure = Find(name, statistic);
    return figure == nullptr ? -1 : figure->ms;
}

double CRecordingReporter::BytesPerSecond(const std::string& name,
                                          const std::string& statistic) const {
    const SFigure* figure = Find(name, statistic);
    return figure == nullptr ? -1 : figure->bytesPerSecond;
}

bool Report(const SCheck& check) {
    bool ok = check.limit == 0 ||
              (check.atMost ? check.value <= check.limit : check.value >= check.limit);
    std::printf("%-46s %12.4g %-5s", check.what.c_str(), check.value, check.unit.c_str());
    if (check.limit != 0) {
        std::printf("  limit %s %-9.4g", check.atMost ? "<=" : ">=", check.limit);
    }
    if (!check.reference.empty() && check.referenceValue > 0) {
        const double ratio = check.value / check.referenceValue;
        std::printf("  %s %.4g -> ratio %.3g", check.reference.c_str(), check.referenceValue,
                    ratio);
        if (check.maxRatio != 0) {
            ok = ok && (check.ratioAtMost ? ratio <= check.maxRatio : ratio >= check.maxRatio);
            std::printf(" (%s %.3g)", check.ratioAtMost ? "<=" : ">=", check.maxRatio);
        }
    }
    std::printf("  %s\n", ok ? "ok" : "MISSED");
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
        check.value = reporter.Ms(t.name, t.statistic);
        if (check.value < 0) {
            continue;
        }
        check.unit = "ms";
        check.limit = t.maxMs;
        if (!t.reference.empty()) {
            check.reference = t.reference;
            check.referenceValue = reporter.Ms(t.reference, t.statistic);
            check.maxRatio = t.maxRatio;
        }
        ok = Report(check) && ok;
    }
    return ok;
}

bool ReportRates(const CRecordingReporter& reporter, const std::vector<SRateTarget>& targets) {
    bool ok = true;
    for (const SRateTarget& t : targets) {
        const double bytes = reporter.BytesPerSecond(t.name);
        if (bytes < 0) {
            continue;
        }
        SCheck check;
        check.what = t.name;
        check.value = bytes / 1e6;
        check.unit = "MB/s";
        check.limit = t.minMBPerSecond;
        check.atMost = false;
        if (!t.reference.empty()) {
            check.reference = t.reference;
            check.referenceValue = reporter.BytesPerSecond(t.reference) / 1e6;
        }
        ok = Report(check) && ok;
    }
    return ok;
}

} // namespace benchsupport
