#pragma once
// How the GPS track manager types and shows a position, and in which units.

// The measure system of the GPS manager, stored in the application's INI file as its number.
enum class GpsCoordinateMode : int {
    Ecef = 0,         // earth-centred x, y, z in metres
    Degrees = 1,      // latitude, longitude in decimal degrees, height in metres
    Dms = 2,          // latitude, longitude in degrees, minutes and seconds with a letter
    LocalOffsets = 3, // the local east, north, up offsets themselves
};

// Lengths typed and shown in metres or in feet (1 ft = 0.3048 m).
enum class GpsUnitSystem : int { Metric = 0, Imperial = 1 };
