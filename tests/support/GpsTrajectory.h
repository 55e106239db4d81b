#pragma once
// A GPS receiver on an analytic path: NAV-SOL records (as the .rrk fixture writer takes them)
// for a path laid out in the east-north-up plane of a reference point, with the truth at every
// fix. Independent of src/gps: GeographicLib turns the plane's points into earth-centred
// positions and rotates the plane's velocities.

#include "support/GpsFixture.h"
#include "support/SessionGenerator.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace testsupport {

enum class GpsPathKind {
    Straight,    // constant speed plus the acceleration given, along the start heading
    CircleRight, // radius given, turning clockwise seen from above
    CircleLeft,
    Circuit, // the session's centreline driven at its distance and speed over time
};

struct GpsPathOptions {
    GpsPathKind kind = GpsPathKind::Straight;
    double originLat = 45.6; // the reference point: degrees, metres above the ellipsoid
    double originLon = 9.3;
    double originHeight = 200.0;
    double startEast = 0.0; // metres in the plane
    double startNorth = 0.0;
    double headingDeg = 30.0; // from north towards east
    double speed = 25.0;      // horizontal, m/s
    double acceleration = 0.0;
    double radius = 100.0;
    double grade = 0.0; // rise over horizontal run
    double hz = 10.0;
    double durationS = 60.0;
    std::uint32_t startClockMs = 1000;
    std::uint16_t week = 2300;
    std::uint32_t startTowMs = 345600000;
    std::uint32_t pAccCm = 100;
    std::uint32_t sAccCmS = 20;
    int coldStartFixes = 0;      // leading fixes of type 2
    int fix4At = -1;             // index of a fix of type 4
    double dropoutStartS = -1.0; // fixes in [start, start + length) are missing
    double dropoutLengthS = 0.0;
    int repeatedRecordAt = -1; // this record comes twice
    int repeatedTowAt = -1;    // the next record repeats this one's iTOW
    int farFixAt = -1;         // this fix lies 12,000 km away
    bool zeroAccuracies = false;
    double heightDriftM = 0.0;   // added linearly over the recording
    double noisePositionM = 0.0; // seeded Gaussian noise
    double noiseVelocityMS = 0.0;
    bool horizontalNoiseOnly = false;
    unsigned seed = 1;
    // Circuit: the simulated session; its centreline's first point is the reference point (the
    // origin fields are then ignored).
    std::shared_ptr<const SimulatedSession> circuit;
};

struct GpsTruth {
    double timeS = 0;
    double east = 0, north = 0, up = 0; // in the reference point's plane
    double speed = 0;                   // 3D, m/s
    double heading = 0;                 // radians from north towards east
    double yawRate = 0;                 // rad/s, positive turning right
    double latAcc = 0;                  // m/s^2, positive to the right
    double lonAcc = 0;
    double grade = 0;    // rise over horizontal run
    double distance = 0; // along the path, m
    double heightEllipsoid = 0;
};

struct GpsTrajectory {
    std::vector<RrkNavSol> records;
    std::vector<GpsTruth> truth; // one per record
    std::array<double, 3> originEcef{};
};

[[nodiscard]] GpsTrajectory SynthesiseGps(const GpsPathOptions& options);

} // namespace testsupport
