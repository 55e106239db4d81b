#include "gps/CGPSTrackDataMng.h"

#include "gps/CGPSFile.h"
#include "gps/CGPSLapLines.h"
#include "gps/CGPSTrackAreaShifter.h"
#include "gps/CGPSTrackReframer.h"
#include "gps/CVEKStreamBuffer.h"
#include "gps/Geodesy.h"
#include "platform/AllocationFailure.h"
#include "platform/FileIo.h"

#include <unistd.h>

#include <algorithm>
#include <new>
#include <utility>

namespace {

constexpr float kAccurateFixM = 20.0F;
constexpr std::uint8_t kFix2D = 2;
constexpr std::uint8_t kFix3D = 3;
constexpr std::uint16_t kShapeCode = 1;
constexpr std::uint32_t kShapeStepMs = 125;
// The share of a build's progress taken by the runs; writing the cache takes the rest.
constexpr double kRunsShare = 0.95;

void Report(const GpsProgress& progress, double fraction) {
    if (progress) {
        progress(fraction);
    }
}

struct SMean {
    SXYZ sum;
    std::size_t count = 0;
    void Add(const SNavSolData& r) {
        sum.Add({r.ecefX, r.ecefY, r.ecefZ});
        ++count;
    }
    [[nodiscard]] SXYZ Mean() const {
        const auto n = static_cast<double>(count);
        return {sum.x / n, sum.y / n, sum.z / n};
    }
};

// Runs an operation of the manager to its result: the readers' and writers' exception and a
// failed allocation end it there. Anything else is a fault of the program and passes on.
template <typename Operation> SGpsResult Checked(Operation&& operation) {
    try {
        operation();
        return {};
    } catch (const CParserException& e) {
        return SGpsResult::ParserFailure(static_cast<ParserError>(e.GetCode()));
    } catch (const std::bad_alloc&) {
        return SGpsResult::OutOfMemory();
    }
}

} // namespace

