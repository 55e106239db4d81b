/*
 * Simulates a car driving laps of a circuit made of straights and arcs, and samples the drive into
 * a test fixture. MakeTrackShapeTest first integrates the speed profile into a table of distance
 * against time, then derives the lap times from it, and last samples each channel by looking up
 * the distance at the sample's time. The curvature of the piece at that distance gives the lateral
 * and yaw values. Laps must come before channels, because the end of the last lap sets how many
 * samples a channel gets.
 */
#include "support/TrackShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr double kStandardGravity = 9.80665;
// The motion is integrated at this step (s), a divisor of every sample period up to 1 kHz.
constexpr double kMotionStepS = 0.001;

// The code is the rate's index in the table, so the order of the entries matters: 100 Hz gives 5
// and 5 Hz gives 9. The 0 entry only holds its place, and asking for 0 Hz throws like an unlisted
// rate.
std::uint16_t RateCodeOfHz(std::uint32_t hz) {
    constexpr std::uint32_t kHz[] = {1, 2, 10, 20, 50, 100, 200, 500, 1000, 5, 0, 4, 8};
    for (std::uint16_t code = 0; code < std::size(kHz); ++code) {
        if (kHz[code] == hz && hz != 0) {
            return code;
        }
    }
    throw std::invalid_argument("no rate code for " + std::to_string(hz) + " Hz");
}

std::uint16_t RawCount(double count) {
    // Rounding comes before the clamp, so a value out of range sticks at 0 or 32767 instead of
    // wrapping in the conversion to 16 bits.
    return static_cast<std::uint16_t>(std::clamp(std::round(count), 0.0, 32767.0));
}

double LapLengthOf(const std::vector<TrackPiece>& pieces) {
    double length = 0.0;
    for (const TrackPiece& p : pieces) {
        length += p.lengthM;
    }
    return length;
}

// Signed curvature (1/m, left positive) of the piece at a distance along the lap.
double CurvatureAt(const std::vector<TrackPiece>& pieces, double lapDistanceM) {
    double start = 0.0;
    for (const TrackPiece& p : pieces) {
        // A joint belongs to the piece that begins there: with a 100 m straight first, 99.9 is
        // still on it and 100.0 is on the next piece. A distance at or past the end of the list
        // falls through to zero curvature.
        if (lapDistanceM < start + p.lengthM) {
            switch (p.kind) {
            case TrackPiece::Kind::Left:
                return 1.0 / p.radiusM;
            case TrackPiece::Kind::Right:
                return -1.0 / p.radiusM;
            case TrackPiece::Kind::Straight:
                return 0.0;
            }
        }
        start += p.lengthM;
    }
    return 0.0;
}

// The distance driven at each motion step from the start, until the last lap ends.
struct Motion {
    std::vector<double> distance; // at k x kMotionStepS
    // Interpolates between the two nearest steps: t = 0.0025 gives f = 2.5, halfway between
    // entries 2 and 3. Past the table it holds the last distance. The table must not be empty,
    // which Drive ensures by storing 0 first.
    double At(double t) const {
        const double f = t / kMotionStepS;
        const auto k = static_cast<std::size_t>(std::floor(f));
        if (k + 1 >= distance.size()) {
            return distance.back();
        }
        return distance[k] + (f - static_cast<double>(k)) * (distance[k + 1] - distance[k]);
    }
    // The first time the distance reaches d.
    double TimeOf(double d) const {
        // The binary search needs distances that never decrease, so the speed profile must not go
        // negative. Drive runs more than 1 m past the last lap when laps end by distance, so the
        // end of each lap has an entry at or after it.
        const auto it = std::lower_bound(distance.begin(), distance.end(), d);
        if (it == distance.begin()) {
            return 0.0;
        }
        const auto k = static_cast<std::size_t>(it - distance.begin());
        const double a = distance[k - 1];
        const double b = distance[k];
        const double f = b > a ? (d - a) / (b - a) : 0.0;
        return (static_cast<double>(k - 1) + f) * kMotionStepS;
    }
};

