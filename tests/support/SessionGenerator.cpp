/*
 * Simulates a kart or car driving several runs on a closed circuit and encodes the result as a log
 * file fixture plus the truth to check readers against. SimulateSession builds the track, drives
 * each run into a time-ordered list of knots and cuts laps at beacons. EncodeSession then samples
 * the channels through SignalSource objects, which walk the knots with a Cursor, and stores raw
 * counts or floats depending on the file version. Cursors and signal sources keep state, so
 * samples must be asked for in rising time order. The seed fixes the noise, so equal options give
 * equal sessions.
 */
#include "support/SessionGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

// Only +, -, *, / and sqrt are used below, never the C library's transcendental functions, so
// that every machine produces the same bits (the fixtures are checked against a fixed digest).
constexpr double kPi = 3.14159265358979323846;
constexpr double kG = 9.80665;
constexpr double kAirDensity = 1.2;
constexpr double kTrackLength = 2600.0;
constexpr int kStations = 2600; // one per metre
constexpr int kPitBoxS = 150;   // the pit box lies this far after the finish line
// Where the pit lane begins, in metres before the finish line. With the box 150 m after the line,
// the in-lap's pit lane is 250 + 150 = 400 m long.
constexpr int kPitEntryBefore = 250;
constexpr double kPitLimit = 60.0 / 3.6;
// Split points in metres from the finish line, dividing the 2600 m lap into thirds to the nearest
// metre.
constexpr int kSplitS[2] = {867, 1733};
constexpr double kHoldStartS = 20.0;
constexpr double kHoldEndS = 6.0;
constexpr double kOriginLatDeg = 45.6187;
constexpr double kOriginLonDeg = 9.2811;
constexpr double kEarthRadiusM = 6371008.8;
constexpr float kPiF = 3.1415927F;

// Nearest whole number, halves away from zero, by casts (no library call).
double RoundHalfAway(double x) {
    // Works on the magnitude, since the cast cuts towards zero: 2.5 becomes 3 and -2.5 becomes -3.
    // The value must fit a 64-bit integer.
    return x >= 0.0 ? static_cast<double>(static_cast<std::int64_t>(x + 0.5))
                    : -static_cast<double>(static_cast<std::int64_t>(-x + 0.5));
}

// Sine built from basic arithmetic. The nearest multiple of 2 pi is taken off first, then an angle
// beyond a quarter turn is mirrored by sin(pi - r) = sin(r), which brings r into the range where
// the series is accurate. For x = 2 the mirror gives 1.1416, whose sine is the same 0.9093.
double DetSin(double x) {
    const double twoPi = 2.0 * kPi;
    double r = x - RoundHalfAway(x * (1.0 / twoPi)) * twoPi;
    if (r > kPi / 2.0) {
        r = kPi - r;
    } else if (r < -kPi / 2.0) {
        r = -kPi - r;
    }
    // Taylor series to r^17 (error below 1e-14 on [-pi/2, pi/2]), Horner form.
    constexpr double c3 = -1.0 / 6.0;
    constexpr double c5 = 1.0 / 120.0;
    constexpr double c7 = -1.0 / 5040.0;
    constexpr double c9 = 1.0 / 362880.0;
    constexpr double c11 = -1.0 / 39916800.0;
    constexpr double c13 = 1.0 / 6227020800.0;
    constexpr double c15 = -1.0 / 1307674368000.0;
    constexpr double c17 = 1.0 / 355687428096000.0;
    const double r2 = r * r;
    return r *
           (1.0 +
            r2 * (c3 +
                  r2 * (c5 +
                        r2 * (c7 + r2 * (c9 + r2 * (c11 + r2 * (c13 + r2 * (c15 + r2 * c17))))))));
}

double DetCos(double x) {
    return DetSin(x + kPi / 2.0);
}

double Deg(double degrees) {
    return degrees * kPi / 180.0;
}

// SplitMix64: small, fast and the same everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // The top 53 bits times 2^-53: a double holds them exactly, and the result lies in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Sum of four uniforms scaled to unit variance: Gaussian enough for sensor noise.
    double Gauss() {
        // Four uniforms have mean 2 and variance 4/12 = 1/3, so subtracting 2 and multiplying by
        // the square root of 3 gives mean 0 and variance 1. Results stay within about 3.46 of
        // zero, and each call uses up four numbers of the generator.
        const double s = Uniform() + Uniform() + Uniform() + Uniform() - 2.0;
        return s * 1.7320508075688772;
    }

private:
    std::uint64_t m_state;
};

