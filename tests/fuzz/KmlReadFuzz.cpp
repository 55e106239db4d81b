// Any bytes as a track-shape file (.kml): the reader gives false or the points it read, one
// latitude and one longitude each; never a crash, a hang or a read outside the text.

#include "fuzz/FuzzFolder.h"
#include "gps/CKMLFileParser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string path = fuzz::TheFolder().Write("fuzz.kml", data, size);
    std::vector<double> latitudes;
    std::vector<double> longitudes;
    int count = -1;
    double meanLatitude = 0;
    double meanLongitude = 0;
    if (CKMLFileParser::ReadKml(path, latitudes, longitudes, count, meanLatitude, meanLongitude)) {
        if (count < 0 || latitudes.size() != static_cast<std::size_t>(count) ||
            longitudes.size() != latitudes.size()) {
            __builtin_trap();
        }
    } else if (count != -1) {
        __builtin_trap();
    }
    return 0;
}
