#pragma once
// The processed GPS track of one loaded test: the header stored in its cache, the samples in
// time order with one colour each, the GPS channel arrays made for the test, its local frame,
// boxes, and the ranges the 3D view draws. The track owns its ranges and channel arrays.

#include "data/GpsChannelArrays.h"
#include "gps/CGPSTrackRange.h"
#include "gps/GpsFileRecords.h"
#include "gps/SXYZ.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// A colour's bytes are red, green, blue, alpha in memory order.
[[nodiscard]] constexpr std::uint32_t GpsColour(std::uint8_t red, std::uint8_t green,
                                                std::uint8_t blue, std::uint8_t alpha) {
    return std::uint32_t{red} | (std::uint32_t{green} << 8) | (std::uint32_t{blue} << 16) |
           (std::uint32_t{alpha} << 24);
}

inline constexpr std::uint32_t kDefaultGpsColour = GpsColour(216, 216, 216, 255);

// A straight line for crossing searches: a point and a direction.
struct SGpsCrossingLine {
    SXYZ point;
    SXYZ direction;
};

struct SGpsAreaBox {
    SXYZ areaMin;
    SXYZ areaMax;
    SXYZ areaOrigin;
};

class CGPSTrackData {
public:
    explicit CGPSTrackData(std::uint16_t trackCode);
    ~CGPSTrackData();
    CGPSTrackData(const CGPSTrackData&) = delete;
    CGPSTrackData& operator=(const CGPSTrackData&) = delete;

    void SetHeader(const SGpsTrackHeader& newHeader);
    void SetHeaderFromRun(const SRawRunHeader& runHeader);
    void SetOrigin(double x, double y, double z);
    void SetFirstFix(double x, double y, double z);
    // East min, east max, north min, north max, up min, up max (metres).
    void SetBoundingBox(double eMin, double eMax, double nMin, double nMax, double uMin,
                        double uMax);
    void AddSample(const SGpsSample& sample) { samples.push_back(sample); }
    void AddColour(std::uint32_t colour) { colours.push_back(colour); }
    void UpdateSamplePeriod();
    void ClearChannelArrays() { channelArrays.clear(); }

    // Times are u32 ms on the samples' scale. Every lookup answers an index inside the track
    // (0 on an empty track).
    [[nodiscard]] std::uint32_t FindSampleIndex(std::uint32_t t) const;
    [[nodiscard]] std::uint32_t FindFirstIndexAtOrAfter(std::uint32_t t) const;
    [[nodiscard]] std::uint32_t FindLastIndexAtOrBefore(std::uint32_t t) const;
    [[nodiscard]] std::uint32_t FirstSampleAtOrAfter(std::uint32_t t) const {
        return FindFirstIndexAtOrAfter(t);
    }
    [[nodiscard]] std::uint32_t LastSampleAtOrBefore(std::uint32_t t) const {
        return FindLastIndexAtOrBefore(t);
    }
    // The sample at t, interpolated between its neighbours; a copy of the first or last sample
    // outside the track. Leaves out as it was on an empty track.
    void GetSampleAtTime(std::uint32_t t, SGpsSample& out) const;
    static void InterpolateSample(double t, const SGpsSample& a, const SGpsSample& b,
                                  SGpsSample& out);
    // The interpolated sample where the track crosses the line between the two times; out is
    // left as it was when there is no crossing.
    void FindLineCrossing(std::uint32_t fromMs, std::uint32_t toMs, const SGpsCrossingLine& line,
                          SGpsSample& out) const;
    // Moves the sample at t by -offset, fading out linearly over 5 s on either side.
    void DistributeOffset(std::uint32_t t, const SXYZ& offset);
    // The mean of the laps' boxes between successive marks (laps without samples skipped).
    void ComputeLapBoxes(const std::vector<std::uint32_t>& lapMarksMs);
    void AppendRun(CGPSTrackData& run, std::int32_t timeOffsetMs);
    // As AppendRun, for a run that is done with: into a track without samples yet its samples
    // are moved rather than copied (the run is left without them), so that they are never held
    // twice.
    void MoveInRun(CGPSTrackData& run, std::int32_t timeOffsetMs);

    // Ranges. CreateRange's result is owned by the caller until handed to the track.
    [[nodiscard]] std::unique_ptr<CGPSTrackRange>
    CreateRange(std::uint32_t rangeKind, std::uint32_t firstIndex, std::int32_t sampleCount,
                const SGpsSample& start, const SGpsSample& end);
    void RebuildFullRange();
    // The new range, owned by the track and stored under the request's key; none on an empty
    // track. A range it replaces stays alive (the 3D scene may hold it) until the track goes.
    CGPSTrackRange* AddRange(const SGpsRangeRequest& request);
    void RemoveRange(std::int32_t key);
    // Releases exactly this range (stored or replaced), and its key when it is the stored one.
    void RemoveRange(const CGPSTrackRange* range);

    SGpsTrackHeader header;
    std::uint16_t code = 0;
    std::vector<SNavSolData> acceptedRecords;
    std::vector<SNavSolData> localRecords;
    std::vector<SGpsSample> samples;
    GpsChannelArrays channelArrays;
    std::vector<std::uint32_t> colours;
    std::unique_ptr<CGPSTrackRange> fullRange;
    std::array<double, 6> boundingBox{};
    SXYZ origin;
    SXYZ referencePoint;
    SXYZ firstFix;
    std::uint16_t samplePeriodMs = 125;
    SGpsAreaBox areaBox;
    std::map<std::int32_t, std::unique_ptr<CGPSTrackRange>> ranges;

private:
    [[nodiscard]] std::uint32_t WalkForward(std::uint32_t c, std::uint32_t t) const;
    [[nodiscard]] std::uint32_t WalkBack(std::uint32_t c, std::uint32_t t) const;
    [[nodiscard]] bool FindCrossingPair(std::uint32_t fromMs, std::uint32_t toMs,
                                        const SGpsCrossingLine& line, std::size_t& before,
                                        std::size_t& after) const;

    // Ranges replaced under their key, kept until the track is released.
    std::vector<std::unique_ptr<CGPSTrackRange>> m_replacedRanges;
};
