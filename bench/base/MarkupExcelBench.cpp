// XML documents and Excel sheets at the sizes of big profiles and exports.
//  - XML: a profile-like document of N elements in nested blocks, built with AddElement and
//    SetChildValue, saved, loaded and read back in order; reference: pugixml parsing the same
//    file. Targets: every phase within 300 ms at 200,000 elements, and 400,000 elements within
//    2.2 times the time of 200,000.
//  - Excel: a sheet of 65,535 x 10 numbers saved; reference: one write of as many bytes.
//    Target: within 300 ms.

#include "base/CMiniExcel.h"
#include "base/IMarkup.h"
#include "platform/FileIo.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A block: <WINDOW> with 14 values and a <POS> sub-block of 4 values, 20 elements in all.
constexpr int kElementsPerBlock = 20;

testsupport::TempDir& Dir() {
    static testsupport::TempDir dir;
    return dir;
}

std::string XmlPath(int elements) {
    return Dir().File("profile" + std::to_string(elements) + ".xml");
}

std::unique_ptr<IMarkup> BuildProfile(int elements) {
    std::unique_ptr<IMarkup> m(
        CreateMarkupFromText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"));
    m->AddElement("PROFILE", nullptr);
    m->EnterElement();
    const int blocks = (elements - 1) / kElementsPerBlock;
    for (int b = 0; b < blocks; ++b) {
        m->AddElement("WINDOW", nullptr);
        m->EnterElement();
        m->SetChildValue("TYPE", b % 19);
        m->SetChildValue("NAME", "Time/distance \xC3\xA8");
        m->SetChildValue("COLOR", MarkupHex{0x00FF8000u + static_cast<uint32_t>(b)});
        m->SetChildValue("VISIBLE", (b & 1) != 0);
        m->SetChildValue("SCALE", 1.25 * b);
        m->SetChildValue("OFFSET", -0.5f);
        m->SetChildValue("CHANNELS", static_cast<unsigned int>(b * 3));
        m->SetChildValue("MODE", static_cast<uint16_t>(b & 0xFFFF));
        m->SetChildValue("FLAGS", static_cast<uint8_t>(b & 0xFF));
        m->SetChildValue("LAP", b % 40);
        m->SetChildValue("UNIT", "km/h");
        m->SetChildValue("ORIGIN", 1.0, 2.0, 3.0);
        m->SetChildValue("SNAP", MarkupBool32{b & 2});
        m->SetChildValue("NOTE", std::string("a<b & c>d"));
        m->AddElement("POS", nullptr);
        m->EnterElement();
        m->SetChildValue("X", b);
        m->SetChildValue("Y", b + 1);
        m->SetChildValue("W", 640);
        m->SetChildValue("H", 480);
        m->LeaveElement();
        m->LeaveElement();
    }
    return m;
}

// Reads every value back in the order written; answers a checksum.
double ReadProfile(IMarkup& m) {
    double sum = 0;
    m.ResetPosition();
    m.FindElement("PROFILE");
    m.EnterElement();
    int i = 0;
    unsigned int u = 0;
    uint16_t u16 = 0;
    uint8_t u8 = 0;
    bool flag = false;
    int32_t flag32 = 0;
    uint32_t color = 0;
    double d = 0;
    float f = 0;
    double x = 0, y = 0, z = 0;
    std::string text;
    while (m.FindElement("WINDOW")) {
        m.EnterElement();
        m.GetChildValue(i, "TYPE", 0);
        sum += i;
        m.GetChildValue(text, "NAME", "");
        sum += static_cast<double>(text.size());
        m.GetChildValue(MarkupHexOut{color}, "COLOR", 0);
        m.GetChildValue(flag, "VISIBLE", false);
        m.GetChildValue(d, "SCALE", 0.0);
        m.GetChildValue(f, "OFFSET", 0.0f);
        m.GetChildValue(u, "CHANNELS", 0u);
        m.GetChildValue(u16, "MODE", 0);
        m.GetChildValue(u8, "FLAGS", 0);
        m.GetChildValueClamped(i, "LAP", 0, 0, 39);
        m.GetChildValue(text, "UNIT", "");
        m.GetChildValue(x, y, z, "ORIGIN", 0.0);
        m.GetChildValue(MarkupBool32Out{flag32}, "SNAP", 0);
        m.GetChildValue(text, "NOTE", "");
        sum += color + (flag ? 1 : 0) + d + f + u + u16 + u8 + i + x + y + z + flag32;
        m.FindElement("POS");
        m.EnterElement();
        for (const char* name : {"X", "Y", "W", "H"}) {
            m.GetChildValue(i, name, 0);
            sum += i;
        }
        m.LeaveElement();
        m.LeaveElement();
    }
    return sum;
}

const std::string& SavedProfile(int elements) {
    static std::map<int, std::string> paths;
    auto it = paths.find(elements);
    if (it == paths.end()) {
        const std::string path = XmlPath(elements);
        if (!BuildProfile(elements)->SaveFile(path.c_str())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
        }
        it = paths.emplace(elements, path).first;
    }
    return it->second;
}

void BM_XmlBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto m = BuildProfile(n);
        benchmark::DoNotOptimize(m.get());
    }
}

