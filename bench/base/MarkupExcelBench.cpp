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
#include "support/BenchMain.h"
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

BENCHMARK(BM_XmlBuild)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlSave)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlLoad)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlRead)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParse)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcelSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // Freed memory stays mapped between iterations: on virtual machines a page fault costs tens
    // of microseconds, and refaulting the same pages every iteration would measure the
    // hypervisor rather than the work. The references run under the same setting.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    // Seven rounds rather than five: the small and the large size, taken in turn, see the same
    // machine load, and each is judged by its fastest run. Arguments given on the command line
    // win.
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter, {"--benchmark_repetitions=7"})) {
        return 1;
    }
    std::printf("\n");
    const char* phases[] = {"BM_XmlBuild", "BM_XmlSave", "BM_XmlLoad", "BM_XmlRead"};
    std::vector<benchsupport::STimeTarget> targets;
    for (const char* size : {"/200000", "/400000"}) {
        for (const char* phase : phases) {
            targets.push_back({phase + std::string(size), "BM_PugixmlParse" + std::string(size), 0,
                               std::string(size) == "/200000" ? 300.0 : 0.0});
        }
    }
    targets.push_back({"BM_ExcelSave", "BM_RawWrite", 0, 300});
    benchsupport::ReportTimes(reporter, targets);
    // Growth from 200,000 to 400,000 elements, beside the reference parse's.
    const benchsupport::SFigure parseSmall = reporter.FastestMs("BM_PugixmlParse/200000");
    const benchsupport::SFigure parseLarge = reporter.FastestMs("BM_PugixmlParse/400000");
    for (const char* phase : phases) {
        const std::string base(phase);
        const benchsupport::SFigure small = reporter.FastestMs(base + "/200000");
        const benchsupport::SFigure large = reporter.FastestMs(base + "/400000");
        if (small.wall > 0 && large.wall > 0) {
            const bool parsed = parseSmall.wall > 0 && parseLarge.wall > 0;
            benchsupport::Report({base + " growth 400,000 / 200,000", large / small, "x", 2.2, true,
                                  parsed ? "parse growth" : "",
                                  parsed ? parseLarge / parseSmall : benchsupport::SFigure{}});
        }
    }
    return benchsupport::ExitStatus();
}