Motion Drive(const TrackShapeOptions& o, double lapLengthM) {
    // The profile is defined over one lap, so the running distance is wrapped before the lookup,
    // and km/h become m/s.
    const auto speed = [&](double s) { return o.speedKmh(std::fmod(s, lapLengthM)) / 3.6; };
    Motion m;
    double s = 0.0;
    m.distance.push_back(s);
    const double endS = o.fixedLapMs != 0 ? o.laps * o.fixedLapMs / 1000.0 : 0.0;
    const double endD = lapLengthM * o.laps;
    // A margin past the end, so that the last samples interpolate.
    const std::size_t limit = 100'000'000;
    while (m.distance.size() < limit) {
        const double t = static_cast<double>(m.distance.size() - 1) * kMotionStepS;
        // Fixed laps end by time, so a car that stands still also finishes; otherwise the distance
        // decides.
        if (o.fixedLapMs != 0 ? t > endS + 0.01 : s > endD + 1.0) {
            break;
        }
        const double h = kMotionStepS;
        // A fourth-order Runge-Kutta step, since the speed depends on the distance being solved
        // for. At a constant 72 km/h the four slopes are all 20 m/s and the step adds 0.02 m.
        const double k1 = speed(s);
        const double k2 = speed(s + 0.5 * h * k1);
        const double k3 = speed(s + 0.5 * h * k2);
        const double k4 = speed(s + h * k3);
        s += h / 6.0 * (k1 + 2.0 * k2 + 2.0 * k3 + k4);
        m.distance.push_back(s);
    }
    // A profile that drops to zero would never reach the end distance; the limit stops it after
    // about 100,000 simulated seconds.
    if (m.distance.size() >= limit) {
        throw std::invalid_argument("the car never finishes its laps");
    }
    return m;
}

} // namespace

TrackPiece StraightPiece(double lengthM) {
    return {TrackPiece::Kind::Straight, lengthM, 0.0};
}

TrackPiece LeftArc(double radiusM, double angleDeg) {
    // The length is the radius times the angle in radians: a radius of 50 m through 180 degrees
    // gives about 157.08 m.
    return {TrackPiece::Kind::Left, radiusM * angleDeg * std::numbers::pi / 180.0, radiusM};
}

TrackPiece RightArc(double radiusM, double angleDeg) {
    return {TrackPiece::Kind::Right, radiusM * angleDeg * std::numbers::pi / 180.0, radiusM};
}

// Walks the pieces from the origin with the heading along x, using up the distance piece by piece.
// A distance longer than the circuit stops at the end of the last piece; it does not wrap to a new
// lap.
std::pair<double, double> TrackPointAt(const std::vector<TrackPiece>& pieces, double distanceM,
                                       double* headingRad) {
    double x = 0.0;
    double y = 0.0;
    double heading = 0.0;
    double left = distanceM;
    for (const TrackPiece& p : pieces) {
        const double run = std::min(left, p.lengthM);
        if (p.kind == TrackPiece::Kind::Straight) {
            x += run * std::cos(heading);
            y += run * std::sin(heading);
        } else {
            const double sign = p.kind == TrackPiece::Kind::Left ? 1.0 : -1.0;
            const double r = p.radiusM;
            // The centre of the circle lies one radius to the side of the car, and the new point
            // is found by turning about it. A left arc of radius 50 from the origin has its centre
            // at (0, 50), and a quarter turn ends at (50, 50).
            const double cx = x - sign * r * std::sin(heading);
            const double cy = y + sign * r * std::cos(heading);
            heading += sign * run / r;
            x = cx + sign * r * std::sin(heading);
            y = cy - sign * r * std::cos(heading);
        }
        left -= run;
        if (left <= 0.0) {
            break;
        }
    }
    // The heading is a running sum and is not reduced to one turn, so a full left-hand lap ends
    // near 2 pi and not 0.
    if (headingRad != nullptr) {
        *headingRad = heading;
    }
    return {x, y};
}

