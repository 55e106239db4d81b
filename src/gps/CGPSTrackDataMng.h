#pragma once
// The one entry point to processed GPS data: holds the raw runs of the test being processed, the
// track builder's settings and the map of the loaded tests' tracks, and reads, builds, caches,
// aligns and corrects those tracks. User-interface thread only. Parse and cache errors and
// failed allocations end an operation with its result (SGpsResult) once the temporary reader or
// writer is released; nothing else is caught.

#include "data/GpsChannelArrays.h"
#include "data/GpsSourceInfo.h"
#include "gps/CDATFileParser.h"
#include "gps/CGPSTrackBuilder.h"
#include "gps/CGPSTrackDataMap.h"
#include "gps/GpsTrackOutputs.h"
#include "gps/SGpsResult.h"
#include "gps/SXYZ.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CVEKStreamBuffer;

// The fraction of a long operation done, 0 to 1.
using GpsProgress = std::function<void(double fraction)>;

// True when the file can be opened for reading.
[[nodiscard]] bool IsFileReadable(const std::string& path);

class CGPSTrackDataMng {
public:
    // Raw track codes used while a build runs; they never enter the map.
    static constexpr std::uint16_t kFirstRunCode = 256;

    CGPSTrackDataMng();
    ~CGPSTrackDataMng();
    CGPSTrackDataMng(const CGPSTrackDataMng&) = delete;
    CGPSTrackDataMng& operator=(const CGPSTrackDataMng&) = delete;

    // Releases the raw runs, every track and the settings; every operation is a no-op after it.
    void Clear();
    // Forgets the places; the tracks stay.
    void ClearOriginsAndAreas();
    // Releases the tracks replaced under their code (see CGPSTrackDataMap::Insert).
    void ReleaseRetiredTracks();

    [[nodiscard]] bool HasSamples(std::uint16_t code) const;
    // The track's channel arrays (owned by the track); an empty map without a track.
    [[nodiscard]] GpsChannelArrays& GetGpsChannelArrays(std::uint16_t code);
    // False without a track; else MakeGpsChannels of the track at the source's rate and count.
    // Out of memory it is false too, with the arrays emptied and the failure noted
    // (platform/AllocationFailure.h).
    [[nodiscard]] bool ResampleToChannels(std::uint16_t code, const GpsSourceInfo& source,
                                          float altitudeOffset);

    // Replace the raw runs by those of the .rrk; on a failure the runs read so far stay.
    [[nodiscard]] SGpsResult ParseRrkFile(const std::string& path,
                                          const GpsProgress& progress = {});
    [[nodiscard]] SGpsResult ParseRrkBuffer(CVEKStreamBuffer& buffer,
                                            const GpsProgress& progress = {});
    // Register a new track under the code and read the cache into it; on a failure the track
    // stays registered with what was read.
    [[nodiscard]] SGpsResult LoadGpkFile(const std::string& path, std::uint16_t code);
    [[nodiscard]] SGpsResult LoadGpkBuffer(CVEKStreamBuffer& buffer, std::uint16_t code);

