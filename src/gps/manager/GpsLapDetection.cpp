/*
 * Finds where a GPS track passes the lap line point and fills the records with crossings, run ends
 * and the end of the data. ComputeSplitterLaps and the two ComputeTrackLaps choose track, line
 * point and mode, and SplitGpsLaps walks the samples once. For each sample, ProjectGpsSample
 * computes metre offsets from the line point, and TestLineCrossing checks the step from the
 * previous sample, which the detector carries between calls. A detector therefore belongs to one
 * pass and must be fed the samples in order.
 */
#include "gps/manager/GpsLapDetection.h"

#include "gps/CGPSTrackData.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/Geodesy.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerGlobal.h"

#include <algorithm>
#include <cmath>

namespace {

// An axis difference below 0.1 mm counts as zero, which keeps the slope divisions in
// FootOfPerpendicular away from a zero divisor.
constexpr double kStraightStepM = 0.0001;
constexpr std::uint16_t kGpsLapTrackCode = 1;

enum class RunBoundary { None, NextRun, LastOfRun };

// Whether sample i starts the next run or is the last one of run (all in unsigned ms).
RunBoundary TestRunBoundary(std::uint16_t run, const std::vector<std::uint32_t>* starts,
                            const std::vector<SGpsSample>& samples, std::size_t i) {
    if (starts == nullptr || starts->size() <= 1 || run >= starts->size()) {
        return RunBoundary::None;
    }
    // run counts from 1 while the vector counts from 0, so index run is the start of the following
    // run. With starts {0, 600000}, run 1 compares with 600000, and run 2 has no next start and is
    // stopped by the size check above.
    const std::uint32_t nextStart = (*starts)[run];
    if (samples[i].timeMs > nextStart) {
        return RunBoundary::NextRun;
    }
    if (i + 1 < samples.size() && samples[i + 1].timeMs > nextStart) {
        return RunBoundary::LastOfRun;
    }
    return RunBoundary::None;
}

// The sample's place on the earth from its offsets at the track's origin.
SGpsSamplePoint PointOf(const SGpsSample& s, const SXYZ& origin, double refLat, double refLon) {
    SGpsSamplePoint p;
    SXYZ ecef;
    EnuToEcef(refLat, refLon, SXYZ{s.posEast, s.posNorth, s.posUp}, ecef);
    ecef.Add(origin);
    (void)EcefToGeodetic(ecef, p.latitude, p.longitude, p.altitude); // zeros when it fails
    // The vertical velocity counts too, so this is the speed in space and not over ground.
    p.speed = SXYZ{s.velEast, s.velNorth, s.velUp}.Length();
    p.timeMs = s.timeMs;
    return p;
}

// The foot of the perpendicular from the line point onto the step's straight line. A north-south
// or east-west step has the true foot on its own meridian or parallel.
void FootOfPerpendicular(double xp, double yp, double dx, double dy, bool northSouth, bool eastWest,
                         double& fx, double& fy) {
    if (northSouth) {
        fx = xp;
        fy = 0.0;
    } else if (eastWest) {
        fx = 0.0;
        fy = yp;
    } else {
        // The line point is the origin. The step lies on y = m * x + q and the perpendicular
        // through the origin on y = -k * x, with k = 1 / m; equating them gives fx. From (-10, 5)
        // to (10, 15): m = 0.5, k = 2, q = 10, so the foot is (-4, 8). m and k share their sign,
        // so k + m cannot be zero.
        const double m = dy / dx;
        const double k = dx / dy;
        const double q = yp - xp * m;
        fx = -q / (k + m);
        fy = -k * fx;
    }
}

// Fills the half of a record that is known from the sample alone. ProjectGpsSample knows neither
// run nor lap, so SplitGpsLaps adds those through CompleteRecord.
void WriteRecord(SGpsLapCrossing& r, const SGpsSamplePoint& p, std::uint32_t timeMs,
                 std::size_t index, std::int32_t sampleIndex) {
    r.latitude = p.latitude;
    r.longitude = p.longitude;
    r.timeMs = timeMs;
    r.index = static_cast<std::int32_t>(index);
    r.sampleIndex = sampleIndex;
}

void CompleteRecord(SGpsLapCrossing& r, std::uint16_t run, std::uint16_t lapInRun,
                    GpsLapCrossingKind kind) {
    r.run = run;
    r.lapInRun = lapInRun;
    r.kind = kind;
}

// Clears the records behind the last one written, up to the first that is already empty.
void ClearBehind(SGpsLapCrossings& records, std::size_t count) {
    // Stopping at the first empty record works because a pass writes its records without gaps from
    // 0, so leftovers of a longer earlier pass follow directly.
    for (std::size_t i = count; i < records.size() && !records[i].IsEmpty(); ++i) {
        SGpsLapCrossing& r = records[i];
        r.latitude = 0.0;
        r.longitude = 0.0;
        r.timeMs = 0;
        r.index = 0;
        r.sampleIndex = 0;
    }
}

} // namespace

