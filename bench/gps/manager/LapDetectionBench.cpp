// The GPS lap detection over a one-hour track (40 laps) at 8 samples per second (28,800 samples)
// and at 20 (72,000), against the same number of position conversions alone (EnuToEcef and
// EcefToGeodetic, which every sample needs), taken in turn in the same run.
// Targets (CPU time): at most 15 ms and 40 ms, and at most 1.5 x the conversions.

#include "gps/CGPSTrackData.h"
#include "gps/Geodesy.h"
#include "gps/manager/GpsLapDetection.h"
#include "support/BenchMain.h"
#include "support/BenchReport.h"
#include "support/BenchTiming.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLapS = 90.0;
constexpr double kRadiusM = 300.0;
constexpr double kLineAngle = 0.4;

// Where the reference's results go, so that the compiler keeps its work.
volatile double g_sink = 0;

// A one-hour circuit: a circle of 300 m driven in 90 s, with a gentle rise and fall.
std::unique_ptr<CGPSTrackData> HourTrack(std::uint32_t stepMs, SXYZ& origin, double& lat,
                                         double& lon) {
    lat = 45.62;
    lon = 9.28;
    GeodeticToEcef(lat, lon, 180.0, origin);
    auto track = std::make_unique<CGPSTrackData>(1);
    track->SetOrigin(origin.x, origin.y, origin.z);
    const double omega = 2.0 * kPi / kLapS;
    for (std::uint32_t t = 0; t < 3600000; t += stepMs) {
        const double a = omega * t / 1000.0;
        SGpsSample s;
        s.timeMs = t;
        s.posEast = kRadiusM * std::cos(a);
        s.posNorth = kRadiusM * std::sin(a);
        s.posUp = 4.0 * std::sin(3.0 * a);
        s.velEast = -kRadiusM * omega * std::sin(a);
        s.velNorth = kRadiusM * omega * std::cos(a);
        track->AddSample(s);
    }
    return track;
}

bool Measure(std::uint32_t stepMs, double limitMs) {
    SXYZ origin;
    double refLat = 0;
    double refLon = 0;
    const auto track = HourTrack(stepMs, origin, refLat, refLon);
    SXYZ lineEnu{kRadiusM * std::cos(kLineAngle), kRadiusM * std::sin(kLineAngle), 0.0};
    SXYZ lineEcef;
    EnuToEcef(refLat, refLon, lineEnu, lineEcef);
    lineEcef.Add(origin);
    double lineLat = 0;
    double lineLon = 0;
    double lineHeight = 0;
    (void)EcefToGeodetic(lineEcef, lineLat, lineLon, lineHeight);

    SGpsLapCrossings records;
    int count = 0;
    std::uint32_t last = 0;
    const auto detect = [&] {
        count =
            SplitGpsLaps(*track, origin, refLat, refLon, lineLat, lineLon, &records, nullptr, last);
    };
    const auto convert = [&] {
        double s = 0;
        for (const SGpsSample& p : track->samples) {
            SXYZ ecef;
            EnuToEcef(refLat, refLon, SXYZ{p.posEast, p.posNorth, p.posUp}, ecef);
            ecef.Add(origin);
            double la = 0;
            double lo = 0;
            double h = 0;
            (void)EcefToGeodetic(ecef, la, lo, h);
            s += la + lo;
        }
        g_sink = s;
    };
    const std::vector<benchsupport::SFigure> figures =
        benchsupport::FastestInTurn({detect, convert});
    const std::string what = "SplitGpsLaps, " + std::to_string(track->samples.size()) + " samples";
    std::printf("%s: %d records (40 laps and the end of the data expected)\n", what.c_str(), count);
    return count == 41 && benchsupport::Report({what, figures[0] * 1000.0, "ms", limitMs, true,
                                                "conversions alone", figures[1] * 1000.0, 1.5});
}

} // namespace

int main() {
    benchsupport::CBenchProgramFolder programFolder;
    const bool eight = Measure(125, 15.0);
    const bool twenty = Measure(50, 40.0);
    return eight && twenty ? 0 : 1;
}
