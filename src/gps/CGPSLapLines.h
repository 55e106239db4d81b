#pragma once
// Lap lines from a test's lap marks: the places where the track passed at each mark are gathered
// into groups lying close together (normally one, the finish line), and the track is shifted
// locally so that at each mark it lies where it crossed its group's mean line. The track is not
// owned; the groups are a working structure of one Build.

#include "gps/SXYZ.h"

#include <cstdint>
#include <vector>

class CGPSTrackData;

struct SGpsLapLine {
    std::int16_t index = -1;
    SXYZ position;            // east, north, up of the line's centre, metres
    SXYZ direction{1, 0, 0};  // velocity at the line, m/s
    double halfLength = 15.0; // metres
};

// The lines made at the marks of one place, and their mean.
struct SGpsLapLineGroup {
    std::vector<int> lapNumbers; // ordinals of the marks, in the order gathered
    std::vector<SGpsLapLine> lines;
    SGpsLapLine meanLine;

    void Add(int lapNumber, const SGpsLapLine& line);
    [[nodiscard]] std::size_t LineCount() const { return lines.size(); }
};

class CGPSLapLines {
public:
    explicit CGPSLapLines(CGPSTrackData* track);

    // Groups the marks (ms on the samples' clock, in order) and moves the track onto each mark's
    // crossing of its mean line. Nothing without marks or samples.
    void Build(const std::vector<std::uint32_t>& lapMarksMs);

    // The mean line of the group holding the lap number; a new group's line when none does.
    [[nodiscard]] SGpsLapLine MeanLineOf(int lapNumber) const;
    [[nodiscard]] const std::vector<SGpsLapLineGroup>& Groups() const { return m_groups; }

private:
    void GroupMarks(const std::vector<std::uint32_t>& lapMarksMs);
    [[nodiscard]] SGpsLapLine LineAt(std::uint32_t t) const;

    CGPSTrackData* m_track = nullptr;
    std::vector<SGpsLapLineGroup> m_groups;
};
