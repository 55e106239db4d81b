#pragma once
// Framing rules of the .tlx layouts: version-600 record headers and their byte sums, the stored
// length of every version, the 64 KB block padding of versions 500 and 550, and the mapping of
// the 98-byte channel records of versions 100, 200 and 320.

#include "data/TlxBlocks.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace data {

inline constexpr std::size_t kRecordHeaderSize = 32;
// Plain layout (below 500): the header and the first part of the test information.
inline constexpr std::size_t kPlainRecordsOffset = 510;
// Versions 500 and 550: the header, the extension and both parts of the test information.
inline constexpr std::size_t kRecords500Offset = 2048;
inline constexpr std::uint64_t kBlockSize = 65536;

// Fixed part of a version-600 file: 'TL', 'PP' and 'II' records with their headers.
inline constexpr std::uint64_t kFixed600 = 2272;
inline constexpr std::uint64_t kChannel600 = 1056; // 'MM': header, record, extra
inline constexpr std::uint64_t kLap600 = 288;      // 'GG': header, record, extra
inline constexpr std::uint64_t kRun600 = 4128;     // 'RR'
inline constexpr std::uint64_t kCc600 = 96;        // 'CC'

// Wrapping 32-bit sum of every byte of a record body; a two-part body is summed over both.
std::uint32_t RecordByteSum(std::span<const std::uint8_t> first,
                            std::span<const std::uint8_t> second = {});
// Tag, 600, the body's byte sum, 24 zero bytes.
TlxRecordHeader MakeRecordHeader(TlxTag tag, std::span<const std::uint8_t> first,
                                 std::span<const std::uint8_t> second = {});
// Only the sum is checked: tag, version and reserved bytes are not.
bool RecordSumMatches(const TlxRecordHeader& header, std::span<const std::uint8_t> first,
                      std::span<const std::uint8_t> second = {});

template <std::size_t N>
std::span<const std::uint8_t> BytesOf(const platform::FixedRecord<N>& block) {
    return {block.Data(), N};
}

// The counts that decide a file's stored length.
struct STlxLengthInput {
    std::uint16_t version = 600;
    std::uint64_t channels = 0;
    std::uint64_t laps = 0;
    std::uint64_t runs = 0;           // version 600
    std::uint64_t ccRecords = 0;      // version 600
    std::uint64_t rawDataSize = 0;    // 600 and below 500
    std::uint64_t loggerDataSize = 0; // 500: the download; 550: the trailing logger data
};

// 600: 2272 + 1056 channels + 288 laps + 4128 runs + 96 'CC' + raw;
// 500: (floor(R / 65536) + 1) x 65536 + download; 550: (floor(R / 65536) + 3) x 65536 + trailer,
// with R = 256 x (laps + 4 x channels + 8); below 500: 510 + 668 channels + 134 laps + raw.
// 64-bit, so that counts which cannot fit a file show as a length above 4 GB.
std::uint64_t StoredLength(const STlxLengthInput& in);
// Bytes taken by the records of versions 500 and 550.
std::uint64_t RecordsSize500(std::uint64_t channels, std::uint64_t laps);
// The next multiple of 65536 strictly above p (p itself a multiple gives the following one).
std::uint64_t NextBlockAbove(std::uint64_t p);

// A 98-byte record of versions 100, 200 and 320 as a channel record: name, unit, the two words
// at 30 and 32 widened to 30 and 34, sensor code, ranges, rate (old + 1, above 5 as 1),
// parameters; source 1, gain 1, offset 0, sample count = test duration / period of the rate;
// every other field zero.
void MapOldChannelRecord(const TlxOldChannelRecord& old, std::uint32_t testDurationMs,
                         TlxChannelRecord& out);

} // namespace data
