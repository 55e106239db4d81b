/*
 * Maps a curve parameter to a sample position of the GPS range, reading the range afresh on each
 * call.
 */
#include "view3d/CData3DCurve.h"

#include "gps/CGPSTrackRange.h"

#include <cmath>
#include <limits>

CPoint3D CData3DCurve::PointAt(double t) const {
    if (m_range == nullptr) {
        return {};
    }
    std::uint32_t index = 0;
    // Converting a double beyond the 32-bit range is undefined, so large values are capped first.
    // NaN fails both tests and reads sample 0.
    if (t >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
        index = std::numeric_limits<std::uint32_t>::max();
    } else if (t > 0.0) {
        index = static_cast<std::uint32_t>(std::trunc(t));
    }
    const SXYZ p = m_range->GetPosition(index);
    return {p.x, p.y, p.z};
}

double CData3DCurve::LastParameter() const {
    if (m_range == nullptr) {
        return 0.0;
    }
    // Added as doubles, so the sum cannot wrap.
    return static_cast<double>(m_range->first) + static_cast<double>(m_range->count);
}

std::unique_ptr<CGeometry> CData3DCurve::Copy() const {
    return std::make_unique<CData3DCurve>(m_range);
}
