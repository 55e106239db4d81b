#pragma once
// The beacon of a test for the split-laps dialog: the test is loaded privately (its own track
// manager, lap splitter and test object, all freed afterwards), and the GPS position at which the
// lap after the first sample starts becomes the beacon, in ECEF metres. Each failure carries its
// message (table "IDD_DLG_GRID_TO_SELECT"); the caller shows it.

#include "gps/SXYZ.h"
#include "platform/UserMessage.h"

#include <cstdint>
#include <string>

class CGPSTrackData;
class CTLX;

enum class GpsBeaconFailure : int {
    None = 0,
    LoadFailed,         // the test did not open or has no GPS track
    OneLapOnly,         // one lap or fewer
    NoTrack,            // no track 1 after the load
    TooFewSamples,      // nine samples or fewer
    LapStartUnreadable, // a lap's start time could not be read during the search
    NotEnoughLaps,      // the lap after the found one does not exist
    NextLapUnreadable,  // the start of the lap after the found one could not be read
    NoSampleBefore,     // no sample precedes the beacon time (no message)
};

struct SGpsBeaconResult {
    GpsBeaconFailure failure = GpsBeaconFailure::None;
    SXYZ pointM;                   // ECEF metres when found
    platform::UserMessage message; // empty text when there is nothing to tell
    [[nodiscard]] bool Found() const { return failure == GpsBeaconFailure::None; }
};

// Steps on a loaded test and its track: the lap search in whole seconds from the first sample,
// the sample before the beacon time and the position extrapolated to it along its velocity.
[[nodiscard]] SGpsBeaconResult BeaconOfLoadedTest(const CTLX& test, const CGPSTrackData& track);

// The whole search over the test file at folder + fileName, with the GPS manager's coordinate
// mode for the private splitter.
[[nodiscard]] SGpsBeaconResult FindBeaconOfTest(const std::string& folder,
                                                const std::string& fileName);
