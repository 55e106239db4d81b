// Any bytes as a test file, opened from memory fully and header-only: the opener answers with a
// code of its tables and nothing loaded, or with a test whose tables hold together and whose
// lookups stay inside them; never a crash, a hang or a read out of bounds; and the same test
// whether its channels are built on one thread or on two.

#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "data/OpenThreads.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool KnownCode(int code) {
    return (code >= 1 && code <= 25) || (code >= 1001 && code <= 1004);
}

void Exercise(CTLX& t) {
    const int channels = t.GetChannelCount();
    const int laps = t.GetHeader().GetLapCount();
    volatile float sink = 0.0F;
    const float total = t.GetTotalDistance();
    for (int n = 0; n < channels; ++n) {
        sink = t.GetChannelValueAtTime(n, 1234);
        sink = t.GetChannelValueAtDistance(n, total / 2);
        float out = 0.0F;
        (void)t.GetChannelAverage(n, 0, 5000, out);
        (void)t.GetChannelRange(n, 100, 100000, out);
        float value = 0, other = 0, time = 0, distance = 0;
        (void)t.GetChannelMaximum(n, 0, 0, 4000000, value, other, time, distance, 250);
        (void)t.GetChannelMinimum(n, -1, 50, 0, value, other, time, distance, 0);
    }
    for (int lap = 0; lap < laps && lap < 8; ++lap) {
        sink = t.GetLapLength(lap);
        sink = static_cast<float>(t.GetTimeAtLapDistance(total / 3, lap));
        sink = t.GetLapDistanceAtTime(3000, lap);
        sink = static_cast<float>(t.GetTimeToCoverDistance(lap, 25.0F));
    }
    sink = static_cast<float>(t.GetTimeAtDistance(total / 4));
    (void)sink;
}

// The full opening once on one thread and once with its channels built on two: the same result,
// code and float samples, or the threads changed something they must not.
void CompareThreadCounts(CUnitsManager& units, const uint8_t* data, std::size_t size) {
    int errors[2] = {-1, -1};
    int results[2] = {-1, -1};
    std::vector<float> floats[2];
    const char* threads[2] = {"1", "2"};
    for (int k = 0; k < 2; ++k) {
        ::setenv(data::kOpenThreadsVariable, threads[k], 1);
        CTLX t(nullptr, nullptr, &units, nullptr, 1);
        results[k] = t.OpenFromMemory({data, size}, "/fuzz/test.tlx", 1, 0, 0, errors[k]);
        floats[k].assign(t.GetFloatBlock().begin(), t.GetFloatBlock().end());
    }
    ::unsetenv(data::kOpenThreadsVariable);
    if (results[0] != results[1] || errors[0] != errors[1] ||
        floats[0].size() != floats[1].size() ||
        // memcmp may not be given the null data of two empty blocks.
        (!floats[0].empty() &&
         std::memcmp(floats[0].data(), floats[1].data(), floats[0].size() * sizeof(float)) != 0)) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static CUnitPreferences prefs;
    static CUnitsManager units = [] {
        CUnitsManager u;
        u.Init(nullptr, &prefs);
        return u;
    }();
    for (int mode = 0; mode < 3; ++mode) {
        CTLX t(nullptr, nullptr, &units, nullptr, 1);
        int error = -1;
        const int loadSamples = mode == 2 ? 1 : 0;
        const int recordsFirst = mode == 1 ? 1 : 0;
        const int result =
            t.OpenFromMemory({data, size}, "/fuzz/test.tlx", loadSamples, recordsFirst, 0, error);
        if (result == 1) {
            if (error != 0) {
                __builtin_trap();
            }
            if (loadSamples == 1) {
                if (t.GetSamplesLoadedWord() != 1) {
                    __builtin_trap();
                }
                Exercise(t);
            }
        } else if (!KnownCode(error) || t.GetSamplesLoadedWord() != 0) {
            __builtin_trap();
        }
    }
    CompareThreadCounts(units, data, size);
    return 0;
}
