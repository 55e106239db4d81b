#pragma once
// Raw recordings for the GPS data manager's tests: synthesised receiver runs laid out as .rrk
// bytes, and managers fed with them.

#include "gps/CGPSTrackDataMng.h"
#include "support/GpsFixture.h"
#include "support/GpsTrajectory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gpstest {

// A right-hand circle of radius 100 m driven at 20 m/s around the point, 10 fixes a second.
testsupport::GpsPathOptions CircleAt(double latDeg, double lonDeg, double durationS,
                                     std::uint32_t startClockMs = 1000);
// The .rrk bytes of runs of records.
std::string RrkOf(const std::vector<std::vector<testsupport::RrkNavSol>>& runs);
// Parses the bytes into the manager's raw runs; a failure fails the test.
void ParseInto(CGPSTrackDataMng& manager, const std::string& rrkBytes);
// Parses one run of the path and builds it as the track of the code (run start time 0);
// answers the altitude offset. A failure fails the test.
double BuildInto(CGPSTrackDataMng& manager, std::uint16_t code,
                 const testsupport::GpsPathOptions& path);
// The stored bytes of a buffer.
std::string BytesOf(CVEKStreamBuffer& buffer);

} // namespace gpstest
