/*
 * Shifts a GPS track locally so that its lap marks agree on where the line lies. Build first
 * gathers the marks into groups by position, then takes them in order, looks for the track's
 * crossing of the group's mean line since the previous mark, and hands the difference to the track
 * to distribute. Grouping has to finish before the first shift, so that the means come from
 * unshifted positions and include each mark of the group.
 */
#include "gps/CGPSLapLines.h"

#include "gps/CGPSTrackData.h"

#include <algorithm>

namespace {

constexpr double kGroupRadiusM = 30.0;
// A crossing sample carries a time; the zero sample of "no crossing" does not.
constexpr double kFoundCrossingMs = 0.001;

} // namespace

// The mean is recomputed from the stored lines, so the group's centre moves as marks join.
void SGpsLapLineGroup::Add(int lapNumber, const SGpsLapLine& line) {
    lapNumbers.push_back(lapNumber);
    lines.push_back(line);
    SXYZ position;
    SXYZ direction;
    for (const SGpsLapLine& l : lines) {
        position.Add(l.position);
        direction.Add(l.direction);
    }
    const auto n = static_cast<double>(lines.size());
    meanLine.position.Set(position.x / n, position.y / n, position.z / n);
    meanLine.direction.Set(direction.x / n, direction.y / n, direction.z / n);
}

CGPSLapLines::CGPSLapLines(CGPSTrackData* track) : m_track(track) {}

SGpsLapLine CGPSLapLines::LineAt(std::uint32_t t) const {
    SGpsSample s;
    m_track->GetSampleAtTime(t, s);
    SGpsLapLine line;
    line.position.Set(s.posEast, s.posNorth, s.posUp);
    line.direction.Set(s.velEast, s.velNorth, s.velUp);
    return line;
}

void CGPSLapLines::GroupMarks(const std::vector<std::uint32_t>& lapMarksMs) {
    m_groups.clear();
    for (std::size_t i = 0; i < lapMarksMs.size(); ++i) {
        const SGpsLapLine line = LineAt(lapMarksMs[i]);
        // Takes the first group within the radius, not the nearest, measured from its mean so far.
        // Marks at 0 and 20 m give a mean of 10, so one at 35 m still joins.
        const auto near = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto& g) {
            return g.meanLine.position.Minus(line.position).Length() < kGroupRadiusM;
        });
        SGpsLapLineGroup* group = near == m_groups.end() ? &m_groups.emplace_back() : &*near;
        group->Add(static_cast<int>(i), line);
    }
}

SGpsLapLine CGPSLapLines::MeanLineOf(int lapNumber) const {
    for (const SGpsLapLineGroup& g : m_groups) {
        if (std::find(g.lapNumbers.begin(), g.lapNumbers.end(), lapNumber) != g.lapNumbers.end()) {
            return g.meanLine;
        }
    }
    return SGpsLapLineGroup{}.meanLine;
}

void CGPSLapLines::Build(const std::vector<std::uint32_t>& lapMarksMs) {
    if (m_track == nullptr || lapMarksMs.empty() || m_track->samples.empty()) {
        return;
    }
    GroupMarks(lapMarksMs);
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < lapMarksMs.size(); ++i) {
        const std::uint32_t t = lapMarksMs[i];
        SGpsSample s;
        m_track->GetSampleAtTime(t, s);
        const SGpsLapLine mean = MeanLineOf(static_cast<int>(i));
        SGpsSample crossing;
        // Preset to zero so that a search without a crossing can be recognised below.
        crossing.timeMs = 0;
        m_track->FindLineCrossing(previous, t, SGpsCrossingLine{mean.position, mean.direction},
                                  crossing);
        if (static_cast<double>(crossing.timeMs) > kFoundCrossingMs) {
            const SXYZ r = SamplePosition(s).Minus(SamplePosition(crossing));
            m_track->DistributeOffset(t, r);
        }
        // Advances even when no crossing was found, so each search covers just the stretch between
        // two neighbouring marks.
        previous = t;
    }
}
