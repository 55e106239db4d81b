/*
 * Converts the GPS records between their structs and packed bytes, and turns a stored navigation
 * record into metres and metres per second. Each record has one layout table that both its Store
 * and its Load go through, so a changed offset moves writing and reading together. A raw solution
 * takes two steps: SNavSolRecord::Load keeps the payload as bytes, then DecodeNavSol picks the
 * numbers out of it. The functions share no state, so calls need no order beyond that.
 */
#include "gps/GpsFileRecords.h"

#include "platform/FixedRecord.h"

namespace {

using gps::detail::At;

// Start of the payload within the stored record. NavSolLayout places the payload here and
// PayloadField subtracts it again, so both must use this one constant.
constexpr std::size_t kPayloadOffset = 8;

using ChunkHeaderLayout =
    platform::FixedLayout<SChunkHeader, SChunkHeader::kStoredSize, At<0, &SChunkHeader::tag>,
                          At<4, &SChunkHeader::version>, At<6, &SChunkHeader::reserved>>;

using RawRunHeaderLayout =
    platform::FixedLayout<SRawRunHeader, SRawRunHeader::kStoredSize, At<0, &SRawRunHeader::tag>,
                          At<4, &SRawRunHeader::version>, At<6, &SRawRunHeader::reserved1>,
                          At<14, &SRawRunHeader::recordCount>, At<18, &SRawRunHeader::runIndex>,
                          At<20, &SRawRunHeader::lastRunIndex>, At<22, &SRawRunHeader::reserved2>>;

using NavSolLayout =
    platform::FixedLayout<SNavSolRecord, SNavSolRecord::kStoredSize, At<0, &SNavSolRecord::tag>,
                          At<4, &SNavSolRecord::timeMs>,
                          At<kPayloadOffset, &SNavSolRecord::payload>,
                          At<60, &SNavSolRecord::spare>>;

using TrackHeaderLayout =
    platform::FixedLayout<SGpsTrackHeader, SGpsTrackHeader::kStoredSize,
                          At<0, &SGpsTrackHeader::tag>, At<4, &SGpsTrackHeader::version>,
                          At<6, &SGpsTrackHeader::reserved1>, At<10, &SGpsTrackHeader::sampleCount>,
                          At<14, &SGpsTrackHeader::originX>, At<22, &SGpsTrackHeader::originY>,
                          At<30, &SGpsTrackHeader::originZ>, At<38, &SGpsTrackHeader::reserved2>>;

// A table whose members leave part of the record uncovered stops the build here, so a new or
// resized member needs its offsets and the reserved arrays adjusted together.
static_assert(ChunkHeaderLayout::kCoversEveryByte && RawRunHeaderLayout::kCoversEveryByte &&
              NavSolLayout::kCoversEveryByte && TrackHeaderLayout::kCoversEveryByte);

// A NAV-SOL payload field by its offset in the record.
template <std::size_t RecordOffset, typename T>
T PayloadField(const std::array<std::uint8_t, SNavSolRecord::kPayloadSize>& payload) {
    // Offsets count from the start of the record, as in the header's table, so ecefX at 20 is read
    // from payload byte 12. A smaller offset than 8 would wrap around in the unsigned subtraction
    // below.
    static_assert(RecordOffset >= kPayloadOffset);
    return platform::LoadAt<RecordOffset - kPayloadOffset, T>(
        std::span<const std::uint8_t, SNavSolRecord::kPayloadSize>(payload));
}

} // namespace

SChunkHeader::Bytes SChunkHeader::Store() const {
    return ChunkHeaderLayout::Store(*this);
}

SChunkHeader SChunkHeader::Load(std::span<const std::uint8_t, kStoredSize> bytes) {
    SChunkHeader h;
    ChunkHeaderLayout::Load(bytes, h);
    return h;
}

SRawRunHeader::Bytes SRawRunHeader::Store() const {
    return RawRunHeaderLayout::Store(*this);
}

SRawRunHeader SRawRunHeader::Load(std::span<const std::uint8_t, kStoredSize> bytes) {
    SRawRunHeader h;
    RawRunHeaderLayout::Load(bytes, h);
    return h;
}

SNavSolRecord::Bytes SNavSolRecord::Store() const {
    return NavSolLayout::Store(*this);
}

SNavSolRecord SNavSolRecord::Load(std::span<const std::uint8_t, kStoredSize> bytes) {
    SNavSolRecord r;
    NavSolLayout::Load(bytes, r);
    return r;
}

// Decodes without looking at the tag or the fix type, so a record with no fix yields numbers like
// any other and the caller has to judge gpsFix.
SNavSolData DecodeNavSol(const SNavSolRecord& record) {
    const auto& p = record.payload;
    // The single-precision 0.01 is slightly below 0.01: a raw 637813700 cm becomes about
    // 6378136.857 m, not 6378137. Writing 0.01 here would shift positions by centimetres.
    const double k = kReceiverUnit;
    SNavSolData d;
    d.timeMs = record.timeMs;
    d.iTOW = PayloadField<8, std::uint32_t>(p);
    d.fTOW = PayloadField<12, std::int32_t>(p);
    d.gpsWeek = PayloadField<16, std::int16_t>(p);
    d.gpsFix = PayloadField<18, std::uint8_t>(p);
    d.navFlags = PayloadField<19, std::uint8_t>(p);
    d.ecefX = PayloadField<20, std::int32_t>(p) * k;
    d.ecefY = PayloadField<24, std::int32_t>(p) * k;
    d.ecefZ = PayloadField<28, std::int32_t>(p) * k;
    d.posAcc = PayloadField<32, std::uint32_t>(p) * k;
    d.ecefVX = PayloadField<36, std::int32_t>(p) * k;
    d.ecefVY = PayloadField<40, std::int32_t>(p) * k;
    d.ecefVZ = PayloadField<44, std::int32_t>(p) * k;
    d.speedAcc = PayloadField<48, std::uint32_t>(p) * k;
    d.pDOP = PayloadField<52, std::uint16_t>(p) * k;
    d.numSV = PayloadField<55, std::uint8_t>(p);
    // Both halves become float before the division, so the ratio is rounded in single precision. A
    // first half of 0 gives infinity, or NaN when the second is 0 too, and is passed on as it is.
    const auto first = static_cast<float>(PayloadField<56, std::uint16_t>(p));
    const auto second = static_cast<float>(PayloadField<58, std::uint16_t>(p));
    d.auxRatio = second / first;
    return d;
}

SGpsTrackHeader::Bytes SGpsTrackHeader::Store() const {
    return TrackHeaderLayout::Store(*this);
}

SGpsTrackHeader SGpsTrackHeader::Load(std::span<const std::uint8_t, kStoredSize> bytes) {
    SGpsTrackHeader h;
    TrackHeaderLayout::Load(bytes, h);
    return h;
}

SGpsSample::Bytes SGpsSample::Store() const {
    return gps::detail::SampleLayout::Store(*this);
}

SGpsSample SGpsSample::Load(std::span<const std::uint8_t, kStoredSize> bytes) {
    SGpsSample s;
    LoadInto(bytes, s);
    return s;
}
