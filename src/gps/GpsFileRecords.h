#pragma once
// The records of the raw GPS file (.rrk) and of the processed GPS cache (.gpk). In memory they
// are plain, naturally aligned structs; stored, they are packed little-endian, each member at
// its fixed offset through one platform::FixedLayout per record, reserved bytes carried
// unchanged.
//
// Chunk tags, in table order: CKSM HEAD PROV RUNS LAPS VLAP NSOL PSOL. "CKSM" is what a header
// holds before a read, so a read that gets no bytes matches no expected tag.
//
// SChunkHeader, 16 bytes: 0 char[4] tag, 4 u16 version (256), 6 10 reserved bytes.
//
// SRawRunHeader, 32 bytes: 0 char[4] tag "HEAD", 4 u16 version, 6 8 reserved bytes,
//   14 u32 recordCount, 18 u16 runIndex, 20 u16 lastRunIndex, 22 10 reserved bytes.
//
// SNavSolRecord, 64 bytes: 0 char[4] tag "NSOL", 4 u32 timeMs (synchronised master clock),
//   8 52-byte NAV-SOL payload, 60 4 spare bytes. Payload fields, offsets in the record:
//   8 u32 iTOW (ms)    12 i32 fTOW (ns)    16 i16 week    18 u8 gpsFix    19 u8 flags
//   20 i32 ecefX  24 i32 ecefY  28 i32 ecefZ (cm)    32 u32 pAcc (cm)
//   36 i32 ecefVX  40 i32 ecefVY  44 i32 ecefVZ (cm/s)    48 u32 sAcc (cm/s)
//   52 u16 pDOP (x 100)    54 u8 reserved    55 u8 numSV    56 u16 spare first half
//   58 u16 spare second half
//
// SGpsTrackHeader, 64 bytes: 0 char[4] tag "PROV", 4 u16 version, 6 u32 reserved1,
//   10 u32 sampleCount, 14 f64 originX, 22 f64 originY, 30 f64 originZ, 38 26 reserved bytes.
//
// SGpsSample, 144 bytes: 0 char[4] tag "PSOL", 4 u32 timeMs, 8 u16 gpsWeek, 10 u32 iTOW,
//   14 u8 gpsFix, 15 u8 navFlags, 16 f64 posEast, 24 posNorth, 32 posUp, 40 posAcc,
//   48 velEast, 56 velNorth, 64 velUp, 72 speedAcc, 80 speed, 88 slope, 96 distance,
//   104 u8 numSV, 105 f64 latAcc, 113 lonAcc, 121 heading, 129 gyro, 137 f32 auxRatio,
//   141 u16 fTOWLow, 143 u8 reserved.

#include "platform/FixedRecord.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

enum class GpsTag : int {
    CKSM = 0,
    HEAD = 1,
    PROV = 2,
    RUNS = 3,
    LAPS = 4,
    VLAP = 5,
    NSOL = 6,
    PSOL = 7,
};

using GpsTagChars = std::array<char, 4>;

inline constexpr std::array<GpsTagChars, 8> kGpsTags = {{
    {'C', 'K', 'S', 'M'},
    {'H', 'E', 'A', 'D'},
    {'P', 'R', 'O', 'V'},
    {'R', 'U', 'N', 'S'},
    {'L', 'A', 'P', 'S'},
    {'V', 'L', 'A', 'P'},
    {'N', 'S', 'O', 'L'},
    {'P', 'S', 'O', 'L'},
}};

[[nodiscard]] constexpr const GpsTagChars& GpsTagOf(GpsTag tag) {
    return kGpsTags[static_cast<std::size_t>(tag)];
}

inline constexpr std::uint16_t kGpsChunkVersion = 256;

struct SChunkHeader {
    static constexpr std::size_t kStoredSize = 16;
    using Bytes = std::array<std::uint8_t, kStoredSize>;

    GpsTagChars tag = GpsTagOf(GpsTag::CKSM);
    std::uint16_t version = kGpsChunkVersion;
    std::array<std::uint8_t, 10> reserved{};

    [[nodiscard]] static SChunkHeader Make(GpsTag t) {
        SChunkHeader h;
        h.tag = GpsTagOf(t);
        return h;
    }
    [[nodiscard]] Bytes Store() const;
    [[nodiscard]] static SChunkHeader Load(std::span<const std::uint8_t, kStoredSize> bytes);
};

struct SRawRunHeader {
    static constexpr std::size_t kStoredSize = 32;
    using Bytes = std::array<std::uint8_t, kStoredSize>;

    GpsTagChars tag = GpsTagOf(GpsTag::HEAD);
    std::uint16_t version = kGpsChunkVersion;
    std::array<std::uint8_t, 8> reserved1{};
    std::uint32_t recordCount = 0;
    std::uint16_t runIndex = 0;
    std::uint16_t lastRunIndex = 0;
    std::array<std::uint8_t, 10> reserved2{};

    [[nodiscard]] Bytes Store() const;
    [[nodiscard]] static SRawRunHeader Load(std::span<const std::uint8_t, kStoredSize> bytes);
};

struct SNavSolRecord {
    static constexpr std::size_t kStoredSize = 64;
    static constexpr std::size_t kPayloadSize = 52;
    using Bytes = std::array<std::uint8_t, kStoredSize>;

