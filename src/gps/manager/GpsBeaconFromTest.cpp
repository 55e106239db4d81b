/*
 * Computes the GPS point at which a lap of a test begins, for use as a beacon. FindBeaconOfTest
 * loads the test into local objects and hands it with its track to BeaconOfLoadedTest, which
 * compares lap start times with sample times in ms. The sample just before the chosen lap start is
 * moved along its velocity to that instant, and the result is turned from local offsets into ECEF.
 * A step that fails ends the search with its own failure value, so later steps rely on the earlier
 * checks.
 */
#include "gps/manager/GpsBeaconFromTest.h"

#include "data/CTLX.h"
#include "gps/CGPSTrackData.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/Geodesy.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerDoc.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/GpsManagerTrackLoad.h"
#include "platform/NumberText.h"

#include <memory>

namespace {

constexpr const char* kBeaconTable = "IDD_DLG_GRID_TO_SELECT";
constexpr std::size_t kMinimumSamples = 10;

// The point keeps its default here, so callers must test Found() before using it. An empty key, as
// passed for a missing track, leaves the table name empty too.
SGpsBeaconResult Failure(GpsBeaconFailure failure, const char* key, std::string text) {
    SGpsBeaconResult result;
    result.failure = failure;
    result.message.key = key;
    result.message.table = key[0] != '\0' ? kBeaconTable : "";
    result.message.text = std::move(text);
    result.message.icon = platform::MessageIcon::Stop;
    return result;
}

// The index of the sample S before time t: the guesses (t - D) / 125, / 250, / 1000, then 0, each
// taken when it lies inside the track, is not 0 and its sample is earlier than t; then forward
// to the first sample not earlier than t. -1 when no sample is earlier than t.
std::int64_t SampleBefore(const std::vector<SGpsSample>& samples, std::int64_t t) {
    const auto n = static_cast<std::int64_t>(samples.size());
    // Signed 64-bit, so a t before the first sample gives a negative span and no guess is taken,
    // where unsigned values would wrap.
    const std::int64_t span = t - std::int64_t{samples.front().timeMs};
    std::int64_t guess = 0;
    // A guess only shortens the walk below, which relies on ascending times. With 100 samples one
    // second apart from 0 and t = 60500, the guesses 484 and 242 lie outside the track, 60 is
    // taken (60000 < 60500), and the walk stops at 61, giving 60.
    for (const std::int64_t period : {125, 250, 1000}) {
        const std::int64_t g = span / period;
        if (g > 0 && g < n && std::int64_t{samples[static_cast<std::size_t>(g)].timeMs} < t) {
            guess = g;
            break;
        }
    }
    std::int64_t j = guess;
    while (j < n && std::int64_t{samples[static_cast<std::size_t>(j)].timeMs} < t) {
        ++j;
    }
    return j - 1;
}

} // namespace

