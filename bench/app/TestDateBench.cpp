// Test dates as the tests list reads them while it sorts: 100,000 ParseTestDate calls over the
// dates of a list of 1,000 tests, half written day first and half month first.
//  Reference: the same number of calls that only read the seven fields with sscanf.
//  Target: at most 1.5 times the reference (the month names are not made again per call).

#include "app/core/TestDate.h"
#include "support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kCalls = 100'000;
constexpr int kTests = 1'000;

struct SDateText {
    std::string text;
    int language = 0;
};

// Tests spread over two years at every hour of the day, written as the browser writes them.
const std::vector<SDateText>& Texts() {
    static const std::vector<SDateText> texts = [] {
        std::vector<SDateText> v;
        const std::time_t start = 1230768000; // 1 January 2009
        for (int i = 0; i < kTests; ++i) {
            const std::time_t t = start + static_cast<std::time_t>(i) * 63'073 + i * 37;
            const int language = i % 2;
            v.push_back({app::FormatTestDate(t, language), language});
        }
        return v;
    }();
    return texts;
}

void BM_ParseTestDate(benchmark::State& state) {
    const std::vector<SDateText>& texts = Texts();
    for (auto _ : state) {
        std::time_t sum = 0;
        for (int i = 0; i < kCalls; ++i) {
            const SDateText& d = texts[static_cast<std::size_t>(i) % texts.size()];
            sum += app::ParseTestDate(d.text, d.language);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_SscanfSevenFields(benchmark::State& state) {
    const std::vector<SDateText>& texts = Texts();
    for (auto _ : state) {
        unsigned sum = 0;
        for (int i = 0; i < kCalls; ++i) {
            const SDateText& d = texts[static_cast<std::size_t>(i) % texts.size()];
            char dayName[101];
            char month[101];
            unsigned day = 0, year = 0, hour = 0, minute = 0, second = 0;
            const int n = d.language == 1
                              ? std::sscanf(d.text.c_str(), "%100s %u %100s %u  %u:%u:%u", dayName,
                                            &day, month, &year, &hour, &minute, &second)
                              : std::sscanf(d.text.c_str(), "%100s %100s %u, %u  %u:%u:%u", dayName,
                                            month, &day, &year, &hour, &minute, &second);
            sum += static_cast<unsigned>(n) + day + year + hour + minute + second;
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_ParseTestDate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SscanfSevenFields)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kTargets =
    benchsupport::AddTimeTarget({"BM_ParseTestDate", "BM_SscanfSevenFields", 1.5, 0.0});

} // namespace
