#pragma once
// The processed tracks of the loaded tests by test code, with one origin and one lap-area box per
// distinct place, so that tracks recorded at the same circuit can be brought into one frame.
// The map owns its tracks, also those replaced under their code until ReleaseRetiredTracks.

#include "gps/CGPSTrackData.h"
#include "gps/SXYZ.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CGPSTrackDataMap {
public:
    CGPSTrackDataMap();
    ~CGPSTrackDataMap();
    CGPSTrackDataMap(const CGPSTrackDataMap&) = delete;
    CGPSTrackDataMap& operator=(const CGPSTrackDataMap&) = delete;

    // Stores the track under the code and answers it. A track it replaces is retired, not
    // released: ranges of it may still be drawn until the scene is rebuilt.
    CGPSTrackData* Insert(std::uint16_t code, std::unique_ptr<CGPSTrackData> track);
    // The track stored under the code (owned by the map), or null.
    [[nodiscard]] CGPSTrackData* Find(std::uint16_t code) const;
    void Remove(std::uint16_t code);
    // Lists the track's origin (or area box) unless a listed one lies within alignLimit of it.
    void AddOrigin(std::uint16_t code);
    void AddArea(std::uint16_t code);
    // out = the last listed origin (area) whose distance lies between 0.001 m and alignLimit;
    // untouched when there is none.
    void FindNearbyOrigin(const SXYZ& origin, SXYZ& out) const;
    void FindNearbyArea(const SGpsAreaBox& area, SGpsAreaBox& out) const;
    // Releases the tracks that Insert replaced; called once nothing refers to their ranges.
    void ReleaseRetiredTracks() { m_retired.clear(); }
    [[nodiscard]] std::size_t RetiredTrackCount() const { return m_retired.size(); }

    double alignLimit = 5000.0; // metres
    std::map<std::uint16_t, std::unique_ptr<CGPSTrackData>> tracks;
    std::vector<SXYZ> origins; // ECEF metres
    std::vector<SGpsAreaBox> areas;

private:
    [[nodiscard]] bool IsNear(const SXYZ& a, const SXYZ& b) const;

    std::vector<std::unique_ptr<CGPSTrackData>> m_retired;
};