bool IsFileReadable(const std::string& path) {
    std::uint64_t size = 0;
    const int fd = platform::OpenRegularFile(path, size);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

CGPSTrackDataMng::CGPSTrackDataMng()
    : fitSettings(std::make_unique<SGpsFitSettings>()),
      trackMap(std::make_unique<CGPSTrackDataMap>()) {}

CGPSTrackDataMng::~CGPSTrackDataMng() = default;

void CGPSTrackDataMng::Clear() {
    rawRuns.reset();
    trackMap.reset();
    fitSettings.reset();
}

void CGPSTrackDataMng::ClearOriginsAndAreas() {
    if (trackMap) {
        trackMap->origins.clear();
        trackMap->areas.clear();
    }
}

void CGPSTrackDataMng::ReleaseRetiredTracks() {
    if (trackMap) {
        trackMap->ReleaseRetiredTracks();
    }
}

CGPSTrackData* CGPSTrackDataMng::FindTrack(std::uint16_t code) const {
    return trackMap ? trackMap->Find(code) : nullptr;
}

bool CGPSTrackDataMng::HasSamples(std::uint16_t code) const {
    const CGPSTrackData* track = FindTrack(code);
    return track != nullptr && !track->samples.empty();
}

GpsChannelArrays& CGPSTrackDataMng::GetGpsChannelArrays(std::uint16_t code) {
    if (CGPSTrackData* track = FindTrack(code)) {
        return track->channelArrays;
    }
    m_noArrays.clear();
    return m_noArrays;
}

bool CGPSTrackDataMng::ResampleToChannels(std::uint16_t code, const GpsSourceInfo& source,
                                          float altitudeOffset) {
    CGPSTrackData* track = FindTrack(code);
    if (track == nullptr) {
        return false;
    }
    try {
        return MakeGpsChannels(*track, source, altitudeOffset);
    } catch (const std::bad_alloc&) {
        track->ClearChannelArrays();
        platform::NoteAllocationFailure();
        return false;
    }
}

void CGPSTrackDataMng::ParseRrk(const std::function<void(IDATFileParser&)>& read,
                                const GpsProgress& progress) {
    if (!trackMap) {
        return;
    }
    rawRuns.reset();
    Report(progress, 0.0);
    const std::unique_ptr<IDATFileParser> parser = CreateDATFileParser(0);
    rawRuns = std::make_unique<CRunInProvaContainer>();
    if (parser) {
        read(*parser);
    }
    Report(progress, 1.0);
}

SGpsResult CGPSTrackDataMng::ParseRrkFile(const std::string& path, const GpsProgress& progress) {
    return Checked(
        [&] { ParseRrk([&](IDATFileParser& p) { p.ReadRrk(path, rawRuns.get()); }, progress); });
}

SGpsResult CGPSTrackDataMng::ParseRrkBuffer(CVEKStreamBuffer& buffer, const GpsProgress& progress) {
    return Checked([&] {
        ParseRrk([&](IDATFileParser& p) { p.ReadRrkBuffer(buffer, rawRuns.get()); }, progress);
    });
}

SGpsResult CGPSTrackDataMng::LoadGpkFile(const std::string& path, std::uint16_t code) {
    return Checked([&] {
        if (!trackMap) {
            return;
        }
        CGPSTrackData* track = trackMap->Insert(code, std::make_unique<CGPSTrackData>(code));
        const CGPSFile file(path, track);
        file.ReadFromFile();
    });
}

SGpsResult CGPSTrackDataMng::LoadGpkBuffer(CVEKStreamBuffer& buffer, std::uint16_t code) {
    return Checked([&] {
        if (!trackMap) {
            return;
        }
        CGPSTrackData* track = trackMap->Insert(code, std::make_unique<CGPSTrackData>(code));
        const CGPSFile file({}, track);
        (void)buffer.SetReadPosition(0);
        file.ReadFromBuffer(buffer);
    });
}

SXYZ CGPSTrackDataMng::ComputeReferencePoint(float speedThreshold) const {
    if (!rawRuns || rawRuns->runs.empty()) {
        return {};
    }
    SMean fixes3D;
    SMean fixes2D;
    const double s = speedThreshold;
    for (const auto& run : rawRuns->runs) {
        for (const SNavSolData& r : run->records) {
            if (!(r.posAcc < kAccurateFixM)) {
                continue;
            }
            const double speed = SXYZ{r.ecefVX, r.ecefVY, r.ecefVZ}.Length();
            if (r.gpsFix == kFix3D && speed > s) {
                fixes3D.Add(r);
            } else if (r.gpsFix == kFix2D && speed > s) {
                fixes2D.Add(r);
            }
        }
    }
    if (fixes3D.count > 0) {
        return fixes3D.Mean();
    }
    if (fixes2D.count > 0) {
        return fixes2D.Mean();
    }
    const auto& first = rawRuns->runs.front()->records;
    return first.empty() ? SXYZ{} : SXYZ{first[0].ecefX, first[0].ecefY, first[0].ecefZ};
}

std::vector<std::unique_ptr<CGPSTrackData>>
CGPSTrackDataMng::BuildRunTracks(const SXYZ& referencePoint, double& altitudeOffset,
                                 int averagedHeading, float minSpeed, const GpsProgress& progress) {
    std::vector<std::unique_ptr<CGPSTrackData>> runTracks;
    const std::size_t n = rawRuns->runs.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto code = static_cast<std::uint16_t>(kFirstRunCode + i);
        auto runTrack = std::make_unique<CGPSTrackData>(code);
        CGPSTrackBuilder builder(rawRuns->runs[i].get(), runTrack.get(), fitSettings.get(),
                                 referencePoint);
        const auto done = static_cast<double>(i);
        // The steps, and within the long ones their samples, as a share of all the runs.
        int stepsDone = 0;
        const auto report = [&](double part) {
            Report(progress, kRunsShare * (done + part) / static_cast<double>(n));
        };
        if (progress) {
            builder.SetSampleProgress([&](double within) {
                report((stepsDone + within) / CGPSTrackBuilder::kBuildSteps);
            });
        }
        // Only the samples go on into the test's track: the run's fixes and the records the
        // build went through go as soon as the build has read them for the last time, before
        // the samples take their room.
        CGPSTrackData& built = *runTrack;
        builder.BuildTrack(altitudeOffset, minSpeed, averagedHeading, [&](int step, int steps) {
            stepsDone = step;
            if (step == CGPSTrackBuilder::kLastStepReadingRun) {
                rawRuns->runs[i].reset();
            }
            if (step == CGPSTrackBuilder::kLastStepReadingAccepted) {
                std::vector<SNavSolData>().swap(built.acceptedRecords);
            }
            if (step == CGPSTrackBuilder::kLastStepReadingLocal) {
                std::vector<SNavSolData>().swap(built.localRecords);
            }
            report(steps > 0 ? static_cast<double>(step) / steps : 1.0);
        });
        runTracks.push_back(std::move(runTrack));
    }
    return runTracks;
}

