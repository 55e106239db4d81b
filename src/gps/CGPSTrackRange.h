#pragma once
// A run of consecutive samples of one processed track with a cursor on it; the 3D view draws one
// trajectory per range. The track owns its ranges; a range must not outlive its track, whose
// sample and colour sequences it reads.

#include "gps/GpsFileRecords.h"
#include "gps/SXYZ.h"

#include <array>
#include <cstdint>
#include <vector>

// The record by which the 3D scene asks a track for a range.
struct SGpsRangeRequest {
    std::uint16_t trackCode = 0;
    std::int32_t key = 0;     // the key the track stores the range under
    std::int32_t startMs = 0; // on the track's time scale
    std::int32_t lengthMs = 0;
    std::int32_t cursorMs = 0;
};

// What a range is made for; the stored numbers are the kinds.
enum class GpsRangeKind : std::uint32_t {
    FullTrack = 0,
    Requested = 3,
};

class CGPSTrackRange {
public:
    static constexpr std::size_t kLapLineCount = 10;

    CGPSTrackRange(const std::vector<SGpsSample>& samples,
                   const std::vector<std::uint32_t>& colours, std::uint32_t kind);

    // Clipped to the track: a first index past the end gives the last sample and count 0; an
    // empty track gives an empty range. Puts the cursor on the first sample.
    void SetRange(std::uint32_t firstIndex, std::int32_t sampleCount);
    // SetRange, and the start and end positions from the unclipped arguments (the last sample
    // standing for an index past the end).
    void SetRangeWithEnds(std::uint32_t firstIndex, std::int32_t sampleCount);
    void SetSampleSpan(std::uint32_t firstIndex, std::int32_t sampleCount) {
        SetRangeWithEnds(firstIndex, sampleCount);
    }
    [[nodiscard]] std::uint32_t GetLastIndex() const;
    std::uint32_t SetCursorIndex(std::uint32_t index);
    std::uint32_t SetCursor(std::uint32_t index, double fraction, double x, double y, double z);
    void UpdateCursorTime();
    std::uint32_t MoveToCursor();
    // The sample nearest to the point and the fraction towards the next one.
    [[nodiscard]] std::uint32_t FindNearestSample(double x, double y, double z,
                                                  double& fraction) const;
    // The sample's position; past the end, the last sample's; on an empty track, zero.
    [[nodiscard]] SXYZ GetPosition(std::uint32_t index) const;
    [[nodiscard]] SXYZ GetSamplePosition(std::uint32_t index) const { return GetPosition(index); }
    [[nodiscard]] SXYZ GetCursorPosition() const { return currentPos; }

    std::uint32_t kind = 0;
    std::uint32_t id = 0;
    const std::vector<SGpsSample>* trackSamples = nullptr;    // not owned
    const std::vector<std::uint32_t>* trackColours = nullptr; // not owned
    std::uint32_t first = 0;
    std::int32_t count = 0;
    SGpsSample startSample;
    SGpsSample endSample;
    SXYZ startPos;
    SXYZ endPos;
    SXYZ currentPos;
    SXYZ currentVel;
    std::uint32_t currentTimeMs = 0;
    std::uint16_t trackCode = 0;
    std::uint32_t cursorIndex = 0;
    std::uint32_t cursorTimeMs = 0;
    double cursorFraction = 0.0;
    SXYZ cursorPick;

    // Written and read by the 3D scene and the map dialogs; nothing here uses them.
    SGpsSample currentSample;
    std::array<SGpsSample, kLapLineCount> lapLineSamples{};
    std::array<SXYZ, kLapLineCount> lapLinePoints{};
    SXYZ displayOffset;
    std::uint8_t selected = 0;

private:
    [[nodiscard]] std::size_t SampleCount() const {
        return trackSamples == nullptr ? 0 : trackSamples->size();
    }
};

// Position and velocity of a sample as vectors.
[[nodiscard]] inline SXYZ SamplePosition(const SGpsSample& s) {
    return {s.posEast, s.posNorth, s.posUp};
}
[[nodiscard]] inline SXYZ SampleVelocity(const SGpsSample& s) {
    return {s.velEast, s.velNorth, s.velUp};
}
