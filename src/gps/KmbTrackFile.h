#pragma once
// The binary track-outline file (.kmb): a checksummed header and the outline's points. The
// readers answer by their result and an error text; no exception leaves them.
//
// Layout (little-endian):
// | offset  | size | meaning                                                              |
// |---------|------|----------------------------------------------------------------------|
// | 0       | 4    | checksum: sum mod 2^32 of every signed 32-bit word from offset 16 on |
// | 4       | 12   | not read                                                             |
// | 16      | 240  | not read (covered by the checksum)                                   |
// | 256+8i  | 4    | point i: latitude, 1e-7 degree, signed                               |
// | 260+8i  | 4    | point i: longitude, 1e-7 degree, signed                              |
// The size is a multiple of 4; the points are (size - 256) / 8.

#include "platform/FixedRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gps {

inline constexpr std::size_t kKmbHeaderSize = 256;
// Far beyond any track outline (8 million points): a larger file is refused without being read.
inline constexpr std::int64_t kKmbMaxFileSize = 64LL * 1024 * 1024;

struct SKmbHeader : platform::FixedRecord<kKmbHeaderSize> {
    [[nodiscard]] std::int32_t Checksum() const { return Field<0, std::int32_t>(); }
};

} // namespace gps

// The raw points of a .kmb file, in file order (latitude and longitude in 1e-7 degree). False
// with the error text on a wrong name, an unreadable, oversized or short file, a wrong checksum
// or no point.
[[nodiscard]] bool KmbReadPoints(const std::string& path, std::string& error,
                                 std::vector<std::int32_t>& latitudes,
                                 std::vector<std::int32_t>& longitudes, int& count);

// The outline of a .kmb file in degrees, with its mean point; the lists are emptied first.
[[nodiscard]] bool KmbLoadTrack(const std::string& path, std::vector<double>& latitudes,
                                std::vector<double>& longitudes, int& count, std::string& error,
                                double& meanLatitude, double& meanLongitude);