// Turns a name into a seed by xor and multiply per byte, with the salt mixed into the start value
// so that one name gives different seeds for different salts.
std::uint64_t HashText(const std::string& text, std::uint64_t salt) {
    std::uint64_t h = 1469598103934665603ULL ^ salt;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

// ---------------------------------------------------------------------------------------------
// The circuit: straights and arcs, closed by solving for two straight lengths, scaled to length.

struct Station {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double heading = 0.0;
    double curvature = 0.0; // 1/m, positive to the left
    double slope = 0.0;     // dz/ds
};

struct Segment {
    double length = 0.0;
    double curvature = 0.0;
};

// Lays out the circuit in three steps: follow the pieces to solve the two free straights, scale
// everything to kTrackLength, then walk the result finely and pick one station per metre, counted
// from the finish line. Throws if a solved straight would not have a positive length.
std::vector<Station> BuildTrack() {
    // (straight length, or a negative marker for the two solved ones) and (radius, degrees).
    struct Piece {
        bool arc;
        double a;
        double b;
    };
    // The arcs turn 360 degrees in total, so the heading closes by itself and just the x and y
    // offsets remain for the two free straights. Changing an angle means keeping that sum.
    const Piece pieces[] = {
        {false, -1, 0},  {true, 60, 61},  {false, 230, 0}, {true, 35, 96},
        {false, 200, 0}, {true, 45, -79}, {false, 140, 0}, {true, 30, 95},
        {false, 280, 0}, {true, 50, 70},  {false, -2, 0},  {true, 25, -54},
        {false, 200, 0}, {true, 40, 105}, {false, 220, 0}, {true, 40, 66},
    };
    double h = 0.0;
    double fx = 0.0;
    double fy = 0.0;
    double fixedLength = 0.0;
    double dir[2][2] = {};
    for (const Piece& p : pieces) {
        if (!p.arc) {
            if (p.a < 0.0) {
                // The markers are -1 and -2, so -1.5 tells them apart. A free straight records its
                // direction and adds nothing to the fixed displacement.
                const int which = p.a < -1.5 ? 1 : 0;
                dir[which][0] = DetCos(h);
                dir[which][1] = DetSin(h);
            } else {
                fx += p.a * DetCos(h);
                fy += p.a * DetSin(h);
                fixedLength += p.a;
            }
        } else {
            const double phi = Deg(p.b);
            const double k = (p.b > 0 ? 1.0 : -1.0) / p.a;
            // Exact displacement along an arc: with signed curvature k and heading h, x moves by
            // (sin(h + phi) - sin(h)) / k and y by the negated cosine difference over k. A
            // negative angle, a right turn, gives a negative k, so one formula covers both.
            fx += (DetSin(h + phi) - DetSin(h)) / k;
            fy += -(DetCos(h + phi) - DetCos(h)) / k;
            h += phi;
            fixedLength += p.a * std::fabs(phi);
        }
    }
    // Cramer's rule for lenA * dir[0] + lenB * dir[1] = -(fx, fy). The two straights must not be
    // parallel, or det is zero.
    const double det = dir[0][0] * dir[1][1] - dir[1][0] * dir[0][1];
    const double lenA = (-fx * dir[1][1] + fy * dir[1][0]) / det;
    const double lenB = (-fy * dir[0][0] + fx * dir[0][1]) / det;
    if (lenA <= 0.0 || lenB <= 0.0) {
        throw std::logic_error("track does not close");
    }
    // Lengths and radii are multiplied by the same factor while angles stay, so the closed shape
    // stays closed.
    const double scale = kTrackLength / (fixedLength + lenA + lenB);

    std::vector<Segment> segs;
    for (const Piece& p : pieces) {
        if (!p.arc) {
            const double len = p.a < -1.5 ? lenB : (p.a < 0.0 ? lenA : p.a);
            segs.push_back({len * scale, 0.0});
        } else {
            const double r = p.a * scale;
            segs.push_back({r * Deg(std::fabs(p.b)), (p.b > 0 ? 1.0 : -1.0) / r});
        }
    }
    // The finish line lies in the middle of the main straight (the first segment).
    const double lineAt = segs[0].length / 2.0;

    // Walk the segments once at a fine step from the start of the main straight, then sample
    // every metre from the finish line.
    struct Pose {
        double s, x, y, h, k;
    };
    std::vector<Pose> fine;
    double x = 0.0;
    double y = 0.0;
    double heading = 0.0;
    double s = 0.0;
    const double step = 0.125;
    for (const Segment& seg : segs) {
        const int n = static_cast<int>(std::ceil(seg.length / step));
        // Rounding the step count up and dividing again makes steps of at most 0.125 m that end
        // exactly on the segment's end.
        const double ds = seg.length / n;
        for (int i = 0; i < n; ++i) {
            fine.push_back({s, x, y, heading, seg.curvature});
            if (seg.curvature == 0.0) {
                x += ds * DetCos(heading);
                y += ds * DetSin(heading);
            } else {
                const double hn = heading + seg.curvature * ds;
                x += (DetSin(hn) - DetSin(heading)) / seg.curvature;
                y += -(DetCos(hn) - DetCos(heading)) / seg.curvature;
                heading = hn;
            }
            s += ds;
        }
    }
    std::vector<Station> st(kStations);
    std::size_t j = 0;
    for (int i = 0; i < kStations; ++i) {
        double want = lineAt + i;
        // The finish line lies inside the first segment, so the last stations wrap to its
        // beginning. The search index otherwise moves forward, so it has to be sent back to 0 at
        // that point.
        if (want >= kTrackLength) {
            want -= kTrackLength;
            if (j > 0 && fine[j].s > want) {
                j = 0;
            }
        }
        while (j + 1 < fine.size() && fine[j + 1].s <= want) {
            ++j;
        }
        const Pose& p = fine[j];
        st[static_cast<std::size_t>(i)].x = p.x - fine[0].x;
        st[static_cast<std::size_t>(i)].y = p.y;
        st[static_cast<std::size_t>(i)].heading = p.h;
        // Curvature over the metre ahead: the segment at its middle.
        double mid = want + 0.5;
        if (mid >= kTrackLength) {
            mid -= kTrackLength;
        }
        std::size_t m = mid >= p.s ? j : 0;
        while (m + 1 < fine.size() && fine[m + 1].s <= mid) {
            ++m;
        }
        st[static_cast<std::size_t>(i)].curvature = fine[m].k;
        // One long wave and one of a third of its length make up the height. Both repeat after one
        // lap, so height and slope agree at the finish line; slope is the derivative of z, with
        // the 7.5 coming from 2.5 * 3.
        const double u = 2.0 * kPi * i / kTrackLength;
        st[static_cast<std::size_t>(i)].z = 212.0 + 6.0 * DetSin(u) + 2.5 * DetSin(3.0 * u + 1.0);
        st[static_cast<std::size_t>(i)].slope =
            (6.0 * DetCos(u) + 7.5 * DetCos(3.0 * u + 1.0)) * 2.0 * kPi / kTrackLength;
    }
    // Coordinates relative to the finish line.
    const double x0 = st[0].x;
    const double y0 = st[0].y;
    for (Station& p : st) {
        p.x -= x0;
        p.y -= y0;
    }
    return st;
}

// ---------------------------------------------------------------------------------------------
// The vehicle and its session.

struct Vehicle {
    bool kart = false;
    double massKg = 0.0;
    double powerW = 0.0;
    double cdA = 0.0;
    double rollingCoeff = 0.0;
    double muLat = 0.0;
    double muDrive = 0.0;
    double muBrake = 0.0;
    double vTop = 0.0;
    double maxBrakeBar = 0.0;
    double idleRpm = 0.0;
    double maxRpm = 0.0;
    double wheelbaseM = 0.0;
    double steeringRatio = 0.0;
    std::vector<double> rpmPerKmh; // per gear from 1
    // The teeth counts and the wheel circumference are set for the kart and stay 0 for the car,
    // whose truth and run records then carry zeros.
    std::uint32_t teethSmall = 0;
    std::uint32_t teethLarge = 0;
    double wheelCircumferenceMm = 0.0;
    // There must be at least two runs, since SimulateSession places the GPS dropout in the second,
    // and the second needs at least four flying laps for the missed beacon to join its third and
    // fourth.
    std::vector<int> flyingLapsPerRun;
};

Vehicle MakeVehicle(SessionVehicle kind) {
    Vehicle v;
    if (kind == SessionVehicle::Kart) {
        v.kart = true;
        v.massKg = 170.0;
        v.powerW = 21000.0;
        v.cdA = 0.55;
        v.rollingCoeff = 0.025;
        v.muLat = 1.9;
        v.muDrive = 0.8;
        v.muBrake = 1.25;
        v.maxBrakeBar = 40.0;
        v.idleRpm = 3200.0;
        v.maxRpm = 14500.0;
        v.wheelbaseM = 1.05;
        v.steeringRatio = 12.0;
        v.teethSmall = 12;
        v.teethLarge = 78;
        v.wheelCircumferenceMm = 880.0;
        // Axle to clutch drum: rpm = km/h / 3.6 / circumference x 60 x large / small.
        v.rpmPerKmh = {1.0 / 3.6 / (v.wheelCircumferenceMm / 1000.0) * 60.0 * v.teethLarge /
                       v.teethSmall};
        v.vTop = v.maxRpm / v.rpmPerKmh[0] / 3.6;
        v.flyingLapsPerRun = {7, 8};
    } else {
        v.massKg = 1250.0;
        v.powerW = 240000.0;
        v.cdA = 0.72;
        v.rollingCoeff = 0.015;
        v.muLat = 1.45;
        v.muDrive = 0.95;
        v.muBrake = 1.35;
        v.maxBrakeBar = 90.0;
        v.idleRpm = 900.0;
        v.maxRpm = 7400.0;
        v.wheelbaseM = 2.6;
        v.steeringRatio = 14.0;
        const double circumferenceM = 1.99;
        const double finalDrive = 3.73;
        for (const double ratio : {3.15, 2.19, 1.70, 1.38, 1.15, 0.97}) {
            v.rpmPerKmh.push_back(1.0 / 3.6 / circumferenceM * 60.0 * ratio * finalDrive);
        }
        v.vTop = v.maxRpm / v.rpmPerKmh.back() / 3.6;
        v.flyingLapsPerRun = {6, 7, 6};
    }
    return v;
}

enum class Part : std::uint8_t { Out, Flying, In };

// One point of the drive. SimulateRun writes one per metre, plus one where the standing time
// before the run begins and one where the standing time after it ends. Between knots v and d are
// interpolated, while a, throttle, brake and gear hold from this knot until the next.
struct Knot {
    double t = 0.0;
    double d = 0.0;      // distance driven since the session start
    double sTrack = 0.0; // track position, 0 at the finish line
    double v = 0.0;
    double a = 0.0;
    float throttle = 0.0F;
    float brake = 0.0F;
    std::uint8_t gear = 0;
};

// A stretch between two beacons as the logger saw them. Each cut starts where the previous one
// ended, across runs too, so together they cover the session without gaps.
struct LapCut {
    double start = 0.0; // s
    double end = 0.0;
    std::vector<double> splits; // absolute s
    double missedBeacon = 0.0;  // absolute s of a beacon inside the lap the logger missed; 0 none
    Part part = Part::Flying;
    int run = 0;
    std::string what;
};

struct State {
    double t = 0.0;
    double v = 0.0;
    double a = 0.0;
    double d = 0.0;
    double sTrack = 0.0;
    double throttle = 0.0;
    double brake = 0.0;
    int gear = 0;
    bool stationary = true;
    const Station* station = nullptr;
};

} // namespace

class SimulatedSession {
public:
    SessionOptions options;
    Vehicle vehicle;
    std::vector<Station> track;
    std::vector<Knot> knots;
    std::vector<LapCut> laps;
    std::vector<double> runStarts;
    double durationS = 0.0;
    double dropoutStart = 0.0;
    double dropoutEnd = 0.0;
};