TrackShapeTest MakeTrackShapeTest(const TrackShapeOptions& o) {
    TrackShapeTest out;
    out.lapLengthM = LapLengthOf(o.pieces);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(out.lapLengthM > 0.0) || o.laps < 1) {
        throw std::invalid_argument("a circuit needs a length and a lap");
    }
    for (double d = 0.0; d <= out.lapLengthM; d += 1.0) {
        out.centreline.push_back(TrackPointAt(o.pieces, d));
    }
    const Motion motion = Drive(o, out.lapLengthM);

    std::uint32_t startMs = 0;
    for (int k = 1; k <= o.laps; ++k) {
        const double endS =
            o.fixedLapMs != 0 ? k * o.fixedLapMs / 1000.0 : motion.TimeOf(k * out.lapLengthM);
        // Each lap end is rounded from its absolute time and durations are differences of those,
        // so rounding does not build up and laps leave no gap. Laps of 33366.67 ms end at 33367
        // and 66733, giving 33367 and 33366.
        const auto endMs = static_cast<std::uint32_t>(std::llround(endS * 1000.0));
        FixtureLap lap;
        lap.start = startMs;
        lap.duration = endMs - startMs;
        lap.official = lap.duration;
        lap.number = static_cast<std::int16_t>(k);
        lap.flags = 1;
        out.fixture.laps.push_back(lap);
        out.lapDurationsMs.push_back(lap.duration);
        startMs = endMs;
    }
    const std::uint32_t durationMs = startMs;

    enum class Signal { Speed, Lateral, Yaw };
    // Samples one signal into a new fixture channel and, unrounded, into the matching list of out.
    // Returns the channel's index in the fixture, or -1 without adding anything when the rate is
    // 0.
    const auto add = [&](Signal signal, std::uint32_t hz, double endsS) {
        if (hz == 0) {
            return -1;
        }
        FixtureChannel ch;
        ch.rateCode = RateCodeOfHz(hz);
        std::vector<double>* values = nullptr;
        switch (signal) {
        case Signal::Speed:
            ch.name = "Speed";
            ch.unit = "km/h";
            ch.sensorCode = 1;
            ch.category = 3;
            ch.rangeHigh = 300.0F;
            values = &out.speedKmh;
            break;
        case Signal::Lateral:
            ch.name = "LatAcc";
            ch.unit = "g";
            ch.sensorCode = 10;
            ch.category = 1;
            ch.params[0] = 2048.0F;
            ch.rangeLow = -3.0F;
            ch.rangeHigh = 3.0F;
            values = &out.lateralG;
            break;
        case Signal::Yaw:
            ch.name = "YawRate";
            ch.unit = "\xB0/s";
            ch.sensorCode = 42;
            ch.category = 1;
            ch.params[0] = 2048.0F;
            ch.rangeLow = -90.0F;
            ch.rangeHigh = 90.0F;
            values = &out.yawDegS;
            break;
        }
        // The product is taken in 64 bits because milliseconds times rate can pass 32 bits:
        // 5,000,000 ms at 1000 Hz is 5e9. The division rounds down, so 50,005 ms at 100 Hz gives
        // 5000 samples.
        auto count = static_cast<std::size_t>(std::uint64_t{durationMs} * hz / 1000U);
        if (endsS >= 0.0) {
            // An early end can only shorten the channel. An end of 0 leaves it in the fixture with
            // no samples.
            count = std::min(count, static_cast<std::size_t>(endsS * hz));
        }
        for (std::size_t k = 0; k < count; ++k) {
            const double s = motion.At(static_cast<double>(k) / hz);
            const double lapD = std::fmod(s, out.lapLengthM);
            const double kmh = o.speedKmh(lapD);
            const double v = kmh / 3.6;
            const double kappa = CurvatureAt(o.pieces, lapD);
            double value = 0.0;
            std::uint16_t raw = 0;
            switch (signal) {
            case Signal::Speed:
                value = kmh;
                raw = RawCount(kmh * 10.0);
                break;
            case Signal::Lateral:
                // At 20 m/s on a left arc of 50 m this is 8 m/s2, or about 0.816 g, stored as
                // 2404. The same arc to the right is stored as 1692, since 2048 stands for zero.
                value = v * v * kappa / kStandardGravity;
                raw = RawCount(2048.0 + value * 437.0);
                break;
            case Signal::Yaw:
                // The same left arc turns at 0.4 rad/s, about 22.92 degrees per second, stored as
                // 2575.
                value = v * kappa * 180.0 / std::numbers::pi;
                raw = RawCount(2048.0 + value * (0.028083 / 0.001220703125));
                break;
            }
            values->push_back(value);
            ch.raw.push_back(raw);
        }
        out.fixture.channels.push_back(std::move(ch));
        return static_cast<int>(out.fixture.channels.size()) - 1;
    };
    // The order of these calls sets the channel indexes, and leaving one out moves the later ones
    // down. The header's speed reference below takes the speed index, -1 included.
    out.speedChannel = add(Signal::Speed, o.speedHz, o.speedEndsS);
    out.lateralChannel = add(Signal::Lateral, o.lateralHz, o.lateralEndsS);
    out.yawChannel = add(Signal::Yaw, o.yawHz, o.yawEndsS);

    out.fixture.header.version = 600;
    out.fixture.header.fileName = "shape.tlx";
    out.fixture.header.dateText = "17/12/2026 10:00:00";
    out.fixture.header.speedReference = static_cast<std::int16_t>(out.speedChannel);
    FixtureRun run;
    run.number = 1;
    run.createdS = 1797500000;
    out.fixture.runs.push_back(run);
    out.fixture.info.testName = o.testName;
    out.fixture.info.track = "Shape";
    return out;
}

} // namespace testsupport
