// Reading every key of a large INI file one at a time through XFileIni_RQB, against one full
// parse of the same file. Target: the key-by-key read within 100 ms.

#include "base/XFileIni_RQB.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "support/BenchMain.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSections = 2000;
constexpr int kKeys = 10;

std::string SectionName(int s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Track%04d", s);
    return buf;
}

std::string KeyName(int k) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Key%02d", k);
    return buf;
}

// The generated file, made once for the whole run.
const std::string& IniPath() {
    static testsupport::TempDir dir;
    static const std::string path = [] {
        std::string text;
        for (int s = 0; s < kSections; ++s) {
            text.append("[").append(SectionName(s)).append("]\r\n");
            for (int k = 0; k < kKeys; ++k) {
                text.append(KeyName(k)).append("=value ");
                text.append(std::to_string(s * kKeys + k)).append("\r\n");
            }
        }
        const std::string p = dir.File("bench.ini");
        if (!platform::WriteFileAtomic(p, text)) {
            std::fprintf(stderr, "cannot write %s\n", p.c_str());
        }
        return p;
    }();
    return path;
}

std::vector<std::string> SectionNames() {
    std::vector<std::string> out;
    for (int s = 0; s < kSections; ++s) {
        out.push_back(SectionName(s));
    }
    return out;
}

std::vector<std::string> KeyNames() {
    std::vector<std::string> out;
    for (int k = 0; k < kKeys; ++k) {
        out.push_back(KeyName(k));
    }
    return out;
}

// Every key once, as a reader of the settings does it. flush: start from an empty cache, so
// the figure includes the one parse of the file.
void ReadEveryKey(benchmark::State& state, bool flush) {
    const std::vector<std::string> sections = SectionNames();
    const std::vector<std::string> keys = KeyNames();
    XFileIni_RQB ini;
    ini.SetFullPath(IniPath());
    std::size_t bytes = 0;
    for (auto _ : state) {
        if (flush) {
            platform::IniFlushCache();
        }
        for (const std::string& section : sections) {
            ini.SetSection(section);
            for (const std::string& key : keys) {
                std::string value;
                (void)ini.ReadString(key, value);
                bytes += value.size();
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["keys"] = kSections * kKeys;
}

void BM_XFileIniEveryKeyColdCache(benchmark::State& state) {
    ReadEveryKey(state, true);
}
void BM_XFileIniEveryKeyWarmCache(benchmark::State& state) {
    ReadEveryKey(state, false);
}

// The reference: the file read and parsed once.
void BM_FullParse(benchmark::State& state) {
    const std::string& path = IniPath();
    for (auto _ : state) {
        platform::IniFlushCache();
        std::vector<std::string> names = platform::IniSectionNames(path);
        benchmark::DoNotOptimize(names.data());
    }
}

BENCHMARK(BM_XFileIniEveryKeyColdCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XFileIniEveryKeyWarmCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullParse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(reporter, {{"BM_XFileIniEveryKeyColdCache", "BM_FullParse", 0, 100},
                                         {"BM_XFileIniEveryKeyWarmCache", "BM_FullParse", 0, 100}});
    return benchsupport::ExitStatus();
}