namespace {

// Reads the vehicle's state at rising times. The knot index is kept between calls and moves
// forward, so a whole channel costs one pass over the knots; an earlier time would just be clamped
// to the current knot. Needs at least two knots.
class Cursor {
public:
    explicit Cursor(const SimulatedSession& sim) : m_sim(sim) {}
    State At(double t) {
        const std::vector<Knot>& k = m_sim.knots;
        // Stops at the second to last knot so that k[m_i + 1] exists; past the end, the clamp of f
        // then holds the last knot.
        while (m_i + 2 < k.size() && k[m_i + 1].t <= t) {
            ++m_i;
        }
        const Knot& a = k[m_i];
        const Knot& b = k[m_i + 1];
        const double span = b.t - a.t;
        // Where one run's last knot and the next run's first share a time the span is 0, and
        // dividing would give no usable share.
        double f = span > 0.0 ? (t - a.t) / span : 0.0;
        f = std::clamp(f, 0.0, 1.0);
        State s;
        s.t = t;
        s.v = a.v + (b.v - a.v) * f;
        s.d = a.d + (b.d - a.d) * f;
        // Advances from the knot by distance driven instead of interpolating sTrack, which would
        // run backwards between 2599 and 0.
        s.sTrack = a.sTrack + (s.d - a.d);
        if (s.sTrack >= kTrackLength) {
            s.sTrack -= kTrackLength;
        }
        s.a = a.a;
        s.throttle = a.throttle;
        s.brake = a.brake;
        s.gear = a.gear;
        s.stationary = s.v < 0.05;
        const int idx = std::clamp(static_cast<int>(s.sTrack), 0, kStations - 1);
        s.station = &m_sim.track[static_cast<std::size_t>(idx)];
        return s;
    }
    // Distance driven at a time (for lap lengths).
    double DistanceAt(double t) { return At(t).d; }

private:
    const SimulatedSession& m_sim;
    std::size_t m_i = 0;
};

// One run: out of the pit box, flying laps, in through the pit lane back to the box.
void SimulateRun(SimulatedSession& sim, int runIndex, int flying, Rng& rng, double& t, double& d) {
    // Index j counts metres from the pit box. Three passes make the speed profile: limits from
    // corners and pit lane, then forward with engine and grip, then backward with the brakes.
    // Integrating that profile gives times, and the times at fixed positions give beacons and
    // splits. t and d go in as the session totals so far and come out moved on by this run.
    const Vehicle& veh = sim.vehicle;
    // Out-lap, flying laps and in-lap, box to box: 7 flying laps make 9 * 2600 = 23400 one-metre
    // steps.
    const int m = (flying + 2) * kStations;
    std::vector<double> vlim(static_cast<std::size_t>(m + 1));
    std::vector<double> grip(static_cast<std::size_t>(m + 1));
    std::vector<double> power(static_cast<std::size_t>(m + 1));
    // Index q reaches flying + 2, since the last 150 m to the box lie beyond the line once more;
    // hence flying + 3 entries. About half a percent of random grip makes the laps differ.
    std::vector<double> lapGrip(static_cast<std::size_t>(flying + 3));
    for (int q = 0; q < flying + 3; ++q) {
        lapGrip[static_cast<std::size_t>(q)] = 1.0 + 0.005 * rng.Gauss();
    }
    auto stationAt = [&](int j) -> const Station& {
        return sim.track[static_cast<std::size_t>((kPitBoxS + j) % kStations)];
    };
    for (int j = 0; j <= m; ++j) {
        const int q = (kPitBoxS + j) / kStations; // 0 out-lap, 1..flying, then the in-lap
        double g = lapGrip[static_cast<std::size_t>(q)];
        double p = 1.0;
        if (q == 0) {
            g *= 0.92;
            p = 0.9;
        } else if (q > flying) {
            g *= 0.78;
            p = 0.55;
        }
        grip[static_cast<std::size_t>(j)] = g;
        power[static_cast<std::size_t>(j)] = p;
        const double k = std::fabs(stationAt(j).curvature);
        double lim = veh.vTop;
        if (k > 0.0) {
            // Cornering speed at which v * v * k equals the lateral grip. For the kart on a 25 m
            // radius at grip 1 it is sqrt(1.9 * 9.80665 * 25) = 21.6 m/s.
            lim = std::min(lim, std::sqrt(veh.muLat * g * kG / k));
        }
        const bool pitLane = j < kPitBoxS || j >= m - (kPitEntryBefore + kPitBoxS);
        if (pitLane) {
            lim = std::min(lim, kPitLimit);
        }
        vlim[static_cast<std::size_t>(j)] = lim;
    }
    // Share of grip left for driving or braking once cornering has taken its part, by the friction
    // circle: a corner using 60% leaves sqrt(1 - 0.36) = 80%.
    auto frictionLeft = [&](double v, int j) {
        const double k = std::fabs(stationAt(j).curvature);
        const double use =
            std::min(1.0, v * v * k / (veh.muLat * grip[static_cast<std::size_t>(j)] * kG));
        return std::sqrt(std::max(0.0, 1.0 - use * use));
    };
    auto resistance = [&](double v, int j) {
        return 0.5 * kAirDensity * veh.cdA * v * v / veh.massKg + veh.rollingCoeff * kG +
               kG * stationAt(j).slope;
    };
    // The smaller of what engine power and tyres allow. Power over speed grows without bound near
    // standstill, so speed counts as at least 2 m/s.
    auto driveLimit = [&](double v, int j) {
        return std::min(veh.powerW * power[static_cast<std::size_t>(j)] /
                            (veh.massKg * std::max(v, 2.0)),
                        veh.muDrive * grip[static_cast<std::size_t>(j)] * kG * frictionLeft(v, j));
    };
    std::vector<double> v(static_cast<std::size_t>(m + 1), 0.0);
    for (int j = 0; j < m; ++j) {
        const double vj = v[static_cast<std::size_t>(j)];
        const double acc = driveLimit(vj, j) - resistance(vj, j);
        // One metre at constant acceleration: vn squared is vj squared plus 2 * acc * 1. The floor
        // of 0.25 keeps vn at 0.5 m/s or more, so the vehicle gets away from the box and cannot
        // stall on a climb.
        const double vn = std::sqrt(std::max(0.25, vj * vj + 2.0 * acc));
        v[static_cast<std::size_t>(j + 1)] = std::min(vlim[static_cast<std::size_t>(j + 1)], vn);
    }
    v[static_cast<std::size_t>(m)] = 0.0;
    // Lowers speeds that could not be braked down to the next metre's in time. It has to follow
    // the forward pass and run from the end, so that a slow corner is felt as far back as braking
    // needs. Resistance helps here, and deceleration counts as at least 0.5.
    for (int j = m - 1; j >= 0; --j) {
        const double vn = v[static_cast<std::size_t>(j + 1)];
        const double dec = std::max(0.5, veh.muBrake * grip[static_cast<std::size_t>(j)] * kG *
                                                 frictionLeft(vn, j) +
                                             resistance(vn, j));
        v[static_cast<std::size_t>(j)] =
            std::min(v[static_cast<std::size_t>(j)], std::sqrt(vn * vn + 2.0 * dec));
    }
    v[0] = 0.0;

    sim.runStarts.push_back(t);
    const double runStart = t;
    Knot hold;
    hold.t = t;
    hold.d = d;
    hold.sTrack = kPitBoxS;
    sim.knots.push_back(hold);
    t += kHoldStartS;

    int gear = 0;
    std::vector<double> times(static_cast<std::size_t>(m + 1));
    for (int j = 0; j <= m; ++j) {
        const double vj = v[static_cast<std::size_t>(j)];
        Knot k;
        k.t = t;
        k.d = d + j;
        k.sTrack = (kPitBoxS + j) % kStations;
        k.v = vj;
        if (j < m) {
            const double vn = v[static_cast<std::size_t>(j + 1)];
            // From the squared speeds over one metre: going from 10 to 11 m/s takes (121 - 100) /
            // 2 = 10.5 metres per second squared.
            k.a = (vn * vn - vj * vj) / 2.0;
            // Force per mass the vehicle has to supply itself. Positive is throttle, as a share of
            // what the engine could give at this speed; otherwise it is brake pressure, reaching
            // the maximum at muBrake * kG. A kart needing half of that shows 20 bar.
            const double need = k.a + resistance(vj, j);
            if (need > 0.0) {
                const double full = veh.powerW * power[static_cast<std::size_t>(j)] /
                                    (veh.massKg * std::max(vj, 2.0));
                k.throttle = static_cast<float>(std::clamp(100.0 * need / full, 0.0, 100.0));
            } else {
                k.brake = static_cast<float>(
                    std::clamp(veh.maxBrakeBar * -need / (veh.muBrake * kG), 0.0, veh.maxBrakeBar));
            }
        }
        if (!veh.kart) {
            if (vj < 0.05) {
                gear = j < m / 2 ? 1 : 0;
            } else {
                gear = std::max(gear, 1);
                // Shifts up above 7000 rpm and down below 3600, starting from the previous metre's
                // gear. At 100 km/h first gear would turn about 9840 rpm, so the car takes second
                // at about 6840. The widest gap, first to second, drops 7000 rpm to about 4870, so
                // an upshift does not trigger a downshift at once.
                while (gear < 6 &&
                       vj * 3.6 * veh.rpmPerKmh[static_cast<std::size_t>(gear - 1)] > 7000.0) {
                    ++gear;
                }
                while (gear > 1 &&
                       vj * 3.6 * veh.rpmPerKmh[static_cast<std::size_t>(gear - 1)] < 3600.0) {
                    --gear;
                }
            }
            k.gear = static_cast<std::uint8_t>(gear);
        }
        times[static_cast<std::size_t>(j)] = t;
        sim.knots.push_back(k);
        if (j < m) {
            // One metre at the mean of both speeds. Neighbouring speeds are never both 0, thanks
            // to the floors in the two passes, so the division is defined.
            t += 2.0 / (vj + v[static_cast<std::size_t>(j + 1)]);
        }
    }
    t += kHoldEndS;
    Knot tail = sim.knots.back();
    tail.t = t;
    tail.v = 0.0;
    tail.a = 0.0;
    tail.throttle = 0.0F;
    tail.brake = 0.0F;
    tail.gear = 0;
    sim.knots.push_back(tail);
    d += m;

    // Beacon passes on the track (the pit lane passes the line out of the beacon's reach).
    std::vector<double> beacons;
    // The line is passed q * 2600 - 150 metres from the box; the first pass ends the out-lap, the
    // last one begins the in-lap. beacons[q] is therefore the end of lap q in the loop further
    // down.
    for (int q = 1; q <= flying + 1; ++q) {
        beacons.push_back(times[static_cast<std::size_t>(q * kStations - kPitBoxS)]);
    }
    // Times of the split points strictly between two moments. Points before the box or in the
    // final pit lane are dropped, and a lap that runs over a missed beacon collects four instead
    // of two.
    auto splitsBetween = [&](double a, double b) {
        std::vector<double> out;
        for (int q = 0; q <= flying + 1; ++q) {
            for (const int s : kSplitS) {
                const int j = q * kStations + s - kPitBoxS;
                if (j > 0 && j < m - (kPitEntryBefore + kPitBoxS)) {
                    const double ts = times[static_cast<std::size_t>(j)];
                    if (ts > a && ts < b) {
                        out.push_back(ts);
                    }
                }
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    // The missed beacon of the second run joins its third and fourth flying laps.
    const int missed = runIndex == 1 ? 3 : -1;
    double lapStart = runStart;
    for (int q = 0; q <= flying; ++q) {
        // beacons[3] would end the third flying lap. Skipping it leaves lapStart alone, so the
        // next cut runs from beacons[2] to beacons[4].
        if (q == missed) {
            continue;
        }
        LapCut cut;
        cut.start = lapStart;
        cut.end = beacons[static_cast<std::size_t>(q)];
        cut.part = q == 0 ? Part::Out : Part::Flying;
        cut.run = runIndex;
        cut.what = q == 0 ? "out" : (q == missed + 1 ? "missed beacon" : "flying");
        if (missed >= 0 && q == missed + 1) {
            cut.missedBeacon = beacons[static_cast<std::size_t>(missed)];
        }
        cut.splits = splitsBetween(cut.start, cut.end);
        sim.laps.push_back(cut);
        lapStart = cut.end;
    }
    // The in-lap; in the first run a spurious beacon at the pit entry cuts it in two.
    const double pitEntry = times[static_cast<std::size_t>(m - (kPitEntryBefore + kPitBoxS))];
    std::vector<std::pair<double, std::string>> ends;
    if (runIndex == 0) {
        ends.emplace_back(pitEntry, "in");
        ends.emplace_back(t, "spurious beacon");
    } else {
        ends.emplace_back(t, "in");
    }
    for (const auto& [end, what] : ends) {
        LapCut cut;
        cut.start = lapStart;
        cut.end = end;
        cut.part = Part::In;
        cut.run = runIndex;
        cut.what = what;
        cut.splits = splitsBetween(cut.start, cut.end);
        sim.laps.push_back(cut);
        lapStart = end;
    }
}

// ---------------------------------------------------------------------------------------------
// Channels.

enum class Sig {
    Rpm,
    WheelSpeed,
    RearSpeed,
    Shaft,
    LoggerGpsSpeed,
    Throttle,
    Brake,
    LatAcc,
    LonAcc,
    Yaw,
    Steering,
    DamperFL,
    DamperFR,
    DamperRL,
    DamperRR,
    WaterTemp,
    OilTemp,
    Egt,
    ColdJunction,
    OilPressure,
    Lambda,
    Battery,
    Gear,
    // The GPS entries have to stay together and in this order, because EncodeSession stores their
    // distance from GpsSpeed as gpsKind, 0 to 7.
    GpsSpeed,
    GpsNsat,
    GpsLatAcc,
    GpsLonAcc,
    GpsSlope,
    GpsHeading,
    GpsGyro,
    GpsAltitude
};

struct Spec {
    Sig sig;
    const char* name;
    const char* unit;
    std::int16_t code;
    std::uint16_t category;
    std::uint16_t rate;
    float low;
    float high;
    std::int16_t oldCode; // 0 for channels old files do not carry
    std::uint16_t oldRate;
};

constexpr std::uint16_t kRate1Hz = 0;
constexpr std::uint16_t kRate2Hz = 1;
constexpr std::uint16_t kRate10Hz = 2;
constexpr std::uint16_t kRate20Hz = 3;
constexpr std::uint16_t kRate100Hz = 5;
constexpr std::uint16_t kRate200Hz = 6;
constexpr std::uint16_t kRate500Hz = 7;
// Marks a channel to be left out, in either code column: Shaft is missing from old files and the
// kart's RearSpeed from new ones. 0 cannot serve as the mark because RPM uses it as a code.
constexpr std::int16_t kNoOld = -1;

// The code must be below 13. Code 10 gives 0, which callers that divide by the rate have to avoid.
std::uint32_t RateHz(std::uint16_t rate) {
    constexpr std::uint16_t hz[13] = {1, 2, 10, 20, 50, 100, 200, 500, 1000, 5, 0, 4, 8};
    return hz[rate];
}

// Gear positions of the gear sensor, in raw counts, neutral first.
constexpr std::uint16_t kGearLevels[10] = {250,  650,  1050, 1450, 1850,
                                           2250, 2650, 3050, 3450, 3850};

// The order here becomes the channel order in the file, on which the speed reference and the
// download's slots depend.
std::vector<Spec> SpecsFor(const Vehicle& veh, bool logger41) {
    std::vector<Spec> s;
    s.push_back({Sig::Rpm, "RPM", "rpm", 0, 4, kRate100Hz, 0, static_cast<float>(veh.maxRpm), 0,
                 kRate100Hz});
    if (veh.kart) {
        s.push_back({Sig::Shaft, "Shaft", "rpm", 77, 7, kRate100Hz, 0, 15000, kNoOld, 0});
        s.push_back({Sig::RearSpeed, "RearSpeed", "km/h", kNoOld, 3, 0, 0, 150, 1, kRate100Hz});
    } else {
        s.push_back({Sig::WheelSpeed, "WheelSpd", "km/h", 1, 3, kRate100Hz, 0, 260, 1, kRate100Hz});
    }
    if (logger41) {
        s.push_back({Sig::LoggerGpsSpeed, "GPS Speed", "km/h", 1, 3, kRate1Hz, 0, 260, kNoOld, 0});
    }
    s.push_back({Sig::Throttle, "Throttle", "%", 30, 1, kRate100Hz, 0, 100, 18, kRate100Hz});
    s.push_back({Sig::Brake, "Brake", "bar", 17, 1, kRate100Hz, 0,
                 static_cast<float>(veh.maxBrakeBar), 18, kRate100Hz});
    s.push_back({Sig::LatAcc, "LatAcc", "g", 10, 1, kRate100Hz, -3, 3, 17, kRate100Hz});
    s.push_back({Sig::LonAcc, "LonAcc", "g", 78, 1, kRate100Hz, -3, 3, 17, kRate100Hz});
    s.push_back({Sig::Yaw, "YawRate", "\xB0/s", 42, 1, kRate100Hz, -90, 90, 18, kRate100Hz});
    s.push_back({Sig::Steering, "Steering", "\xB0", 18, 1, kRate100Hz, -180, 180, 46, kRate100Hz});
    if (!veh.kart) {
        s.push_back({Sig::DamperFL, "Damper_FL", "mm", 7, 1, kRate500Hz, 0, 150, 18, kRate200Hz});
        s.push_back({Sig::DamperFR, "Damper_FR", "mm", 7, 1, kRate500Hz, 0, 150, 18, kRate200Hz});
        s.push_back({Sig::DamperRL, "Damper_RL", "mm", 7, 1, kRate500Hz, 0, 150, 18, kRate200Hz});
        s.push_back({Sig::DamperRR, "Damper_RR", "mm", 7, 1, kRate500Hz, 0, 150, 18, kRate200Hz});
    }
    s.push_back({Sig::WaterTemp, "WaterTemp",
                 "\xB0"
                 "C",
                 92, 1, kRate10Hz, 0, 120, 18, kRate10Hz});
    if (!veh.kart) {
        s.push_back({Sig::OilTemp, "OilTemp",
                     "\xB0"
                     "C",
                     92, 1, kRate10Hz, 0, 150, 18, kRate10Hz});
    }
    s.push_back({Sig::Egt, "EGT",
                 "\xB0"
                 "C",
                 5, 2, kRate10Hz, 0, 1000, 46, kRate10Hz});
    s.push_back({Sig::ColdJunction, "ColdJunction",
                 "\xB0"
                 "C",
                 45, 1, kRate10Hz, 0, 80, 18, kRate10Hz});
    if (!veh.kart) {
        s.push_back({Sig::OilPressure, "OilPress", "bar", 84, 1, kRate20Hz, 0, 10, 17, kRate20Hz});
    }
    s.push_back({Sig::Lambda, "Lambda", "lambda", 87, 1, kRate20Hz, 0.6F, 1.2F, 17, kRate20Hz});
    s.push_back({Sig::Battery, "Battery", "V", 68, 1, kRate1Hz, 10, 16, 68, kRate2Hz});
    if (!veh.kart) {
        s.push_back({Sig::Gear, "Gear", "#", 90, 1, kRate20Hz, 0, 6, 0, kRate20Hz});
    }
    return s;
}

// A GPS channel with its packing: a value is limited to clampLow..clampHigh and stored as trunc((v
// + offset) * scale). For 1.25 g that is (1.25 + 100) * 160 = 16200. Except for the altitude, the
// limits keep the count within 0 to 32000.
struct GpsSpec {
    Sig sig;
    const char* name;
    const char* unit;
    std::int16_t code;
    std::uint16_t category;
    float low;
    float high;
    std::int32_t function;
    std::int32_t position;
    double clampLow;
    double clampHigh;
    double offset;
    double scale;
};

std::vector<GpsSpec> GpsSpecs() {
    const double pi = kPiF;
    return {
        {Sig::GpsSpeed, "GPS_Speed", "\t02011", 3001, 3, 0, 320, 19, 0, 0, 880, 0, 36},
        {Sig::GpsNsat, "GPS_Nsat", "\t08000", 600, 0, 0, 16, 0, 0, 0, 20, 0, 1},
        {Sig::GpsLatAcc, "GPS_LatAcc", "\t04052", 3003, 0, -2.5F, 2.5F, 1, 11, -100, 100, 100, 160},
        {Sig::GpsLonAcc, "GPS_LonAcc", "\t04052", 3004, 0, -2.5F, 2.5F, 2, 11, -100, 100, 100, 160},
        {Sig::GpsSlope, "GPS_Slope", "\t06012", 3005, 0, -20, 20, 72, 0, -pi / 2, pi / 2, pi / 2,
         10000},
        {Sig::GpsHeading, "GPS_Heading", "\t06011", 3006, 0, -180, 180, 73, 0, -pi, pi, pi, 5000},
        {Sig::GpsGyro, "GPS_Gyro", "\t11011", 3007, 0, -90, 90, 47, 11, -2 * pi, 2 * pi, 2 * pi,
         2500},
        {Sig::GpsAltitude, "Altitude", "\t09030", 600, 0, 0, 500, 74, 0, -1e9, 1e9, 0, 1},
    };
}

// Smoothed quantities that depend on the past (temperatures), advanced at the channel's rate.
struct Lag {
    double value;
    double tau;
    double Step(double target, double dt) {
        // Each step covers dt / tau of the distance to the target, capped at all of it so that a
        // long step cannot overshoot. Water at 62 with tau 60 and target 96 rises by 0.057 in 0.1
        // s.
        value += (target - value) * std::min(1.0, dt / tau);
        return value;
    }
};

// Inverse of a piecewise-linear table with rising x: the raw count whose interpolation gives y.
double InverseTable(const std::vector<std::pair<double, double>>& pts, double y) {
    // Finds the segment by y, which may rise or fall along the table, then inverts its line.
    // Beyond the ends the first or last segment is extended. Table5 for 250 uses (667, 200) to
    // (1000, 300) and gives 667 + 50 * 333 / 100 = 833.5.
    std::size_t seg = 0;
    const bool rising = pts.back().second > pts.front().second;
    while (seg + 2 < pts.size() && (rising ? y > pts[seg + 1].second : y < pts[seg + 1].second)) {
        ++seg;
    }
    const auto& [x0, y0] = pts[seg];
    const auto& [x1, y1] = pts[seg + 1];
    return x0 + (y - y0) * (x1 - x0) / (y1 - y0);
}

const std::vector<std::pair<double, double>>& Table5() {
    static const std::vector<std::pair<double, double>> t = {
        {0, 0},      {132, 40},   {268, 80},    {403, 120},   {667, 200},
        {1000, 300}, {1343, 400}, {1691, 500},  {2040, 600},  {2386, 700},
        {2726, 800}, {3058, 900}, {3381, 1000}, {4001, 1200}, {4293, 1300}};
    return t;
}

const std::vector<std::pair<double, double>>& Table84() {
    static const std::vector<std::pair<double, double>> t = {{1148, 0},  {1673, 20}, {2122, 40},
                                                             {2572, 60}, {2959, 80}, {3321, 100}};
    return t;
}

// Rounds to a whole count and stores it as 16-bit two's complement. The lower limit -12288 is
// 0xD000, so 0x8000 to 0xCFFF never appear as measured values and stay free for the invalid
// markers EncodeSession writes. The inner clamp keeps the rounding cast in range.
std::uint16_t ToRaw(double count) {
    const double r = std::clamp(RoundHalfAway(std::clamp(count, -1e6, 1e6)), -12288.0, 32767.0);
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(r) & 0xFFFF);
}

// The raw count a value is stored as, for the sensor codes of the session (new files).
std::uint16_t EncodeRaw(Sig sig, double v) {
    switch (sig) {
    case Sig::Rpm:
    case Sig::Shaft:
        return ToRaw(v);
    case Sig::WheelSpeed:
    case Sig::RearSpeed:
    case Sig::LoggerGpsSpeed:
        return ToRaw(v * 10.0);
    case Sig::Throttle:
        return ToRaw(400.0 + v * 32.0);
    case Sig::Brake:
        // A line from 0.5 at 0 bar to 4.5 at 100 bar, as in ParamsFor, in steps of 5/4096; 0 bar
        // is count 410.
        return ToRaw((v + 12.5) / 25.0 / 0.001220703125);
    case Sig::LatAcc:
    case Sig::LonAcc:
        return ToRaw(2048.0 + v * 437.0);
    case Sig::Yaw:
        return ToRaw(2048.0 + v * (0.028083 / 0.001220703125));
    case Sig::Steering:
        // The same scheme with 5 at -180 degrees, 45 at 180 and steps of 50/4096; straight ahead
        // is 2048.
        return ToRaw((v + 225.0) / 9.0 / 0.01220703125);
    case Sig::DamperFL:
    case Sig::DamperFR:
    case Sig::DamperRL:
    case Sig::DamperRR:
        return ToRaw(200.0 + v * 24.0);
    case Sig::WaterTemp:
    case Sig::OilTemp:
        return ToRaw(v * 10.0);
    case Sig::Egt: // the thermocouple measures against its cold junction: v is the difference
        return ToRaw(InverseTable(Table5(), v - 0.049));
    case Sig::ColdJunction:
        return ToRaw((v + 10.0) / 0.125 + 2173.0);
    case Sig::OilPressure:
        return ToRaw(InverseTable(Table84(), v * 10.0 - 0.049));
    case Sig::Lambda:
        return ToRaw(1911.0 + (v * 1000.0 - 0.049 - 544.0) * (4058.0 - 1911.0) / (1039.0 - 544.0));
    case Sig::Battery:
        return ToRaw(v * 4096.0 / 22.5);
    default:
        return 0;
    }
}

// A value on an exact raw step of the old files' codes, so that the inverse conversion of the
// reader (value x 10, value x 4096 / 5 and so on, left to right) lands on a whole count.
float OldValue(std::int16_t code, double v) {
    auto onStep = [](double value, double step) {
        const double k =
            std::clamp(RoundHalfAway(std::clamp(value / step, -1e6, 1e6)), -12288.0, 32767.0);
        return static_cast<float>(k * step);
    };
    switch (code) {
    case 0:
        return static_cast<float>(std::clamp(RoundHalfAway(v), 0.0, 32767.0));
    case 1: {
        const double k = std::clamp(RoundHalfAway(v * 10.0), 0.0, 32767.0);
        float f = static_cast<float>(k / 10.0);
        // The float nearest to k / 10 can lie just below it: for k = 7 it is 0.69999999, which
        // times 10 falls short of 7. The next float up does not.
        if (static_cast<double>(f) * 10.0 < k) {
            f = std::nextafter(f, 1e9F);
        }
        return f;
    }
    case 17:
        return onStep(v, 5.0 / 4096.0);
    case 18:
        return onStep(v, 50.0 / 4096.0);
    case 46:
        return onStep(v, 500.0 / 4096.0);
    case 68:
        return onStep(v, 22.5 / 4096.0);
    default:
        return static_cast<float>(v);
    }
}

float Bits(std::uint32_t bits) {
    float f = 0.0F;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::array<float, 5> ParamsFor(Sig sig) {
    switch (sig) {
    case Sig::Throttle:
        return {400.0F, 100.0F, 3200.0F, 0.0F, 0.0F};
    case Sig::Brake:
        return {0.5F, 0.0F, 4.5F, 100.0F, 0.0F};
    case Sig::LatAcc:
    case Sig::LonAcc:
    case Sig::Yaw:
        return {2048.0F, 0.0F, 0.0F, 0.0F, 0.0F};
    case Sig::Steering:
        return {5.0F, -180.0F, 45.0F, 180.0F, 0.0F};
    case Sig::DamperFL:
    case Sig::DamperFR:
    case Sig::DamperRL:
    case Sig::DamperRR:
        return {200.0F, 150.0F, 3800.0F, 0.0F, 0.0F};
    case Sig::Gear: {
        std::array<float, 5> p{};
        for (std::size_t i = 0; i < 5; ++i) {
            // Two 16-bit levels share one float bit for bit, the lower gear in the low half: the
            // first holds 250 and, shifted by 16, 650. The float's numeric value means nothing.
            p[i] = Bits(kGearLevels[2 * i] |
                        (static_cast<std::uint32_t>(kGearLevels[2 * i + 1]) << 16));
        }
        return p;
    }
    default:
        return {};
    }
}

// Produces one channel's physical values sample by sample. Noise, vibration phase, lags and the
// cursor move on as At is called, so a source serves one channel at one rate, from the start and
// without gaps.
class SignalSource {
public:
    SignalSource(const SimulatedSession& sim, Sig sig, std::uint16_t rate, std::uint64_t seed)
        : m_sim(sim), m_veh(sim.vehicle), m_sig(sig), m_cursor(sim), m_rng(seed),
          m_dt(1.0 / RateHz(rate)) {
        // Vibration as a rotating phasor advanced one sample per call: 4 products a sample.
        double hz = 0.0;
        if (sig == Sig::LatAcc) {
            hz = 17.0;
        } else if (sig == Sig::LonAcc) {
            hz = 13.0;
        } else if (sig == Sig::DamperFL || sig == Sig::DamperFR || sig == Sig::DamperRL ||
                   sig == Sig::DamperRR) {
            hz = 11.5;
        }
        const double phase = 2.0 * kPi * m_rng.Uniform();
        m_vibSin = DetSin(phase);
        m_vibCos = DetCos(phase);
        // The angle turned per sample: 11.5 Hz at 500 samples a second is 8.28 degrees. Signals
        // without vibration get 0 Hz and a phasor that stands still.
        m_stepSin = DetSin(2.0 * kPi * hz * m_dt);
        m_stepCos = DetCos(2.0 * kPi * hz * m_dt);
        m_water = {62.0, 60.0};
        m_oil = {55.0, 120.0};
        m_egt = {300.0, 1.5};
        m_cold = {28.0, 200.0};
        m_throttle = {0.0, 3.0};
    }

    // The physical value at time t; successive calls move forward in time.
    double At(double t) {
        const State s = m_cursor.At(t);
        const Station& st = *s.station;
        const bool dropout = t >= m_sim.dropoutStart && t < m_sim.dropoutEnd;
        switch (m_sig) {
        case Sig::Rpm:
            return EngineRpm(s) + 8.0 * m_rng.Gauss();
        case Sig::Shaft:
            return s.stationary
                       ? 0.0
                       : std::max(0.0, s.v * 3.6 * m_veh.rpmPerKmh[0] + 5.0 * m_rng.Gauss());
        case Sig::WheelSpeed:
        case Sig::RearSpeed:
            return s.stationary ? 0.0
                                : std::max(0.0, s.v * 3.6 * (1.0 + 0.003 * s.throttle / 100.0) +
                                                    0.15 * m_rng.Gauss());
        case Sig::LoggerGpsSpeed:
            return std::max(0.0, s.v * 3.6 + 0.1 * m_rng.Gauss());
        case Sig::Throttle:
            return std::clamp(s.throttle + 0.4 * m_rng.Gauss(), 0.0, 100.0);
        case Sig::Brake:
            return std::max(0.0, s.brake + 0.3 * m_rng.Gauss());
        case Sig::LatAcc: {
            const double vib = Vibration();
            // Speed squared times curvature over g, positive in left turns: 20 m/s on a 40 m
            // radius is 1.02 g.
            return s.v * s.v * st.curvature / kG + (s.stationary ? 0.0 : 0.03 * vib) +
                   0.02 * m_rng.Gauss();
        }
        case Sig::LonAcc: {
            const double vib = Vibration();
            return s.a / kG + (s.stationary ? 0.0 : 0.02 * vib) + 0.015 * m_rng.Gauss();
        }
        case Sig::Yaw:
            return s.v * st.curvature * 180.0 / kPi + 0.3 * m_rng.Gauss();
        case Sig::Steering:
            // Road wheel angle approximated as wheelbase times curvature, times the steering
            // ratio: the car on a 30 m radius needs 2.6 * 14 / 30 = 1.21 rad, about 70 degrees.
            return st.curvature * m_veh.wheelbaseM * m_veh.steeringRatio * 180.0 / kPi +
                   0.3 * m_rng.Gauss();
        case Sig::DamperFL:
        case Sig::DamperFR:
        case Sig::DamperRL:
        case Sig::DamperRR: {
            const bool left = m_sig == Sig::DamperFL || m_sig == Sig::DamperRL;
            const bool front = m_sig == Sig::DamperFL || m_sig == Sig::DamperFR;
            const double lat = s.v * s.v * st.curvature / kG;
            const double lon = s.a / kG;
            const double vib = Vibration();
            const double road = s.stationary ? 0.0 : 1.2 * vib;
            // Load moves to the outside in corners and to the rear under power. In a 1 g left turn
            // while braking at 1 g, front right is 45 + 9 + 7 = 61 mm and front left 45 - 9 + 7 =
            // 43, before vibration and noise.
            return std::clamp(45.0 + (left ? -9.0 : 9.0) * lat + (front ? -7.0 : 7.0) * lon + road +
                                  0.6 * m_rng.Gauss(),
                              0.0, 150.0);
        }
        case Sig::WaterTemp: {
            const double th = m_throttle.Step(s.throttle, m_dt);
            return m_water.Step(s.stationary ? 96.0 : 78.0 + 0.14 * th, m_dt) + 0.1 * m_rng.Gauss();
        }
        case Sig::OilTemp: {
            const double th = m_throttle.Step(s.throttle, m_dt);
            return m_oil.Step(s.stationary ? 100.0 : 92.0 + 0.15 * th, m_dt) + 0.1 * m_rng.Gauss();
        }
        case Sig::Egt: {
            // The compensated reading: the hot end, as the program shows it.
            const double base = m_veh.kart ? 480.0 : 520.0;
            const double span = m_veh.kart ? 200.0 : 360.0;
            return m_egt.Step(s.stationary ? 280.0 : base + span * s.throttle / 100.0, m_dt) +
                   1.0 * m_rng.Gauss();
        }
        case Sig::ColdJunction:
            return m_cold.Step(s.stationary ? 48.0 : 35.0, m_dt) + 0.05 * m_rng.Gauss();
        case Sig::OilPressure:
            return 1.2 + 4.8 * EngineRpm(s) / m_veh.maxRpm + 0.05 * m_rng.Gauss();
        case Sig::Lambda:
            if (s.throttle > 20.0) {
                return 0.87 + 0.006 * m_rng.Gauss();
            }
            return (s.throttle < 5.0 && !s.stationary ? 1.02 : 0.95) + 0.004 * m_rng.Gauss();
        case Sig::Battery:
            return (s.stationary ? 12.9 : 13.9) + 0.04 * m_rng.Gauss();
        case Sig::Gear:
            return s.gear;
        case Sig::GpsSpeed:
            // The noise is drawn even during the dropout, because the argument is worked out
            // before Frozen is called, so values after the gap are the same as without one.
            return Frozen(dropout, std::max(0.0, s.v + 0.05 * m_rng.Gauss()));
        case Sig::GpsNsat:
            return dropout ? 3.0 : 10.0 + static_cast<double>(static_cast<int>(t / 97.0) % 3);
        case Sig::GpsLatAcc:
            return Frozen(dropout, s.v * s.v * st.curvature / kG + 0.02 * m_rng.Gauss());
        case Sig::GpsLonAcc:
            return Frozen(dropout, s.a / kG + 0.02 * m_rng.Gauss());
        case Sig::GpsSlope:
            return Frozen(dropout, st.slope);
        case Sig::GpsHeading: {
            double h = st.heading;
            // Track headings add up over the lap; this wraps them into -pi to pi. 3.5 becomes 3.5
            // - 6.283 = -2.783.
            h -= std::floor((h + kPi) / (2.0 * kPi)) * 2.0 * kPi;
            return Frozen(dropout, h);
        }
        case Sig::GpsGyro:
            return Frozen(dropout, s.v * st.curvature);
        case Sig::GpsAltitude:
            return Frozen(dropout, st.z + 0.3 * m_rng.Gauss());
        }
        return 0.0;
    }

    double EgtColdJunction(double t) {
        // The lag of the ColdJunction signal without its noise. It moves the same state on, so a
        // source is used for this or for At, not both.
        const State s = m_cursor.At(t);
        return m_cold.Step(s.stationary ? 48.0 : 35.0, m_dt);
    }

    Rng& Random() { return m_rng; }

private:
    double EngineRpm(const State& s) const {
        if (m_veh.kart) {
            // The engine follows the clutch drum from 5500 rpm, about 45 km/h. Below that it sits
            // at 5500 with the throttle open more than 5%, and otherwise at idle or the drum's
            // speed, whichever is higher.
            const double drum = s.stationary ? 0.0 : s.v * 3.6 * m_veh.rpmPerKmh[0];
            if (drum >= 5500.0) {
                return drum;
            }
            return std::max(drum, s.throttle > 5.0 ? 5500.0 : m_veh.idleRpm);
        }
        if (s.gear == 0 || s.stationary) {
            return m_veh.idleRpm;
        }
        const double rpm = s.v * 3.6 * m_veh.rpmPerKmh[static_cast<std::size_t>(s.gear - 1)];
        // First gear allows for a slipping clutch: the engine keeps at least 1800 rpm, rising to
        // 2800 at full throttle.
        return s.gear == 1 ? std::max(rpm, 1800.0 + 10.0 * s.throttle) : rpm;
    }
    // sin(2 pi f t + phase) at this call's sample; the next call gets the next sample's.
    double Vibration() {
        const double now = m_vibSin;
        // Rotates the phasor by one sample step with the angle sum formulas. Both new parts need
        // both old ones, so the new sine waits in sn until the cosine is done.
        const double sn = m_vibSin * m_stepCos + m_vibCos * m_stepSin;
        m_vibCos = m_vibCos * m_stepCos - m_vibSin * m_stepSin;
        m_vibSin = sn;
        return now;
    }
    double Frozen(bool dropout, double value) {
        if (!dropout) {
            m_last = value;
        }
        return m_last;
    }

    const SimulatedSession& m_sim;
    const Vehicle& m_veh;
    Sig m_sig;
    Cursor m_cursor;
    Rng m_rng;
    double m_dt;
    double m_vibSin = 0.0;
    double m_vibCos = 1.0;
    double m_stepSin = 0.0;
    double m_stepCos = 1.0;
    double m_last = 0.0;
    Lag m_water{};
    Lag m_oil{};
    Lag m_egt{};
    Lag m_cold{};
    Lag m_throttle{};
};

// The seed depends on name, rate and session seed but not on the channel's place in the list, so
// adding a channel leaves the others' noise alone and SampleSessionSignal can repeat a channel's
// noise.
std::uint64_t ChannelSeed(const SimulatedSession& sim, const std::string& name,
                          std::uint16_t rate) {
    return HashText(name, sim.options.seed * 1000003ULL + rate);
}

struct Extremes {
    double lo = 1e300;
    double hi = -1e300;
    void Add(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

} // namespace

std::shared_ptr<const SimulatedSession> SimulateSession(const SessionOptions& options) {
    auto sim = std::make_shared<SimulatedSession>();
    sim->options = options;
    sim->vehicle = MakeVehicle(options.vehicle);
    sim->track = BuildTrack();
    Rng rng(options.seed);
    double t = 0.0;
    double d = 0.0;
    const std::vector<int>& runs = sim->vehicle.flyingLapsPerRun;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        SimulateRun(*sim, static_cast<int>(r), runs[r], rng, t, d);
    }
    // Whole seconds, so that every channel's sample count is exact at its rate.
    sim->durationS = std::ceil(t);
    // The last knot and the last lap move to the rounded end as well, so that both still reach the
    // end of the recording.
    sim->knots.back().t = sim->durationS;
    sim->laps.back().end = sim->durationS;
    sim->dropoutStart = sim->runStarts[1] + 200.0;
    sim->dropoutEnd = sim->dropoutStart + 8.0;
    return sim;
}

// Writes the simulated session in the form of one file version. Old versions store floats in
// values with their own codes and rates, the others raw 16-bit counts; 550 keeps two channels, and
// GPS channels come from 600 on if asked for. The truth is filled alongside from the same signals,
// before they are rounded to what the file stores.
Session EncodeSession(const SimulatedSession& sim, std::uint16_t version) {
    const Vehicle& veh = sim.vehicle;
    const bool oldFile = version == 100 || version == 200 || version == 320;
    const bool withGps = version >= 600 && sim.options.gpsChannels;
    const bool only2 = version == 550;
    const std::uint32_t durationMs = static_cast<std::uint32_t>(sim.durationS * 1000.0);

    Session out;
    TlxFixture& f = out.fixture;
    SessionTruth& truth = out.truth;
    f.header.version = version;
    f.header.fileName = veh.kart ? "Kart_Session.tlx" : "Car_Session.tlx";
    f.header.dateText = "14-06-25 10:32:05";
    f.header.loggerKind = 2;
    f.header.firmwareWord = 0x00301200;
    f.header.loggerIdFirst = sim.options.logger41 ? 0x41 : 0x22;
    f.header.loggerIdSecond = 0x10;
    f.header.loggerIdThird = 0x05;
    f.info.vehicle = veh.kart ? "Kart 125 KZ" : "GT car";
    f.info.track = "Circuito Sintetico";
    f.info.driver = "Test Driver";
    f.info.testName = veh.kart ? "Kart session" : "Car session";
    f.info.notes = "synthetic session";
    f.loggerModel = veh.kart ? 48 : 100;
    f.extension.gpsValue = withGps ? 10 : 0;

    truth.trackLengthM = kTrackLength;
    truth.startAlongM = kPitBoxS;
    truth.durationMs = durationMs;
    truth.rpmPerKmh = veh.rpmPerKmh;
    truth.teethSmall = veh.teethSmall;
    truth.teethLarge = veh.teethLarge;
    truth.wheelCircumferenceMm = static_cast<float>(veh.wheelCircumferenceMm);

    // Logger channels.
    std::vector<Spec> specs = SpecsFor(veh, sim.options.logger41);
    if (only2) {
        std::vector<Spec> two;
        for (const Spec& s : specs) {
            if (s.sig == Sig::Rpm || s.sig == Sig::WheelSpeed || s.sig == Sig::Shaft) {
                Spec c = s;
                c.rate = kRate10Hz;
                two.push_back(c);
            }
        }
        specs = two;
    }
    for (const Spec& spec : specs) {
        const std::int16_t code = oldFile ? spec.oldCode : spec.code;
        if (code == kNoOld) {
            continue;
        }
        const std::uint16_t rate = oldFile ? spec.oldRate : spec.rate;
        FixtureChannel ch;
        ch.name = spec.name;
        ch.unit = spec.unit;
        ch.sensorCode = code;
        ch.category = oldFile ? 0 : spec.category;
        ch.rateCode = rate;
        ch.rangeLow = spec.low;
        ch.rangeHigh = spec.high;
        if (oldFile) {
            if (code == 17 || code == 18 || code == 46) {
                ch.params = {0.0F, 0.0F, 1.0F, 1.0F, 0.0F}; // identity line
            }
        } else {
            ch.params = ParamsFor(spec.sig);
        }
        if (spec.sig == Sig::LoggerGpsSpeed) {
            ch.function = 95;
            ch.position = 0;
        }
        const std::uint32_t hz = RateHz(rate);
        const std::size_t n = static_cast<std::size_t>(durationMs) * hz / 1000;
        SignalSource src(sim, spec.sig, rate, ChannelSeed(sim, spec.name, rate));
        SignalSource cold(sim, Sig::ColdJunction, rate, 1);
        Extremes ext;
        if (oldFile) {
            ch.values.resize(n);
        } else {
            ch.raw.resize(n);
        }
        // A few single-sample spikes in the lateral acceleration and invalid raw values.
        const bool spiky = spec.sig == Sig::LatAcc;
        const bool invalids =
            !oldFile && (spec.sig == Sig::Throttle ||
                         (veh.kart ? spec.sig == Sig::Brake : spec.sig == Sig::DamperFL));
        const std::uint16_t invalidRaw[3] = {0x8000, 0xA5A5, 0xCFFF};
        for (std::size_t k = 0; k < n; ++k) {
            const double t = static_cast<double>(k) / hz;
            // Called before any branch can skip the sample, since the source has to advance once
            // per sample.
            double v = src.At(t);
            if (spiky && n >= 12 && k > 0 && k % (n / 6) == 0) {
                v += 2.2;
            }
            // At each quarter of the recording one sample is invalid. k / (n / 4) picks the
            // marker, so the first is index 1, 0xA5A5. The sample is left out of the extremes.
            if (invalids && n >= 8 && k > 0 && k % (n / 4) == 0) {
                ch.raw[k] = invalidRaw[(k / (n / 4)) % 3];
                continue;
            }
            if (oldFile) {
                const float stored = OldValue(code, v);
                ch.values[k] = stored;
                ext.Add(v);
            } else if (spec.sig == Sig::Gear) {
                const int gear = static_cast<int>(v);
                // Levels are 400 counts apart and this noise stays below 21, so a reading cannot
                // slip into another gear.
                ch.raw[k] = ToRaw(kGearLevels[gear] + 6.0 * src.Random().Gauss());
                ext.Add(v);
            } else if (spec.sig == Sig::Egt) {
                // Stored against the cold junction, shown compensated.
                const double cj = cold.EgtColdJunction(t);
                ch.raw[k] = EncodeRaw(spec.sig, v - cj);
                ext.Add(v);
            } else {
                ch.raw[k] = EncodeRaw(spec.sig, v);
                ext.Add(v);
            }
        }
        truth.channels.push_back({ch.name, ext.lo, ext.hi});
        f.channels.push_back(std::move(ch));
    }
    if (withGps) {
        for (const GpsSpec& g : GpsSpecs()) {
            FixtureChannel ch;
            ch.name = g.name;
            ch.unit = g.unit;
            ch.source = 4;
            ch.sensorCode = g.code;
            ch.category = g.category;
            ch.rateCode = kRate10Hz;
            ch.rangeLow = g.low;
            ch.rangeHigh = g.high;
            ch.marker656 = 1;
            ch.gpsKind =
                static_cast<std::uint8_t>(g.sig) - static_cast<std::uint8_t>(Sig::GpsSpeed);
            ch.origin = 0xFD;
            ch.word664 = 0;
            ch.function = g.function;
            ch.position = g.position;
            const std::size_t n = static_cast<std::size_t>(durationMs) * 10 / 1000;
            ch.raw.resize(n);
            SignalSource src(sim, g.sig, kRate10Hz, ChannelSeed(sim, g.name, kRate10Hz));
            Extremes ext;
            for (std::size_t k = 0; k < n; ++k) {
                const double v =
                    std::clamp(src.At(static_cast<double>(k) / 10.0), g.clampLow, g.clampHigh);
                // Truncated, not rounded: 20.02 m/s times 36 is 720.72 and stores 720.
                const double r = std::trunc((v + g.offset) * g.scale);
                ch.raw[k] = static_cast<std::uint16_t>(static_cast<std::int32_t>(r) & 0xFFFF);
                ext.Add(v);
            }
            truth.channels.push_back({ch.name, ext.lo, ext.hi});
            f.channels.push_back(std::move(ch));
        }
        f.extension.gpsChannelCount = 8;
    }

    // The speed reference the selection rules give, stored as the logger would have it.
    for (std::size_t i = 0; i < f.channels.size(); ++i) {
        const FixtureChannel& ch = f.channels[i];
        const bool speedCapable = oldFile ? ch.sensorCode == 1 : ch.category == 3;
        if (!speedCapable) {
            continue;
        }
        // With this logger the channel marked 95 and 0 wins from version 500 on; before that, the
        // last speed channel does. Other loggers use the first one, which for a kart in new files
        // can only be the GPS_Speed channel.
        if (sim.options.logger41 && !oldFile) {
            // Channel extras, which mark the logger's GPS speed, exist from version 500 on.
            if (version >= 500 && ch.function == 95 && ch.position == 0) {
                truth.speedReference = static_cast<std::int16_t>(i);
                break;
            }
            truth.speedReference = static_cast<std::int16_t>(i); // the last one seen so far
        } else {
            truth.speedReference = static_cast<std::int16_t>(i);
            break;
        }
    }
    f.header.speedReference = oldFile ? -1 : truth.speedReference;

    // Laps as the logger cut them at its beacons.
    Cursor cursor(sim);
    std::vector<std::int16_t> numberInRun(sim.runStarts.size(), 0);
    std::int16_t sessionNumber = 0;
    for (const LapCut& cut : sim.laps) {
        // Start and end are rounded on their own and then subtracted, so a lap ends on the very
        // millisecond the next begins.
        const auto startMs = static_cast<std::uint32_t>(std::llround(cut.start * 1000.0));
        const auto endMs = static_cast<std::uint32_t>(std::llround(cut.end * 1000.0));
        FixtureLap lap;
        lap.start = startMs;
        lap.duration = endMs - startMs;
        lap.official = lap.duration;
        lap.kind = cut.part == Part::Flying ? 0 : 2;
        const bool perRun = version >= 500;
        lap.run = perRun ? static_cast<std::int16_t>(cut.run + 1) : 1;
        // From version 500 on laps are numbered from 1 in each run; earlier files have a single
        // run and count through the session.
        lap.number = perRun ? ++numberInRun[static_cast<std::size_t>(cut.run)] : ++sessionNumber;
        TruthLap tl;
        tl.run = lap.run;
        tl.number = lap.number;
        tl.startMs = startMs;
        tl.durationMs = lap.duration;
        tl.officialMs = lap.official;
        tl.kind = lap.kind;
        tl.flying = cut.what == "flying";
        tl.what = cut.what;
        if (cut.missedBeacon > 0.0) {
            tl.missedBeaconMs =
                static_cast<std::uint32_t>(std::llround(cut.missedBeacon * 1000.0)) - startMs;
        }
        for (std::size_t i = 0; i < cut.splits.size() && i < 10; ++i) {
            const auto ms = static_cast<std::uint32_t>(std::llround(cut.splits[i] * 1000.0));
            lap.splits[i] = ms - startMs;
            tl.splitMs.push_back(ms - startMs);
        }
        // Lap statistics of the logger: lowest and highest speed, highest engine speed.
        double vMin = 1e9;
        double vMax = 0.0;
        for (const Knot& k : sim.knots) {
            if (k.t >= cut.start && k.t < cut.end) {
                vMin = std::min(vMin, k.v * 3.6);
                vMax = std::max(vMax, k.v * 3.6);
            }
        }
        lap.stats[0] = static_cast<float>(vMin);
        lap.stats[1] = static_cast<float>(vMax);
        // A fresh cursor for the start, since a Cursor does not go back and the two calls may run
        // in either order.
        tl.lengthM = cursor.DistanceAt(cut.end) - Cursor(sim).DistanceAt(cut.start);
        truth.laps.push_back(tl);
        f.laps.push_back(lap);
    }
    if (version >= 600) {
        for (std::size_t r = 0; r < sim.runStarts.size(); ++r) {
            FixtureRun run;
            run.number = static_cast<std::uint16_t>(r + 1);
            run.teethA = veh.teethSmall;
            run.teethB = veh.teethLarge;
            run.wheelCircumferenceMm = static_cast<float>(veh.wheelCircumferenceMm);
            // The base is the header's dateText as Unix time in UTC; each run adds its start in
            // whole seconds.
            run.createdS = 1749897125ULL + static_cast<std::uint64_t>(sim.runStarts[r]);
            f.runs.push_back(run);
        }
        std::array<std::uint8_t, 64> cc{};
        for (std::size_t i = 0; i < cc.size(); ++i) {
            cc[i] = static_cast<std::uint8_t>(0xC0 + i);
        }
        f.ccRecords.push_back(cc);
    }
    if (version == 500) {
        // Repeatable filler from its own generator; EncodeSession500 replaces it with a real
        // download.
        Rng blob(sim.options.seed ^ 0x500ULL);
        f.download.resize(8192);
        for (char& c : f.download) {
            c = static_cast<char>(blob.Next() & 0xFF);
        }
    } else if (version == 550) {
        f.download = std::string(512, '\x55');
    }
    FillDerivedFields(f);

    // The program's best lap: the shortest complete enabled lap.
    std::uint32_t best = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < truth.laps.size(); ++i) {
        // The lap over the missed beacon has kind 0 too, but being two laps long it cannot be the
        // shortest. On equal times the earlier lap stays.
        if (truth.laps[i].kind == 0 && truth.laps[i].durationMs < best) {
            best = truth.laps[i].durationMs;
            truth.bestLapIndex = i;
        }
    }
    truth.bestLapMs = best;

    for (const FixtureChannel& ch : f.channels) {
        truth.sampleCount += oldFile ? ch.values.size() : ch.raw.size();
    }
    truth.centreline.reserve(sim.track.size());
    // Flat mapping around the finish line: x is east and y north, with one cosine for the whole
    // small track. 100 m north adds about 0.0009 degrees of latitude.
    const double cosLat = DetCos(Deg(kOriginLatDeg));
    for (const Station& st : sim.track) {
        GeoPoint p;
        p.latDeg = kOriginLatDeg + st.y / kEarthRadiusM * 180.0 / kPi;
        p.lonDeg = kOriginLonDeg + st.x / (kEarthRadiusM * cosLat) * 180.0 / kPi;
        p.altitudeM = st.z;
        truth.centreline.push_back(p);
    }
    return out;
}

// Gives a channel's values before they are rounded and stored, without the spikes and invalid
// samples EncodeSession adds. At a channel's own rate the seed is the same, so the noise matches
// the file's. An unknown name gives an empty list, an unlisted frequency throws.
std::vector<double> SampleSessionSignal(const SimulatedSession& sim, const std::string& name,
                                        std::uint32_t hz) {
    std::uint16_t rate = 0;
    // Looks the code up by frequency. Code 10 is left out because it stands for 0 Hz, which would
    // otherwise match hz = 0 and be divided by.
    while (rate < 13 && !(RateHz(rate) == hz && rate != 10)) {
        ++rate;
    }
    if (rate == 13) {
        throw std::invalid_argument("no rate code for that frequency");
    }
    const auto n = static_cast<std::size_t>(sim.durationS * hz);
    std::vector<double> out;
    // Not a signal but the place of the lap in the session, counted from 1; it changes at the
    // first sample on or after a lap's end.
    if (name == "Lap") {
        out.reserve(n);
        std::size_t lap = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const double t = static_cast<double>(k) / hz;
            while (lap + 1 < sim.laps.size() && t >= sim.laps[lap].end) {
                ++lap;
            }
            out.push_back(static_cast<double>(lap + 1));
        }
        return out;
    }
    Sig sig{};
    bool found = false;
    for (const Spec& spec : SpecsFor(sim.vehicle, sim.options.logger41)) {
        if (name == spec.name) {
            sig = spec.sig;
            found = true;
        }
    }
    for (const GpsSpec& g : GpsSpecs()) {
        if (name == g.name) {
            sig = g.sig;
            found = true;
        }
    }
    if (!found) {
        return out;
    }
    SignalSource src(sim, sig, rate, ChannelSeed(sim, name, rate));
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        out.push_back(src.At(static_cast<double>(k) / hz));
    }
    return out;
}

Session GenerateSession(const SessionOptions& options, std::uint16_t version) {
    return EncodeSession(*SimulateSession(options), version);
}

namespace {

// The knots around t and the share of the way from the first to the second, as Cursor::At
// interpolates them, found by bisection.
double KnotShare(const SimulatedSession& sim, double t, const Knot*& a, const Knot*& b) {
    const std::vector<Knot>& k = sim.knots;
    // Leaving the first and last knot out of the search keeps both neighbours inside the list: a
    // time before the start gets the first pair, one past the end the last. Unlike a Cursor this
    // keeps no state, so times may come in any order.
    const auto after = std::upper_bound(k.begin() + 1, k.end() - 1, t,
                                        [](double x, const Knot& knot) { return x < knot.t; });
    a = &*(after - 1);
    b = &*after;
    const double span = b->t - a->t;
    return std::clamp(span > 0.0 ? (t - a->t) / span : 0.0, 0.0, 1.0);
}

} // namespace

// Metres driven since the session start, over all runs.
double SimulatedDistanceAt(const SimulatedSession& simulation, double t) {
    const Knot* a = nullptr;
    const Knot* b = nullptr;
    const double f = KnotShare(simulation, t, a, b);
    return a->d + (b->d - a->d) * f;
}

double SimulatedSpeedAt(const SimulatedSession& simulation, double t) {
    const Knot* a = nullptr;
    const Knot* b = nullptr;
    const double f = KnotShare(simulation, t, a, b);
    return a->v + (b->v - a->v) * f;
}

} // namespace testsupport
