#pragma once
// The rules that hold between a loaded test's header, channel tables and sample blocks, checked
// after every operation that changes the channel table.

#include "data/CTLX.h"

#include <gtest/gtest.h>

namespace tlxtest {

// Counts: acquired + derived = channels, every table indexed by channel has one entry per
// channel; order: GPS channels among the acquired ones, math and calculated ones after them;
// samples: each channel's run of the raw and float blocks follows the previous one and holds its
// sample count; sizes: raw size = 2 x acquired samples, float size at least 4 x all samples;
// stored length by the version's rule; GPS count at most the channels of GPS source (GPS
// channels added twice, or a layout that keeps no count); speed reference none
// or a speed channel.
::testing::AssertionResult TestInvariantsHold(CTLX& test);

} // namespace tlxtest
