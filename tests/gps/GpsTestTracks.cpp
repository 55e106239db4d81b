/*
 * Builds small tracks with predictable numbers, and stream buffers from fixture bytes. Positions
 * and velocities follow directly from the sample's time or index, so a test can work out an
 * expected value by hand.
 */
#include "GpsTestTracks.h"

namespace gpstest {

std::unique_ptr<CGPSTrackData> TrackAtTimes(const std::vector<std::uint32_t>& times,
                                            std::uint16_t periodMs) {
    auto track = std::make_unique<CGPSTrackData>(1);
    for (std::uint32_t t : times) {
        SGpsSample s;
        s.timeMs = t;
        s.posEast = t / 10.0;
        s.velEast = 100.0;
        track->AddSample(s);
        // One colour is added per sample to keep the two lists the same length.
        track->AddColour(kDefaultGpsColour);
    }
    track->samplePeriodMs = periodMs;
    return track;
}

std::unique_ptr<CGPSTrackData> EvenTrack(std::size_t n, std::uint32_t stepMs, double spacingM) {
    auto track = std::make_unique<CGPSTrackData>(1);
    for (std::size_t i = 0; i < n; ++i) {
        SGpsSample s;
        s.timeMs = static_cast<std::uint32_t>(i) * stepMs;
        s.posEast = static_cast<double>(i) * spacingM;
        // The velocity equals the index, so a value taken from a track tells which samples it came
        // from.
        s.velEast = static_cast<double>(i);
        track->AddSample(s);
        track->AddColour(kDefaultGpsColour);
    }
    // The period has 16 bits, so stepMs must not exceed 65535.
    track->samplePeriodMs = static_cast<std::uint16_t>(stepMs);
    return track;
}

std::unique_ptr<CVEKStreamBuffer> BufferOf(const std::string& bytes) {
    auto b = std::make_unique<CVEKStreamBuffer>(0, false);
    if (!bytes.empty()) {
        (void)b->Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
    return b;
}

} // namespace gpstest
