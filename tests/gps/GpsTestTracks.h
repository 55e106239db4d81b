#pragma once
// Shared helpers of the GPS tests: tracks made from sample times and positions, buffers made
// from fixture bytes.

#include "gps/CGPSTrackData.h"
#include "gps/CVEKStreamBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gpstest {

// A track whose samples have these times, each at east = time / 10 m (a straight at 100 m/s),
// velocity (100, 0, 0); the period estimate as given.
std::unique_ptr<CGPSTrackData> TrackAtTimes(const std::vector<std::uint32_t>& times,
                                            std::uint16_t periodMs);
// n samples every stepMs from 0, east = index * spacingM, velocity east = index.
std::unique_ptr<CGPSTrackData> EvenTrack(std::size_t n, std::uint32_t stepMs, double spacingM);

// A buffer holding the bytes, read position 0.
std::unique_ptr<CVEKStreamBuffer> BufferOf(const std::string& bytes);

} // namespace gpstest
