/*
 * Simulates a receiver by computing an exact path and degrading it into records. For each fix time
 * SynthesiseGps takes the true motion from PathAt or CircuitAt, Record adds drift and noise and
 * converts to earth-centred centimetres, and SetTimes stamps clock and week. Wrong fix types, far
 * positions and repeated times are applied afterwards to the record alone, so the truth stays
 * exact. One random generator runs through the fixes in order, so the same options and seed repeat
 * the same noise.
 */
#include "support/GpsTrajectory.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>

#include <algorithm>
#include <cmath>
#include <random>

namespace testsupport {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The session's centreline in the plane of its first point, one point per metre.
struct Centreline {
    explicit Centreline(const GpsPathOptions& o) {
        if (!o.circuit) {
            return;
        }
        const SessionTruth& truth = CircuitTruth(o);
        const std::vector<GeoPoint>& c = truth.centreline;
        // The first point becomes (0, 0, 0), which puts the points in the same plane that
        // SynthesiseGps builds from this origin.
        const GeographicLib::LocalCartesian frame(c[0].latDeg, c[0].lonDeg, c[0].altitudeM);
        for (const GeoPoint& g : c) {
            std::array<double, 3> p{};
            frame.Forward(g.latDeg, g.lonDeg, g.altitudeM, p[0], p[1], p[2]);
            points.push_back(p);
        }
        lengthM = truth.trackLengthM;
        startAlongM = truth.startAlongM;
    }
    static const SessionTruth& CircuitTruth(const GpsPathOptions& o);
    std::vector<std::array<double, 3>> points;
    double lengthM = 0.0;
    // The session drives off from the pit box, this far along the centreline.
    double startAlongM = 0.0;
};

const SessionTruth& Centreline::CircuitTruth(const GpsPathOptions& o) {
    // The truth of a simulation comes with its encoding; version 600 carries the centreline.
    static std::shared_ptr<const SimulatedSession> cached;
    static SessionTruth truth;
    // Encodes only when the session changes. Holding a shared pointer keeps the cached session
    // alive, so no other session can reuse its address and compare equal. The next different
    // session overwrites the truth behind the returned reference.
    if (cached != o.circuit) {
        cached = o.circuit;
        truth = EncodeSession(*o.circuit, 600).truth;
    }
    return truth;
}

GpsTruth CircuitAt(const GpsPathOptions& o, const Centreline& c, double t) {
    GpsTruth g;
    g.timeS = t;
    const double d = SimulatedDistanceAt(*o.circuit, t);
    const double v = SimulatedSpeedAt(*o.circuit, t);
    const std::size_t n = c.points.size();
    // With points a metre apart, the whole part is an index and the rest a fraction: 999.75 lies
    // three quarters of the way from point 999 to 1000.
    double along = std::fmod(d + c.startAlongM, c.lengthM);
    // The margin keeps i at most n - 2, so a next point exists; distances past the last point hold
    // there until the lap wraps.
    along = std::min(along, static_cast<double>(n - 1) - 1e-9);
    const auto i = static_cast<std::size_t>(along);
    const double f = along - static_cast<double>(i);
    const auto& a = c.points[i];
    const auto& b = c.points[(i + 1) % n];
    g.east = a[0] + f * (b[0] - a[0]);
    g.north = a[1] + f * (b[1] - a[1]);
    g.up = a[2] + f * (b[2] - a[2]);
    const double de = b[0] - a[0], dn = b[1] - a[1], du = b[2] - a[2];
    const double run = std::hypot(de, dn);
    g.heading = std::atan2(de, dn);
    g.grade = run > 0 ? du / run : 0.0;
    g.speed = v;
    g.distance = d;
    return g;
}

// Where the path is at time t: plane position and velocity, with the truth's motion values.
GpsTruth PathAt(const GpsPathOptions& o, double t) {
    GpsTruth g;
    g.timeS = t;
    const double psi0 = o.headingDeg * kPi / 180.0;
    double psi = psi0;
    double v = o.speed;
    double s = 0.0;
    double e = o.startEast;
    double n = o.startNorth;
    if (o.kind == GpsPathKind::Straight) {
        v = o.speed + o.acceleration * t;
        s = o.speed * t + 0.5 * o.acceleration * t * t;
        e += s * std::sin(psi0);
        n += s * std::cos(psi0);
        g.lonAcc = o.acceleration;
    } else {
        // CircleRight from (0, 0) with heading 0, radius 100 and speed 25 has its centre at (100,
        // 0) and turns at 0.25 rad/s. After 6.28 s psi is pi/2 and the position (100, 100),
        // heading east.
        const double sign = o.kind == GpsPathKind::CircleRight ? 1.0 : -1.0;
        const double w = o.speed / o.radius;
        psi = psi0 + sign * w * t;
        s = o.speed * t;
        // The centre lies on the side of the turn; the position circles it.
        const double ce = e + sign * o.radius * std::cos(psi0);
        const double cn = n - sign * o.radius * std::sin(psi0);
        e = ce - sign * o.radius * std::cos(psi);
        n = cn + sign * o.radius * std::sin(psi);
        g.yawRate = sign * w;
        g.latAcc = sign * o.speed * o.speed / o.radius;
    }
    g.east = e;
    g.north = n;
    g.up = o.grade * s;
    g.grade = o.grade;
    // Sine and cosine wrap the heading to -pi..pi, however many circles are driven.
    g.heading = std::atan2(std::sin(psi), std::cos(psi));
    g.speed = v * std::sqrt(1.0 + o.grade * o.grade);
    g.distance = s * std::sqrt(1.0 + o.grade * o.grade);
    return g;
}

struct Plane {
    // GeographicLib fills the matrix only if the vector already has nine elements, hence the size
    // given before the call.
    explicit Plane(const GpsPathOptions& o)
        : frame(o.originLat, o.originLon, o.originHeight, GeographicLib::Geocentric::WGS84()),
          rotation(9) {
        // The matrix turns the origin's east-north-up axes into earth-centred ones.
        GeographicLib::Geocentric::WGS84().Forward(o.originLat, o.originLon, o.originHeight,
                                                   origin[0], origin[1], origin[2], rotation);
    }
    GeographicLib::LocalCartesian frame;
    std::vector<double> rotation; // plane (east, north, up) to ECEF, row-major
    std::array<double, 3> origin{};
};

std::int32_t Cm(double metres) {
    return static_cast<std::int32_t>(std::llround(metres * 100.0));
}

RrkNavSol Record(const GpsPathOptions& o, const Plane& plane, const GpsTruth& g, double grade,
                 double drift, std::mt19937& rng, GpsTruth& truth) {
    std::normal_distribution<double> unit(0.0, 1.0);
    const double np = o.noisePositionM;
    const double nv = o.noiseVelocityMS;
    // Draws happen even at zero noise, so switching on position noise leaves a seed's velocity
    // noise unchanged. horizontalNoiseOnly skips draws and so shifts the sequence.
    const double e = g.east + np * unit(rng);
    const double n = g.north + np * unit(rng);
    const double u = g.up + drift + (o.horizontalNoiseOnly ? 0.0 : np * unit(rng));
    double lat = 0, lon = 0, h = 0, x = 0, y = 0, z = 0;
    plane.frame.Reverse(e, n, u, lat, lon, h);
    GeographicLib::Geocentric::WGS84().Forward(lat, lon, h, x, y, z);
    truth = g;
    double tlat = 0, tlon = 0;
    plane.frame.Reverse(g.east, g.north, g.up, tlat, tlon, truth.heightEllipsoid);
    // The truth's speed runs along the slope: 25 m/s at grade 0.75 is 20 level and 15 up.
    const double hs = g.speed / std::sqrt(1.0 + grade * grade);
    const double venu[3] = {hs * std::sin(g.heading) + nv * unit(rng),
                            hs * std::cos(g.heading) + nv * unit(rng),
                            grade * hs + (o.horizontalNoiseOnly ? 0.0 : nv * unit(rng))};
    // One matrix fits every fix, since velocities are in the axes of the origin's plane, not those
    // at the fix.
    const std::vector<double>& m = plane.rotation;
    RrkNavSol r;
    r.gpsFix = 3;
    r.numSV = 9;
    r.ecefXCm = Cm(x);
    r.ecefYCm = Cm(y);
    r.ecefZCm = Cm(z);
    r.ecefVXCmS = Cm(m[0] * venu[0] + m[1] * venu[1] + m[2] * venu[2]);
    r.ecefVYCmS = Cm(m[3] * venu[0] + m[4] * venu[1] + m[5] * venu[2]);
    r.ecefVZCmS = Cm(m[6] * venu[0] + m[7] * venu[1] + m[8] * venu[2]);
    r.pAccCm = o.zeroAccuracies ? 0 : o.pAccCm;
    r.sAccCmS = o.zeroAccuracies ? 0 : o.sAccCmS;
    r.pDOP = 150;
    r.spareFirst = 1;
    r.spareSecond = 1;
    return r;
}

// The week goes up when the time of week reaches 604,800,000 ms: a start of 604,799,950 and t =
// 0.1 give the next week and iTOW 50.
void SetTimes(const GpsPathOptions& o, double t, RrkNavSol& r) {
    const auto ms = static_cast<std::uint64_t>(std::llround(t * 1000.0));
    r.timeMs = o.startClockMs + static_cast<std::uint32_t>(ms);
    const std::uint64_t tow = o.startTowMs + ms;
    r.week = static_cast<std::int16_t>(o.week + tow / 604800000ULL);
    r.iTOW = static_cast<std::uint32_t>(tow % 604800000ULL);
}

} // namespace

