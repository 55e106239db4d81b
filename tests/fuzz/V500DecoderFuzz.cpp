// Any bytes as a version-500 download: the decoder answers with a code or with results that
// hold together, never a crash, a hang or a read out of bounds. The first byte picks the
// logger kind.

#include "data/CTLXvers500.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    static constexpr uint8_t kKinds[] = {2, 5, 7, 9, 10, 0};
    const uint8_t kind = kKinds[data[0] % 6];
    CTLX::CTLXvers500 decoder;
    decoder.SetConversionTime(0);
    CTLX::CTLXvers500::MemoryInput input({data + 1, size - 1});
    int error = -1;
    if (!decoder.Convert(input, kind, error)) {
        if (error < 1001 || error > 1004) {
            __builtin_trap();
        }
        return 0;
    }
    uint64_t total = 0;
    for (const auto& channel : decoder.GetChannels()) {
        total += channel.sampleCount;
    }
    if (error != 0 || total != decoder.GetSamples().size() || decoder.GetLaps().empty() ||
        decoder.GetLaps().size() > 1024 || decoder.GetDataEnd() > size - 1 ||
        decoder.GetDataEnd() < decoder.GetDataStart()) {
        __builtin_trap();
    }
    return 0;
}
