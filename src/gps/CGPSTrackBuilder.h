#pragma once
// Turns one raw GPS run into the processed samples of a track: filters the receiver's fixes,
// expresses them in the local east-north-up frame of the recording's reference point, resamples
// and smooths them with local weighted polynomial fits, corrects the altitude drift over a grid
// of height cells and derives speed, distance, slope, heading, yaw rate and accelerations.
// The run, the track and the settings are not owned.

#include "gps/CDATFileParser.h"
#include "gps/CGPSTrackData.h"
#include "gps/SXYZ.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

struct SGpsFitSettings {
    std::uint16_t fitOrderEast = 2;
    std::uint16_t fitOrderNorth = 2;
    std::uint16_t fitOrderUp = 2;
    std::uint16_t upsampleSteps = 1;   // each fix interval is cut into upsampleSteps + 1 parts
    std::uint16_t windowHalfWidth = 2; // W; the smoothing window takes 2 W
};

// One 0.5 m square of the height map.
struct SHeightCell {
    double height = 0.0; // running mean of the heights entered, m
    std::uint32_t count = 0;
    std::uint16_t lastWeek = 0;
    std::uint32_t lastTimeOfWeekMs = 0;
};

class CGPSTrackBuilder {
public:
    // step 1 to steps, after each step of BuildTrack.
    using Progress = std::function<void(int step, int steps)>;
    static constexpr int kBuildSteps = 11;
    // The steps after which BuildTrack reads no more of the run's fixes, of the track's accepted
    // records and of its local records: a caller short of memory may free them from there on.
    static constexpr int kLastStepReadingRun = 2;
    static constexpr int kLastStepReadingAccepted = 3;
    static constexpr int kLastStepReadingLocal = 4;

    CGPSTrackBuilder(const CGPSRawData* run, CGPSTrackData* track, const SGpsFitSettings* settings,
                     const SXYZ& referencePoint);

    // Runs every step in order; altitudeOffset gets the origin's height above the geoid. Does
    // nothing without a run or a track.
    void BuildTrack(double& altitudeOffset, float minSpeed, int averagedHeading,
                    const Progress& progress = {});

    // Told, during the resampling and each smoothing pass, the share of the step's samples
    // passed (0 to 1), at every 1 % of them; none by default.
    void SetSampleProgress(std::function<void(double within)> progress) {
        m_sampleProgress = std::move(progress);
    }

    // The steps, callable one by one.
    void FilterRecords();
    void ToLocalFrame(double& altitudeOffset);
    void Resample();
    void Smooth();
    void CorrectAltitudeDrift();
    void ApplyHeightGrid();
    // The height map's value at a point; NaN when none of the four corners around it is mapped.
    [[nodiscard]] double HeightAt(double east, double north) const;
    void DeriveSampleValues(float minSpeed, int averagedHeading);

    // The nearest multiple of 0.5 m (an exact quarter goes towards zero).
    [[nodiscard]] static double CellRound(double v);

    // One speed per resampled sample, m/s.
    std::vector<double> speedList;
    // Keyed by the cell corner (east, north).
    std::map<std::pair<double, double>, SHeightCell> heightCells;

private:
    [[nodiscard]] const SGpsFitSettings& Settings() const;

    const CGPSRawData* m_run = nullptr;
    CGPSTrackData* m_track = nullptr;
    const SGpsFitSettings* m_settings = nullptr;
    SXYZ m_referencePoint;
    std::function<void(double)> m_sampleProgress;
};
