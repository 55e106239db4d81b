// The first load of a one-hour 100-channel test (version 600, 100 Hz by default) that has only
// a one-hour 10 Hz raw GPS recording beside it: LoadTest with the Qt progress window over an
// offscreen main window, against the sum of its parts measured in the same run (CTLX::Open,
// ParseRrkBuffer, BuildTrackToGpkBuffer, ResampleToChannels, AddGpsChannels with its save, one
// cache write); the progress window's repaints against the build's time; the peak memory of
// the load beside the open's, each in a child process of its own; the streamed save of the test
// against a plain atomic write of its bytes and against the image save (the file built whole in
// memory, then written).
// Targets: the load at most 1.1 x the sum of its parts; repaints at most 2 % of the build; the
// load's peak memory at most 1.1 x the open's; the save at most 1.1 x the plain write.
// Usage: bench_app_gpsload [channel rate in Hz: 100 (default) or 1000]

#include "PeakMemory.h"

#include "app/CAnalyzerDoc.h"
#include "data/CTLX.h"
#include "data/GpsSourceInfo.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/CVEKStreamBuffer.h"
#include "platform/FileIo.h"
#include "platform/ui/QtProgressWindow.h"
#include "support/BenchReport.h"
#include "support/BenchTiming.h"
#include "support/GpsFixture.h"
#include "support/GpsTrajectory.h"
#include "support/TlxFixture.h"
#include "support/app/DocumentHarness.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using benchsupport::CStopwatch;
using benchsupport::SFigure;
constexpr std::uint32_t kDurationS = 3600;
constexpr int kChannels = 100;
constexpr double kPi = 3.14159265358979323846;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::uint16_t RateCode(int hz) {
    return hz >= 1000 ? 8 : 5;
}

// A version-600 test of one wheel-speed channel and 99 dampers, with 60-second laps, written
// channel by channel so that its samples are never held whole.
bool WriteHourTest(const std::string& path, int hz) {
    testsupport::TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "gpsload.tlx";
    f.header.dateText = "14-06-25 10:32:05";
    f.header.loggerKind = 2;
    f.header.firmwareWord = 0x00301200;
    f.info.testName = "GPS load";
    const std::uint64_t perChannel = static_cast<std::uint64_t>(hz) * kDurationS;
    for (int i = 0; i < kChannels; ++i) {
        testsupport::FixtureChannel c;
        char name[16];
        const int length = i == 0 ? std::snprintf(name, sizeof name, "Wheel")
                                  : std::snprintf(name, sizeof name, "Damper %d", i);
        c.name = std::string(name, static_cast<std::size_t>(std::max(length, 0)));
        c.unit = std::string(1, 'u'); // GCC 12 misreads a short literal here (-Wrestrict)
        c.sensorCode = static_cast<std::int16_t>(i == 0 ? 1 : 7);
        c.category = i == 0 ? 3 : 1;
        c.rateCode = RateCode(hz);
        c.sampleCount = static_cast<std::uint32_t>(perChannel);
        if (i != 0) {
            c.params = {100.0F, 2.0F, 3000.0F, 0.0F, 0.0F};
        }
        f.channels.push_back(c);
    }
    for (std::uint32_t t = 0; t < kDurationS; t += 60) {
        testsupport::FixtureLap lap;
        lap.start = t * 1000;
        lap.duration = 60000;
        lap.number = static_cast<std::int16_t>(t / 60 + 1);
        lap.kind = 1;
        f.laps.push_back(lap);
    }
    testsupport::FixtureRun run;
    run.number = 1;
    f.runs.push_back(run);
    testsupport::FillDerivedFields(f);
    const std::uint64_t total = perChannel * kChannels;
    f.header.rawDataSize = static_cast<std::uint32_t>(2 * total);
    f.header.floatDataSize = static_cast<std::uint32_t>(4 * total);
    f.header.speedReference = 0;
    f.header.storedLength =
        static_cast<std::uint32_t>(testsupport::WriteTlx(f).bytes.size() + 2 * total);
    const testsupport::TlxImage image = testsupport::WriteTlx(f);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(image.bytes.data(), static_cast<std::streamsize>(image.bytes.size()));
    std::vector<std::uint16_t> raw(perChannel);
    for (int i = 0; i < kChannels; ++i) {
        for (std::size_t k = 0; k < raw.size(); ++k) {
            const double wave = 0.5 + 0.45 * std::sin(static_cast<double>(k) * 0.0007 + i);
            raw[k] = static_cast<std::uint16_t>(200 + 3000 * wave);
        }
        out.write(reinterpret_cast<const char*>(raw.data()),
                  static_cast<std::streamsize>(2 * raw.size()));
    }
    return static_cast<bool>(out);
}