GpsCrossingResult TestLineCrossing(SGpsCrossingDetector& d, std::uint32_t timeMs, double north,
                                   double east, double baseRadiusM, double speed,
                                   std::uint32_t minStepMs, std::uint32_t maxStepMs,
                                   std::uint32_t& crossingTimeMs) {
    const double x = east;
    const double y = north;
    if (!d.hasPrevious) {
        d = {x, y, timeMs, true};
        return GpsCrossingResult::StepNotUsed;
    }
    // Unsigned subtraction: a time that runs backwards wraps to a huge step, which the maximum
    // check below normally turns into a restart.
    const auto dtMs = static_cast<std::uint32_t>(timeMs - d.previousTimeMs);
    const auto dt = static_cast<double>(dtMs);
    // The previous point is kept here, so a sample with a repeated time is skipped and the next
    // step is still measured from the older one.
    if (dt < static_cast<double>(minStepMs)) {
        return GpsCrossingResult::StepNotUsed;
    }
    // Too long a gap for a straight line between the samples, so detection starts again from this
    // one. With the 2010 ms limit, a step of 2000 ms is still used.
    if (dt > static_cast<double>(maxStepMs)) {
        d = {x, y, timeMs, true};
        return GpsCrossingResult::StepNotUsed;
    }
    // The radius grows by the distance covered in the step, so a fast pass between two samples is
    // not missed: 50 m/s over 100 ms gives 10 + 5 = 15 m.
    const double r = baseRadiusM + speed * dt / 1000.0;
    GpsCrossingResult result = GpsCrossingResult::Farther;
    if (std::fabs(x) < r && std::fabs(y) < r) {
        result = GpsCrossingResult::WithinRadius;
    } else if (std::fabs(x) < kGpsLineBoxM && std::fabs(y) < kGpsLineBoxM) {
        result = GpsCrossingResult::WithinBox;
    }
    // The result so far describes only where the new sample lies. Inside the radius or the box,
    // the step itself is examined and may raise it to Crossing.
    if (result != GpsCrossingResult::Farther) {
        const double xp = d.previousEast;
        const double yp = d.previousNorth;
        const double dx = x - xp;
        const double dy = y - yp;
        const bool northSouth = -kStraightStepM < dx && dx < kStraightStepM;
        const bool eastWest = !northSouth && -kStraightStepM < dy && dy < kStraightStepM;
        double fx = 0.0;
        double fy = 0.0;
        FootOfPerpendicular(xp, yp, dx, dy, northSouth, eastWest, fx, fy);
        // The foot must lie strictly between the two samples, compared along y only for a
        // north-south step. The strict test also rejects a step of zero length, which would divide
        // by zero below.
        const bool onStep = northSouth ? (std::min(yp, y) < fy && fy < std::max(yp, y))
                                       : (std::min(xp, x) < fx && fx < std::max(xp, x));
        if (onStep && fx * fx + fy * fy <= r * r) {
            // Share of the step covered at the foot, taken on the longer axis for the larger
            // divisor. From (-10, 5) to (10, 15) with the foot at (-4, 8) it is 6 / 20 = 0.3, so a
            // 1000 ms step from 5000 crosses at 5300.
            const double c = std::fabs(dy) < std::fabs(dx) ? std::fabs(xp - fx) / std::fabs(dx)
                                                           : std::fabs(yp - fy) / std::fabs(dy);
            crossingTimeMs = d.previousTimeMs + static_cast<std::uint32_t>(dt * c);
            result = GpsCrossingResult::Crossing;
        }
    }
    d = {x, y, timeMs, true};
    return result;
}

