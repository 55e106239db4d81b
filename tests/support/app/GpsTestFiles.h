#pragma once
// A generated kart session with its GPS side files for the document's GPS step: the test
// without GPS channels (or with them), its raw GPS recording laid out by the .rrk writer from
// the trajectory synthesiser (one run per run of the test, each on its own clock), and a
// processed cache laid out by the .gpk writer from the same trajectory.

#include <string>

class CTLX;

namespace testsupport {

class DocumentHarness;
struct GpsTrajectory;

// Writes the session's test (version 600) as <program folder>/DATA/<fileName>; the path.
std::string WriteGpsSessionTest(DocumentHarness& h, const std::string& fileName,
                                bool gpsChannels = false);
// The same test as <dataFolder>/<fileName> (the folder made when missing); the path.
std::string WriteGpsSessionTestIn(const std::string& dataFolder, const std::string& fileName,
                                  bool gpsChannels = false);
// The bytes of the session's raw recording and of a cache of its track.
[[nodiscard]] const std::string& GpsSessionRrk();
[[nodiscard]] const std::string& GpsSessionGpk();
// The bytes of a cache of the track the receiver drove, its samples from the trajectory's truth.
[[nodiscard]] std::string TrajectoryGpk(const GpsTrajectory& gps);

// A straight drive at 25 m/s, 10 fixes a second from clock 0 over durationS, cached by the .gpk
// writer in the program folder and read into the document's GPS data as the track of the test's
// id; the test is then marked as having GPS, so that the scene draws its shown laps. False when
// the document's GPS data refuses the cache.
[[nodiscard]] bool LoadStraightTrack(DocumentHarness& h, CTLX& test, double durationS);

// <test path> with its extension replaced ("gpk", "rrk").
[[nodiscard]] std::string SidePath(const std::string& testPath, const std::string& extension);
void WriteSideFile(const std::string& testPath, const std::string& extension,
                   const std::string& bytes);

} // namespace testsupport