// An hour of 10 Hz fixes on a 60-second circle, one run from the start of the test.
std::string HourRrk() {
    testsupport::GpsPathOptions o;
    o.kind = testsupport::GpsPathKind::CircleRight;
    o.speed = 20;
    o.radius = 20 * 60.0 / (2 * kPi);
    o.hz = 10;
    o.startClockMs = 0;
    o.durationS = kDurationS;
    o.noisePositionM = 0.5;
    o.noiseVelocityMS = 0.05;
    testsupport::RrkRun run;
    run.records = testsupport::SynthesiseGps(o).records;
    return testsupport::WriteRrk({run});
}

struct SFiles {
    std::string original; // the test as written, never loaded
    std::string test;     // the copy each run loads
    std::string rrk;
    std::string gpk;
};

void FreshCopy(const SFiles& files) {
    std::filesystem::copy_file(files.original, files.test,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(files.gpk);
}

std::unique_ptr<CTLX> OpenTest(testsupport::DocumentHarness& h, const std::string& path) {
    auto test = std::make_unique<CTLX>(h.app.GetVehicleTypeSetting(), h.app.GetProfile(),
                                       h.app.GetUnitsManager(), h.app.GetMathEngine(), 1);
    int error = -1;
    if (test->Open(path, 1, 0, 0, error, h.app.GetVehicleTypeSetting()) == 0) {
        std::printf("open failed: %d\n", error);
        std::exit(1);
    }
    return test;
}

// Seconds on both clocks.
struct SParts {
    SFigure open, parse, build, resample, addChannels, cacheWrite;
    [[nodiscard]] SFigure Sum() const {
        return open + parse + build + resample + addChannels + cacheWrite;
    }
};

// The load's parts one after the other, as the document runs them.
SParts MeasureParts(testsupport::DocumentHarness& h, const SFiles& files) {
    FreshCopy(files);
    SParts p;
    CStopwatch t;
    std::unique_ptr<CTLX> test = OpenTest(h, files.test);
    p.open = t.Seconds();
    CGPSTrackDataMng gps;
    std::string bytes;
    (void)platform::ReadWholeFile(files.rrk, bytes);
    CVEKStreamBuffer raw(0);
    (void)raw.Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    t.Restart();
    const SGpsResult parsed = gps.ParseRrkBuffer(raw);
    p.parse = t.Seconds();
    std::vector<std::uint32_t> runStarts;
    test->GetRunStartTimes(runStarts);
    CVEKStreamBuffer out(5242880);
    double offset = 0;
    t.Restart();
    const SGpsResult built = gps.BuildTrackToGpkBuffer(out, 1, runStarts, offset, 1, 10.0F, 2.0F);
    p.build = t.Seconds();
    if (!parsed.Succeeded() || !built.Succeeded()) {
        std::printf("parts failed: %s%s\n", parsed.Text(), built.Text());
        std::exit(1);
    }
    CTLX::SDurationInfo duration;
    test->GetDurationInfo(duration);
    GpsSourceInfo source{duration.kind, duration.longestTenths,
                         static_cast<std::uint32_t>(duration.extensionValue)};
    t.Restart();
    const bool resampled = gps.ResampleToChannels(1, source, static_cast<float>(offset));
    p.resample = t.Seconds();
    t.Restart();
    const bool added =
        resampled && test->AddGpsChannels(source, gps.GetGpsChannelArrays(1), GpsChannelMode::All);
    p.addChannels = t.Seconds();
    t.Restart();
    const bool written = platform::WriteFileAtomic(
        files.gpk, {reinterpret_cast<const char*>(out.GetPointerAt(0)), out.GetSize()}, true);
    p.cacheWrite = t.Seconds();
    if (!added || !written) {
        std::printf("parts failed: channels %d, cache %d\n", added, written);
        std::exit(1);
    }
    return p;
}

// The Qt progress window, timing its repaints and the time it is shown.
class CTimedProgressWindow : public platform::IProgressWindow {
public:
    explicit CTimedProgressWindow(QWidget* main) : m_window(main) {}
    void ProgressSetText(const std::string& text, platform::ProgressTextField field) override {
        m_window.ProgressSetText(text, field);
    }
    void Hide(int flag) override { m_window.Hide(flag); }
    void ProgressShow() override {
        m_shownAt = Clock::now();
        m_window.ProgressShow();
        s_showS = SecondsSince(m_shownAt);
    }
    void ProgressHide(int flag) override {
        m_window.ProgressHide(flag);
        s_shownS = SecondsSince(m_shownAt);
    }
    void Repaint(double fraction) override {
        const auto t = Clock::now();
        m_window.Repaint(fraction);
        s_repaintS += SecondsSince(t);
        ++s_repaints;
    }

    static inline double s_repaintS = 0;
    static inline double s_showS = 0; // making and showing the window
    static inline double s_shownS = 0;
    static inline int s_repaints = 0;

private:
    platform::QtProgressWindow m_window;
    Clock::time_point m_shownAt;
};

class CBenchHost : public testsupport::RecordingHost {
public:
    explicit CBenchHost(QWidget* main) : m_main(main) {}
    std::unique_ptr<platform::IProgressWindow> StartProgressWindow() override {
        return std::make_unique<CTimedProgressWindow>(m_main);
    }

private:
    QWidget* m_main;
};

SFigure MeasureLoad(testsupport::DocumentHarness& h, const SFiles& files, QWidget* main) {
    FreshCopy(files);
    CBenchHost host(main);
    CAnalyzerDoc doc(h.app, host, host);
    const CStopwatch t;
    const int loaded = doc.LoadTest(files.test, Notify::Yes);
    const SFigure s = t.Seconds();
    if (loaded != 1 || doc.GetTestCount() != 1 || doc.GetTest(0)->GetGpsValid() != 1 ||
        doc.GetTest(0)->GetExtension().GetGpsChannelCount() != 8) {
        std::printf("the load did not give the GPS track and its channels\n");
        std::exit(1);
    }
    (void)doc.UnloadTest(doc.GetTest(0)); // unmodified: it unloads
    return s;
}

// The GPS step alone, on a test opened and appended beforehand: what the step adds beside the
// GPS parts, apart from the rest of the load.
SFigure MeasureGpsStep(testsupport::DocumentHarness& h, const SFiles& files, QWidget* main) {
    FreshCopy(files);
    CBenchHost host(main);
    CAnalyzerDoc doc(h.app, host, host);
    CTLX* test = doc.AppendLoadedTest(OpenTest(h, files.test));
    const CStopwatch t;
    doc.LoadTestGps(test);
    const SFigure s = t.Seconds();
    if (test->GetGpsValid() != 1 || test->GetExtension().GetGpsChannelCount() != 8) {
        std::printf("the GPS step did not give the track and its channels\n");
        std::exit(1);
    }
    (void)doc.UnloadTest(test); // unmodified: it unloads
    return s;
}

// --- The save of the test ---------------------------------------------------------------------

// The fastest seconds of each on both clocks.
struct SSaveTimes {
    SFigure streamed{1e30, 1e30}; // CTLX::SaveWithBackup
    SFigure plain{1e30, 1e30};    // the same bytes, already in memory, in one atomic synced write
    SFigure image{1e30, 1e30};    // the bytes gathered into one image first, then that write
};

SSaveTimes MeasureSave(testsupport::DocumentHarness& h, const SFiles& files) {
    SSaveTimes best;
    const std::string copy = files.test + ".plain";
    std::string bytes; // the file as written, the same size as the save's
    if (!platform::ReadWholeFile(files.original, bytes)) {
        std::exit(1);
    }
    // The three writes in turn, every round.
    for (int r = 0; r < benchsupport::kRepetitions; ++r) {
        FreshCopy(files);
        std::unique_ptr<CTLX> test = OpenTest(h, files.test);
        // Each write starts with nothing of the others left to flush.
        ::sync();
        CStopwatch t;
        if (!platform::WriteFileAtomic(copy, bytes, true)) {
            std::exit(1);
        }
        best.plain = benchsupport::Fastest(best.plain, t.Seconds());
        std::filesystem::remove(copy);
        ::sync();
        int error = 0;
        t.Restart();
        if (test->SaveWithBackup(error, -1) != 1) {
            std::printf("save failed: %d\n", error);
            std::exit(1);
        }
        best.streamed = benchsupport::Fastest(best.streamed, t.Seconds());
        // The image: the records as the file holds them, then the raw block copied after them.
        const RawBlock& raw = test->GetRawBlock();
        const std::size_t records = bytes.size() - 2 * raw.size();
        ::sync();
        t.Restart();
        {
            std::string image;
            image.reserve(records + 2 * raw.size());
            image.append(bytes, 0, records);
            image.append(reinterpret_cast<const char*>(raw.data()), 2 * raw.size());
            if (!platform::WriteFileAtomic(copy, image, true)) {
                std::exit(1);
            }
        }
        best.image = benchsupport::Fastest(best.image, t.Seconds());
        std::filesystem::remove(copy);
    }
    return best;
}

// --- Child processes: one open or one load alone, for its peak memory -------------------------

int RunChild(const std::string& mode, const std::string& folder, int argc, char** argv) {
    testsupport::DocumentHarness h;
    const SFiles files{folder + "/original.tlx", folder + "/" + mode + ".tlx",
                       folder + "/" + mode + ".rrk", folder + "/" + mode + ".gpk"};
    std::filesystem::copy_file(folder + "/original.rrk", files.rrk,
                               std::filesystem::copy_options::overwrite_existing);
    if (mode == "open") {
        FreshCopy(files);
        (void)OpenTest(h, files.test);
    } else {
        QApplication app(argc, argv);
        QWidget main;
        main.resize(1024, 768);
        main.show();
        (void)MeasureLoad(h, files, &main);
    }
    std::filesystem::remove(files.test);
    std::filesystem::remove(files.rrk);
    std::filesystem::remove(files.gpk);
    benchsupport::PrintOwnPeak();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc >= 4 && std::string_view(argv[1]) == "--child") {
        return RunChild(argv[2], argv[3], 1, argv);
    }
    const int hz = argc >= 2 && std::atoi(argv[1]) >= 1000 ? 1000 : 100;
    testsupport::DocumentHarness h;
    const std::string folder = h.folder.Path() + "/DATA";
    std::filesystem::create_directories(folder);
    const SFiles files{folder + "/original.tlx", folder + "/gpsload.tlx", folder + "/gpsload.rrk",
                       folder + "/gpsload.gpk"};
    if (!WriteHourTest(files.original, hz)) {
        std::printf("cannot write the test\n");
        return 1;
    }
    if (!platform::WriteFileAtomic(folder + "/original.rrk", HourRrk()) ||
        !platform::CopyFileAtomic(folder + "/original.rrk", files.rrk)) {
        std::printf("cannot write the raw GPS file\n");
        return 1;
    }
    std::printf("test: %d channels x %d Hz x 1 h, %.0f MB; raw GPS %.1f MB\n", kChannels, hz,
                static_cast<double>(std::filesystem::file_size(files.original)) / 1e6,
                static_cast<double>(std::filesystem::file_size(files.rrk)) / 1e6);

    QApplication qt(argc, argv);
    QWidget main;
    main.resize(1024, 768);
    main.show();

    // The parts, the GPS step and the load in turn, every round; each judged by its fastest
    // round. All open the test, which builds its channels on worker threads, and write synced
    // files: the wall clock holds.
    constexpr SFigure kNone{1e30, 1e30};
    SParts best; // the round of the fastest sum on the wall clock, for the printed parts
    SFigure bestSum = kNone;
    SFigure bestGpsParts = kNone;
    SFigure bestLoad = kNone;
    SFigure bestStep = kNone;
    double repaintShare = 0;
    double showS = 0;
    int repaints = 0;
    for (int r = 0; r < benchsupport::kRepetitions; ++r) {
        const SParts p = MeasureParts(h, files);
        if (p.Sum().wall < bestSum.wall) {
            best = p;
        }
        bestSum = benchsupport::Fastest(bestSum, p.Sum());
        bestGpsParts = benchsupport::Fastest(bestGpsParts, p.Sum() - p.open);
        CTimedProgressWindow::s_repaintS = 0;
        CTimedProgressWindow::s_repaints = 0;
        bestStep = benchsupport::Fastest(bestStep, MeasureGpsStep(h, files, &main));
        const SFigure load = MeasureLoad(h, files, &main);
        if (load.wall < bestLoad.wall) {
            repaintShare = CTimedProgressWindow::s_repaintS / CTimedProgressWindow::s_shownS;
            repaints = CTimedProgressWindow::s_repaints;
            showS = CTimedProgressWindow::s_showS;
        }
        bestLoad = benchsupport::Fastest(bestLoad, load);
    }
    std::printf("parts (ms): open %.1f, parse %.1f, build %.1f, resample %.1f, GPS channels with "
                "save %.1f, cache write %.1f\n",
                best.open.wall * 1e3, best.parse.wall * 1e3, best.build.wall * 1e3,
                best.resample.wall * 1e3, best.addChannels.wall * 1e3, best.cacheWrite.wall * 1e3);
    benchsupport::SCheck load;
    load.what = "first load with only the raw GPS file";
    load.value = bestLoad * 1e3;
    load.unit = "ms";
    load.reference = "the sum of its parts";
    load.referenceValue = bestSum * 1e3;
    load.maxRatio = 1.1;
    load.judgedOn = benchsupport::JudgedOn::Wall;
    bool ok = benchsupport::Report(load);
    benchsupport::SCheck step;
    step.what = "its GPS step alone";
    step.value = bestStep * 1e3;
    step.unit = "ms";
    step.reference = "its GPS parts";
    step.referenceValue = bestGpsParts * 1e3;
    step.judgedOn = benchsupport::JudgedOn::Wall;
    ok = benchsupport::Report(step) && ok;
    char what[64];
    std::snprintf(what, sizeof what, "progress repaints (%d)", repaints);
    benchsupport::SCheck repaint;
    repaint.what = what;
    repaint.value = {repaintShare * 100};
    repaint.unit = "% of the build";
    repaint.limit = 2.0;
    ok = benchsupport::Report(repaint) && ok;
    std::printf("progress window made and shown in %.1f ms\n", showS * 1e3);

    const SSaveTimes save = MeasureSave(h, files);
    benchsupport::SCheck saved;
    saved.what = "streamed save of the test";
    saved.value = save.streamed * 1e3;
    saved.unit = "ms";
    saved.reference = "a plain atomic write of its bytes";
    saved.referenceValue = save.plain * 1e3;
    saved.maxRatio = 1.1;
    saved.judgedOn = benchsupport::JudgedOn::Wall; // the writes are synced
    ok = benchsupport::Report(saved) && ok;
    benchsupport::SCheck imageSave = saved;
    imageSave.reference = "the image save (built whole, then written)";
    imageSave.referenceValue = save.image * 1e3;
    imageSave.maxRatio = 0;
    ok = benchsupport::Report(imageSave) && ok;

    const double openPeak = benchsupport::ChildPeak(argv[0], {"open", folder});
    const double loadPeak = benchsupport::ChildPeak(argv[0], {"load", folder});
    benchsupport::SCheck peak;
    peak.what = "peak memory of the load";
    peak.value = {loadPeak / 1e6};
    peak.unit = "MB";
    peak.reference = "the open alone";
    peak.referenceValue = {openPeak / 1e6};
    peak.maxRatio = 1.1;
    ok = benchsupport::Report(peak) && ok;
    ok = ok && openPeak > 0 && loadPeak > 0;
    return ok ? 0 : 1;
}
