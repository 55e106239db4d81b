#pragma once
// The test file the chart benchmarks open: laps of one length on one run, every channel sampled
// at 1 kHz from a formula of the benchmark's own, written with the test-file fixture writer.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace benchsupport {

struct SLapsTestFile {
    std::string fileName; // written inside the folder given
    std::string testName;
    int laps = 0;
    std::uint32_t lapMs = 0;
    std::vector<std::string> channelNames;
};

// A version 600 file of those laps whose channels (sensor 1, category 3, 1 kHz) hold
// rawCount(channel, sample) cut to 16 bits, over laps x lapMs samples. Its path.
[[nodiscard]] std::string
WriteLapsTestFile(const std::string& folder, const SLapsTestFile& shape,
                  const std::function<double(int channel, std::uint32_t sample)>& rawCount);

} // namespace benchsupport
