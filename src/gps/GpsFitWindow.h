#pragma once
// The moving window of the track builder's fits: parallel lists of relative time, position,
// position accuracy, velocity and speed accuracy, kept incrementally, and the six fits over it.

#include "gps/CPolyFitter.h"
#include "gps/SXYZ.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace gps {

struct SFitEntry {
    double t = 0.0; // ms from the first 3D fix
    SXYZ pos;
    double posAcc = 0.0;
    SXYZ vel;
    double speedAcc = 0.0;
};

class CFitWindow {
public:
    void Push(const SFitEntry& e) { m_entries.push_back(e); }
    void PopFront() { m_entries.pop_front(); }
    [[nodiscard]] std::size_t Size() const { return m_entries.size(); }
    [[nodiscard]] const SFitEntry& operator[](std::size_t i) const { return m_entries[i]; }
    [[nodiscard]] double Span() const {
        return m_entries.empty() ? 0.0 : m_entries.back().t - m_entries.front().t;
    }
    // Entries more than 1 ms before and after t.
    void Count(double t, int& before, int& after) const;

    // The six weighted fits about time t (x = entry time - t), evaluated at x: the orders are
    // the smaller of size - 2 and each axis' setting. False when a fit fails or a value is not
    // finite. A zero accuracy weighs as one receiver unit.
    [[nodiscard]] bool FitAt(double t, const std::uint16_t (&orders)[3], double x, SXYZ& pos,
                             SXYZ& vel);

private:
    // The three axes of positions or of velocities, those of one order fitted together.
    [[nodiscard]] bool FitAxes(bool velocity, const int (&orders)[3], double x, double (&out)[3]);

    std::deque<SFitEntry> m_entries;
    CPolyFitter m_fitter;
    std::vector<double> m_x, m_sigma;
    std::vector<double> m_values[3];
    std::vector<double> m_coefficients[3];
};

} // namespace gps
