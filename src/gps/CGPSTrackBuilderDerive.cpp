// The derived values of the samples: speed, distance, slope and heading from centred moving
// averages, yaw rate and accelerations from a window of five neighbouring 3D samples, and the
// track's bounding box.

#include "gps/CGPSTrackBuilder.h"

#include "gps/CPolyFitter.h"
#include "gps/GpsFitWindow.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The weights sum to 1, so a constant acceleration over the four intervals comes out unchanged.
constexpr std::array<double, 4> kAccelerationWeights = {0.125, 0.375, 0.375, 0.125};
constexpr double kMinAccelerationSpeed = 2.0;

// acos of a value a rounding step beyond +-1 is the angle of +-1, not NaN.
double SafeAcos(double v) {
    return std::acos(std::clamp(v, -1.0, 1.0));
}

// The moving average over n = 2a + 1 samples: a ring of five values per entry and their sums.
struct SRing {
    explicit SRing(std::size_t length) : values(length) {}
    struct SEntry {
        double ve = 0, vn = 0, e = 0, n = 0, u = 0;
    };
    std::vector<SEntry> values;
    SEntry sums;
    std::size_t index = 0;
};

SRing::SEntry RingEntryOf(const SGpsSample& s) {
    return {s.velEast, s.velNorth, s.posEast, s.posNorth, s.posUp};
}

// State carried from sample to sample. reference holds the ring's sums from the last time the
// averaged position had moved more than 1 m, previous the preceding sample, and lastDerived the
// last one computed in full.
struct SDerive {
    const std::vector<SGpsSample>& samples;
    float minSpeed;
    int averagedHeading;
    std::size_t a;
    double n; // 2a + 1
    SRing ring;
    SRing::SEntry reference;
    gps::CFitWindow window;
    SGpsSample previous;
    SGpsSample lastDerived;
    double lastDt = 0.0;
    double lastH = 0.0;
    bool anyFull = false;
    std::array<double, 3> boxMin = {1e10, 1e10, 1e10};
    std::array<double, 3> boxMax = {0.0, 0.0, 0.0};
};

// Heading and slope (steps 3 to 6 of the full computation); gives G, the horizontal speed the
// heading was taken from.
double HeadingAndSlope(SDerive& d, std::size_t index, std::size_t counter, SGpsSample& s) {
    const std::size_t count = d.samples.size();
    // Takes the sample a places ahead, or the last one near the end. counter starts at the first
    // 3D sample and index at the start of the list, hence the second clamp: with 30 samples, the
    // first 3D at 5 and a = 10, index 20 would give 30 and is held at 29.
    std::size_t incoming = counter + d.a + 1 < count ? index + d.a : count - 1;
    incoming = std::min(incoming, count - 1); // never past the last sample
    const SRing::SEntry in = RingEntryOf(d.samples[incoming]);
    SRing::SEntry& out = d.ring.values[d.ring.index];
    double vE = s.velEast;
    double vN = s.velNorth;
    double g = std::sqrt(vE * vE + vN * vN);
    if (d.averagedHeading != 0) {
        d.ring.sums.ve += in.ve - out.ve;
        d.ring.sums.vn += in.vn - out.vn;
        vE = d.ring.sums.ve;
        vN = d.ring.sums.vn;
        // g becomes the mean speed while vE and vN remain sums. headingG scales it back for the
        // division: sums of length 210 over n = 21 give g = 10 and headingG = 210.
        g = std::sqrt(vE * vE + vN * vN) / d.n;
    }
    d.ring.sums.e += in.e - out.e;
    d.ring.sums.n += in.n - out.n;
    d.ring.sums.u += in.u - out.u;
    const double de = d.ring.sums.e - d.reference.e;
    const double dn = d.ring.sums.n - d.reference.n;
    // The distance in metres that the averaged position has moved since reference was taken.
    const double h = std::sqrt(de * de + dn * dn) / d.n;
    d.lastH = h;
    // The slot may be overwritten only now, after its old values have left the sums.
    out = in;
    d.ring.index = (d.ring.index + 1) % d.ring.values.size();
    const double headingG = d.averagedHeading != 0 ? g * d.n : g;
    if (g > d.minSpeed && h > 1.0) {
        // Both arguments are sums over n samples, so n cancels: a mean rise of 0.1 m over h = 2 m
        // gives about 0.05 rad.
        s.slope = std::atan2(d.ring.sums.u - d.reference.u, h * d.n);
        // Clockwise from north, from -pi to pi: due east is +pi/2 and due west -pi/2. acos alone
        // cannot tell east from west, so the sign comes from vE.
        s.heading = SafeAcos(vN / headingG) * (vE < 0.0 ? -1.0 : 1.0);
    } else {
        // Too slow or too short a move gives no usable slope, so the previous one is held. The
        // heading may still come from the sample's own velocity if that is not zero.
        s.slope = d.previous.slope;
        s.heading = d.averagedHeading == 0 && g != 0.0 ? SafeAcos(vN / g) * (vE < 0.0 ? -1.0 : 1.0)
                                                       : d.previous.heading;
    }
    return g;
}

