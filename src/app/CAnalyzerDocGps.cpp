// The GPS step of loading a test: the processed track from the test's cache (.gpk), else built
// from its raw GPS recording (.rrk) under the progress window, then aligned, given its lap
// lines and, when the test has none yet, its eight GPS channels. A GPS file that fails is left
// out and logged with the parser's code, or as out of memory; nothing here stops a load.

#include "app/CAnalyzerDoc.h"

#include "app/DocumentGpsData.h"
#include "data/CTLX.h"
#include "data/GpsChannelArrays.h"
#include "data/GpsSourceInfo.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/SGpsResult.h"
#include "gps/TestGpsTrack.h"
#include "platform/AllocationFailure.h"
#include "platform/ProgressWindow.h"
#include "platform/lang/LanguageLibrary.h"
#include "view3d/CGLAnalysisDataMng.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Ten reports a second move the bar as smoothly as the eye follows it; each report paints the
// whole window, which costs the work over half a millisecond.
constexpr auto kRepaintPeriod = std::chrono::milliseconds(100);

// The progress window of the raw-file processing: started on demand, hidden when the work ends
// or, at the latest, when the step is left by an exception.
class CGpsProgress {
public:
    explicit CGpsProgress(IDocumentHost& host) : m_host(host) {}
    ~CGpsProgress() { Finish(); }
    CGpsProgress(const CGpsProgress&) = delete;
    CGpsProgress& operator=(const CGpsProgress&) = delete;

    void Start() {
        m_window = m_host.StartProgressWindow();
        if (!m_window) {
            return;
        }
        using platform::ProgressTextField;
        constexpr std::string_view kTable = "IDDFORM_PROGRESSCTRL";
        m_window->ProgressSetText("", ProgressTextField::Caption);
        m_window->ProgressSetText(lang::Text("Processing GPS data", kTable, "MSG_PROCESS_GPS_DATA"),
                                  ProgressTextField::Title);
        m_window->ProgressSetText("", ProgressTextField::Detail);
        m_window->ProgressSetText(
            lang::Text("Operation in progress...", kTable, "MSG_OPERATION_IN_PROGRESS"),
            ProgressTextField::Status);
        m_window->Hide(0);
        m_window->ProgressShow();
        m_lastRepaint = std::chrono::steady_clock::now();
    }

    void Finish() {
        if (m_window) {
            m_window->ProgressHide(0);
            m_window.reset();
        }
    }

    // The GPS work's callback: repaints the window at most every kRepaintPeriod.
    [[nodiscard]] GpsProgress Callback() {
        if (!m_window) {
            return {};
        }
        return [this](double fraction) {
            const auto now = std::chrono::steady_clock::now();
            if (m_window && now - m_lastRepaint >= kRepaintPeriod) {
                m_lastRepaint = now;
                m_window->Repaint(fraction);
            }
        };
    }

private:
    IDocumentHost& m_host;
    std::unique_ptr<platform::IProgressWindow> m_window;
    std::chrono::steady_clock::time_point m_lastRepaint;
};

// What the GPS step of one test works with.
struct SGpsStep {
    CAnalyzerDoc& doc;
    CGPSTrackDataMng& gps;
    IDocumentGpsData& data;
    CGLAnalysisDataMng& scene;
    CTLX& test;
    std::uint16_t code;
    CGpsProgress& progress;
    // The side file being worked on, for the log.
    std::string file;
};

// Says on standard error which of the test's GPS files was left out and why: the parser's code
// and text, or running out of memory, which has no parser code. Allocates nothing: it also
// speaks for a step that ran out of memory before it had the file's path.
void LogGpsFailure(const std::string& file, const SGpsResult& result) {
    const char* quote = file.empty() ? "" : "\"";
    const char* name = file.empty() ? "a test" : file.c_str();
    if (result.status == GpsStatus::ParserFailed) {
        std::fprintf(stderr, "qz2analysis: the GPS data of %s%s%s is left out: %s (code %d)\n",
                     quote, name, quote, result.Text(), static_cast<int>(result.parserCode));
    } else {
        std::fprintf(stderr, "qz2analysis: the GPS data of %s%s%s is left out: %s\n", quote, name,
                     quote, result.Text());
    }
}

// The track brought into the frame of a nearby one and moved onto its lap lines.
SGpsResult AlignAndBuildLapLines(CGPSTrackDataMng& gps, const CTLX& test, std::uint16_t code) {
    std::vector<std::uint32_t> marks;
    test.GetMarkerLapEndTimes(marks);
    const SGpsResult aligned = gps.AlignToNearbyTrack(code);
    if (!aligned.Succeeded()) {
        return aligned;
    }
    return gps.BuildLapLines(code, marks);
}

// A track replaced under a reused id is freed once the scene no longer draws its ranges.
void RebuildScene(CGLAnalysisDataMng& scene, CGPSTrackDataMng& gps) {
    scene.RebuildScene();
    gps.ReleaseRetiredTracks();
}

