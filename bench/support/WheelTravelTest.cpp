/*
 * Builds the synthetic suspension test in memory from fixed formulas, so repeated calls give the
 * same data. Channels, laps and distance table are all sized from the same constants and have to
 * stay in step.
 */
#include "support/WheelTravelTest.h"

#include <cmath>
#include <string>
#include <vector>

namespace benchsupport {

testsupport::HandTest WheelTravelTest() {
    testsupport::HandTest t;
    t.testName = "Bench";
    for (int w = 0; w < kWheelTravelWheels; ++w) {
        std::vector<float> travel(kWheelTravelSamples);
        for (std::size_t i = 0; i < kWheelTravelSamples; ++i) {
            // Seconds at 500 Hz: sample 250 lies at 0.5 s.
            const double s = static_cast<double>(i) / 500.0;
            // Values stay between 17 and 63 (40 plus or minus 20 and 3). The slow wave speeds up
            // with the wheel, from 2.1 rad/s for wheel 0 to 5.1 for wheel 3.
            travel[i] = static_cast<float>(40.0 + 20.0 * std::sin(s * (2.1 + w)) +
                                           3.0 * std::sin(s * 37.0));
        }
        testsupport::HandChannel c;
        c.name = "Susp" + std::to_string(w);
        c.rateCode = kWheelTravelRateCode;
        c.samples = std::move(travel);
        t.channels.push_back(std::move(c));
    }
    for (int lap = 0; lap < kWheelTravelLaps; ++lap) {
        t.laps.push_back({kWheelTravelLapMs, static_cast<std::int16_t>(lap + 1), 1});
    }
    t.runs = {{1}};
    // One entry per 100 ms: 450,000 / 100 + 2 = 4502, so entry 4500 falls on the end of the last
    // lap and one more lies beyond.
    t.distanceTable.resize(kWheelTravelLaps * kWheelTravelLapMs / 100 + 2);
    for (std::size_t k = 0; k < t.distanceTable.size(); ++k) {
        t.distanceTable[k] = 2.0F * static_cast<float>(k);
    }
    return t;
}

} // namespace benchsupport