// Yaw rate and accelerations from the five-entry window (steps 7 to 10).
void TurnAndAccelerations(const SDerive& d, SGpsSample& s, double g) {
    const gps::CFitWindow& w = d.window;
    s.gyro = 0.0;
    for (std::size_t p = 1; p <= 2; ++p) {
        const SXYZ& v1 = w[p].vel;
        const SXYZ& v2 = w[p + 1].vel;
        const double t = (w[p + 1].t - w[p].t) / 1000.0;
        const double k = std::hypot(v1.x, v1.y) * std::hypot(v2.x, v2.y);
        const double dot = std::min(v1.x * v2.x + v1.y * v2.y, k);
        // Keeps near-standstill and near-zero intervals out of the divisions below.
        if (k > 1.0 && t > 0.001) {
            // Positive for a clockwise turn, as the heading is. Turning 0.1 rad in each of the two
            // middle intervals of 0.1 s adds 0.5 twice and gives 1 rad/s.
            const double sigma = v1.x * v2.y > v2.x * v1.y ? -1.0 : 1.0;
            s.gyro += SafeAcos(dot / k) * sigma * 0.5 / t;
        }
    }
    SXYZ acc;
    for (std::size_t j = 0; j < 4; ++j) {
        const double t = (w[j + 1].t - w[j].t) / 1000.0;
        if (t > 0.001) {
            const SXYZ dv = w[j + 1].vel.Minus(w[j].vel);
            acc.Add({kAccelerationWeights[j] * dv.x / t, kAccelerationWeights[j] * dv.y / t,
                     kAccelerationWeights[j] * dv.z / t});
        }
    }
    // At 2 m/s or less both accelerations are zero, as the direction of travel is too uncertain to
    // project on. Otherwise lonAcc is positive when speeding up and latAcc positive to the right.
    const bool moving = s.speed > kMinAccelerationSpeed;
    s.lonAcc = moving ? (acc.x * s.velEast + acc.y * s.velNorth + acc.z * s.velUp) / s.speed : 0.0;
    // With no horizontal speed there is no lateral direction.
    s.latAcc = moving && g > 0.0 ? (acc.x * s.velNorth - s.velEast * acc.y) / g : 0.0;
}

void FullComputation(SDerive& d, std::size_t index, std::size_t counter, SGpsSample& s) {
    s.speed = std::sqrt(s.velEast * s.velEast + s.velNorth * s.velNorth + s.velUp * s.velUp);
    // In the middle of the track this interval ends at the sample itself; 20 m/s over 0.05 s adds
    // 1 m of distance.
    const double dt = (d.window[2].t - d.window[1].t) / 1000.0;
    s.distance = s.speed * dt + d.previous.distance;
    d.lastDt = dt;
    const double g = HeadingAndSlope(d, index, counter, s);
    TurnAndAccelerations(d, s, g);
    const double p[3] = {s.posEast, s.posNorth, s.posUp};
    for (std::size_t i = 0; i < 3; ++i) {
        d.boxMin[i] = std::min(d.boxMin[i], p[i]);
        d.boxMax[i] = std::max(d.boxMax[i], p[i]);
    }
    d.lastDerived = s;
    d.anyFull = true;
}

