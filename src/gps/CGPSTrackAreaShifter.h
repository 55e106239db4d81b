#pragma once
// Shifts a track so that the centre of its mean lap box lies on another track's (sign +1), or
// back again (sign -1). The track is not owned; the object is made, run once and dropped.

#include "gps/CGPSTrackData.h"

class CGPSTrackAreaShifter {
public:
    // The reference box is copied; flag not 0 gives sign +1, 0 gives -1.
    CGPSTrackAreaShifter(CGPSTrackData* track, const SGpsAreaBox& reference, int flag);

    // Subtracts (d0 + d1) x sign / 2 from every position, d0 and d1 the differences of the boxes'
    // corners; nothing when either lies more than 5000 m away. Velocities stay.
    void Run();

private:
    CGPSTrackData* m_track = nullptr;
    SGpsAreaBox m_reference;
    double m_sign = 1.0;
};