    // Build the test's track from the raw runs (one per run, merged at the run start times, ms
    // from the start of the test), register it, release the raw runs and write the cache (the
    // file atomically; appended to the buffer). Nothing without raw runs. altitudeOffset gets the
    // last run's origin height above the geoid. A failed cache write keeps the registered track;
    // out of memory, the raw runs and a part of the track may stay.
    [[nodiscard]] SGpsResult BuildTrackToGpkFile(const std::string& path, std::uint16_t code,
                                                 const std::vector<std::uint32_t>& runStartTimes,
                                                 double& altitudeOffset, int averagedHeading,
                                                 float referenceSpeed, float minSpeed,
                                                 const GpsProgress& progress = {});
    [[nodiscard]] SGpsResult BuildTrackToGpkBuffer(CVEKStreamBuffer& out, std::uint16_t code,
                                                   const std::vector<std::uint32_t>& runStartTimes,
                                                   double& altitudeOffset, int averagedHeading,
                                                   float referenceSpeed, float minSpeed,
                                                   const GpsProgress& progress = {});
    // The same build and registration, with no cache written (the caller writes it, or not).
    [[nodiscard]] SGpsResult BuildTrackWithoutCache(std::uint16_t code,
                                                    const std::vector<std::uint32_t>& runStartTimes,
                                                    double& altitudeOffset, int averagedHeading,
                                                    float referenceSpeed, float minSpeed,
                                                    const GpsProgress& progress = {});
    // Writes the track's cache atomically and synced, streamed from the track a piece at a time;
    // an existing file stays as it was on failure.
    [[nodiscard]] SGpsResult WriteGpkFile(std::uint16_t code, const std::string& path) const;
    // The mean ECEF position of the accurate 3D fixes faster than speedThreshold (m/s), else of
    // such 2D fixes, else the first record; (0, 0, 0) without one.
    [[nodiscard]] SXYZ ComputeReferencePoint(float speedThreshold) const;

    // Out of memory, the track may be left partly moved.
    [[nodiscard]] SGpsResult AlignToNearbyTrack(std::uint16_t code);
    void AlignByArea(CGPSTrackData& track, int flag);
    void UpdateLapBoxes(std::uint16_t code, const std::vector<std::uint32_t>& lapMarksMs,
                        std::uint8_t flag);
    void AlignAllByArea(int flag);
    void SetRunsAligned(int flag) { AlignAllByArea(flag); }
    // Out of memory, the track may be left with a part of its lap lines.
    [[nodiscard]] SGpsResult BuildLapLines(std::uint16_t code,
                                           const std::vector<std::uint32_t>& lapMarksMs);

    // A track of code 1 from points in the frame of the reference latitude and longitude
    // (degrees), one sample every 125 ms; count is capped at the arrays' length.
    void BuildTrackFromShape(std::span<const double> east, std::span<const double> north,
                             std::span<const double> up, std::size_t count, double latitude,
                             double longitude);
    void BuildTrackFromEnuPoints(std::span<const double> east, std::span<const double> north,
                                 std::span<const double> up, std::size_t count, double latitude,
                                 double longitude) {
        BuildTrackFromShape(east, north, up, count, latitude, longitude);
    }

    // False without a track or samples; else the points are appended.
    [[nodiscard]] bool ExportKmlPoints(std::uint16_t code, std::vector<KmlTrackPoint>& points);
    [[nodiscard]] bool ExportGpxPoints(std::uint16_t code, std::vector<GpxTrackPoint>& points);
    [[nodiscard]] bool CollectKmlPoints(std::uint16_t code, std::vector<KmlTrackPoint>& points) {
        return ExportKmlPoints(code, points);
    }
    [[nodiscard]] bool CollectGpxPoints(std::uint16_t code, std::vector<GpxTrackPoint>& points) {
        return ExportGpxPoints(code, points);
    }

    [[nodiscard]] CGPSTrackData* FindTrack(std::uint16_t code) const;

    std::unique_ptr<CRunInProvaContainer> rawRuns;
    std::unique_ptr<SGpsFitSettings> fitSettings;
    std::unique_ptr<CGPSTrackDataMap> trackMap;

private:
    void ParseRrk(const std::function<void(IDATFileParser&)>& read, const GpsProgress& progress);
    // Steps of the build up to the registered test track; null without raw runs.
    CGPSTrackData* BuildTrack(std::uint16_t code, const std::vector<std::uint32_t>& runStartTimes,
                              double& altitudeOffset, int averagedHeading, float referenceSpeed,
                              float minSpeed, const GpsProgress& progress);
    [[nodiscard]] std::vector<std::unique_ptr<CGPSTrackData>>
    BuildRunTracks(const SXYZ& referencePoint, double& altitudeOffset, int averagedHeading,
                   float minSpeed, const GpsProgress& progress);

    GpsChannelArrays m_noArrays;
};
