#pragma once
// GPS file fixtures: plain descriptions of raw GPS runs (.rrk) and of a processed GPS cache
// (.gpk) and writers that lay them out byte by byte from the formats' tables. Written apart
// from the readers on purpose (own offsets, nothing of src/), with the corruptions the tests
// need as fields: any tag, any stored count, and truncation at any byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// One NAV-SOL record: the master-clock time and the receiver's payload in its own units.
struct RrkNavSol {
    std::string tag = "NSOL"; // 4 bytes at 0
    std::uint32_t timeMs = 0;
    std::uint32_t iTOW = 0;
    std::int32_t fTOW = 0;
    std::int16_t week = 0;
    std::uint8_t gpsFix = 3;
    std::uint8_t flags = 0;
    std::int32_t ecefXCm = 0;
    std::int32_t ecefYCm = 0;
    std::int32_t ecefZCm = 0;
    std::uint32_t pAccCm = 0;
    std::int32_t ecefVXCmS = 0;
    std::int32_t ecefVYCmS = 0;
    std::int32_t ecefVZCmS = 0;
    std::uint32_t sAccCmS = 0;
    std::uint16_t pDOP = 0; // x 100
    std::uint8_t reserved = 0;
    std::uint8_t numSV = 0;
    std::uint16_t spareFirst = 0;
    std::uint16_t spareSecond = 0;
    std::array<std::uint8_t, 4> trailing{}; // record bytes 60 to 63
};

struct RrkRun {
    std::string headChunkTag = "HEAD";
    std::uint16_t headChunkVersion = 256;
    std::string headerTag = "HEAD";
    std::uint16_t version = 256;
    std::optional<std::uint32_t> recordCount;  // default: the number of records
    std::optional<std::uint16_t> runIndex;     // default: the run's position
    std::optional<std::uint16_t> lastRunIndex; // default: the number of runs - 1
    std::string nsolChunkTag = "NSOL";
    std::vector<RrkNavSol> records;
};

[[nodiscard]] std::string WriteRrk(const std::vector<RrkRun>& runs);
// Byte offset of a record of a run in WriteRrk's output (recordIndex may equal the count: the
// offset just past the run's records).
[[nodiscard]] std::size_t RrkRecordOffset(const std::vector<RrkRun>& runs, std::size_t run,
                                          std::size_t recordIndex);
// The first n bytes.
[[nodiscard]] std::string Truncated(const std::string& bytes, std::size_t n);

// One processed sample, every field of the 144-byte record.
struct GpkSample {
    std::string tag = "PSOL";
    std::uint32_t timeMs = 0;
    std::uint16_t gpsWeek = 0;
    std::uint32_t iTOW = 0;
    std::uint8_t gpsFix = 0;
    std::uint8_t navFlags = 0;
    double posEast = 0, posNorth = 0, posUp = 0, posAcc = 0;
    double velEast = 0, velNorth = 0, velUp = 0, speedAcc = 0;
    double speed = 0, slope = 0, distance = 0;
    std::uint8_t numSV = 0;
    double latAcc = 0, lonAcc = 0, heading = 0, gyro = 0;
    float auxRatio = 0;
    std::uint16_t fTOWLow = 0;
    std::uint8_t reserved = 0;
};

struct GpkFile {
    std::string provChunkTag = "PROV";
    std::string headerTag = "PROV";
    std::uint16_t version = 256;
    std::uint32_t reserved1 = 0;
    std::optional<std::uint32_t> sampleCount; // default: the number of samples
    double originX = 0, originY = 0, originZ = 0;
    std::array<std::uint8_t, 26> reserved2{};
    std::string psolChunkTag = "PSOL";
    std::vector<GpkSample> samples;
};

[[nodiscard]] std::string WriteGpk(const GpkFile& file);
// Byte offset of sample i in WriteGpk's output.
[[nodiscard]] constexpr std::size_t GpkSampleOffset(std::size_t i) {
    return 96 + 144 * i;
}

} // namespace testsupport
