#pragma once
// The two ways out of a processed track: the eight GPS channel arrays a test takes when its own
// data has none, and the geographic point lists that the KML and GPX writers take.

#include "data/GpsSourceInfo.h"

#include <cstdint>
#include <vector>

class CGPSTrackData;

struct KmlTrackPoint {
    double latitude = 0.0;  // degrees
    double longitude = 0.0; // degrees
    double height = 0.0;    // metres above the geoid
};

struct GpxTrackPoint {
    double latitude = 0.0;  // degrees
    double longitude = 0.0; // degrees
    double elevation = 0.0; // metres above the geoid
    std::uint32_t time = 0; // the sample's timeMs
    std::uint8_t fix = 0;   // the sample's gpsFix
    std::int32_t satellites = 0;
};

// Replaces the track's channel arrays by eight of request.sampleCount values each, value i taken
// at i x 1000 / request.rateHz ms; Altitude is posUp + altitudeOffset. False, the arrays left
// as they were, when the track has no samples or the rate is 0.
[[nodiscard]] bool MakeGpsChannels(CGPSTrackData& track, const GpsSourceInfo& request,
                                   float altitudeOffset);
// Append one point per sample, in sample order; a sample without a geodetic position is left
// out.
void MakeKmlPoints(const CGPSTrackData& track, std::vector<KmlTrackPoint>& points);
void MakeGpxPoints(const CGPSTrackData& track, std::vector<GpxTrackPoint>& points);
