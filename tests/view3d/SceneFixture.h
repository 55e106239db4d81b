#pragma once
// Small GPS tracks for the scene tests, made by hand: a straight track east with known
// positions, velocities and colours, and one range on it with its boundary samples; and a
// recorder made current for the test's lifetime.

#include "gps/CGPSTrackData.h"
#include "gps/CGPSTrackRange.h"
#include "platform/gl/CGLApiRecorder.h"
#include "platform/gl/GLCurrent.h"

#include <memory>
#include <vector>

namespace scenetest {

// Sample i at (10 i, 0, 1 + 0.5 i), velocity (10, 0, 0), colour (10 + i, 20 + i, 30 + i).
// The range holds samples first … first + count − 1; its start boundary sample lies 5 m before
// the first sample at height 0.25, its end boundary sample 5 m after the last at height 9.
struct SStraightTrack {
    explicit SStraightTrack(int samples = 10, std::uint32_t first = 2, std::int32_t count = 5,
                            int colourEntries = -1) {
        for (int i = 0; i < samples; ++i) {
            SGpsSample s;
            s.timeMs = static_cast<std::uint32_t>(100 * i);
            s.posEast = 10.0 * i;
            s.posUp = 1.0 + 0.5 * i;
            s.velEast = 10.0;
            points.push_back(s);
        }
        const int entries = colourEntries < 0 ? samples : colourEntries;
        for (int i = 0; i < entries; ++i) {
            colours.push_back(GpsColour(static_cast<std::uint8_t>(10 + i),
                                        static_cast<std::uint8_t>(20 + i),
                                        static_cast<std::uint8_t>(30 + i), 255));
        }
        range = std::make_unique<CGPSTrackRange>(points, colours, 3);
        range->SetRangeWithEnds(first, count);
        range->startSample.posEast = 10.0 * first - 5.0;
        range->startSample.posUp = 0.25;
        range->endSample.posEast = 10.0 * (first + count - 1) + 5.0;
        range->endSample.posUp = 9.0;
    }
    std::vector<SGpsSample> points;
    std::vector<std::uint32_t> colours;
    std::unique_ptr<CGPSTrackRange> range;
};

// A recorder current while it lives.
struct SRecording {
    CGLApiRecorder gl;
    ::gl::CScopedCurrentApi current{gl};
};

inline SGLColour Rgb(int r, int g, int b) {
    return {r / 255.0F, g / 255.0F, b / 255.0F, 1.0F};
}

} // namespace scenetest
