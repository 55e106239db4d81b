// The GPS step of loading a test: the processed track from the test's cache (.gpk), else built
// from its raw GPS recording (.rrk) under the progress window, then aligned, given its lap
// lines and, when the test has none yet, its eight GPS channels. Nothing here stops a load.

#include "app/CAnalyzerDoc.h"

#include "app/DocumentGpsData.h"
#include "data/CTLX.h"
#include "data/GpsChannelArrays.h"
#include "data/GpsSourceInfo.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/CVEKStreamBuffer.h"
#include "platform/FileAccess.h"
#include "platform/FileIo.h"
#include "platform/ProgressWindow.h"
#include "platform/lang/LanguageLibrary.h"
#include "view3d/CGLAnalysisDataMng.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The builder's arguments for a test's track.
constexpr int kAveragedHeading = 1;
constexpr float kReferenceSpeed = 10.0F;
constexpr float kMinimumSpeed = 2.0F;
constexpr std::uint32_t kCacheGrowthStep = 5242880;
constexpr auto kRepaintPeriod = std::chrono::milliseconds(50);

// The test's path with the text after the last point of its file name replaced.
std::string SideFilePath(const CTLX& test, std::string_view extension) {
    std::string path = test.GetFullPath();
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        path += '.';
    } else {
        path.resize(dot + 1);
    }
    path += extension;
    return path;
}

// The whole file in a stream buffer; false when it cannot be read or passes the buffer's size.
bool ReadIntoBuffer(const std::string& path, CVEKStreamBuffer& buffer) {
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes) || bytes.empty() ||
        bytes.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    const auto size = static_cast<std::uint32_t>(bytes.size());
    return buffer.Append(bytes.data(), size) == size;
}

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

void AlignAndBuildLapLines(CGPSTrackDataMng& gps, const CTLX& test, std::uint16_t code) {
    std::vector<std::uint32_t> marks;
    test.GetMarkerLapEndTimes(marks);
    gps.AlignToNearbyTrack(code);
    gps.BuildLapLines(code, marks);
}

// A track replaced under a reused id is freed once the scene no longer draws its ranges.
void RebuildScene(CGLAnalysisDataMng& scene, CGPSTrackDataMng& gps) {
    scene.RebuildScene();
    gps.ReleaseRetiredTracks();
}

enum class CacheResult { Loaded, Empty, Missing, Broken };

// Loads the track from the cache into the GPS data. A cache that fails to load is dropped
// again, so that the raw recording can take its place.
CacheResult LoadCache(CGPSTrackDataMng& gps, IDocumentGpsData& data, const std::string& gpk,
                      std::uint16_t code) {
    std::uint64_t size = 0;
    const platform::ExistingFileAccess access = platform::ProbeExistingFile(gpk, size);
    if (access == platform::ExistingFileAccess::None) {
        return CacheResult::Missing;
    }
    if (size == 0) {
        return CacheResult::Empty;
    }
    try {
        if (access == platform::ExistingFileAccess::ReadWrite) {
            CVEKStreamBuffer buffer(0);
            if (!ReadIntoBuffer(gpk, buffer)) {
                return CacheResult::Broken;
            }
            gps.LoadGpkBuffer(buffer, code);
        } else {
            gps.LoadGpkFile(gpk, code);
        }
    } catch (...) {
        data.RemoveTrack(code);
        return CacheResult::Broken;
    }
    return CacheResult::Loaded;
}

// Builds the track from the parsed raw recording and writes its cache atomically. A track
// without samples (a recording without any valid fix) gets no cache: the next load processes the
// recording again and says again that it has no GPS. A cache that cannot be written leaves the
// old one as it was, and the track serves this session.
void BuildTrackAndCache(CGPSTrackDataMng& gps, const CTLX& test, std::uint16_t code,
                        const GpsProgress& progress, double& offset) {
    std::vector<std::uint32_t> runStarts;
    test.GetRunStartTimes(runStarts);
    CVEKStreamBuffer out(kCacheGrowthStep);
    gps.BuildTrackToGpkBuffer(out, code, runStarts, offset, kAveragedHeading, kReferenceSpeed,
                              kMinimumSpeed, progress);
    if (out.GetSize() > 0 && gps.HasSamples(code)) {
        const std::string_view bytes(reinterpret_cast<const char*>(out.GetPointerAt(0)),
                                     out.GetSize());
        (void)platform::WriteFileAtomic(SideFilePath(test, "gpk"), bytes, true);
    }
}

// The eight GPS channels from the track, for a test that has none yet.
void AddGpsChannelsFromTrack(CGPSTrackDataMng& gps, CTLX& test, std::uint16_t code, double offset) {
    if (test.GetExtension().GetGpsChannelCount() != 0) {
        return;
    }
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
}

} // namespace

void CAnalyzerDoc::LoadTestGps(CTLX* test) {
    if (test == nullptr || test->GetSlotNumber() < 0 ||
        test->GetSlotNumber() > std::numeric_limits<std::uint16_t>::max()) {
        return;
    }
    const auto code = static_cast<std::uint16_t>(test->GetSlotNumber());
    CGPSTrackDataMng& gps = m_gpsData->GetManager();
    CGpsProgress progress(m_host);
    try {
        const CacheResult cache = LoadCache(gps, *m_gpsData, SideFilePath(*test, "gpk"), code);
        if (cache == CacheResult::Loaded) {
            CheckTestGps(test, 0);
            AlignAndBuildLapLines(gps, *test, code);
            RebuildScene(*m_scene3D, gps);
            return;
        }
        if (cache == CacheResult::Empty) {
            return;
        }
        const std::string rrk = SideFilePath(*test, "rrk");
        std::uint64_t size = 0;
        const platform::ExistingFileAccess access = platform::ProbeExistingFile(rrk, size);
        if (access == platform::ExistingFileAccess::None || size == 0) {
            return;
        }
        double offset = 0.0;
        if (access == platform::ExistingFileAccess::ReadWrite) {
            auto raw = std::make_unique<CVEKStreamBuffer>(0);
            if (!ReadIntoBuffer(rrk, *raw)) {
                return;
            }
            progress.Start();
            gps.ParseRrkBuffer(*raw, progress.Callback());
        } else {
            progress.Start();
            gps.ParseRrkFile(rrk, progress.Callback());
        }
        // Also a read-only recording's track goes through the buffer, so that its cache too is
        // written whole or not at all.
        BuildTrackAndCache(gps, *test, code, progress.Callback(), offset);
        CheckTestGps(test, 1);
        AlignAndBuildLapLines(gps, *test, code);
        progress.Finish();
        AddGpsChannelsFromTrack(gps, *test, code, offset);
        RebuildScene(*m_scene3D, gps);
    } catch (...) {
        // The test loads all the same; what was half read of its GPS is dropped so that the
        // scene and the GPS data agree that it has none.
        progress.Finish();
        gps.rawRuns.reset();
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