CGPSTrackData* CGPSTrackDataMng::BuildTrack(std::uint16_t code,
                                            const std::vector<std::uint32_t>& runStartTimes,
                                            double& altitudeOffset, int averagedHeading,
                                            float referenceSpeed, float minSpeed,
                                            const GpsProgress& progress) {
    if (!rawRuns || !trackMap) {
        return nullptr;
    }
    if (rawRuns->runs.empty()) {
        rawRuns.reset();
        return nullptr;
    }
    Report(progress, 0.0);
    const SXYZ reference = ComputeReferencePoint(referenceSpeed);
    std::vector<std::unique_ptr<CGPSTrackData>> runTracks =
        BuildRunTracks(reference, altitudeOffset, averagedHeading, minSpeed, progress);
    rawRuns.reset();
    CGPSTrackData* track = trackMap->Insert(code, std::make_unique<CGPSTrackData>(code));
    SGpsTrackHeader header = runTracks.front()->header;
    header.sampleCount = 0;
    track->SetHeader(header);
    // Runs without a start time in the test are dropped.
    const std::size_t pairs = std::min(runTracks.size(), runStartTimes.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        track->MoveInRun(*runTracks[i], static_cast<std::int32_t>(runStartTimes[i]));
        runTracks[i].reset(); // appended: its samples are in the track now
    }
    runTracks.clear();
    track->RebuildFullRange();
    return track;
}

SGpsResult CGPSTrackDataMng::BuildTrackToGpkFile(const std::string& path, std::uint16_t code,
                                                 const std::vector<std::uint32_t>& runStartTimes,
                                                 double& altitudeOffset, int averagedHeading,
                                                 float referenceSpeed, float minSpeed,
                                                 const GpsProgress& progress) {
    return Checked([&] {
        CGPSTrackData* track = BuildTrack(code, runStartTimes, altitudeOffset, averagedHeading,
                                          referenceSpeed, minSpeed, progress);
        if (track != nullptr) {
            CGPSFile(path, track).WriteToFile();
            Report(progress, 1.0);
        }
    });
}

SGpsResult CGPSTrackDataMng::BuildTrackToGpkBuffer(CVEKStreamBuffer& out, std::uint16_t code,
                                                   const std::vector<std::uint32_t>& runStartTimes,
                                                   double& altitudeOffset, int averagedHeading,
                                                   float referenceSpeed, float minSpeed,
                                                   const GpsProgress& progress) {
    return Checked([&] {
        CGPSTrackData* track = BuildTrack(code, runStartTimes, altitudeOffset, averagedHeading,
                                          referenceSpeed, minSpeed, progress);
        if (track != nullptr) {
            CGPSFile({}, track).WriteToBuffer(out);
            Report(progress, 1.0);
        }
    });
}

SGpsResult CGPSTrackDataMng::BuildTrackWithoutCache(std::uint16_t code,
                                                    const std::vector<std::uint32_t>& runStartTimes,
                                                    double& altitudeOffset, int averagedHeading,
                                                    float referenceSpeed, float minSpeed,
                                                    const GpsProgress& progress) {
    return Checked([&] {
        if (BuildTrack(code, runStartTimes, altitudeOffset, averagedHeading, referenceSpeed,
                       minSpeed, progress) != nullptr) {
            Report(progress, 1.0);
        }
    });
}

SGpsResult CGPSTrackDataMng::WriteGpkFile(std::uint16_t code, const std::string& path) const {
    return Checked([&] {
        CGPSFile(path, FindTrack(code)).WriteToFile(); // no track: the file's Unknown error
    });
}

