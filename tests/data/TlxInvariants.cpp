/*
 * Checks that an open test agrees with itself, for use inside gtest assertions. The header's
 * counts are compared first, then the table sizes, because the walk over the channels indexes
 * those tables by channel number. The walk follows the samples through the float and raw blocks
 * and sums them up, and the size checks after it rely on those sums. The first mismatch ends the
 * check, and its text becomes the failure message.
 */
#include "TlxInvariants.h"

#include <cstdint>
#include <sstream>

namespace tlxtest {

::testing::AssertionResult TestInvariantsHold(CTLX& t) {
    std::ostringstream why;
    const TlxFileHeader& h = t.GetHeader();
    const int channels = h.GetChannelCount();
    const int acquired = h.GetAcquiredCount();
    // Negative counts must be ruled out before the conversion to size_t below, where -1 would
    // become a huge table size.
    if (channels < 0 || acquired < 0 || acquired > channels ||
        h.GetDerivedCount() != channels - acquired) {
        why << "counts: channels " << channels << ", acquired " << acquired << ", derived "
            << h.GetDerivedCount();
        return ::testing::AssertionFailure() << why.str();
    }
    const auto n = static_cast<std::size_t>(channels);
    if (t.GetChannelRecords().size() != n || t.GetChannelExtras().size() != n ||
        t.GetTimingTable().size() != n) {
        why << "tables: records " << t.GetChannelRecords().size() << ", extras "
            << t.GetChannelExtras().size() << ", timing " << t.GetTimingTable().size() << " for "
            << channels << " channels";
        return ::testing::AssertionFailure() << why.str();
    }
    // Summed in 64 bits, so that many large 32-bit counts, times 2 or 4 bytes, cannot wrap and
    // match by accident.
    std::uint64_t acquiredSamples = 0;
    std::uint64_t samples = 0;
    int gps = 0;
    // Both pointers advance by each channel's count, so samples must lie in channel order without
    // gaps: with counts 3 and 5, the second channel starts at element 3 and a third at 8.
    const float* expectedFloat = t.GetFloatBlock().data();
    const std::uint16_t* expectedRaw = t.GetRawBlock().data();
    for (int i = 0; i < channels; ++i) {
        const TlxChannelRecord& r = t.GetChannelRecords()[static_cast<std::size_t>(i)];
        const std::uint32_t count = r.GetSampleCount();
        const bool isGps = r.GetSource() == TlxChannelRecord::kSourceGps;
        gps += isGps ? 1 : 0;
        // GPS channels belong among the acquired ones; after those, only channels with derived
        // marker 1 and origin 0xFF may follow.
        if (i >= acquired && (isGps || r.GetDerivedMarker() != 1 || r.GetOrigin() != 0xFF)) {
            why << "channel " << i << " (" << r.GetName() << ") follows the acquired ones but is "
                << "not a math or calculated channel";
            return ::testing::AssertionFailure() << why.str();
        }
        if (i < acquired && r.GetOrigin() == 0xFF) {
            why << "math channel " << i << " (" << r.GetName() << ") among the acquired ones";
            return ::testing::AssertionFailure() << why.str();
        }
        const std::span<const float> f = std::as_const(t).GetChannelSamples(i);
        // A channel without samples may return any span, as it does not move the expected
        // position.
        if (count > 0 && (f.size() != count || f.data() != expectedFloat)) {
            why << "float samples of channel " << i << ": " << f.size() << " of " << count
                << (f.data() != expectedFloat ? ", not after the previous channel's" : "");
            return ::testing::AssertionFailure() << why.str();
        }
        expectedFloat += count;
        if (i < acquired) {
            const std::span<std::uint16_t> raw = t.GetChannelRawSamples(i);
            if (count > 0 && (raw.size() != count || raw.data() != expectedRaw)) {
                why << "raw samples of channel " << i << ": " << raw.size() << " of " << count;
                return ::testing::AssertionFailure() << why.str();
            }
            expectedRaw += count;
            acquiredSamples += count;
        }
        samples += count;
    }
    // The raw size is exact, 16 bytes for 8 samples, while the block itself may be longer.
    if (h.GetRawDataSize() != 2 * acquiredSamples || t.GetRawBlock().size() < acquiredSamples) {
        why << "raw data size " << h.GetRawDataSize() << " for " << acquiredSamples
            << " acquired samples (block " << t.GetRawBlock().size() << ")";
        return ::testing::AssertionFailure() << why.str();
    }
    // For floats the header's size is only a lower bound.
    if (h.GetFloatDataSize() < 4 * samples || t.GetFloatBlock().size() < samples) {
        why << "float data size " << h.GetFloatDataSize() << " for " << samples
            << " samples (block " << t.GetFloatBlock().size() << ")";
        return ::testing::AssertionFailure() << why.str();
    }
    if (h.GetStoredLength() != t.ComputeStoredLength()) {
        why << "stored length " << h.GetStoredLength() << ", the rule gives "
            << t.ComputeStoredLength();
        return ::testing::AssertionFailure() << why.str();
    }
    // Fewer counted than found is accepted, more is not.
    if (t.GetExtension().GetGpsChannelCount() > gps) {
        why << "GPS channel count " << t.GetExtension().GetGpsChannelCount() << " for " << gps
            << " channels of GPS source";
        return ::testing::AssertionFailure() << why.str();
    }
    const int ref = h.GetSpeedReference();
    // -1 means no reference; the range is tested before the record is read.
    if (ref != -1 && (ref < 0 || ref >= channels ||
                      t.GetChannelRecords()[static_cast<std::size_t>(ref)].GetCategory() != 3)) {
        why << "speed reference " << ref << " is not a speed channel";
        return ::testing::AssertionFailure() << why.str();
    }
    return ::testing::AssertionSuccess();
}

} // namespace tlxtest
