#pragma once
// Tests on disk for the panels: laps in runs, some disabled, some of zero duration, one speed
// channel and a straight-line distance table of 10 m per 100 ms entry.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTLX;

namespace testsupport {

class HarnessApp;

// One channel of a panel test: its raw samples rise by one a sample from firstRaw.
struct SPanelChannel {
    std::string name;
    std::string unit;
    std::int32_t function = 0; // the sensor function (functions are assigned when any is set)
    std::uint16_t firstRaw = 0;
};

struct SPanelTestSpec {
    std::string testName = "Panel";
    // None: one "Speed" channel of constant samples.
    std::vector<SPanelChannel> channels;
    // The first byte of the logger id: 0x41 makes a logger "41" test.
    std::uint8_t loggerIdFirst = 0;
    std::vector<std::uint32_t> lapsMs;
    // The run of each lap (1 when missing); the test has as many runs as the largest number.
    std::vector<std::int16_t> runOfLap;
    std::vector<int> disabledLaps;
};

// Two runs of six laps, 60 s and up by 0.5 s a lap; lap 3 is disabled and lap 8 has no
// duration.
[[nodiscard]] SPanelTestSpec TwoRunsTwelveLaps(const std::string& testName = "Panel");
inline constexpr int kDisabledLap = 3;
inline constexpr int kZeroDurationLap = 8;

// Written as <folder>/<fileName> and opened with the application's services and the id;
// throws std::runtime_error when it cannot be opened.
[[nodiscard]] std::unique_ptr<CTLX> MakePanelTest(HarnessApp& app, const std::string& folder,
                                                  int id, const std::string& fileName,
                                                  const SPanelTestSpec& spec);

} // namespace testsupport
