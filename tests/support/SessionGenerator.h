#pragma once
// A deterministic synthetic track session (a kart or a car lapping a circuit of straights and
// arcs) turned into test-file fixtures of every version, with the truth beside it: lap and
// split times, lap lengths, channel extremes, the best lap and the centreline's coordinates.

#include "support/TlxFixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

enum class SessionVehicle { Kart, Car };

struct SessionOptions {
    SessionVehicle vehicle = SessionVehicle::Car;
    std::uint64_t seed = 20250614;
    // A logger whose identifier text begins with "41", with a 1 Hz GPS speed channel of its own
    // (sensor function 95, position 0) besides the other speed channels.
    bool logger41 = false;
    // Version 600 carries the eight GPS channels of the track data; without them the test is
    // one whose GPS comes from its raw recording.
    bool gpsChannels = true;
};

struct TruthLap {
    std::int16_t run = 1;
    std::int16_t number = 1;
    std::uint32_t startMs = 0;
    std::uint32_t durationMs = 0;
    std::uint32_t officialMs = 0;
    std::vector<std::uint32_t> splitMs; // cumulative marks from the lap start
    std::uint8_t kind = 0;
    double lengthM = 0.0;             // distance driven in the lap
    bool flying = false;              // one full timed lap between two beacons
    std::string what;                 // "out", "flying", "missed beacon", "in", "spurious beacon"
    std::uint32_t missedBeaconMs = 0; // the beacon the logger missed, ms from the start; 0 none
};

struct TruthChannel {
    std::string name;
    double minimum = 0.0; // over the physical values written (spikes included,
    double maximum = 0.0; // samples written as invalid raw values left out)
};

struct GeoPoint {
    double latDeg = 0.0;
    double lonDeg = 0.0;
    double altitudeM = 0.0;
};

struct SessionTruth {
    double trackLengthM = 0.0;
    std::uint32_t durationMs = 0;
    std::vector<TruthLap> laps;
    std::size_t bestLapIndex = 0; // shortest complete enabled lap (the program's choice)
    std::uint32_t bestLapMs = 0;
    std::int16_t speedReference = -1;   // the index the selection rules give
    std::vector<TruthChannel> channels; // in fixture channel order
    std::vector<GeoPoint> centreline;   // one point per metre from the finish line
    double startAlongM = 0.0;      // the centreline's metre where distance 0 lies (the pit box)
    std::vector<double> rpmPerKmh; // per gear from 1 (car), or the kart's direct drive
    std::uint32_t teethSmall = 0;
    std::uint32_t teethLarge = 0;
    float wheelCircumferenceMm = 0.0F;
    std::uint64_t sampleCount = 0;
};

struct Session {
    TlxFixture fixture;
    SessionTruth truth;
};

// The simulated motion of one session, shared by every version it is written in.
class SimulatedSession;

std::shared_ptr<const SimulatedSession> SimulateSession(const SessionOptions& options);
// Writes the simulated session as a fixture of one version, within that version's limits:
// 600 every channel (GPS ones included) and its runs; 400-500 the logger channels (500: the
// records, then an opaque download); 550 two channels at 10 Hz; 100-320 float samples at
// 2-200 Hz with sensor codes whose raw steps are exact, laps numbered through the session.
Session EncodeSession(const SimulatedSession& simulation, std::uint16_t version);
Session GenerateSession(const SessionOptions& options, std::uint16_t version);

// The simulated motion itself at time t (s from the start of the session): the distance driven
// (m) and the road speed (m/s), between the simulation's knots.
double SimulatedDistanceAt(const SimulatedSession& simulation, double t);
double SimulatedSpeedAt(const SimulatedSession& simulation, double t);
// The physical values of one signal of the session, sampled at hz from its start in the units
// of the fixture channel of that name ("RPM", "WheelSpd", "LatAcc", ...; the same values as the
// channel at that rate, without its spikes and invalid samples); "Lap" is the number of the lap
// under way, counted through the session from 1. Empty for a name the session does not have;
// throws std::invalid_argument for a frequency without a rate code.
std::vector<double> SampleSessionSignal(const SimulatedSession& simulation, const std::string& name,
                                        std::uint32_t hz);

} // namespace testsupport