    GpsTagChars tag = GpsTagOf(GpsTag::NSOL);
    std::uint32_t timeMs = 0;
    std::array<std::uint8_t, kPayloadSize> payload{};
    std::array<std::uint8_t, 4> spare{};

    [[nodiscard]] Bytes Store() const;
    [[nodiscard]] static SNavSolRecord Load(std::span<const std::uint8_t, kStoredSize> bytes);
};

// One decoded navigation solution (not stored): metres, m/s, with the receiver's factor
// k = 0.01 rounded to single precision and applied in double precision.
struct SNavSolData {
    std::uint32_t timeMs = 0;
    std::int16_t gpsWeek = 0;
    std::uint32_t iTOW = 0;
    std::int32_t fTOW = 0;
    std::uint8_t gpsFix = 0;
    std::uint8_t navFlags = 0;
    double ecefX = 0.0;
    double ecefY = 0.0;
    double ecefZ = 0.0;
    double posAcc = 0.0;
    double ecefVX = 0.0;
    double ecefVY = 0.0;
    double ecefVZ = 0.0;
    double speedAcc = 0.0;
    double pDOP = 0.0;
    std::uint8_t numSV = 0;
    float auxRatio = 0.0F; // spare second half / first half, in single precision (0/0 is NaN)
};

inline constexpr double kReceiverUnit = static_cast<double>(0.01F);

[[nodiscard]] SNavSolData DecodeNavSol(const SNavSolRecord& record);

struct SGpsTrackHeader {
    static constexpr std::size_t kStoredSize = 64;
    using Bytes = std::array<std::uint8_t, kStoredSize>;

    GpsTagChars tag = GpsTagOf(GpsTag::PROV);
    std::uint16_t version = kGpsChunkVersion;
    std::uint32_t reserved1 = 0;
    std::uint32_t sampleCount = 0;
    double originX = 0.0;
    double originY = 0.0;
    double originZ = 0.0;
    std::array<std::uint8_t, 26> reserved2{};

    [[nodiscard]] Bytes Store() const;
    [[nodiscard]] static SGpsTrackHeader Load(std::span<const std::uint8_t, kStoredSize> bytes);
};

struct SGpsSample {
    static constexpr std::size_t kStoredSize = 144;
    using Bytes = std::array<std::uint8_t, kStoredSize>;

    GpsTagChars tag = GpsTagOf(GpsTag::PSOL);
    std::uint32_t timeMs = 0;
    std::uint16_t gpsWeek = 0;
    std::uint32_t iTOW = 0;
    std::uint8_t gpsFix = 0;
    std::uint8_t navFlags = 0;
    double posEast = 0.0;
    double posNorth = 0.0;
    double posUp = 0.0;
    double posAcc = 0.0;
    double velEast = 0.0;
    double velNorth = 0.0;
    double velUp = 0.0;
    double speedAcc = 0.0;
    double speed = 0.0;
    double slope = 0.0;
    double distance = 0.0;
    std::uint8_t numSV = 0;
    double latAcc = 0.0;
    double lonAcc = 0.0;
    double heading = 0.0;
    double gyro = 0.0;
    float auxRatio = 0.0F;
    std::uint16_t fTOWLow = 0;
    std::uint8_t reserved = 0;

    [[nodiscard]] Bytes Store() const;
    [[nodiscard]] static SGpsSample Load(std::span<const std::uint8_t, kStoredSize> bytes);
    // Load into an existing sample (the cache reader fills its samples in place).
    static void LoadInto(std::span<const std::uint8_t, kStoredSize> bytes, SGpsSample& s);
};

namespace gps::detail {

template <std::size_t Off, auto Member> using At = platform::FixedMember<Off, Member>;

// SGpsSample's members at their stored offsets (the table above).
using SampleLayout = platform::FixedLayout<
    SGpsSample, SGpsSample::kStoredSize, At<0, &SGpsSample::tag>, At<4, &SGpsSample::timeMs>,
    At<8, &SGpsSample::gpsWeek>, At<10, &SGpsSample::iTOW>, At<14, &SGpsSample::gpsFix>,
    At<15, &SGpsSample::navFlags>, At<16, &SGpsSample::posEast>, At<24, &SGpsSample::posNorth>,
    At<32, &SGpsSample::posUp>, At<40, &SGpsSample::posAcc>, At<48, &SGpsSample::velEast>,
    At<56, &SGpsSample::velNorth>, At<64, &SGpsSample::velUp>, At<72, &SGpsSample::speedAcc>,
    At<80, &SGpsSample::speed>, At<88, &SGpsSample::slope>, At<96, &SGpsSample::distance>,
    At<104, &SGpsSample::numSV>, At<105, &SGpsSample::latAcc>, At<113, &SGpsSample::lonAcc>,
    At<121, &SGpsSample::heading>, At<129, &SGpsSample::gyro>, At<137, &SGpsSample::auxRatio>,
    At<141, &SGpsSample::fTOWLow>, At<143, &SGpsSample::reserved>>;
static_assert(SampleLayout::kCoversEveryByte);

} // namespace gps::detail

// Inline: the cache reader decodes every sample with it.
inline void SGpsSample::LoadInto(std::span<const std::uint8_t, kStoredSize> bytes, SGpsSample& s) {
    gps::detail::SampleLayout::Load(bytes, s);
}
