/*
 * Loads one GPS track, from a recorded test or from a shape file, and prepares its lap lines.
 * LoadTestTrack and LoadTestForBeacon share LoadBranches, which lets LoadTestGpsTrack choose the
 * source and has FinishTrack complete the track accordingly; the splitter's laps are then computed
 * from it. LoadTrackShape instead turns latitudes and longitudes into local metres around their
 * mean and builds the track from these. Success means something different in each: samples
 * present, shape and lap lines built, or test opened.
 */
#include "gps/manager/GpsManagerTrackLoad.h"

#include "base/XFile_RQB.h"
#include "data/CTLX.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/TestGpsTrack.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/CGestioneFileMpk.h"
#include "gps/manager/GpsLapDetection.h"
#include "gps/manager/GpsLineGeometry.h"
#include "gps/manager/db/GpsManagerConstants.h"
#include "platform/NumberText.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint16_t kManagerTrack = 1;
// The one lap mark of a track read from its cache, and the sample step of a shape.
constexpr std::uint32_t kSingleLapMarkMs = 60000;
constexpr int kShapeStepMs = 125;
// The display manager's re-align flag, which the lap boxes of an aligned track get.
constexpr std::uint8_t kRealign = 1;

// The lap lines (and, for a track not read whole from its cache, the alignment and lap boxes)
// that each road gives the loaded track.
SGpsResult FinishTrack(CGPSTrackDataMng& tracks, gps::TestTrackSource source) {
    if (source == gps::TestTrackSource::CacheBuffer) {
        return tracks.BuildLapLines(kManagerTrack, {kSingleLapMarkMs});
    }
    // Alignment comes before the lap boxes, which get the re-align flag, and the lap lines; when
    // it fails, its own result is returned and neither is made.
    const SGpsResult aligned = tracks.AlignToNearbyTrack(kManagerTrack);
    if (!aligned.Succeeded()) {
        return aligned;
    }
    tracks.UpdateLapBoxes(kManagerTrack, {}, kRealign);
    return tracks.BuildLapLines(kManagerTrack, {});
}

// The track of the test through the choice the document's load makes too; true when a road
// gave a track and its lap lines were built. A failure ends the attempt without a word.
bool LoadBranches(const std::string& testPath, CGPSTrackDataMng& tracks,
                  std::vector<std::uint32_t> runStartTimes) {
    gps::STestTrackRequest request;
    request.code = kManagerTrack;
    request.runStartTimes = std::move(runStartTimes);
    if (request.runStartTimes.empty()) {
        request.runStartTimes.push_back(0);
    }
    request.emptyCache = gps::EmptyCache::UseRecording;
    const gps::STestTrackLoad load = gps::LoadTestGpsTrack(tracks, testPath, request);
    if (!load.result.Succeeded() || load.source == gps::TestTrackSource::None) {
        return false;
    }
    return FinishTrack(tracks, load.source).Succeeded();
}

void ShowShapeReadError(const std::string& path, const std::string& detail) {
    platform::UserMessage message;
    message.text = platform::FormatC("error reading file '%s'", path.c_str());
    if (!detail.empty()) {
        message.text += ":" + detail + "\n" + "Please save again track shape.";
    }
    GetGPSManagerGlobal()->ShowMessage(message);
}

} // namespace

bool LoadTestTrack(const std::string& testPath, CGPSTrackDataMng& tracks,
                   CGPSLapSplitter* splitter) {
    if (testPath.empty()) {
        return false;
    }
    std::vector<std::uint32_t> runStarts;
    if (splitter != nullptr) {
        runStarts = splitter->GetRunStartTimes();
    }
    // The load stands first because && stops at the first false: with the splitter test before it,
    // a call without a splitter would load nothing.
    if (LoadBranches(testPath, tracks, std::move(runStarts)) && splitter != nullptr &&
        GetGPSManagerGlobal()->NeedsLapDetection()) {
        (void)ComputeSplitterLaps(tracks, *splitter);
    }
    // The answer goes by the samples, not by LoadBranches, so a track whose lap lines failed can
    // still count as loaded.
    return tracks.HasSamples(kManagerTrack);
}

