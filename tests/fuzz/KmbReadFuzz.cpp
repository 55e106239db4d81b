// Any bytes as a track-outline file (.kmb): the reader gives every point of a file of the right
// size and checksum, or false with a message; never a crash or a read out of bounds.

#include "fuzz/FuzzFolder.h"
#include "gps/KmbTrackFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string path = fuzz::TheFolder().Write("fuzz.kmb", data, size);
    std::vector<std::int32_t> latitudes;
    std::vector<std::int32_t> longitudes;
    int count = -1;
    std::string error;
    if (KmbReadPoints(path, error, latitudes, longitudes, count)) {
        const std::size_t points = (size - 256) / 8;
        if (size < 264 || size % 4 != 0 || count != static_cast<int>(points) ||
            latitudes.size() != points || longitudes.size() != points || !error.empty()) {
            __builtin_trap();
        }
    } else if (error.empty() || !latitudes.empty()) {
        __builtin_trap();
    }
    return 0;
}