GpsCrossingResult ProjectGpsSample(SGpsCrossingDetector& detector, std::size_t recordIndex,
                                   SGpsLapCrossings& records, const SGpsSamplePoint& sample,
                                   std::int32_t sampleIndex, std::uint32_t previousValidCrossingMs,
                                   double lineLat, double lineLon) {
    // Flat-earth offsets from the line point. Degrees of longitude shrink with the cosine of the
    // latitude: 0.001 degrees is about 111.3 m north, but at latitude 60 only about 55.7 m east.
    const double north = (sample.latitude - lineLat) * kGpsMetresPerDegree;
    const double east = std::cos(sample.latitude * kGpsPi / 180.0) * kGpsMetresPerDegree *
                        (sample.longitude - lineLon);
    std::uint32_t crossingMs = 0;
    const GpsCrossingResult result =
        TestLineCrossing(detector, sample.timeMs, north, east, kGpsLineBaseRadiusM, sample.speed,
                         kGpsMinStepMs, kGpsMaxStepMs, crossingMs);
    if (result != GpsCrossingResult::Crossing) {
        return result;
    }
    // A crossing exactly 4000 ms after the previous accepted one is refused, one at 4001 ms
    // accepted. The refused one writes no record and leaves the caller's previous time alone.
    if (static_cast<std::uint32_t>(crossingMs - previousValidCrossingMs) <= kGpsMinLapMs) {
        return GpsCrossingResult::TooShortLap;
    }
    // The time is interpolated within the step, but the position and sample index are those of the
    // sample that ends it.
    WriteRecord(records[recordIndex], sample, crossingMs, recordIndex, sampleIndex);
    return result;
}

int SplitGpsLaps(const CGPSTrackData& track, const SXYZ& origin, double refLat, double refLon,
                 double lineLat, double lineLon, SGpsLapCrossings* records,
                 const std::vector<std::uint32_t>* runStarts, std::uint32_t& lastSampleMs) {
    const std::vector<SGpsSample>& samples = track.samples;
    if (records == nullptr || samples.empty()) {
        return 0;
    }
    SGpsLapCrossings& out = *records;
    SGpsCrossingDetector detector;
    std::uint16_t run = 1;
    std::uint16_t lapInRun = 1;
    std::size_t count = 0;
    std::uint32_t previousValidMs = 0;
    std::size_t visited = 0;
    SGpsSamplePoint last;
    // One sample writes at most one record, so checking count here keeps out[count] inside the
    // array throughout the body.
    for (std::size_t i = 0; i < samples.size() && count < kGpsLapCrossingCount; ++i) {
        const SGpsSamplePoint p = PointOf(samples[i], origin, refLat, refLon);
        last = p;
        visited = i + 1;
        const auto sampleIndex = static_cast<std::int32_t>(i);
        const GpsCrossingResult result = ProjectGpsSample(detector, count, out, p, sampleIndex,
                                                          previousValidMs, lineLat, lineLon);
        if (result == GpsCrossingResult::Crossing) {
            CompleteRecord(out[count], run, lapInRun,
                           lapInRun == 1 ? GpsLapCrossingKind::FirstOfRun
                                         : GpsLapCrossingKind::Crossing);
            previousValidMs = out[count].timeMs;
            ++lapInRun;
            ++count;
            // Skips the run boundary test, which would otherwise write a second record for the
            // same sample.
            continue;
        }
        switch (TestRunBoundary(run, runStarts, samples, i)) {
        case RunBoundary::NextRun:
            // Reached by the first sample tested after the next run's start; the run end was
            // recorded on an earlier sample. Lap numbers begin again at 1, which marks the run's
            // first crossing as FirstOfRun.
            ++run;
            lapInRun = 1;
            break;
        case RunBoundary::LastOfRun:
            WriteRecord(out[count], p, p.timeMs, count, sampleIndex - 1);
            CompleteRecord(out[count], run, lapInRun, GpsLapCrossingKind::RunEnd);
            ++count;
            ++lapInRun;
            break;
        case RunBoundary::None:
            break;
        }
    }
    // The closing record needs at least one record before it and a free place, so a track without
    // any gets no end mark and a full array keeps its 80 records.
    if (count >= 1 && count < kGpsLapCrossingCount) {
        WriteRecord(out[count], last, last.timeMs, count, static_cast<std::int32_t>(visited) - 1);
        CompleteRecord(out[count], run, lapInRun, GpsLapCrossingKind::DataEnd);
        ++count;
    }
    ClearBehind(out, count);
    lastSampleMs = last.timeMs;
    return static_cast<int>(count);
}

