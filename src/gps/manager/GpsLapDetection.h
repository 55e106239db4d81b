#pragma once
// The GPS lap detection: walks the processed samples of one track and finds each passage at the
// lap line, a single geographic point, in either direction of travel. A passage is a step between
// two consecutive samples that passes the point within 10 m plus the distance of the step. The
// records go to the lap splitter's array. One pass is linear in the samples and allocates nothing.

#include "gps/manager/GpsCoordinates.h"
#include "gps/manager/SGpsLapCrossing.h"

#include <cstdint>
#include <vector>

class CGPSLapSplitter;
class CGPSTrackData;
class CGPSTrackDataMng;
struct SXYZ;

enum class GpsCrossingResult : int {
    WithinRadius = 1, // the sample lies within the capture radius
    WithinBox = 2,    // within 5000 m in both axes
    Farther = 3,
    StepNotUsed = 4, // no previous point, too short or too long a step
    Crossing = 128,
    TooShortLap = 129, // a crossing 4000 ms or less after the previous accepted one
};

inline constexpr double kGpsLineBaseRadiusM = 10.0;
inline constexpr double kGpsLineBoxM = 5000.0;
inline constexpr std::uint32_t kGpsMinStepMs = 1;
inline constexpr std::uint32_t kGpsMaxStepMs = 2010;
inline constexpr std::uint32_t kGpsMinLapMs = 4000;
// 6378137 m x pi / 180: metres per degree on the WGS-84 equatorial radius.
inline constexpr double kGpsMetresPerDegree = 111319.49079327358;

// The previous sample of one detection pass; a pass starts without one.
struct SGpsCrossingDetector {
    double previousEast = 0.0; // metres from the line point
    double previousNorth = 0.0;
    std::uint32_t previousTimeMs = 0;
    bool hasPrevious = false;
};

// One sample of the walk, on the geodetic surface.
struct SGpsSamplePoint {
    double latitude = 0.0; // degrees
    double longitude = 0.0;
    double altitude = 0.0; // metres
    double speed = 0.0;    // m/s
    std::uint32_t timeMs = 0;
};

// The step from the detector's previous point to this sample (offsets in metres from the line
// point, east x, north y); the sample becomes the previous point unless the step was shorter
// than minStepMs. On a crossing, crossingTimeMs is the interpolated time, truncated to whole ms.
[[nodiscard]] GpsCrossingResult TestLineCrossing(SGpsCrossingDetector& detector,
                                                 std::uint32_t timeMs, double north, double east,
                                                 double baseRadiusM, double speed,
                                                 std::uint32_t minStepMs, std::uint32_t maxStepMs,
                                                 std::uint32_t& crossingTimeMs);

// The crossing test of one sample against the line point (degrees). An accepted crossing is
// written to records[recordIndex] (position, time, index, sample index; the caller completes
// run, lap in run and kind); recordIndex must be below 80.
[[nodiscard]] GpsCrossingResult
ProjectGpsSample(SGpsCrossingDetector& detector, std::size_t recordIndex, SGpsLapCrossings& records,
                 const SGpsSamplePoint& sample, std::int32_t sampleIndex,
                 std::uint32_t previousValidCrossingMs, double lineLat, double lineLon);

// One detection pass over the track from the track's origin (ECEF metres) and its latitude and
// longitude; runStarts holds the start of run k + 1 at k (none or empty: one run). Rewrites the
// records from 0 and returns their number (0 to 80); lastSampleMs is the time of the last sample
// walked. Without records or samples: 0, records and lastSampleMs untouched.
[[nodiscard]] int SplitGpsLaps(const CGPSTrackData& track, const SXYZ& origin, double refLat,
                               double refLon, double lineLat, double lineLon,
                               SGpsLapCrossings* records,
                               const std::vector<std::uint32_t>* runStarts,
                               std::uint32_t& lastSampleMs);

// The detection with line 0 of the splitter (its shown latitude and longitude in modes 1 and 2,
// its ECEF point otherwise); stores the last sample time in the splitter and clears its
// line-0-changed and default-lines flags. Without records: 0 and the splitter untouched.
[[nodiscard]] int ComputeTrackLaps(const CGPSTrackData& track, SGpsLapCrossings* records,
                                   CGPSLapSplitter& splitter, GpsCoordinateMode mode);
// The same with the GPS manager's splitter and coordinate mode (0 without a splitter).
[[nodiscard]] int ComputeTrackLaps(const CGPSTrackData& track, SGpsLapCrossings* records);

// The detection over track 1 of the track manager into the splitter's records, in the GPS
// manager's coordinate mode; the count becomes the splitter's record count. 0 when the track is
// missing or has no samples (records left as they were).
int ComputeSplitterLaps(const CGPSTrackDataMng& tracks, CGPSLapSplitter& splitter);
