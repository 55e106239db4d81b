// Any bytes as a test file, opened from memory fully and header-only: the opener answers with a
// code of its tables and nothing loaded, or with a test whose tables hold together and whose
// lookups stay inside them; never a crash, a hang or a read out of bounds.

#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"

#include <cstddef>
#include <cstdint>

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
    return 0;
}
