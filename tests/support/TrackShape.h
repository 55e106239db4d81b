#pragma once
// Track-shape fixtures: a test file of laps around a circuit described as a list of pieces
// (straights of a length, arcs of a radius turning left or right), driven at a given speed
// profile, with a speed, a lateral-acceleration and a yaw-rate channel at chosen rates, and the
// circuit's centreline and lap length beside it as truth. The motion is exact: the channels
// hold the speed, v^2 / R and v / R of the piece under the car at each sample's time.

#include "support/TlxFixture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct TrackPiece {
    enum class Kind { Straight, Left, Right };
    Kind kind = Kind::Straight;
    double lengthM = 0.0; // along the centreline
    double radiusM = 0.0; // arcs only
};

TrackPiece StraightPiece(double lengthM);
// An arc of radius radiusM turning by angleDeg (left: counter-clockwise).
TrackPiece LeftArc(double radiusM, double angleDeg);
TrackPiece RightArc(double radiusM, double angleDeg);

struct TrackShapeOptions {
    std::vector<TrackPiece> pieces;
    int laps = 1;
    // Road speed (km/h) at a distance along the lap (m).
    std::function<double(double lapDistanceM)> speedKmh = [](double) { return 72.0; };
    // Laps of this duration instead of one circuit length each (for a car that barely moves).
    std::uint32_t fixedLapMs = 0;
    // Sampling rates; 0 leaves the channel out.
    std::uint32_t speedHz = 100;
    std::uint32_t lateralHz = 100;
    std::uint32_t yawHz = 100;
    // Seconds from the start after which a channel holds no more samples; negative: the whole
    // test.
    double speedEndsS = -1.0;
    double lateralEndsS = -1.0;
    double yawEndsS = -1.0;
    std::string testName = "Track shape";
};

struct TrackShapeTest {
    TlxFixture fixture; // version 600
    // Fixture channel indexes; -1 for a channel left out.
    int speedChannel = -1;   // "Speed", km/h, sensor code 1, channel category 3
    int lateralChannel = -1; // "LatAcc", g, sensor code 10 (left turns positive)
    int yawChannel = -1;     // "YawRate", degrees per second, sensor code 42 (left positive)
    double lapLengthM = 0.0;
    std::vector<std::uint32_t> lapDurationsMs;
    // One point per metre from the start (x along the first piece, y to its left), the last at
    // the whole metres of the lap length.
    std::vector<std::pair<double, double>> centreline;
    // The physical values written, per channel, in its units (before the raw steps).
    std::vector<double> speedKmh;
    std::vector<double> lateralG;
    std::vector<double> yawDegS;
};

// Throws std::invalid_argument for a rate the test file cannot name or a circuit without length.
TrackShapeTest MakeTrackShapeTest(const TrackShapeOptions& options);

// The point of the circuit at a distance along it (m), and the heading there (radians).
std::pair<double, double> TrackPointAt(const std::vector<TrackPiece>& pieces, double distanceM,
                                       double* headingRad = nullptr);

} // namespace testsupport
