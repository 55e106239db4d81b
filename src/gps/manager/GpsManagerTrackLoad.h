#pragma once
// The GPS track manager's loads into a track manager of its own (track code 1): the GPS track of
// a test, a stored track shape, and the test of a beacon source opened here. The caller's
// document refreshes its display afterwards. Failures of the GPS files are silent; a shape
// that cannot be read and a test that cannot be opened are told through the global object.

#include <string>

class CGPSLapSplitter;
class CGPSTrackDataMng;
class CTLX;

// The test's track from its cache or its raw recording (an empty cache gives way to the
// recording), with lap lines, aligned where the road asks for it; the lap detection runs on the
// splitter when the GPS manager asks for a new one. True when track 1 then holds samples.
[[nodiscard]] bool LoadTestTrack(const std::string& testPath, CGPSTrackDataMng& tracks,
                                 CGPSLapSplitter* splitter);

// The shape of the name (cleaned as a shape file's base name) with ".kml" or ".kmb" from the
// tracks folder, as track 1 with one sample every 125 ms; the splitter's last sample time
// becomes the point count x 125 ms. errorDetail gets the KMB reader's detail of a failure.
[[nodiscard]] bool LoadTrackShape(const std::string& name, const std::string& extension,
                                  std::string& errorDetail, CGPSTrackDataMng& tracks,
                                  CGPSLapSplitter* splitter);

// Opens the test (with the application's channel-filter setting) and loads its track as
// LoadTestTrack does into the private track manager, the detection always running on the
// private splitter. A test that does not open shows its own error message: false.
[[nodiscard]] bool LoadTestForBeacon(const std::string& testPath, CGPSTrackDataMng& tracks,
                                     CGPSLapSplitter& splitter, CTLX& test);
