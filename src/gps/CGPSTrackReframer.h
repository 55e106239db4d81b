#pragma once
// Moves a track into the local frame of another origin (a nearby track's), keeping every sample
// where it is on the earth. The track is not owned; the object is made, run once and dropped.

#include "gps/SXYZ.h"

class CGPSTrackData;

class CGPSTrackReframer {
public:
    // targetOrigin: ECEF metres.
    CGPSTrackReframer(CGPSTrackData* track, const SXYZ& targetOrigin);

    // Expresses positions and velocities about the target and makes it the track's reference
    // point; the origin and the header stay (the cache on disk is never re-framed). Nothing
    // changes when the target lies more than 5000 m from the reference point or a point has no
    // geodetic position.
    void Run();

private:
    CGPSTrackData* m_track = nullptr;
    SXYZ m_targetOrigin;
};