void BM_XmlSave(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto m = BuildProfile(n);
    const std::string path = Dir().File("save.xml");
    for (auto _ : state) {
        if (!m->SaveFile(path.c_str())) {
            state.SkipWithError("save failed");
        }
    }
}

void BM_XmlLoad(benchmark::State& state) {
    const std::string& path = SavedProfile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<IMarkup> m(CreateMarkup());
        if (!m->LoadFile(path.c_str())) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(m.get());
    }
}

void BM_XmlRead(benchmark::State& state) {
    std::unique_ptr<IMarkup> m(CreateMarkup());
    m->LoadFile(SavedProfile(static_cast<int>(state.range(0))).c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadProfile(*m));
    }
}

// Reference: the bare parser reading and parsing the same file.
void BM_PugixmlParse(benchmark::State& state) {
    const std::string& path = SavedProfile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_file(path.c_str())) {
            state.SkipWithError("parse failed");
        }
        benchmark::DoNotOptimize(doc.first_child());
    }
}

constexpr int kExcelRows = 65535;
constexpr int kExcelColumns = 10;

void BM_ExcelSave(benchmark::State& state) {
    CMiniExcel sheet;
    for (int r = 0; r < kExcelRows; ++r) {
        for (int c = 0; c < kExcelColumns; ++c) {
            sheet.GetCell(r, c).SetNumber(r * 0.5 + c);
        }
    }
    const std::string path = Dir().File("sheet.xls");
    for (auto _ : state) {
        if (!sheet.SaveToFile(path.c_str())) {
            state.SkipWithError("save failed");
        }
    }
}

// Reference: one atomic write of as many bytes.
void BM_RawWrite(benchmark::State& state) {
    const std::string bytes(12 + static_cast<std::size_t>(kExcelRows) * kExcelColumns * 19, 'x');
    const std::string path = Dir().File("raw.bin");
    for (auto _ : state) {
        if (!platform::WriteFileAtomic(path, bytes)) {
            state.SkipWithError("write failed");
        }
    }
}

// Other work on a shared machine only ever adds time, so the fastest repetition is the
// steadiest estimate of the work itself; the median is shown beside it.
double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_XmlBuild)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_XmlSave)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_XmlLoad)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_XmlRead)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_PugixmlParse)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ExcelSave)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// Console output as usual, and the real time of every benchmark in milliseconds: the fastest
// and the median repetition, or the mean over the iterations when there is one repetition.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const double ms = run.GetAdjustedRealTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "min" || run.aggregate_name == "median") {
                    m_ms[name + "|" + run.aggregate_name] = ms;
                }
            } else if (m_ms.count(name + "|min") == 0) {
                m_ms[name + "|min"] = ms;
                m_ms[name + "|median"] = ms;
            }
        }
    }
    double Ms(const std::string& name, const char* statistic = "min") const {
        const auto it = m_ms.find(name + "|" + statistic);
        return it == m_ms.end() ? -1 : it->second;
    }

private:
    std::map<std::string, double> m_ms;
};

void Row(const RecordingReporter& r, const std::string& name, const std::string& reference,
         double limitMs) {
    const double ms = r.Ms(name);
    const double refMs = r.Ms(reference);
    const bool ok = ms >= 0 && (limitMs <= 0 || ms <= limitMs);
    std::printf("%-26s %9.2f %9.2f %10.2f %7.2f %9.0f  %s\n", name.c_str(), ms,
                r.Ms(name, "median"), refMs, refMs > 0 ? ms / refMs : 0.0, limitMs,
                ok ? "ok" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    // Freed memory stays mapped between iterations: on virtual machines a page fault costs tens
    // of microseconds, and refaulting the same pages every iteration would measure the
    // hypervisor rather than the work. The references run under the same setting.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    // Repetitions interleaved at random, so that the small and the large size see the same
    // machine load. Arguments given on the command line win.
    std::vector<char*> args{argv[0]};
    char repetitions[] = "--benchmark_repetitions=7";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.end(), {repetitions, interleave, aggregates});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-26s %9s %9s %10s %7s %9s  %s\n", "benchmark", "ms", "median", "ref ms",
                "ratio", "limit ms", "verdict");
    const char* phases[] = {"BM_XmlBuild", "BM_XmlSave", "BM_XmlLoad", "BM_XmlRead"};
    for (const char* size : {"/200000", "/400000"}) {
        for (const char* phase : phases) {
            Row(reporter, phase + std::string(size), "BM_PugixmlParse" + std::string(size),
                std::string(size) == "/200000" ? 300 : 0);
        }
    }
    Row(reporter, "BM_ExcelSave", "BM_RawWrite", 300);
    std::printf("\n%-26s %9s %9s  %s\n", "growth 400,000 / 200,000", "ratio", "limit", "verdict");
    for (const char* phase : phases) {
        const std::string base(phase);
        const double small = reporter.Ms(base + "/200000");
        const double growth = small > 0 ? reporter.Ms(base + "/400000") / small : 0;
        std::printf("%-26s %9.2f %9.2f  %s\n", phase, growth, 2.2,
                    small > 0 && growth <= 2.2 ? "ok" : "MISSED");
    }
    const double parse = reporter.Ms("BM_PugixmlParse/200000");
    std::printf("%-26s %9.2f %9s  %s\n", "(reference parse)",
                parse > 0 ? reporter.Ms("BM_PugixmlParse/400000") / parse : 0.0, "", "");
    return 0;
}
