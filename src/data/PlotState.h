#pragma once
// The plot state and the segments' module-wide settings: process-wide values that the document
// (plot state) and the views (segment settings) write and that the segments read on every call,
// never caching them. User-interface thread only; no locking.

#include <cstdint>
#include <vector>

class CTLXTratto;

// The shown segments of all loaded tests, in the order the views draw them. The segments belong
// to their tests' segment lists; this list does not own them.
using ShownSegmentList = std::vector<CTLXTratto*>;

namespace data {

// The document's plot state; the field names are the document's own.
struct SPlotState {
    int PlotBase = 1; // 0 time axis, 1 distance axis
    int SnapMode = 0; // 0 off, 1 on
    // Written only by the document's axis extent: with snap on both are 0; with snap off in
    // time mode CommonTimeSpan is the longest first-lap duration (ms) of the shown segments, in
    // distance mode CommonDistance is the track map's length or the mean first-lap length.
    float CommonTimeSpan = 0.0F;
    float CommonDistance = 0.0F;
    // Run count of the last loaded test (at least 1), 0 without a loaded test.
    int LoadedRunCount = 0;
    // Set by a segment storing its cursor reference; cleared by the document's commands.
    std::uint8_t CursorAnimationFlag = 0;
    ShownSegmentList ShownSegments;
};

// The one plot state of the process.
SPlotState& PlotState();
// Start values again (plot base 1, snap 0, everything else 0 or empty); for tests.
void ResetPlotState();

// Settings of every segment, set by the views that need them.
struct SSegmentSettings {
    std::uint8_t spectrumPeaksWanted = 0;  // the frequency view is open
    std::uint8_t histogramPeaksWanted = 0; // the histogram view is open
    int histogramMode = 0;                 // handed unchanged to the channels' histograms
    // The id of every live segment of every test; ids are unique among them.
    std::vector<int> SegmentIdList;
};

SSegmentSettings& SegmentSettings();
// Flags and mode back to 0 and no ids in use; for tests, with no segment alive.
void ResetSegmentSettings();
// The smallest id >= 0 not in SegmentIdList, appended to it.
int AllocateSegmentId();
// Removes the first occurrence of id from SegmentIdList; an id not there changes nothing.
void ReleaseSegmentId(int id);

} // namespace data
