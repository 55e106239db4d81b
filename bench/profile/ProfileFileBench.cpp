// The profile file at the size of a long-used profile: N measures and 3 layouts of 10 windows
// (N x 30 window records; about 600,000 elements and 20 MB at N = 300).
//  - Load and Save, each against the XML layer's own work on the same document in the same run:
//    Load against reading and parsing the file, Save against formatting the parsed document and
//    writing it atomically.
//  Targets: each at most 2 s and at most 4 times its reference at N = 300; N = 600 within 2.2
//  times N = 300.

#include "base/IMarkup.h"
#include "platform/FileIo.h"
#include "profile/CProfile.h"
#include "support/BenchMain.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

testsupport::TempDir& Dir() {
    static testsupport::TempDir dir;
    return dir;
}

std::unique_ptr<CProfile> BuildProfile(int measures) {
    auto profile = std::make_unique<CProfile>(nullptr, nullptr);
    for (int i = 0; i < measures; ++i) {
        const std::string name = "Channel " + std::to_string(i);
        profile->AddMeasure(name, SChiaveBase{i % 40, i % 4}, 0.0f, 100.0f + i, 2, i % 2 == 0, 1.5f,
                            false, 98.5f, i % 3 == 0 ? "km/h" : "bar", false);
    }
    for (int type : {1, 2, 3, 4, 5, 9, 10, 12, 13}) {
        (void)profile->OpenWindow(type);
    }
    ILayout* first = profile->GetCurrentLayout();
    (void)profile->DuplicateLayout(first, nullptr);
    (void)profile->DuplicateLayout(first, nullptr);
    return profile;
}

const std::string& SavedProfile(int measures) {
    static std::map<int, std::string> paths;
    auto it = paths.find(measures);
    if (it == paths.end()) {
        const std::string path = Dir().File("Analysis" + std::to_string(measures) + ".xml");
        std::string message;
        if (!BuildProfile(measures)->Save(path, &message, nullptr)) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), message.c_str());
        }
        it = paths.emplace(measures, path).first;
    }
    return it->second;
}

void BM_ProfileSave(benchmark::State& state) {
    auto profile = BuildProfile(static_cast<int>(state.range(0)));
    const std::string path = Dir().File("save.xml");
    for (auto _ : state) {
        if (!profile->Save(path, nullptr, nullptr)) {
            state.SkipWithError("save failed");
        }
    }
}

void BM_ProfileLoad(benchmark::State& state) {
    const std::string& path = SavedProfile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CProfile profile(nullptr, nullptr);
        if (!profile.Load(path, nullptr, nullptr)) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(profile.GetLayoutCount());
    }
}

// Reference of Load: the XML layer reading and parsing the same file.
void BM_MarkupParse(benchmark::State& state) {
    const std::string& path = SavedProfile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string bytes;
        std::unique_ptr<IMarkup> doc(CreateMarkup());
        if (!platform::ReadWholeFile(path, bytes) || !doc->SetDocText(bytes.c_str())) {
            state.SkipWithError("parse failed");
        }
        benchmark::DoNotOptimize(doc.get());
    }
}

// Reference of Save: the XML layer formatting the same document and writing it atomically.
void BM_MarkupFormatWrite(benchmark::State& state) {
    std::string bytes;
    (void)platform::ReadWholeFile(SavedProfile(static_cast<int>(state.range(0))), bytes);
    std::unique_ptr<IMarkup> doc(CreateMarkup());
    (void)doc->SetDocText(bytes.c_str());
    const std::string path = Dir().File("reference.xml");
    for (auto _ : state) {
        std::string text;
        doc->FormatDocText(text);
        if (!platform::WriteFileAtomic(path, text, true)) {
            state.SkipWithError("write failed");
        }
    }
}

BENCHMARK(BM_ProfileSave)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileLoad)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkupParse)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkupFormatWrite)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // Freed memory stays mapped between iterations, for the profile and the references alike.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    // Both sides of a save sync the file they write: the saves hold on the wall clock.
    constexpr benchsupport::JudgedOn kSynced = benchsupport::JudgedOn::Wall;
    benchsupport::ReportTimes(
        reporter, {{"BM_ProfileLoad/300", "BM_MarkupParse/300", 4.0, 2000.0},
                   {"BM_ProfileSave/300", "BM_MarkupFormatWrite/300", 4.0, 2000.0, kSynced},
                   {"BM_ProfileLoad/600", "BM_MarkupParse/600", 0, 0},
                   {"BM_ProfileSave/600", "BM_MarkupFormatWrite/600", 0, 0, kSynced}});
    // The measures' targets, registered beside their benchmarks.
    benchsupport::ReportTimes(reporter, benchsupport::RegisteredTimeTargets());
    for (const char* phase : {"BM_ProfileLoad", "BM_ProfileSave"}) {
        const benchsupport::SFigure small = reporter.FastestMs(std::string(phase) + "/300");
        const benchsupport::SFigure large = reporter.FastestMs(std::string(phase) + "/600");
        if (small.wall > 0 && large.wall > 0) {
            const benchsupport::JudgedOn judgedOn =
                std::string_view(phase) == "BM_ProfileSave" ? kSynced : benchsupport::JudgedOn::Cpu;
            benchsupport::Report({std::string(phase) + " growth 600 / 300",
                                  large / small,
                                  "x",
                                  2.2,
                                  true,
                                  "",
                                  {},
                                  0,
                                  true,
                                  judgedOn});
        }
    }
    return benchsupport::ExitStatus();
}