SGpsBeaconResult BeaconOfLoadedTest(const CTLX& test, const CGPSTrackData& track) {
    int laps = 0;
    (void)test.GetLapCountIfLoaded(laps);
    if (laps <= 1) {
        return Failure(GpsBeaconFailure::OneLapOnly, "MSG_TEST_WITH_ONE_LAP_ONLY",
                       "The selected test has one lap only and cannot be used to get beacon. "
                       "Please select a test with a beacon");
    }
    if (track.samples.size() < kMinimumSamples) {
        return Failure(GpsBeaconFailure::TooFewSamples, "MSG_INVALID_NAVSOLDATAVECTOR_SIZE",
                       platform::FormatC("Invalid GPS data. Solution size '%d' is too short",
                                         static_cast<int>(track.samples.size())));
    }
    const std::uint32_t d = track.samples.front().timeMs;
    // The first lap whose start, in whole seconds, is not earlier than the first sample's.
    int lap = 0;
    // The loop has no bound of its own: it ends at a match or at the first start time that cannot
    // be read. The lap count is compared afterwards.
    for (;; ++lap) {
        std::uint32_t start = 0;
        if (!test.GetLapStartTime(lap, start)) {
            return Failure(GpsBeaconFailure::LapStartUnreadable, "MSG_ERROR_IN_GET_DWTINITGIRO",
                           platform::FormatC("Error in TLX data: impossible to find GPS data "
                                             "start lap for master clock: %d ms and lap numer %d",
                                             static_cast<int>(d), lap + 1));
        }
        // Whole seconds let a lap that starts slightly before the first sample match: with d =
        // 12900 a start of 12100 is taken, since both give 12.
        if (start / 1000 >= d / 1000) {
            break;
        }
    }
    // lap counts from 0 and the messages from 1, so the lap after the found one is number lap + 2.
    // With 3 laps and lap = 2, number 4 is reported.
    if (lap + 1 >= laps) {
        return Failure(GpsBeaconFailure::NotEnoughLaps, "MSG_NOT_ENAUGHT_LAPS",
                       platform::FormatC("Error in TLX data: no lap number %d to find GPS data "
                                         "start lap for master clock %d ms",
                                         lap + 2, static_cast<int>(d)));
    }
    std::uint32_t beaconMs = 0;
    if (!test.GetLapStartTime(lap + 1, beaconMs)) {
        return Failure(GpsBeaconFailure::NextLapUnreadable, "MSG_NO_LAP_FOUND",
                       platform::FormatC("Error in TLX data: impossible to find GPS data start "
                                         "lap for lap numer %d",
                                         lap + 2));
    }
    const std::int64_t s = SampleBefore(track.samples, std::int64_t{beaconMs});
    if (s < 0) {
        // Kept silent: the dialog offers the list again.
        SGpsBeaconResult none;
        none.failure = GpsBeaconFailure::NoSampleBefore;
        return none;
    }
    const SGpsSample& sample = track.samples[static_cast<std::size_t>(s)];
    // Positive, because the sample is earlier than the beacon time. For a beacon at 60500 and a
    // sample at 60000, dt is 0.5 s, and 40 m/s east adds 20 m.
    const double dt = (static_cast<double>(beaconMs) - sample.timeMs) / 1000.0;
    const SXYZ enu{sample.posEast + dt * sample.velEast, sample.posNorth + dt * sample.velNorth,
                   sample.posUp + dt * sample.velUp};
    double lat = 0.0;
    double lon = 0.0;
    double height = 0.0;
    (void)EcefToGeodetic(track.origin, lat, lon, height);
    // The offsets are relative to the track's origin, so they are rotated at the origin's latitude
    // and longitude before the origin is added back.
    SXYZ rotated;
    (void)EnuToEcef(lat, lon, enu, rotated);
    SGpsBeaconResult result;
    result.pointM = {track.origin.x + rotated.x, track.origin.y + rotated.y,
                     track.origin.z + rotated.z};
    return result;
}

SGpsBeaconResult FindBeaconOfTest(const std::string& folder, const std::string& fileName) {
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    // The private display set, splitter and test; all freed on return.
    CGPSManagerDoc display(platform::WindowHandle::None);
    CGPSLapSplitter splitter(global->GetMeasureSystem(), "", "", "", "");
    CTLX test(nullptr, nullptr, nullptr, nullptr, 0);
    if (!LoadTestForBeacon(folder + fileName, display.GetTrackManager(), splitter, test)) {
        return Failure(GpsBeaconFailure::LoadFailed, "MSG_IMPOSSIBLE_USE_PARALLEL_LOADPROVA",
                       "Impossible to parallely load the test: " + folder + fileName);
    }
    int laps = 0;
    (void)test.GetLapCountIfLoaded(laps);
    if (laps <= 1) {
        // The empty track is not read, because the lap check in the callee returns first. Testing
        // the laps here lets a one-lap test report that reason even when track 1 is missing as
        // well.
        return BeaconOfLoadedTest(test, CGPSTrackData(1));
    }
    const CGPSTrackData* track = display.GetTrackManager().FindTrack(1);
    if (track == nullptr) {
        return Failure(GpsBeaconFailure::NoTrack, "", "RAM Error in GPS Solutions data");
    }
    return BeaconOfLoadedTest(test, *track);
}
