#pragma once
// The GPX 1.0 writer of a test's GPS track: one track, one segment, one point per processed
// sample (or per second), with position, elevation, local time with its zone offset, fix and
// satellites. Nothing is thrown out of it: the caller gets an SGpsResult with the parser's code.

#include "gps/GpsTrackOutputs.h"
#include "gps/SGpsResult.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gps {

inline constexpr std::string_view kGpxNamespace = "http://www.topografix.com/GPX/1/0";
inline constexpr std::string_view kSchemaInstanceNamespace =
    "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view kMbxNamespace = "http://www.motionbased.net/mbx";
inline constexpr std::string_view kGpxSchemaLocations =
    "http://www.topografix.com/GPX/1/0 http://www.topografix.com/GPX/1/0/gpx.xsd "
    "http://www.motionbased.net/mbx http://www.motionbased.net/site/schemas/mbx/0.0.1/mbx.xsd";

// The file name of the path without folder ("\" and "/" both end it) and extension, a blank and
// the maker's web address.
[[nodiscard]] std::string GpxCreatorText(const std::string& path);
// The local time of startSeconds + timeMs / 1000 with the milliseconds and the zone offset in
// force at that moment: "2008-03-09T14:05:19.345+01:00".
[[nodiscard]] std::string GpxTimeText(std::int64_t startSeconds, std::uint32_t timeMs);
// "2d", "3d" or "none".
[[nodiscard]] std::string_view GpxFixText(std::uint8_t fix);
// Seconds since the epoch of a local date and time (the zone's daylight rule decides).
[[nodiscard]] std::int64_t LocalTimeToSeconds(int year, int month, int day, int hour, int minute,
                                              int second);

} // namespace gps

// Writes the points as GPX under the path, atomically. startSeconds is the test's start (seconds
// since the epoch); with onePointPerSecond only the first point of each whole second is written.
// A folder that is missing (or a file) gives OpenKml, a failed write, flush or rename WriteKml,
// and an existing file stays as it was; an empty list writes an empty "trkseg".
[[nodiscard]] SGpsResult WriteGpxFile(const std::string& path,
                                      const std::vector<GpxTrackPoint>& points,
                                      std::int64_t startSeconds, bool onePointPerSecond);
