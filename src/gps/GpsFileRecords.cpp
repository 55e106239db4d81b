#include "gps/GpsFileRecords.h"

#include <bit>
#include <cstring>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "the records are stored as in memory");

namespace {

template <typename T, std::size_t N>
void Put(std::array<std::uint8_t, N>& out, std::size_t off, const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(out.data() + off, &v, sizeof(T));
}

template <typename T, std::size_t N>
void Get(std::span<const std::uint8_t, N> in, std::size_t off, T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(&v, in.data() + off, sizeof(T));
}

template <typename T>
T At(const std::array<std::uint8_t, SNavSolRecord::kPayloadSize>& p, std::size_t recordOffset) {
    T v;
    std::memcpy(&v, p.data() + recordOffset - 8, sizeof(T));
    return v;
}

} // namespace

SChunkHeader::Bytes SChunkHeader::Store() const {
    Bytes b{};
    Put(b, 0, tag);
    Put(b, 4, version);
    Put(b, 6, reserved);
    return b;
}

SChunkHeader SChunkHeader::Load(std::span<const std::uint8_t, kStoredSize> bytes) {
    SChunkHeader h;
    Get(bytes, 0, h.tag);
    Get(bytes, 4, h.version);
    Get(bytes, 6, h.reserved);
    return h;
}

SRawRunHeader::Bytes SRawRunHeader::Store() const {
    Bytes b{};
    Put(b, 0, tag);
    Put(b, 4, version);
    Put(b, 6, reserved1);
    Put(b, 14, recordCount);
    Put(b, 18, runIndex);
    Put(b, 20, lastRunIndex);
    Put(b, 22, reserved2);
    return b;
}

SRawRunHeader SRawRunHeader::Load(std::span<const std::uint8_t, kStoredSize> bytes) {
    SRawRunHeader h;
    Get(bytes, 0, h.tag);
    Get(bytes, 4, h.version);
    Get(bytes, 6, h.reserved1);
    Get(bytes, 14, h.recordCount);
    Get(bytes, 18, h.runIndex);
    Get(bytes, 20, h.lastRunIndex);
    Get(bytes, 22, h.reserved2);
    return h;
}

SNavSolRecord::Bytes SNavSolRecord::Store() const {
    Bytes b{};
    Put(b, 0, tag);
    Put(b, 4, timeMs);
    Put(b, 8, payload);
    Put(b, 60, spare);
    return b;
}

SNavSolRecord SNavSolRecord::Load(std::span<const std::uint8_t, kStoredSize> bytes) {
    SNavSolRecord r;
    Get(bytes, 0, r.tag);
    Get(bytes, 4, r.timeMs);
    Get(bytes, 8, r.payload);
    Get(bytes, 60, r.spare);
    return r;
}

SNavSolData DecodeNavSol(const SNavSolRecord& record) {
    const auto& p = record.payload;
    const double k = kReceiverUnit;
    SNavSolData d;
    d.timeMs = record.timeMs;
    d.iTOW = At<std::uint32_t>(p, 8);
    d.fTOW = At<std::int32_t>(p, 12);
    d.gpsWeek = At<std::int16_t>(p, 16);
    d.gpsFix = At<std::uint8_t>(p, 18);
    d.navFlags = At<std::uint8_t>(p, 19);
    d.ecefX = At<std::int32_t>(p, 20) * k;
    d.ecefY = At<std::int32_t>(p, 24) * k;
    d.ecefZ = At<std::int32_t>(p, 28) * k;
    d.posAcc = At<std::uint32_t>(p, 32) * k;
    d.ecefVX = At<std::int32_t>(p, 36) * k;
    d.ecefVY = At<std::int32_t>(p, 40) * k;
    d.ecefVZ = At<std::int32_t>(p, 44) * k;
    d.speedAcc = At<std::uint32_t>(p, 48) * k;
    d.pDOP = At<std::uint16_t>(p, 52) * k;
    d.numSV = At<std::uint8_t>(p, 55);
    const auto first = static_cast<float>(At<std::uint16_t>(p, 56));
    const auto second = static_cast<float>(At<std::uint16_t>(p, 58));
    d.auxRatio = second / first;
    return d;
}

SGpsTrackHeader::Bytes SGpsTrackHeader::Store() const {
    Bytes b{};
    Put(b, 0, tag);
    Put(b, 4, version);
    Put(b, 6, reserved1);
    Put(b, 10, sampleCount);
    Put(b, 14, originX);
    Put(b, 22, originY);
    Put(b, 30, originZ);
    Put(b, 38, reserved2);
    return b;
}

SGpsTrackHeader SGpsTrackHeader::Load(std::span<const std::uint8_t, kStoredSize> bytes) {
    SGpsTrackHeader h;
    Get(bytes, 0, h.tag);
    Get(bytes, 4, h.version);
    Get(bytes, 6, h.reserved1);
    Get(bytes, 10, h.sampleCount);
    Get(bytes, 14, h.originX);
    Get(bytes, 22, h.originY);
    Get(bytes, 30, h.originZ);
    Get(bytes, 38, h.reserved2);
    return h;
}

SGpsSample::Bytes SGpsSample::Store() const {
    Bytes b{};
    Put(b, 0, tag);
    Put(b, 4, timeMs);
    Put(b, 8, gpsWeek);
    Put(b, 10, iTOW);
    Put(b, 14, gpsFix);
    Put(b, 15, navFlags);
    const double doubles[] = {posEast, posNorth, posUp, posAcc, velEast, velNorth,
                              velUp,   speedAcc, speed, slope,  distance};
    std::memcpy(b.data() + 16, doubles, sizeof(doubles));
    Put(b, 104, numSV);
    Put(b, 105, latAcc);
    Put(b, 113, lonAcc);
    Put(b, 121, heading);
    Put(b, 129, gyro);
    Put(b, 137, auxRatio);
    Put(b, 141, fTOWLow);
    Put(b, 143, reserved);
    return b;
}

SGpsSample SGpsSample::Load(std::span<const std::uint8_t, kStoredSize> bytes) {
    SGpsSample s;
    LoadInto(bytes, s);
    return s;
}
