/*
 * Translates all sample positions of a track by one common shift; the boxes it is computed from
 * stay as they are, so a second run with the opposite sign takes the same amount back, up to
 * rounding.
 */
#include "gps/CGPSTrackAreaShifter.h"

namespace {

constexpr double kShiftLimitM = 5000.0;

} // namespace

CGPSTrackAreaShifter::CGPSTrackAreaShifter(CGPSTrackData* track, const SGpsAreaBox& reference,
                                           int flag)
    : m_track(track), m_reference(reference), m_sign(flag != 0 ? 1.0 : -1.0) {}

void CGPSTrackAreaShifter::Run() {
    if (m_track == nullptr) {
        return;
    }
    const SXYZ d0 = m_track->areaBox.areaMin.Minus(m_reference.areaMin);
    const SXYZ d1 = m_track->areaBox.areaMax.Minus(m_reference.areaMax);
    if (d1.Length() > kShiftLimitM || d0.Length() > kShiftLimitM) {
        return;
    }
    const double k = m_sign * 0.5;
    // Corner differences of 10 m and 14 m east give 12 m with sign +1.
    const SXYZ shift{(d0.x + d1.x) * k, (d0.y + d1.y) * k, (d0.z + d1.z) * k};
    for (SGpsSample& s : m_track->samples) {
        s.posEast -= shift.x;
        s.posNorth -= shift.y;
        s.posUp -= shift.z;
    }
}
