// Opening and saving tests, the channel kernels and the lookups, each timed beside the reference
// it must be measured against, with the ratio and the verdict printed:
//   worst-case open (100 channels x 1000 Hz x 1 h, version 600, file in RAM) and a realistic
//   hour of 65 M samples, each with its channels built on 1, 2, 4 and 8 threads, against a plain
//   read of the same file in the same child process, cold and warm; the worst case's peak memory
//   per sample (in a child process of its own); header-only opening; conversion by table against the
//   per-sample characteristic; FIR with delay search; ramping against the literal scan;
//   statistics; the time, distance and value lookups; the worst-case save against a plain write.
// Each time is the fastest of a few runs on the wall clock and on the CPU clock, a figure and its
// reference run in turn; work spread over threads or waiting for a disk is judged on the wall.
// Usage: bench_data_tlx [folder for the test files, default /dev/shm [part]] (see main).

#include "channels/CPolyFit.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "data/ChannelKernels.h"
#include "data/OpenThreads.h"
#include "platform/FileIo.h"
#include "channels/CDBSensori.h"
#include "support/BenchMain.h"
#include "support/LiteralKernels.h"
#include "support/SensorsDb.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <malloc.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace testsupport;

namespace {

using benchsupport::FastestInTurn;
using benchsupport::FastestOf;
using benchsupport::JudgedOn;
using benchsupport::SFigure;

int g_failures = 0;

// One line of the shared report, counted when a target is missed.
void Report(const char* what, SFigure value, const char* unit, double limit, bool atMost,
            const char* reference = nullptr, SFigure refValue = {}, double maxRatio = 0.0,
            bool ratioAtMost = true, JudgedOn judgedOn = JudgedOn::Cpu) {
    const bool ok = benchsupport::Report({what, value, unit, limit, atMost,
                                          reference != nullptr ? reference : "", refValue, maxRatio,
                                          ratioAtMost, judgedOn});
    g_failures += ok ? 0 : 1;
}

// A folder in memory (tmpfs): writing a file there is work of the processor, with no disk to
// wait for, so that a save is judged on the CPU clock.
bool InMemory(const std::string& folder) {
    struct statfs fs {};
    return ::statfs(folder.c_str(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

// The figures a child prints: wall and CPU seconds of each of four timings.
void PrintFigures(const SFigure (&v)[4]) {
    std::printf("%.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f\n", v[0].wall, v[0].cpu, v[1].wall,
                v[1].cpu, v[2].wall, v[2].cpu, v[3].wall, v[3].cpu);
}

// --- Test files ----------------------------------------------------------------------------------

struct SChannelSpec {
    const char* name;
    std::int16_t code;
    std::uint16_t category;
    std::uint16_t rate; // rate code
    std::uint16_t lo;
    std::uint16_t hi;
};

std::uint32_t Hz(std::uint16_t rate) {
    const std::uint32_t hz[13] = {1, 2, 10, 20, 50, 100, 200, 500, 1000, 5, 0, 4, 8};
    return hz[rate];
}

// Raw samples of a channel: a slow wave with noise and, for speed channels, runs of equal
// samples as a wheel sensor gives them at low speed.
void FillRaw(std::vector<std::uint16_t>& out, const SChannelSpec& s, std::size_t n,
             std::uint32_t seed) {
    out.resize(n);
    std::uint32_t x = seed * 2654435761U + 1;
    const double span = s.hi - s.lo;
    for (std::size_t k = 0; k < n; ++k) {
        x = x * 1664525U + 1013904223U;
        const double wave = 0.5 + 0.45 * std::sin(static_cast<double>(k) * 0.0007 + seed);
        const double noise = static_cast<double>(x >> 24) / 256.0 * 0.05;
        auto v = static_cast<std::uint16_t>(s.lo + span * std::clamp(wave + noise, 0.0, 1.0));
        if (s.category == 3 && k > 0 && (x >> 8) % 4 != 0) {
            v = out[k - 1];
        }
        out[k] = v;
    }
}

// The files of one run in a folder of their own inside the folder asked for, so that runs at the
// same time (a shared machine) never open or remove each other's files; removed at the end.
class CRunFolder {
public:
    explicit CRunFolder(const std::string& parent) {
        std::string name = parent + "/tlxbench.XXXXXX";
        if (::mkdtemp(name.data()) != nullptr) {
            m_path = name;
        }
    }
    ~CRunFolder() {
        if (!m_path.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_path, ec);
        }
    }
    CRunFolder(const CRunFolder&) = delete;
    CRunFolder& operator=(const CRunFolder&) = delete;

    // Empty when the folder could not be made.
    [[nodiscard]] const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Writes a version-600 test of the channels, durationS long, to path without holding its
// samples: records first, then each channel's raw samples. Returns the total sample count, 0
// when the file could not be written whole.
std::uint64_t WriteTest(const std::string& path, const std::vector<SChannelSpec>& specs,
                        std::uint32_t durationS) {
    TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "bench.tlx";
    f.header.dateText = "14-06-25 10:32:05";
    f.header.loggerKind = 2;
    f.header.firmwareWord = 0x00301200;
    f.info.testName = "Benchmark";
    std::uint64_t total = 0;
    std::uint64_t acquiredHz = 0;
    for (const SChannelSpec& s : specs) {
        FixtureChannel c;
        c.name = s.name;
        c.unit = std::string(1, 'u');
        c.sensorCode = s.code;
        c.category = s.category;
        c.rateCode = s.rate;
        c.sampleCount = Hz(s.rate) * durationS;
        if (s.code == 86) {
            c.params = {1.0F, 0.01F, 1e-5F, 0.0F, 0.0F};
        } else if (s.code == 17) {
            c.params = {0.0F, 0.0F, 5.0F, 100.0F, 0.0F};
        } else if (s.code == 7) {
            c.params = {100.0F, 2.0F, 3000.0F, 0.0F, 0.0F};
        }
        total += *c.sampleCount;
        acquiredHz += Hz(s.rate);
        f.channels.push_back(c);
    }
    for (std::uint32_t t = 0; t < durationS; t += 60) {
        FixtureLap lap;
        lap.duration = std::min<std::uint32_t>(60, durationS - t) * 1000;
        lap.number = static_cast<std::int16_t>(t / 60 + 1);
        f.laps.push_back(lap);
    }
    FixtureRun run;
    run.number = 1;
    f.runs.push_back(run);
    FillDerivedFields(f);
    f.header.rawDataSize = static_cast<std::uint32_t>(2 * total);
    f.header.floatDataSize = static_cast<std::uint32_t>(4 * total);
    f.header.speedReference = -1;
    const TlxImage records = WriteTlx(f);
    f.header.storedLength = static_cast<std::uint32_t>(records.bytes.size() + 2 * total);
    const TlxImage img = WriteTlx(f);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(img.bytes.data(), static_cast<std::streamsize>(img.bytes.size()));
    std::vector<std::uint16_t> raw;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        FillRaw(raw, specs[i], Hz(specs[i].rate) * durationS, static_cast<std::uint32_t>(i + 1));
        out.write(reinterpret_cast<const char*>(raw.data()),
                  static_cast<std::streamsize>(2 * raw.size()));
    }
    (void)acquiredHz;
    out.close();
    if (!out) {
        std::printf("cannot write %s\n", path.c_str());
        return 0;
    }
    return total;
}

// The worst case: the largest test, channels of every conversion kind at 1000 Hz; none of the
// sensor codes that ask for extra filter passes.
std::vector<SChannelSpec> WorstCaseChannels() {
    const SChannelSpec kinds[] = {
        {"Rpm", 0, 4, 8, 0, 15000},       {"Speed", 1, 3, 8, 0, 3000},
        {"Throttle", 30, 1, 8, 0, 4000},  {"Brake", 17, 1, 8, 100, 3900},
        {"Damper", 7, 1, 8, 200, 3800},   {"Poly", 86, 1, 8, 0, 3000},
        {"Temp", 81, 1, 8, 300, 2000},    {"Oil", 84, 1, 8, 1200, 3300},
        {"Lambda", 87, 1, 8, 2000, 4000}, {"Volt", 68, 1, 8, 2000, 3000},
    };
    std::vector<SChannelSpec> specs;
    for (int i = 0; i < 100; ++i) {
        specs.push_back(kinds[i % 10]);
    }
    return specs;
}

// A realistic hour: a car's logger with fast suspension and engine channels, accelerations that
// are filtered, wheel speeds that are ramped, slow temperatures and GPS: 65 M samples.
std::vector<SChannelSpec> RealisticChannels() {
    std::vector<SChannelSpec> s = {
        {"RPM", 0, 4, 8, 0, 15000},        {"Damper_FL", 7, 1, 8, 200, 3800},
        {"Damper_FR", 7, 1, 8, 200, 3800}, {"Damper_RL", 7, 1, 8, 200, 3800},
        {"Damper_RR", 7, 1, 8, 200, 3800}, {"Throttle", 30, 1, 8, 0, 4000},
        {"Brake", 17, 1, 8, 100, 3900},    {"Steering", 18, 1, 8, 0, 4000},
        {"Wheel_FL", 1, 3, 7, 0, 3000},    {"Wheel_FR", 1, 3, 7, 0, 3000},
        {"Wheel_RL", 1, 3, 7, 0, 3000},    {"Wheel_RR", 1, 3, 7, 0, 3000},
        {"LatAcc", 10, 1, 7, 1000, 3000},  {"LonAcc", 78, 1, 7, 1000, 3000},
        {"VertAcc", 79, 1, 7, 1000, 3000}, {"YawRate", 42, 1, 7, 1000, 3000},
        {"Pot_FL", 46, 1, 7, 0, 4000},     {"Pot_FR", 46, 1, 7, 0, 4000},
        {"Pot_RL", 46, 1, 7, 0, 4000},     {"Pot_RR", 46, 1, 7, 0, 4000},
    };
    for (int i = 0; i < 20; ++i) {
        s.push_back({"Press", static_cast<std::int16_t>(i % 2 == 0 ? 84 : 86), 1, 6, 1200, 3300});
    }
    for (int i = 0; i < 8; ++i) {
        s.push_back({"Temp", 92, 1, 2, 200, 1200});
    }
    s.push_back({"CJ", 45, 1, 2, 2200, 2500});
    s.push_back({"EGT", 5, 2, 2, 100, 3000});
    return s;
}

// --- Child process: opening and saving with their own peak memory ----------------------------

// Memory a process touches for the first time costs a page fault per 4 KB page, which is slow
// in some virtual machines; warm figures keep freed memory in the process (no mmap, no trim),
// so that a second opening measures the work itself.
void KeepFreedMemory() {
    (void)mallopt(M_MMAP_MAX, 0);
    (void)mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    (void)mallopt(M_TOP_PAD, std::numeric_limits<int>::max());
}

int RunChild(const std::string& mode, const std::string& path) {
    KeepFreedMemory();
    CUnitPreferences prefs;
    CUnitsManager units;
    units.Init(nullptr, &prefs);
    auto open = [&] {
        CTLX t(nullptr, nullptr, &units, nullptr, 1);
        int error = 0;
        if (t.Open(path, 1, 0, 0, error) != 1) {
            std::fprintf(stderr, "open failed: %d\n", error);
            std::exit(2);
        }
    };
    if (mode == "--open") {
        // Reference: the whole file read into a buffer of its size.
        auto plainRead = [&] {
            const int fd = ::open(path.c_str(), O_RDONLY);
            const off_t size = fd >= 0 ? ::lseek(fd, 0, SEEK_END) : -1;
            if (size < 0) {
                std::fprintf(stderr, "cannot read %s\n", path.c_str());
                std::exit(2);
            }
            std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(size)]);
            std::size_t got = 0;
            while (got < static_cast<std::size_t>(size)) {
                const ssize_t n =
                    ::pread(fd, buffer.get() + got, static_cast<std::size_t>(size) - got,
                            static_cast<off_t>(got));
                if (n <= 0) {
                    break;
                }
                got += static_cast<std::size_t>(n);
            }
            ::close(fd);
        };
        // Cold: the first of each, in memory the process never had; warm: both in turn.
        const SFigure readCold = FastestOf(plainRead, 1);
        const SFigure openCold = FastestOf(open, 1);
        const std::vector<SFigure> warm = FastestInTurn({open, plainRead});
        PrintFigures({openCold, readCold, warm[0], warm[1]});
        return 0;
    }
    if (mode == "--warm") {
        // For profiling the warm open alone: one open to warm up, then ten timed.
        const SFigure first = FastestOf(open, 1);
        const SFigure warm = FastestOf(open, 10);
        PrintFigures({first, {0, 0}, warm, {0, 0}});
        return 0;
    }
    if (mode == "--peak") {
        // One open alone, so that the peak is the open's and not the plain read's buffer kept
        // beside it.
        CTLX t(nullptr, nullptr, &units, nullptr, 1);
        int error = 0;
        if (t.Open(path, 1, 0, 0, error) != 1) {
            return 2;
        }
        PrintFigures({{0, 0}, {0, 0}, {0, 0}, {0, 0}});
        return 0;
    }
    if (mode == "--save") {
        CTLX t(nullptr, nullptr, &units, nullptr, 1);
        int error = 0;
        if (t.Open(path, 1, 0, 0, error) != 1) {
            return 2;
        }
        // The file's bytes for the plain write, as the open found them.
        std::string bytes;
        if (!platform::ReadWholeFile(path, bytes)) {
            return 2;
        }
        const std::string copy = path + ".plain";
        const std::vector<SFigure> times =
            FastestInTurn({[&] {
                               if (t.SaveWithBackup(error, -1) != 1) {
                                   std::fprintf(stderr, "save failed: %d\n", error);
                                   std::exit(2);
                               }
                           },
                           [&] { (void)platform::WriteFileAtomic(copy, bytes, true); }});
        ::unlink(copy.c_str());
        PrintFigures({times[0], times[1], {0, 0}, {0, 0}});
        return 0;
    }
    return 1;
}

// Runs this program in a child process; gives its output line and its peak resident bytes.
bool Child(const char* self, const std::string& mode, const std::string& path, SFigure (&v)[4],
           double& peakBytes) {
    int pipefd[2];
    if (::pipe(pipefd) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    std::string selfArg = self;
    std::string modeArg = mode;
    std::string pathArg = path;
    char* argv[] = {selfArg.data(), modeArg.data(), pathArg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipefd[1]);
    if (rc != 0) {
        ::close(pipefd[0]);
        return false;
    }
    char line[256] = {};
    std::size_t got = 0;
    while (got + 1 < sizeof line) {
        const ssize_t n = ::read(pipefd[0], line + got, sizeof line - 1 - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(pipefd[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(line, "%lf %lf %lf %lf %lf %lf %lf %lf", &v[0].wall, &v[0].cpu, &v[1].wall,
                       &v[1].cpu, &v[2].wall, &v[2].cpu, &v[3].wall, &v[3].cpu) == 8;
}

// --- Kernels ------------------------------------------------------------------------------------

void Kernels() {
    CUnitPreferences prefs;
    CUnitsManager units;
    units.Init(nullptr, &prefs);
    const std::size_t n = 20'000'000;
    std::vector<std::uint16_t> raw(n);
    std::mt19937 rng(3);
    for (std::uint16_t& r : raw) {
        r = static_cast<std::uint16_t>(rng() % 4096);
    }
    std::vector<float> out(n);
    const float params[5] = {1.0F, 0.01F, 1e-5F, 0.0F, 0.0F};
    struct Kind {
        const char* what;
        std::int16_t code;
        double limit;
        bool curve;
        double timesPerSample; // the table's rate at least this many times the per-sample form's
    };
    // A polynomial is cheap per sample (a few multiplications), while the table already runs
    // near the memory's pace: its table is held to 3 x the per-sample form, the curves to 10 x.
    const Kind kinds[] = {{"conversion, linear (code 10)", 10, 1e9, false, 0},
                          {"conversion, linear (code 0)", 0, 1e9, false, 0},
                          {"conversion, curve (code 81)", 81, 0.8e9, true, 10.0},
                          {"conversion, curve (code 5)", 5, 0.8e9, true, 10.0},
                          {"conversion, polynomial (code 86)", 86, 0.8e9, true, 3.0}};
    // The per-sample characteristic over a tenth of the samples, in turn with the table.
    const std::size_t m = n / 10;
    for (const Kind& k : kinds) {
        const std::vector<SFigure> times = FastestInTurn(
            {[&] { (void)data::ConvertRawSamples(units, k.code, params, "u", raw, out); },
             [&] {
                 (void)units.ConvertChannel(k.code, params, "u", raw.data(), static_cast<int>(m),
                                            out.data());
             }});
        const SFigure table = times[0];
        const SFigure direct = times[1] * 10.0;
        if (k.curve) {
            Report(k.what, table.Rate(n), "samples/s", k.limit, false, "per-sample", direct.Rate(n),
                   k.timesPerSample, false);
        } else {
            Report(k.what, table.Rate(n), "samples/s", k.limit, false, "per-sample",
                   direct.Rate(n));
        }
    }

    {
        // A polynomial sensor of the sensors database (the GPS lateral acceleration).
        TempDir dir;
        BuildSensorsDatabase(dir.Path());
        CDBSensori db;
        std::string dbError;
        if (db.Open(dir.Path(), dbError)) {
            CUnitsManager withDb;
            withDb.Init(&db, &prefs);
            const std::string unit = "\t04052";
            const std::vector<SFigure> times = FastestInTurn(
                {[&] { (void)data::ConvertRawSamples(withDb, 3003, params, unit, raw, out); },
                 [&] {
                     (void)withDb.ConvertChannel(3003, params, unit, raw.data(),
                                                 static_cast<int>(m), out.data());
                 }});
            Report("conversion, database polynomial (3003)", times[0].Rate(n), "samples/s", 0.8e9,
                   false, "per-sample", (times[1] * 10.0).Rate(n), 3.0, false);
        } else {
            std::printf("sensors database: %s\n", dbError.c_str());
        }
    }

    std::vector<float> s(10'000'000);
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = std::sin(static_cast<float>(i) * 0.001F) * 100.0F + static_cast<float>(rng() % 7);
    }
    std::vector<float> speed(10'000'000);
    for (std::size_t i = 0; i < speed.size(); ++i) {
        speed[i] = static_cast<float>((i / (1 + (i / 997) % 300)) % 400);
    }
    std::vector<float> small(speed.begin(), speed.begin() + 1'000'000);
    // The filter and the ramp work on a copy: the copy alone, in turn with them, is taken off.
    std::vector<float> work;
    const std::vector<SFigure> times =
        FastestInTurn({[&] {
                           work = s;
                           FilterLowPassFir13(work.data(), static_cast<int>(work.size()));
                       },
                       [&] { work = s; },
                       [&] {
                           work = speed;
                           data::RampEqualRuns(work, 10);
                       },
                       [&] {
                           std::vector<float> w = small;
                           LiteralRamp(w, 10);
                       }});
    const SFigure copy = times[1];
    Report("FIR13 with delay search", (times[0] - copy).Rate(s.size()), "samples/s", 250e6, false);
    Report("ramping O(N), 100 Hz", (times[2] - copy).Rate(speed.size()), "samples/s", 500e6, false,
           "literal O(NxW)", (times[3] * 10.0).Rate(speed.size()));

    data::SChannelStats st{};
    const SFigure stats =
        FastestOf([&] { st = data::ComputeChannelStats(s, data::StatsRule::Plain); });
    Report("statistics", stats.Rate(s.size()), "samples/s", 2e9, false);
    std::printf("    (average %g)\n", static_cast<double>(st.average));
}

void Lookups(const std::string& folder) {
    // One hour at 100 Hz with its distance table and 40 laps.
    const std::string path = folder + "/tlxbench_lookups.tlx";
    const std::vector<SChannelSpec> specs = {{"Speed", 1, 3, 5, 300, 2500},
                                             {"Rpm", 0, 4, 5, 0, 15000}};
    (void)WriteTest(path, specs, 3600);
    CUnitPreferences prefs;
    CUnitsManager units;
    units.Init(nullptr, &prefs);
    CTLX t(nullptr, nullptr, &units, nullptr, 1);
    int error = 0;
    if (t.Open(path, 1, 0, 0, error) != 1 || !t.SetSpeedReferenceChannel(0)) {
        std::printf("lookups: open failed %d\n", error);
        ++g_failures;
        return;
    }
    const float total = t.GetTotalDistance();
    const int count = 1'000'000;
    std::vector<float> ds(count);
    std::vector<std::uint32_t> ts(count);
    std::mt19937 rng(9);
    for (int i = 0; i < count; ++i) {
        ds[i] = static_cast<float>(rng() % 1000000) / 1e6F * total;
        ts[i] = rng() % 3'600'000U;
    }
    // Nanoseconds per call from the seconds of count calls.
    const double perCall = 1e9 / count;
    std::uint64_t sink = 0;
    const std::vector<float>& table = t.GetDistanceTable();
    const std::vector<SFigure> searches = FastestInTurn(
        {[&] {
             for (int i = 0; i < count; ++i) {
                 sink += t.GetTimeAtDistance(ds[i]);
             }
         },
         [&] {
             for (int i = 0; i < count; ++i) {
                 sink += static_cast<std::uint64_t>(
                     std::lower_bound(table.begin(), table.end(), ds[i]) - table.begin());
             }
         }});
    Report("GetTimeAtDistance, random distances", searches[0] * perCall, "ns", 60, true,
           "std::lower_bound", searches[1] * perCall);
    const int laps = t.GetHeader().GetLapCount();
    std::vector<float> lapDs(count);
    for (int i = 0; i < count; ++i) {
        lapDs[i] = static_cast<float>(rng() % 1000) / 1000.0F * t.GetLapLength(i % laps);
    }
    const SFigure tald = FastestOf([&] {
        for (int i = 0; i < count; ++i) {
            sink += static_cast<std::uint64_t>(t.GetTimeAtLapDistance(lapDs[i], i % laps));
        }
    });
    Report("GetTimeAtLapDistance", tald * perCall, "ns", 100, true);
    // Along the distance axis of a plot: distances in rising order.
    std::vector<float> sweep(count);
    for (int i = 0; i < count; ++i) {
        sweep[i] = total * static_cast<float>(i) / static_cast<float>(count);
    }
    const SFigure tads = FastestOf([&] {
        for (int i = 0; i < count; ++i) {
            sink += t.GetTimeAtDistance(sweep[i]);
        }
    });
    Report("GetTimeAtDistance, along a plot", tads * perCall, "ns", 60, true);
    double vsum = 0.0;
    const SFigure vats = FastestOf([&] {
        for (int i = 0; i < count; ++i) {
            vsum += t.GetChannelValueAtTime(1, static_cast<std::uint32_t>(i) * 3U);
        }
    });
    Report("GetChannelValueAtTime, along a plot", vats * perCall, "ns", 5, true);
    const SFigure vat = FastestOf([&] {
        for (int i = 0; i < count; ++i) {
            vsum += t.GetChannelValueAtTime(1, ts[i]);
        }
    });
    Report("GetChannelValueAtTime, random times (memory)", vat * perCall, "ns", 1e9, true);
    std::printf("    (%llu %g)\n", static_cast<unsigned long long>(sink), vsum);
    ::unlink(path.c_str());
    ::unlink((folder + "/tlxbench_lookups.bak").c_str());
}

// --- Opening on 1, 2, 4 and 8 threads ---------------------------------------------------------

constexpr unsigned kThreadCounts[] = {1, 2, 4, 8};

// Limits of one thread count; 0 shows the figure without a limit.
struct SOpenTargets {
    double warmRatio = 0; // warm open / warm plain read
    double coldRatio = 0; // cold open / cold plain read
    double warmLimit = 0; // s
};

SOpenTargets WorstCaseTargets(unsigned threads) {
    SOpenTargets t;
    if (threads == 2) {
        t.warmRatio = 4.0;
    } else if (threads == 4) {
        t.warmRatio = 2.5;
        t.coldRatio = 1.5;
    }
    return t;
}

SOpenTargets RealisticTargets(unsigned threads) {
    SOpenTargets t;
    if (threads == 4) {
        t.warmLimit = 0.060;
    }
    return t;
}

// The cores this program may run on.
unsigned CoresToRunOn() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (::sched_getaffinity(0, sizeof(mask), &mask) != 0) {
        return std::max(1U, std::thread::hardware_concurrency());
    }
    return static_cast<unsigned>(CPU_COUNT(&mask));
}

// Opens the file in a child process with the channels built on that many threads, beside a
// plain read of the same file in the same child, cold (first touch) and warm. Threads beyond
// the cores the program may run on share them, so such a count's figures are shown unjudged.
void OpenFigures(const char* self, const std::string& path, unsigned threads, SOpenTargets targets,
                 const char* what) {
    if (const unsigned cores = CoresToRunOn(); threads > cores) {
        std::printf("  %u threads on %u core%s to run on: shown, not judged\n", threads, cores,
                    cores == 1 ? "" : "s");
        targets = SOpenTargets{};
    }
    ::setenv(data::kOpenThreadsVariable, std::to_string(threads).c_str(), 1);
    SFigure v[4] = {};
    double peak = 0;
    const bool ok = Child(self, "--open", path, v, peak);
    ::unsetenv(data::kOpenThreadsVariable);
    if (!ok) {
        std::printf("open of %s on %u threads failed\n", what, threads);
        ++g_failures;
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line, "open, %s, %u thread%s, warm", what, threads,
                  threads == 1 ? "" : "s");
    const double warmLimit = targets.warmLimit > 0 ? targets.warmLimit * 1000.0 : 1e9;
    // The channels are built on worker threads: the wall clock holds.
    Report(line, v[2] * 1000.0, "ms", warmLimit, true, "plain read", v[3] * 1000.0,
           targets.warmRatio, true, JudgedOn::Wall);
    std::snprintf(line, sizeof line, "open, %s, %u thread%s, cold", what, threads,
                  threads == 1 ? "" : "s");
    Report(line, v[0] * 1000.0, "ms", 1e9, true, "plain read", v[1] * 1000.0, targets.coldRatio,
           true, JudgedOn::Wall);
}

// The worst case on every thread count, its peak memory and its save.
void WorstCaseFigures(const char* self, const std::string& dir) {
    const std::string worst = dir + "/tlxbench_worst.tlx";
    const std::uint64_t worstSamples = WriteTest(worst, WorstCaseChannels(), 3600);
    if (worstSamples == 0) {
        ++g_failures;
        return;
    }
    for (const unsigned threads : kThreadCounts) {
        OpenFigures(self, worst, threads, WorstCaseTargets(threads), "worst case (360 M samples)");
    }
    SFigure v[4] = {};
    double peak = 0;
    ::setenv(data::kOpenThreadsVariable, "8", 1);
    if (Child(self, "--peak", worst, v, peak)) {
        Report("  peak memory per sample, 8 threads", {peak / static_cast<double>(worstSamples)},
               "bytes", 6.5, true);
    } else {
        std::printf("worst-case open for its peak failed\n");
        ++g_failures;
    }
    ::unsetenv(data::kOpenThreadsVariable);
    if (Child(self, "--save", worst, v, peak)) {
        Report("save, worst case", v[0], "s", 1e9, true, "plain write", v[1], 1.5, true,
               InMemory(dir) ? JudgedOn::Cpu : JudgedOn::Wall);
    } else {
        std::printf("worst-case save failed\n");
        ++g_failures;
    }
    ::unlink(worst.c_str());
    ::unlink((dir + "/tlxbench_worst.bak").c_str());
}

// The realistic hour on every thread count, and its header-only opening.
void RealisticFigures(const char* self, const std::string& dir) {
    const std::string real = dir + "/tlxbench_real.tlx";
    const std::uint64_t realSamples = WriteTest(real, RealisticChannels(), 3600);
    if (realSamples == 0) {
        ++g_failures;
        return;
    }
    char realWhat[80];
    std::snprintf(realWhat, sizeof realWhat, "realistic hour (%.1f M samples)",
                  static_cast<double>(realSamples) / 1e6);
    for (const unsigned threads : kThreadCounts) {
        OpenFigures(self, real, threads, RealisticTargets(threads), realWhat);
    }
    CUnitPreferences prefs;
    CUnitsManager units;
    units.Init(nullptr, &prefs);
    int error = 0;
    CTLX h(nullptr, nullptr, &units, nullptr, 2);
    // Timed only: the file was written just above.
    const SFigure head = FastestOf([&] { (void)h.Open(real, 0, 0, 0, error); }, 20);
    Report("open, header only", head * 1e6, "us", 50, true);
    ::unlink(real.c_str());
    ::unlink((dir + "/tlxbench_real.bak").c_str());
}

} // namespace

// Usage: bench_data_tlx [folder [part]]; part "kernels", "lookups" or "open" runs that part
// alone, "write" leaves both test files in the folder for profiling.
int main(int argc, char** argv) {
    // Each process, the children too, has a program folder of its own.
    benchsupport::CBenchProgramFolder programFolder;
    if (argc == 3 && argv[1][0] == '-') {
        return RunChild(argv[1], argv[2]);
    }
    KeepFreedMemory();
    const std::string folder = argc > 1 ? argv[1] : "/dev/shm";
    const std::string only = argc > 2 ? argv[2] : "";
    char self[4096] = {};
    const ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) {
        return 2;
    }
    if (only == "write") {
        // Both kept, for profiling: "bench_data_tlx --open <file>" opens one as the timings do.
        const std::string worst = folder + "/tlxbench_worst.tlx";
        const std::string real = folder + "/tlxbench_real.tlx";
        const bool written = WriteTest(worst, WorstCaseChannels(), 3600) != 0 &&
                             WriteTest(real, RealisticChannels(), 3600) != 0;
        std::printf("%s\n%s\n", worst.c_str(), real.c_str());
        return written ? 0 : 1;
    }
    const CRunFolder run(folder);
    if (run.Path().empty()) {
        std::printf("cannot make a folder in %s\n", folder.c_str());
        return 2;
    }
    if (only.empty() || only == "open") {
        std::printf("opening with the channels built on 1, 2, 4 and 8 threads (%u cores)\n",
                    std::thread::hardware_concurrency());
        WorstCaseFigures(self, run.Path());
        RealisticFigures(self, run.Path());
    }
    if (only.empty() || only == "kernels") {
        Kernels();
    }
    if (only.empty() || only == "lookups") {
        Lookups(run.Path());
    }
    std::printf("\n%s\n", g_failures == 0 ? "all targets met" : "some targets missed");
    return g_failures == 0 ? 0 : 1;
}
