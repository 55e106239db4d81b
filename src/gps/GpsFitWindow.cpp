/*
 * Fits weighted polynomials to the positions and velocities in the window and evaluates them at
 * one point. FitAt prepares the shared times and the usable orders, then runs FitAxes once for
 * positions and once for velocities. The member vectors are scratch space reused between calls, so
 * one window can't serve two fits at the same time.
 */
#include "gps/GpsFitWindow.h"

#include "gps/GpsFileRecords.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace gps {

// Both limits are strict: for t = 1000, entries from 999 to 1001 count on neither side.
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

// Relies on m_x already holding one time per entry, in the same order as the values gathered here.
bool CFitWindow::FitAxes(bool velocity, const int (&orders)[3], double x, double (&out)[3]) {
    m_sigma.clear();
    for (auto& v : m_values) {
        v.clear();
    }
    for (const SFitEntry& e : m_entries) {
        const SXYZ& value = velocity ? e.vel : e.pos;
        m_values[0].push_back(value.x);
        m_values[1].push_back(value.y);
        m_values[2].push_back(value.z);
        const double acc = velocity ? e.speedAcc : e.posAcc;
        // A zero estimate would divide by zero: it weighs as the receiver's smallest unit.
        m_sigma.push_back(acc > 0.0 && std::isfinite(acc) ? acc : kReceiverUnit);
    }
    // With orders {3, 3, 2} the first pass fits x and y together, the second is skipped and the
    // third fits z alone.
    bool done[3] = {false, false, false};
    for (int axis = 0; axis < 3; ++axis) {
        if (done[axis]) {
            continue;
        }
        // Axes of one order share the normal matrix: the same results as a fit each.
        std::span<const double> ys[3];
        std::vector<double>* outs[3] = {};
        int members[3] = {};
        std::size_t count = 0;
        for (int other = axis; other < 3; ++other) {
            if (!done[other] && orders[other] == orders[axis]) {
                ys[count] = m_values[other];
                outs[count] = &m_coefficients[other];
                members[count] = other;
                done[other] = true;
                ++count;
            }
        }
        if (PolyFitSeveral(m_fitter, m_x, m_sigma, static_cast<std::uint8_t>(orders[axis]),
                           std::span(ys, count),
                           std::span(outs, count)) != static_cast<int>(PolyFitResult::Ok)) {
            return false;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const int a = members[k];
            out[a] = EvaluatePolynomial(m_coefficients[a], x);
            if (!std::isfinite(out[a])) {
                return false;
            }
        }
    }
    return true;
}

bool CFitWindow::FitAt(double t, const std::uint16_t (&orders)[3], double x, SXYZ& pos, SXYZ& vel) {
    m_x.clear();
    for (const SFitEntry& e : m_entries) {
        m_x.push_back(e.t - t);
    }
    // Five entries leave room for order 3, so settings {2, 4, 3} become {2, 3, 3}. With fewer than
    // two entries room is negative and the lower bound of 0 takes over.
    const int room = static_cast<int>(m_entries.size()) - 2;
    int used[3] = {};
    for (int axis = 0; axis < 3; ++axis) {
        used[axis] = std::max(0, std::min(room, static_cast<int>(orders[axis])));
    }
    double p[3] = {};
    double v[3] = {};
    if (!FitAxes(false, used, x, p) || !FitAxes(true, used, x, v)) {
        return false;
    }
    // Reached after both fits succeed, so a failure leaves the caller's pos and vel unchanged.
    pos.Set(p[0], p[1], p[2]);
    vel.Set(v[0], v[1], v[2]);
    return true;
}

} // namespace gps
