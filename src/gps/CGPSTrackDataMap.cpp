#include "gps/CGPSTrackDataMap.h"

#include <algorithm>
#include <utility>

namespace {

// Two positions closer than this are the same point: a track is never its own neighbour.
constexpr double kSamePlaceM = 0.001;

} // namespace

CGPSTrackDataMap::CGPSTrackDataMap() = default;

CGPSTrackDataMap::~CGPSTrackDataMap() {
    tracks.clear();
    m_retired.clear();
    origins.clear();
    areas.clear();
}

CGPSTrackData* CGPSTrackDataMap::Insert(std::uint16_t code, std::unique_ptr<CGPSTrackData> track) {
    auto [it, inserted] = tracks.try_emplace(code);
    if (!inserted && it->second) {
        m_retired.push_back(std::move(it->second));
    }
    it->second = std::move(track);
    return it->second.get();
}

CGPSTrackData* CGPSTrackDataMap::Find(std::uint16_t code) const {
    const auto it = tracks.find(code);
    return it == tracks.end() ? nullptr : it->second.get();
}

void CGPSTrackDataMap::Remove(std::uint16_t code) {
    tracks.erase(code);
}

bool CGPSTrackDataMap::IsNear(const SXYZ& a, const SXYZ& b) const {
    return a.Minus(b).Length() < alignLimit;
}

void CGPSTrackDataMap::AddOrigin(std::uint16_t code) {
    const CGPSTrackData* track = Find(code);
    if (track == nullptr) {
        return;
    }
    const bool listed = std::any_of(origins.begin(), origins.end(),
                                    [&](const SXYZ& o) { return IsNear(o, track->origin); });
    if (!listed) {
        origins.push_back(track->origin);
    }
}

void CGPSTrackDataMap::AddArea(std::uint16_t code) {
    const CGPSTrackData* track = Find(code);
    if (track == nullptr) {
        return;
    }
    const SXYZ& at = track->areaBox.areaOrigin;
    const bool listed = std::any_of(areas.begin(), areas.end(),
                                    [&](const SGpsAreaBox& a) { return IsNear(a.areaOrigin, at); });
    if (!listed) {
        areas.push_back(track->areaBox);
    }
}

void CGPSTrackDataMap::FindNearbyOrigin(const SXYZ& origin, SXYZ& out) const {
    for (const SXYZ& o : origins) {
        const double d = o.Minus(origin).Length();
        if (d > kSamePlaceM && d < alignLimit) {
            out = o;
        }
    }
}

void CGPSTrackDataMap::FindNearbyArea(const SGpsAreaBox& area, SGpsAreaBox& out) const {
    for (const SGpsAreaBox& a : areas) {
        const double d = a.areaOrigin.Minus(area.areaOrigin).Length();
        if (d > kSamePlaceM && d < alignLimit) {
            out = a;
        }
    }
}