SGpsResult CGPSTrackDataMng::AlignToNearbyTrack(std::uint16_t code) {
    return Checked([&] {
        if (!trackMap) {
            return;
        }
        trackMap->AddOrigin(code);
        CGPSTrackData* track = trackMap->Find(code);
        if (trackMap->tracks.size() < 2 || track == nullptr) {
            return;
        }
        SXYZ nearby;
        trackMap->FindNearbyOrigin(track->origin, nearby);
        if (nearby.Length() > 0.0) {
            CGPSTrackReframer(track, nearby).Run();
        }
        track->RebuildFullRange();
    });
}

void CGPSTrackDataMng::AlignByArea(CGPSTrackData& track, int flag) {
    if (!trackMap) {
        return;
    }
    const SGpsAreaBox own = track.areaBox;
    SGpsAreaBox nearby;
    trackMap->FindNearbyArea(own, nearby);
    if (nearby.areaMax.Length() > 0.0 && nearby.areaMin.Length() > 0.0) {
        CGPSTrackAreaShifter(&track, nearby, flag).Run();
    }
    track.RebuildFullRange();
}

void CGPSTrackDataMng::UpdateLapBoxes(std::uint16_t code,
                                      const std::vector<std::uint32_t>& lapMarksMs,
                                      std::uint8_t flag) {
    CGPSTrackData* track = FindTrack(code);
    if (track == nullptr) {
        return;
    }
    track->ComputeLapBoxes(lapMarksMs);
    trackMap->AddArea(code);
    if (trackMap->tracks.size() >= 2 && flag != 0) {
        AlignByArea(*track, flag);
    }
}

void CGPSTrackDataMng::AlignAllByArea(int flag) {
    if (!trackMap) {
        return;
    }
    for (auto& [code, track] : trackMap->tracks) {
        // Only tracks with samples: an empty one has no lap area to move.
        if (track && !track->samples.empty()) {
            AlignByArea(*track, flag);
        }
    }
}

SGpsResult CGPSTrackDataMng::BuildLapLines(std::uint16_t code,
                                           const std::vector<std::uint32_t>& lapMarksMs) {
    return Checked([&] {
        CGPSTrackData* track = FindTrack(code);
        if (track == nullptr) {
            return;
        }
        CGPSLapLines(track).Build(lapMarksMs);
        track->RebuildFullRange();
    });
}

void CGPSTrackDataMng::BuildTrackFromShape(std::span<const double> east,
                                           std::span<const double> north,
                                           std::span<const double> up, std::size_t count,
                                           double latitude, double longitude) {
    if (!trackMap) {
        return;
    }
    CGPSTrackData* track =
        trackMap->Insert(kShapeCode, std::make_unique<CGPSTrackData>(kShapeCode));
    // Like every other track's, the reference point is the frame's ECEF origin (the point lists
    // read it as ECEF); the latitude and longitude come back from it.
    SXYZ origin;
    GeodeticToEcef(latitude, longitude, 0.0, origin);
    track->SetOrigin(origin.x, origin.y, origin.z);
    track->referencePoint = origin;
    const std::size_t n = std::min({count, east.size(), north.size(), up.size()});
    for (std::size_t i = 0; i < n; ++i) {
        SGpsSample s;
        s.timeMs = static_cast<std::uint32_t>(kShapeStepMs * i);
        s.posEast = east[i];
        s.posNorth = north[i];
        s.posUp = up[i];
        track->AddSample(s);
        track->AddColour(kDefaultGpsColour);
    }
    track->UpdateSamplePeriod();
    track->RebuildFullRange();
}

bool CGPSTrackDataMng::ExportKmlPoints(std::uint16_t code, std::vector<KmlTrackPoint>& points) {
    const CGPSTrackData* track = FindTrack(code);
    if (track == nullptr || track->samples.empty()) {
        return false;
    }
    MakeKmlPoints(*track, points);
    return true;
}

bool CGPSTrackDataMng::ExportGpxPoints(std::uint16_t code, std::vector<GpxTrackPoint>& points) {
    const CGPSTrackData* track = FindTrack(code);
    if (track == nullptr || track->samples.empty()) {
        return false;
    }
    MakeGpxPoints(*track, points);
    return true;
}