// The eight GPS channels from the track, for a test that has none yet. Out of memory the test
// goes on without them: the result says so.
SGpsResult AddGpsChannelsFromTrack(CGPSTrackDataMng& gps, CTLX& test, std::uint16_t code,
                                   double offset) {
    if (test.GetExtension().GetGpsChannelCount() != 0) {
        return {};
    }
    const std::uint64_t failures = platform::AllocationFailureCount();
    CTLX::SDurationInfo duration;
    test.GetDurationInfo(duration);
    GpsSourceInfo source;
    source.rateHz = duration.kind;
    source.sampleCount = duration.longestTenths;
    source.extensionValue = static_cast<std::uint32_t>(duration.extensionValue);
    if (gps.ResampleToChannels(code, source, static_cast<float>(offset))) {
        test.RemoveGpsChannels();
        (void)test.AddGpsChannels(source, gps.GetGpsChannelArrays(code), GpsChannelMode::All);
    }
    return platform::AllocationFailureCount() == failures ? SGpsResult{}
                                                          : SGpsResult::OutOfMemory();
}

// The track from the cache: made valid, aligned and given its lap lines.
SGpsResult TakeCachedTrack(SGpsStep& step) {
    step.doc.CheckTestGps(&step.test, 0);
    const SGpsResult aligned = AlignAndBuildLapLines(step.gps, step.test, step.code);
    if (aligned.Succeeded()) {
        RebuildScene(step.scene, step.gps);
    }
    return aligned;
}

// The track just built from the raw recording and cached: made valid (or said to be invalid),
// aligned, given its lap lines and, when the test has none, its GPS channels.
SGpsResult TakeBuiltTrack(SGpsStep& step, double offset) {
    step.doc.CheckTestGps(&step.test, 1);
    SGpsResult result = AlignAndBuildLapLines(step.gps, step.test, step.code);
    if (!result.Succeeded()) {
        return result;
    }
    step.progress.Finish();
    // Missing channels leave the track valid: the scene shows it all the same.
    const SGpsResult channels = AddGpsChannelsFromTrack(step.gps, step.test, step.code, offset);
    if (!channels.Succeeded()) {
        LogGpsFailure(step.test.GetFullPath(), channels);
    }
    RebuildScene(step.scene, step.gps);
    return {};
}

// The cache, else the raw recording (the choice the GPS track manager makes too). A cache the
// parser refuses gives way to the recording; running out of memory ends the step, and the
// cache, which is not to blame, stays as it is. An empty cache means no GPS for the test.
SGpsResult RunGpsStep(SGpsStep& step) {
    gps::STestTrackRequest request;
    request.code = step.code;
    step.test.GetRunStartTimes(request.runStartTimes);
    request.emptyCache = gps::EmptyCache::EndsLoad;
    request.startRecording = [&step] {
        step.progress.Start();
        return step.progress.Callback();
    };
    const gps::STestTrackLoad load =
        gps::LoadTestGpsTrack(step.gps, step.test.GetFullPath(), request);
    step.file = load.file;
    if (!load.refusedCache.Succeeded()) {
        LogGpsFailure(gps::SideFilePath(step.test.GetFullPath(), "gpk"), load.refusedCache);
    }
    if (!load.result.Succeeded()) {
        return load.result;
    }
    switch (load.source) {
    case gps::TestTrackSource::CacheBuffer:
    case gps::TestTrackSource::CacheFile:
        return TakeCachedTrack(step);
    case gps::TestTrackSource::RecordingBuffer:
    case gps::TestTrackSource::RecordingFile:
        return TakeBuiltTrack(step, load.altitudeOffset);
    case gps::TestTrackSource::None:
        break;
    }
    return {};
}

} // namespace

void CAnalyzerDoc::LoadTestGps(CTLX* test) {
    if (test == nullptr || test->GetSlotNumber() < 0 ||
        test->GetSlotNumber() > std::numeric_limits<std::uint16_t>::max()) {
        return;
    }
    const auto code = static_cast<std::uint16_t>(test->GetSlotNumber());
    CGpsProgress progress(m_host);
    SGpsStep step{*this, m_gpsData->GetManager(), *m_gpsData, *m_scene3D, *test, code, progress,
                  {}};
    SGpsResult result;
    try {
        result = RunGpsStep(step);
    } catch (const std::bad_alloc&) {
        // The step's own buffers, paths and lists, the scene and the host's progress window.
        result = SGpsResult::OutOfMemory();
    }
    if (!result.Succeeded()) {
        // The test loads all the same; what was half read of its GPS is dropped so that the
        // scene and the GPS data agree that it has none.
        LogGpsFailure(step.file, result);
        progress.Finish();
        step.gps.rawRuns.reset();
        if (test->GetGpsValid() == 0) {
            m_gpsData->RemoveTrack(code);
        }
    }
}

void CAnalyzerDoc::CheckTestGps(CTLX* test, std::uint8_t showMessage) {
    if (test == nullptr) {
        return;
    }
    if (m_gpsData->HasSamples(test->GetSlotNumber())) {
        test->SetGpsValid(1);
    } else if (showMessage != 0) {
        platform::UserMessage message;
        message.key = "ID_MSGAPP_INVALID_GPS_ACQUISITION";
        message.table = "APP_MESSAGES";
        message.text = "Invalid GPS Data Acquisition. Impossibile to show GPS data for this test";
        (void)m_host.ShowMessage(message);
    }
}
