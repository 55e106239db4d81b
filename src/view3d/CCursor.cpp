/*
 * Moves a cursor's frame to the current point of its range, and a lap line's frame to one of the
 * range's lap line points. Both go through Place, which reads the range unchecked, so each caller
 * tests for null first.
 */
#include "view3d/CCursor.h"

#include "gps/CGPSTrackRange.h"
#include "view3d/CLapLine.h"
#include "view3d/SceneFrames.h"

std::unique_ptr<CGeometry> CCursor::Copy() const {
    return std::make_unique<CCursor>(*this);
}

void CCursor::Place(const SXYZ& p, const CVector3D& d) {
    SetOrigin({p.x, p.y, p.z});
    view3d::OrientAlong(*this, d);
    m_displayOffset = m_range->displayOffset;
}

void CCursor::UpdateFromRange() {
    if (m_range == nullptr) {
        return;
    }
    CVector3D d(m_range->currentVel.x, m_range->currentVel.y, m_range->currentVel.z);
    const double speed = d.Length();
    // Written as a negated range test so that a NaN speed also falls back to east.
    if (!(speed <= kMaxSpeed && speed >= kMinSpeed)) {
        d = {1.0, 0.0, 0.0};
    }
    Place(m_range->currentPos, d);
}

std::unique_ptr<CGeometry> CLapLine::Copy() const {
    return std::make_unique<CLapLine>(*this);
}

void CLapLine::UpdateFromRange() {
    const CGPSTrackRange* range = GetRange();
    if (range == nullptr) {
        return;
    }
    const int n = static_cast<int>(CGPSTrackRange::kLapLineCount);
    // The second modulo brings negative indexes into range: with n = 4, -1 becomes slot 3 and 5
    // becomes slot 1.
    const int slot = ((m_lapLineIndex % n) + n) % n;
    Place(range->lapLinePoints[static_cast<std::size_t>(slot)], {1.0, 0.0, 0.0});
}