GpsTrajectory SynthesiseGps(const GpsPathOptions& options) {
    GpsTrajectory out;
    GpsPathOptions o = options;
    const Centreline centreline(o);
    if (o.circuit) {
        const GeoPoint& start = Centreline::CircuitTruth(o).centreline.front();
        o.originLat = start.latDeg;
        o.originLon = start.lonDeg;
        o.originHeight = start.altitudeM;
    }
    const Plane plane(o);
    out.originEcef = plane.origin;
    std::mt19937 rng(o.seed);
    // Both ends count: 60 s at 10 Hz gives 601 fixes.
    const auto fixes = static_cast<int>(std::llround(o.durationS * o.hz)) + 1;
    for (int i = 0; i < fixes; ++i) {
        const double t = i / o.hz;
        if (o.dropoutStartS >= 0 && t >= o.dropoutStartS &&
            t < o.dropoutStartS + o.dropoutLengthS) {
            continue;
        }
        const double drift = o.durationS > 0 ? o.heightDriftM * t / o.durationS : 0.0;
        GpsTruth truth;
        // A set circuit decides the path, whatever kind says.
        const GpsTruth at = o.circuit ? CircuitAt(o, centreline, t) : PathAt(o, t);
        RrkNavSol r = Record(o, plane, at, at.grade, drift, rng, truth);
        SetTimes(o, t, r);
        // Counts stored records, not fix times, so dropouts and repeats shift it: after a repeat
        // at 5, the next fix has index 7.
        const int index = static_cast<int>(out.records.size());
        if (index < o.coldStartFixes) {
            r.gpsFix = 2;
        }
        if (index == o.fix4At) {
            r.gpsFix = 4;
        }
        if (index == o.farFixAt) {
            // Coordinates near the earth's surface stay within about 638 million cm, so the sum
            // fits an int32.
            r.ecefXCm += 1200000000; // 12,000 km
        }
        // The second test guards the default: -1 + 1 would match the first fix, when no previous
        // record exists. Week is copied because it and iTOW form one time; timeMs still advances.
        if (index == o.repeatedTowAt + 1 && o.repeatedTowAt >= 0) {
            r.iTOW = out.records.back().iTOW;
            r.week = out.records.back().week;
        }
        out.records.push_back(r);
        out.truth.push_back(truth);
        if (index == o.repeatedRecordAt) {
            out.records.push_back(r);
            out.truth.push_back(truth);
        }
    }
    return out;
}

} // namespace testsupport
