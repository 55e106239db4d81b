#pragma once
// The plot state and the segments' settings that the segments read on every call, never caching
// them. Their owner (the document, or a scoped owner in tests) installs them for its lifetime;
// the segments reach the installed ones. User-interface thread only; no locking.

#include <cstdint>
#include <vector>

class CTLXTratto;

// The shown segments of all loaded tests, in the order the views draw them. The segments belong
// to their tests' segment lists; this list does not own them.
using ShownSegmentList = std::vector<CTLXTratto*>;

namespace data {

// The axis the segments are plotted on; the numbers are the ones layouts store and the views
// receive.
enum class PlotBase : int { Time = 0, Distance = 1 };

// A stored plot base: 0 is the time axis, every other number the distance axis.
[[nodiscard]] constexpr PlotBase PlotBaseOf(int stored) {
    return stored == 0 ? PlotBase::Time : PlotBase::Distance;
}

// The document's plot state; the field names are the document's own.
struct SPlotState {
    data::PlotBase PlotBase = data::PlotBase::Distance;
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

// Settings of every segment, set by the views that need them.
struct SSegmentSettings {
    std::uint8_t spectrumPeaksWanted = 0;  // the frequency view is open
    std::uint8_t histogramPeaksWanted = 0; // the histogram view is open
    int histogramMode = 0;                 // handed unchanged to the channels' histograms
    // The id of every live segment of every test; ids are unique among them.
    std::vector<int> SegmentIdList;
};

// Owns a fresh plot state and segment settings and installs them for its lifetime; the ones
// installed before come back at its end. The document holds one; tests of segments without a
// document make their own. Owners end in the reverse of their making (one ending out of turn is
// a soft assert, and the others stay installed as they were).
class ScopedPlotState {
public:
    ScopedPlotState();
    ~ScopedPlotState();
    ScopedPlotState(const ScopedPlotState&) = delete;
    ScopedPlotState& operator=(const ScopedPlotState&) = delete;

    [[nodiscard]] SPlotState& State() { return m_state; }
    [[nodiscard]] const SPlotState& State() const { return m_state; }
    [[nodiscard]] SSegmentSettings& Settings() { return m_settings; }
    [[nodiscard]] const SSegmentSettings& Settings() const { return m_settings; }

private:
    SPlotState m_state;
    SSegmentSettings m_settings;
    ScopedPlotState* m_previous = nullptr;
};

// The installed owner's plot state. Without an owner it is a soft assert, and the answer is a
// state with the start values (distance axis, snap 0, everything else 0 or empty) that forgets
// what is written into it by the next call.
SPlotState& PlotState();
// The installed owner's segment settings; without an owner as PlotState.
SSegmentSettings& SegmentSettings();
// The smallest id >= 0 not in SegmentIdList, appended to it.
int AllocateSegmentId();
// Removes the first occurrence of id from SegmentIdList; an id not there changes nothing.
void ReleaseSegmentId(int id);

} // namespace data
