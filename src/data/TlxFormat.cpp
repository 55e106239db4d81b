/*
 * Works out the sums, lengths and field values that frame a stored test, without touching a file
 * itself. Making a record header and checking one go through the same byte sum, so a header made
 * here matches the body it was made from. The length rules work from counts alone, in 64 bits, and
 * the old-record mapping fills a whole current channel record from a 98-byte one.
 */
#include "data/TlxFormat.h"

#include "base/CVEKGestioneUtility.h"
#include "channels/SampleRates.h"

namespace data {

std::uint32_t RecordByteSum(std::span<const std::uint8_t> first,
                            std::span<const std::uint8_t> second) {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    CVEKGestioneUtility::ComputeByteSum(first.data(), first.size(), a);
    CVEKGestioneUtility::ComputeByteSum(second.data(), second.size(), b);
    return a + b; // wraps like one sum over both parts
}

TlxRecordHeader MakeRecordHeader(TlxTag tag, std::span<const std::uint8_t> first,
                                 std::span<const std::uint8_t> second) {
    TlxRecordHeader h;
    h.SetTag(static_cast<std::uint16_t>(tag));
    h.SetVersion(TlxRecordHeader::kVersion);
    h.SetByteSum(RecordByteSum(first, second));
    return h;
}

bool RecordSumMatches(const TlxRecordHeader& header, std::span<const std::uint8_t> first,
                      std::span<const std::uint8_t> second) {
    return header.GetByteSum() == RecordByteSum(first, second);
}

std::uint64_t RecordsSize500(std::uint64_t channels, std::uint64_t laps) {
    return 256 * (laps + 4 * channels + 8);
}

std::uint64_t NextBlockAbove(std::uint64_t p) {
    return (p / kBlockSize + 1) * kBlockSize;
}

std::uint64_t StoredLength(const STlxLengthInput& in) {
    if (in.version >= 600) {
        return kFixed600 + kChannel600 * in.channels + kLap600 * in.laps + kRun600 * in.runs +
               kCc600 * in.ccRecords + in.rawDataSize;
    }
    if (in.version == 500 || in.version == 550) {
        // With 10 channels and 5 laps the records take 256 x 53 = 13568 bytes, which is 0 whole
        // blocks, so version 500 counts 1 block and version 550 counts 3. Records that fill a
        // block exactly still get the added ones.
        const std::uint64_t blocks =
            RecordsSize500(in.channels, in.laps) / kBlockSize + (in.version == 500 ? 1 : 3);
        return blocks * kBlockSize + in.loggerDataSize;
    }
    // Reached by every version below 600 except exactly 500 and 550.
    return kPlainRecordsOffset + TlxChannelRecord::kSize * in.channels +
           TlxLapRecord::kSize * in.laps + in.rawDataSize;
}

void MapOldChannelRecord(const TlxOldChannelRecord& old, std::uint32_t testDurationMs,
                         TlxChannelRecord& out) {
    // Has to come first: the fields not set below must read zero.
    out.Clear();
    std::memcpy(out.Data(), old.Data(), TlxChannelRecord::kNameWidth);
    std::memcpy(out.Data() + 20, old.Data() + 20, TlxChannelRecord::kUnitWidth);
    out.SetWord30(old.GetWord30());
    out.SetWord34(old.GetWord32());
    out.SetSource(TlxChannelRecord::kSourceLogger);
    out.SetSensorCode(old.GetSensorCode());
    out.SetRangeLow(old.GetRangeLow());
    out.SetRangeHigh(old.GetRangeHigh());
    const std::uint16_t rate = old.GetRateCode();
    out.SetRateCode(rate);
    out.SetRange3(old.GetRange3());
    out.SetRange4(old.GetRange4());
    // The parameters' 32-bit patterns travel unchanged (gear levels are packed into them).
    std::memcpy(out.Data() + 92, old.Data() + 58, 4 * TlxChannelRecord::kParamCount);
    int16_t period = 0;
    (void)GetRatePeriod(rate, period); // 1..6 always: the mapping never leaves the table
    // The division drops a partial period: 1005 ms at 10 ms gives 100 samples. A period of 0 or
    // less gives 0 samples, which avoids a division by zero and a negative period turning into a
    // huge unsigned one.
    out.SetSampleCount(period > 0 ? testDurationMs / static_cast<std::uint32_t>(period) : 0);
    out.SetGain(1.0F);
    out.SetOffset(0.0F);
}

} // namespace data