bool LoadTrackShape(const std::string& name, const std::string& extension, std::string& errorDetail,
                    CGPSTrackDataMng& tracks, CGPSLapSplitter* splitter) {
    const std::string folder = GetGPSManagerGlobal()->GetTracksFolder();
    if (folder.empty()) {
        return false;
    }
    const std::string path = folder + ShapeBaseName(name) + extension;
    if (!XFile_RQB::PathOfFileExists(path)) {
        return false;
    }
    std::vector<double> latitudes;
    std::vector<double> longitudes;
    int count = 0;
    double meanLatitude = 0.0;
    double meanLongitude = 0.0;
    CGestioneFileMpk* reader = CGestioneFileMpk::GetFileMpk();
    if (reader == nullptr) {
        return false;
    }
    if (platform::EqualsNoCase(extension, gps::manager::kKmbSuffix)) {
        if (!reader->ReadKmbTrack(path, latitudes, longitudes, count, errorDetail, meanLatitude,
                                  meanLongitude)) {
            // Only a failed KMB file is reported to the user; a failed KML file just gives false.
            ShowShapeReadError(path, errorDetail);
            return false;
        }
    } else if (platform::EqualsNoCase(extension, gps::manager::kKmlSuffix)) {
        if (!reader->ReadKmlTrack(path, latitudes, longitudes, count, meanLatitude,
                                  meanLongitude)) {
            return false;
        }
    } else {
        return false;
    }
    // The smallest of the three sizes keeps the loop below inside both vectors, and a negative
    // count becomes 0. A count of 500 with 480 latitudes and 500 longitudes gives 480 points.
    const std::size_t n = std::min(
        {static_cast<std::size_t>(std::max(count, 0)), latitudes.size(), longitudes.size()});
    std::vector<double> east(n);
    std::vector<double> north(n);
    std::vector<double> up(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The point comes first and the mean position second, as the origin of the axes. All
        // heights are 0, so up holds only the earth's curvature, about -0.08 m at 1 km from the
        // origin.
        RelativeEnu(latitudes[i], longitudes[i], 0.0, meanLatitude, meanLongitude, 0.0, east[i],
                    north[i], up[i]);
    }
    tracks.BuildTrackFromShape(east, north, up, n, meanLatitude, meanLongitude);
    if (!tracks.BuildLapLines(kManagerTrack, {kSingleLapMarkMs}).Succeeded()) {
        return false;
    }
    if (splitter != nullptr) {
        splitter->SetLastSampleTime(static_cast<int>(n) * kShapeStepMs);
    }
    return true;
}

bool LoadTestForBeacon(const std::string& testPath, CGPSTrackDataMng& tracks,
                       CGPSLapSplitter& splitter, CTLX& test) {
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    const SGpsManagerContext& context = global->GetContext();
    // An unset callback counts as false and is not called. The flag is set before Open, which
    // would otherwise run with the object's earlier setting.
    test.SetApplyFilters(context.applyChannelFilters && context.applyChannelFilters());
    int error = 0;
    if (test.Open(testPath, 1, 0, 0, error) == 0) {
        platform::UserMessage message;
        CTLX::GetErrorMessageTexts(error, message.text, message.key, message.table);
        global->ShowMessage(message);
        return false;
    }
    std::vector<std::uint32_t> runStarts;
    test.GetRunStartTimes(runStarts);
    // The splitter gets the times before the std::move below, after which runStarts can no longer
    // be relied on to hold them.
    splitter.SetRunStartTimes(&runStarts);
    // Laps are computed without asking NeedsLapDetection, unlike in LoadTestTrack.
    if (LoadBranches(testPath, tracks, std::move(runStarts))) {
        (void)ComputeSplitterLaps(tracks, splitter);
    }
    // True tells that the test is open, even when no track came from it; a caller that needs the
    // track has to check for samples itself.
    return true;
}
