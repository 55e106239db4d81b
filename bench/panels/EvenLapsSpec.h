#pragma once
// The test the panel benchmarks load: laps of one length and as many channels as measures.

#include "support/panels/PanelTests.h"

#include <cstdint>
#include <cstdio>

namespace panelbench {

// A test "Bench" of that many laps of lapMs; channels "Channel 0", "Channel 1", ... in "V",
// the raw counts of channel m starting at m.
inline testsupport::SPanelTestSpec EvenLapsSpec(int laps, std::uint32_t lapMs, int channels) {
    testsupport::SPanelTestSpec spec;
    spec.testName = "Bench";
    for (int lap = 0; lap < laps; ++lap) {
        spec.lapsMs.push_back(lapMs);
    }
    for (int m = 0; m < channels; ++m) {
        char name[32];
        std::snprintf(name, sizeof name, "Channel %d", m);
        spec.channels.push_back(
            testsupport::SPanelChannel{name, "V", 0, static_cast<std::uint16_t>(m)});
    }
    return spec;
}

} // namespace panelbench