int ComputeTrackLaps(const CGPSTrackData& track, SGpsLapCrossings* records,
                     CGPSLapSplitter& splitter, GpsCoordinateMode mode) {
    double refLat = 0.0;
    double refLon = 0.0;
    double refHeight = 0.0;
    (void)EcefToGeodetic(track.origin, refLat, refLon, refHeight);
    const SGpsLine& line = splitter.GetLineSlot(0);
    double lineLat = 0.0;
    double lineLon = 0.0;
    // In these two modes the line's shown values already are latitude and longitude in degrees; in
    // the others they must be converted from the line's point.
    if (mode == GpsCoordinateMode::Degrees || mode == GpsCoordinateMode::Dms) {
        lineLat = line.shownValues[0];
        lineLon = line.shownValues[1];
    } else {
        double height = 0.0;
        (void)line.ToLatLonAlt(lineLat, lineLon, height);
    }
    if (records == nullptr || track.samples.empty()) {
        return 0;
    }
    std::uint32_t lastSampleMs = 0;
    const int count = SplitGpsLaps(track, track.origin, refLat, refLon, lineLat, lineLon, records,
                                   &splitter.GetRunStartTimes(), lastSampleMs);
    // Reached after a completed pass, even one that found no crossing, so the flags are also
    // cleared when the count is 0.
    splitter.SetLastSampleTime(static_cast<int>(lastSampleMs));
    splitter.SetFirstLineChanged(false);
    splitter.SetDefaultLines(false);
    return count;
}

int ComputeTrackLaps(const CGPSTrackData& track, SGpsLapCrossings* records) {
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    CGPSLapSplitter* splitter = global->GetLapSplitter();
    if (splitter == nullptr) {
        return 0;
    }
    return ComputeTrackLaps(track, records, *splitter, global->GetMeasureSystem());
}

int ComputeSplitterLaps(const CGPSTrackDataMng& tracks, CGPSLapSplitter& splitter) {
    const CGPSTrackData* track = tracks.FindTrack(kGpsLapTrackCode);
    int count = 0;
    if (track != nullptr && !track->samples.empty()) {
        // The records go to the splitter passed in, which need not be the manager's own; only the
        // coordinate mode is taken from the manager.
        count = ComputeTrackLaps(*track, &splitter.GetRecords(), splitter,
                                 GetGPSManagerGlobal()->GetMeasureSystem());
    }
    // Set in every case: without a usable track the count becomes 0 while old records stay in the
    // array, so readers must go by the count.
    splitter.SetRecordCount(count);
    return count;
}
