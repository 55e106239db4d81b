// The acquired channels of a test being opened, built on several threads: each channel reads
// only its own raw samples (and the cold-junction channel's raw ones) and writes only its own
// float samples and timing entry, so the order in which they are built changes no bit.

#include "data/CTLX.h"

#include "data/OpenThreads.h"
#include "platform/WorkerTeam.h"

#include <algorithm>
#include <cstddef>
#include <functional>

void CTLX::BuildAcquiredChannels(int acquired, int rawCopy) {
    const unsigned threads =
        std::min(data::OpenThreadCount(), static_cast<unsigned>(std::max(acquired, 0)));
    if (threads <= 1) {
        for (int n = 0; n < acquired; ++n) {
            (void)BuildChannelSamples(n, rawCopy);
        }
        return;
    }
    // The speed reference also rebuilds the distance table and the lap distances (and runs the
    // distance hook): the test's own state, so the opening thread builds that channel.
    const int ref = GetSpeedReferenceChannel();
    const bool refAcquired = ref >= 0 && ref < acquired;
    std::function<bool()> first;
    if (refAcquired) {
        first = [this, ref, rawCopy] {
            (void)BuildChannelSamples(ref, rawCopy);
            return true;
        };
    }
    // The conversion's own result is not a failure of the open; running out of memory is, and it
    // reaches Open as an exception or a noted failure, as on one thread.
    (void)platform::RunOnWorkers(
        static_cast<std::size_t>(acquired), threads,
        [this, ref, refAcquired, rawCopy](std::size_t i) {
            const int n = static_cast<int>(i);
            if (!refAcquired || n != ref) {
                (void)BuildChannelSamples(n, rawCopy);
            }
            return true;
        },
        first);
}
