#pragma once
// The GPS channel arrays of a test: per GPS channel kind, the values that the processed GPS track
// gives at the GPS rate. The track data of a test owns the map and fills it; adding the GPS
// channels to the test reads it (and clamps the values in place).

#include <map>
#include <vector>

// GPS channel kinds, the keys of the map.
enum class GpsChannelKind : int {
    Speed = 0,                    // m/s
    Satellites = 1,               // count
    LateralAcceleration = 2,      // g
    LongitudinalAcceleration = 3, // g
    Slope = 4,                    // rad
    Heading = 5,                  // rad, -pi..pi
    Gyro = 6,                     // yaw rate, rad/s
    Altitude = 7,                 // m
};

inline constexpr int kGpsChannelKindCount = 8;

// Which kinds a test takes when its GPS channels are added.
enum class GpsChannelMode : int {
    All = 0,                // every kind
    SpeedAndSatellites = 1, // speed (unless the logger has a pace speed channel) and satellites
    SpeedSatellitesSlopeAltitude = 2,
};

// Kind (0 to 7) -> one value per GPS sample, visited in ascending kind order.
using GpsChannelArrays = std::map<int, std::vector<float>>;
