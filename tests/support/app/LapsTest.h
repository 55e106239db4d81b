#pragma once
// Tests on disk with chosen laps for the document's lap and map operations: one speed channel,
// laps in sequence, and a straight-line distance table of 100 m/s (10 m per 100 ms entry), so
// that every time and distance below is worked out by hand.

#include "support/HandBuiltTest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTLX;

namespace testsupport {

class DocumentHarness;

struct SLapsTest {
    std::string testName = "Laps";
    std::vector<std::uint32_t> lapsMs;
    bool distanceTable = true;
    std::string channelName = "Speed";
    // Further channels "<channelName> 1", "<channelName> 2", ... of the same samples.
    int extraChannels = 0;
};

// Written as <program folder>/DATA/<fileName> and opened with the harness application's
// services and the id; throws std::runtime_error when it cannot be opened.
[[nodiscard]] std::unique_ptr<CTLX>
MakeLapsTest(DocumentHarness& h, int id, const std::string& fileName, const SLapsTest& spec);
// MakeLapsTest with the document's free id, appended to the document.
CTLX* LoadLapsTest(DocumentHarness& h, const std::string& fileName, const SLapsTest& spec);

// In memory: laps of 90, 60, 62 and 61.5 s in one run, one channel "Level" reading 1, and the
// same 100 m/s distance table.
[[nodiscard]] HandTest FourLapHandTest();

} // namespace testsupport
