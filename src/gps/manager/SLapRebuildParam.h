#pragma once
// One new lap of a re-split test, as the GPS lap splitter hands it to the document.

#include <cstdint>
#include <vector>

struct SLapRebuildParam {
    std::uint32_t durationMs = 0;
    std::int16_t run = 0;
    std::int16_t lapInRun = 0;
    std::uint8_t kind = 0;
};

// The new laps of one re-split, in order.
using CArray_ParamToRebuildAllTlxp = std::vector<SLapRebuildParam>;
