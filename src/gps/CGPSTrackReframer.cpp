/*
 * Re-expresses a track about another origin by turning each sample from the old local axes to
 * earth axes, adding the offset between the origins and turning the result to the new local axes.
 * All checks come before the first write, so the samples are either all converted or all left
 * alone.
 */
#include "gps/CGPSTrackReframer.h"

#include "gps/CGPSTrackData.h"
#include "gps/Geodesy.h"

#include <array>

namespace {

constexpr double kReframeLimitM = 5000.0;

using Matrix = std::array<std::array<double, 3>, 3>;

// The rotation as a matrix, column j the image of unit vector j, so that each sample costs a
// product instead of two rotations with their sines and cosines.
template <typename Rotate> Matrix ColumnsOf(Rotate rotate) {
    Matrix m{};
    const std::array<SXYZ, 3> units{SXYZ{1, 0, 0}, SXYZ{0, 1, 0}, SXYZ{0, 0, 1}};
    // This works because a rotation is linear: the images of the three unit vectors fix the image
    // of every other vector.
    for (std::size_t j = 0; j < 3; ++j) {
        SXYZ image;
        rotate(units[j], image);
        m[0][j] = image.x;
        m[1][j] = image.y;
        m[2][j] = image.z;
    }
    return m;
}

SXYZ Apply(const Matrix& m, const SXYZ& v) {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

} // namespace

CGPSTrackReframer::CGPSTrackReframer(CGPSTrackData* track, const SXYZ& targetOrigin)
    : m_track(track), m_targetOrigin(targetOrigin) {}

void CGPSTrackReframer::Run() {
    if (m_track == nullptr) {
        return;
    }
    CGPSTrackData& track = *m_track;
    // Both calls share h, as the rotations need only latitude and longitude.
    double lat1 = 0, lon1 = 0, lat0 = 0, lon0 = 0, h = 0;
    if (!EcefToGeodetic(m_targetOrigin, lat1, lon1, h) ||
        !EcefToGeodetic(track.referencePoint, lat0, lon0, h)) {
        return;
    }
    const SXYZ shift = track.referencePoint.Minus(m_targetOrigin);
    // This is the straight-line distance, so a difference in height counts too.
    if (shift.Length() > kReframeLimitM) {
        return;
    }
    const Matrix toEcef =
        ColumnsOf([&](const SXYZ& v, SXYZ& out) { EnuToEcef(lat0, lon0, v, out); });
    const Matrix toEnu =
        ColumnsOf([&](const SXYZ& v, SXYZ& out) { EcefToEnu(lat1, lon1, v, out); });
    for (SGpsSample& s : track.samples) {
        SXYZ ecef = Apply(toEcef, {s.posEast, s.posNorth, s.posUp});
        // A sample at the old origin becomes the shift alone: an origin 100 m east of the target
        // puts it at about (100, 0, 0). Velocities are directions and get no shift.
        ecef.Add(shift);
        const SXYZ p = Apply(toEnu, ecef);
        const SXYZ v = Apply(toEnu, Apply(toEcef, {s.velEast, s.velNorth, s.velUp}));
        s.posEast = p.x;
        s.posNorth = p.y;
        s.posUp = p.z;
        s.velEast = v.x;
        s.velNorth = v.y;
        s.velUp = v.z;
    }
    // Must come last, since the shift and the first matrix describe the old reference point.
    track.referencePoint = m_targetOrigin;
}
