#include "gps/GpsFitWindow.h"

#include "gps/GpsFileRecords.h"

#include <algorithm>
#include <cmath>

namespace gps {

void CFitWindow::Count(double t, int& before, int& after) const {
    before = 0;
    after = 0;
    for (const SFitEntry& e : m_entries) {
        if (e.t < t - 1.0) {
            ++before;
        } else if (e.t > t + 1.0) {
            ++after;
        }
    }
}

bool CFitWindow::FitAxis(int axis, bool velocity, int order, double x, double& value) {
    m_y.clear();
    m_sigma.clear();
    for (const SFitEntry& e : m_entries) {
        m_y.push_back(velocity ? e.vel.Get(axis) : e.pos.Get(axis));
        const double acc = velocity ? e.speedAcc : e.posAcc;
        // A zero estimate would divide by zero: it weighs as the receiver's smallest unit.
        m_sigma.push_back(acc > 0.0 && std::isfinite(acc) ? acc : kReceiverUnit);
    }
    if (PolyFit(m_fitter, m_x, m_y, m_sigma, static_cast<std::uint8_t>(order), m_coefficients) !=
        static_cast<int>(PolyFitResult::Ok)) {
        return false;
    }
    value = EvaluatePolynomial(m_coefficients, x);
    return std::isfinite(value);
}

bool CFitWindow::FitAt(double t, const std::uint16_t (&orders)[3], double x, SXYZ& pos, SXYZ& vel) {
    m_x.clear();
    for (const SFitEntry& e : m_entries) {
        m_x.push_back(e.t - t);
    }
    const int room = static_cast<int>(m_entries.size()) - 2;
    double p[3] = {};
    double v[3] = {};
    for (int axis = 0; axis < 3; ++axis) {
        const int order = std::max(0, std::min(room, static_cast<int>(orders[axis])));
        if (!FitAxis(axis, false, order, x, p[axis]) || !FitAxis(axis, true, order, x, v[axis])) {
            return false;
        }
    }
    pos.Set(p[0], p[1], p[2]);
    vel.Set(v[0], v[1], v[2]);
    return true;
}

} // namespace gps
