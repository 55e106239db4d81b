// The altitude drift correction over a map of 0.5 m height cells, and the height grid.

#include "gps/CGPSTrackBuilder.h"

#include "gps/CPolyFitter.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kRevisitMs = 20000.0;

double GpsDiff(const SGpsSample& a, std::uint16_t week, std::uint32_t tow) {
    return GpsTimeDiffMs({a.gpsWeek, a.iTOW}, {week, tow});
}

double GpsDiff(const SGpsSample& a, const SGpsSample& b) {
    return GpsDiff(a, b.gpsWeek, b.iTOW);
}

} // namespace

// 1.3 is cut to 1.0, leaves 0.3 and becomes 1.5; 1.25 stays at 1.0. Multiples of 0.5 are exact in
// a double, so the results can serve as map keys, and -0.0 compares equal to 0.0.
double CGPSTrackBuilder::CellRound(double v) {
    double c = std::trunc(2.0 * v) / 2.0;
    if (v > 0.0) {
        if (v - c > 0.25) {
            c += 0.5;
        }
    } else if (c - v > 0.25) {
        c -= 0.5;
    }
    return c;
}

// Walks the samples in order and compares each with the mean height of its cell. On a return after
// more than 20 s the difference counts as drift and is spread linearly back to sample q; total
// carries the drift found so far to all later samples.
void CGPSTrackBuilder::CorrectAltitudeDrift() {
    if (m_track == nullptr) {
        return;
    }
    std::vector<SGpsSample>& samples = m_track->samples;
    heightCells.clear();
    double total = 0.0;
    std::size_t q = 0;
    bool revisitSeen = false;
    for (std::size_t p = 0; p < samples.size(); ++p) {
        SGpsSample& s = samples[p];
        const auto key = std::pair{CellRound(s.posEast), CellRound(s.posNorth)};
        auto [it, inserted] = heightCells.try_emplace(key);
        if (inserted) {
            // Stamped with the sample's own time, a new cell shows no elapsed time and cannot pass
            // for a revisit while its height is still empty.
            it->second.lastWeek = s.gpsWeek;
            it->second.lastTimeOfWeekMs = s.iTOW;
        }
        SHeightCell& cell = it->second;
        s.posUp -= total;
        if (GpsDiff(s, cell.lastWeek, cell.lastTimeOfWeekMs) > kRevisitMs) {
            if (!revisitSeen) {
                revisitSeen = true;
                q = 0;
                // The first revisit spreads its drift from the cell's last visit on; later ones
                // start at the previous revisit.
                while (q < p && GpsDiff(samples[q], cell.lastWeek, cell.lastTimeOfWeekMs) < 0.0) {
                    ++q;
                }
            }
            const double d = s.posUp - cell.height;
            const double interval = GpsDiff(s, samples[q]);
            if (interval > 0.0) {
                // With d = 0.6 m over 30 s, a sample 10 s after q is lowered by 0.2 m and the
                // revisiting one by the full 0.6 m.
                const double rate = d / interval;
                for (std::size_t k = q; k < p; ++k) {
                    SGpsSample& r = samples[k];
                    const double f = GpsDiff(r, samples[q]) * rate;
                    const auto own =
                        heightCells.find({CellRound(r.posEast), CellRound(r.posNorth)});
                    if (own != heightCells.end() && own->second.count > 0) {
                        // One of the count heights in this mean drops by f, so the mean drops by f
                        // / count.
                        own->second.height -= f / own->second.count;
                    }
                    r.posUp -= f;
                }
                s.posUp -= interval * rate;
            } else {
                // No time to spread over: the whole correction falls on the revisiting sample.
                s.posUp -= d;
            }
            q = p;
            total += d;
        }
        const double n = cell.count;
        // Two heights with mean 10.0 and a new one of 10.3 give 10.1.
        cell.height = cell.height * n / (n + 1.0) + s.posUp / (n + 1.0);
        ++cell.count;
        // Refreshed at each sample, so a long stay in one cell is no revisit.
        cell.lastWeek = s.gpsWeek;
        cell.lastTimeOfWeekMs = s.iTOW;
    }
}

void CGPSTrackBuilder::ApplyHeightGrid() {
    if (m_track == nullptr) {
        return;
    }
    for (SGpsSample& s : m_track->samples) {
        const double h = HeightAt(s.posEast, s.posNorth);
        if (!std::isnan(h)) {
            s.posUp = h;
        }
    }
}

double CGPSTrackBuilder::HeightAt(double east, double north) const {
    double cx = CellRound(east);
    double cy = CellRound(north);
    const double dx = east - cx;
    const double dy = north - cy;
    int eastStep = 0;
    int northStep = 0;
    // The signs of dx and dy choose the first step so that the walk goes round the square
    // containing the point: from (0, 0) with the point at (0.1, 0.2) it visits (0.5, 0), (0.5,
    // 0.5) and (0, 0.5).
    if (dx * dy < 0.0) {
        northStep = dx < 0.0 ? 1 : -1;
    } else {
        eastStep = dy < 0.0 ? -1 : 1;
    }
    double sum = 0.0;
    double weights = 0.0;
    for (int corner = 0; corner < 4; ++corner) {
        const auto it = heightCells.find({cx, cy});
        if (it != heightCells.end()) {
            const double ax = std::fabs(east - cx);
            const double ay = std::fabs(north - cy);
            // A point in line with a corner gets weight 1, which avoids dividing by zero.
            const double w = ax > 1e-6 && ay > 1e-6 ? ay / ax : 1.0;
            sum += w * it->second.height;
            weights += w;
        }
        cx += 0.5 * eastStep;
        cy += 0.5 * northStep;
        if (eastStep != 0) {
            northStep = eastStep;
            eastStep = 0;
        } else {
            eastStep = -northStep;
            northStep = 0;
        }
    }
    return weights > 0.0 ? sum / weights : std::numeric_limits<double>::quiet_NaN();
}