// For a sample that is not 3D or has too few neighbours: repeats the last full result and carries
// the distance on at its speed.
void CopyDerived(const SDerive& d, SGpsSample& s) {
    const SGpsSample& l = d.lastDerived;
    s.speed = l.speed;
    s.distance = l.speed * d.lastDt + l.distance;
    s.slope = l.slope;
    s.heading = l.heading;
    s.gyro = l.gyro;
    s.lonAcc = l.lonAcc;
    s.latAcc = l.latAcc;
}

} // namespace

void CGPSTrackBuilder::DeriveSampleValues(float minSpeed, int averagedHeading) {
    if (m_track == nullptr) {
        return;
    }
    std::vector<SGpsSample>& samples = m_track->samples;
    const std::size_t count = samples.size();
    std::size_t first = 0;
    while (first < count && samples[first].gpsFix != 3) {
        ++first;
    }
    if (first == count) {
        return;
    }
    // Half-width of the moving average, limited so that the ring is no longer than the track: 20
    // samples give 9 and a ring of 19, one sample gives 0. count is at least 1 here, so the
    // subtraction cannot wrap.
    const std::size_t a = count > 20 ? 10 : (count - 1) / 2;
    SDerive d{samples, minSpeed, averagedHeading, a, 2.0 * a + 1, SRing(2 * a + 1), {}, {}, {}, {}};
    // Entries 0..a are the first 3D sample; a+1..2a the samples after it, up to the last one.
    for (std::size_t i = 0; i <= 2 * a; ++i) {
        const std::size_t from = i <= a ? first : std::min(first + (i - a), count - 1);
        d.ring.values[i] = RingEntryOf(samples[from]);
        d.ring.sums.ve += d.ring.values[i].ve;
        d.ring.sums.vn += d.ring.values[i].vn;
        d.ring.sums.e += d.ring.values[i].e;
        d.ring.sums.n += d.ring.values[i].n;
        d.ring.sums.u += d.ring.values[i].u;
    }
    const SGpsTime t0{samples[first].gpsWeek, samples[first].iTOW};
    const auto rel = [&](std::size_t i) {
        return GpsTimeDiffMs({samples[i].gpsWeek, samples[i].iTOW}, t0);
    };
    // Accuracies are left out because this window is only read for times and velocities, never
    // fitted.
    const auto entryAt = [&](std::size_t i, gps::SFitEntry& e) {
        const SGpsSample& s = samples[i];
        e.t = rel(i);
        e.pos.Set(s.posEast, s.posNorth, s.posUp);
        e.vel.Set(s.velEast, s.velNorth, s.velUp);
        return s.gpsFix == 3;
    };
    gps::SFitEntry e;
    (void)entryAt(first, e);
    d.window.Push(e);
    std::size_t cursor = first;
    d.previous = samples[first];
    for (std::size_t i = first; i < count; ++i) {
        SGpsSample& s = samples[i];
        int before = 0;
        int after = 0;
        d.window.Count(rel(i), before, after);
        // Asks for two neighbours on each side, or four in all at the ends of the track.
        while (cursor + 1 < count && (after < 2 || before + after < 4)) {
            ++cursor;
            if (entryAt(cursor, e)) {
                d.window.Push(e);
                ++after;
            }
        }
        while (before > 2 && before + after > 4 && d.window.Size() > 5) {
            d.window.PopFront();
            --before;
        }
        if (s.gpsFix == 3 && d.window.Size() >= 5) {
            FullComputation(d, i, i - first, s);
        } else {
            CopyDerived(d, s);
        }
        // Renewed only after more than 1 m, so slow movement adds up against the same reference
        // until it gives a reliable slope.
        if (d.lastH > 1.0) {
            d.reference = d.ring.sums;
        }
        d.previous = s;
        // Comes last: the values above used the speed of the smoothed velocity, while the sample
        // finally keeps the one from Resample, if the list reaches that far.
        s.speed = i < speedList.size() ? speedList[i] : s.speed;
    }
    m_track->SetBoundingBox(d.boxMin[0], d.boxMax[0], d.boxMin[1], d.boxMax[1], d.boxMin[2],
                            d.boxMax[2]);
}
