#pragma once
// Test-file fixtures: a plain description of a .tlx test and a writer that lays it out byte by
// byte in any supported version. Written apart from the readers on purpose (own offsets), so
// that a misread layout shows up as a failing test instead of being shared by both sides.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Raw byte overrides applied after the named fields: (offset in the block, byte).
using BytePatch = std::vector<std::pair<std::size_t, std::uint8_t>>;

struct FixtureChannel {
    // Channel record (668 bytes; old files: the 98-byte record mapped from these fields).
    std::string name; // Windows-1252 bytes; longer than 20 is cut (unterminated at 20)
    std::string unit; // up to 10 bytes, coded descriptors included
    std::uint32_t word30 = 1;
    std::uint32_t word34 = 1;
    std::uint32_t source = 1; // 1 logger, 4 GPS, 2 calculated, 0 math
    std::uint32_t word42 = 0;
    std::uint16_t filterWord = 0;
    std::int16_t sensorCode = 0;
    std::uint16_t category = 0;
    std::uint16_t rateCode = 5;
    std::optional<std::uint32_t> sampleCount; // default: the number of samples given
    float rangeLow = 0.0F;
    float rangeHigh = 100.0F;
    float range3 = 0.0F;
    float range4 = 0.0F;
    std::array<float, 5> params{};
    float gain = 1.0F;
    float offset = 0.0F;
    std::string formula; // 256 bytes at 140
    std::string text2;   // 256 bytes at 396
    std::uint32_t word652 = 0;
    std::uint32_t marker656 = 0;
    std::uint8_t gpsKind = 0;
    std::uint8_t origin = 0; // 0xFD GPS, 0xFF math and calculated
    std::uint16_t derivedKind = 0;
    std::uint32_t word664 = 1;
    // Old files only: the stored rate value (default: rate code - 1).
    std::optional<std::uint16_t> oldRateValue;

    // Channel extra (356 bytes; versions 500 and above).
    std::int32_t function = 0;
    std::int32_t position = 0;
    std::uint8_t invert = 0;
    std::uint8_t unitChanged = 0;

    // Derived channels follow the acquired ones and carry no samples in the file.
    bool derived = false;
    std::vector<std::uint16_t> raw; // versions 400 and above
    std::vector<float> values;      // versions 100, 200, 320

    BytePatch recordPatch;
    BytePatch extraPatch;
};

struct FixtureLap {
    std::uint32_t start = 0;
    std::uint32_t duration = 0;
    std::array<float, 6> stats{}; // at 8, 12, 18, 22, 26, 30
    std::int16_t number = 1;
    std::uint32_t lengthSamples = 0;
    std::uint8_t kind = 0;
    std::uint16_t flags = 0;
    std::uint16_t count41 = 0;
    std::array<std::uint32_t, 10> splits{}; // ms from the lap start; first 0 ends the list
    std::int16_t run = 1;
    std::array<std::uint8_t, 10> splitKinds{};
    std::int16_t enabled = 1;
    std::uint32_t flag114 = 1;
    std::uint32_t official = 0;

    // Lap extra (122 bytes; versions 500 and above).
    std::string name; // 100 bytes
    std::uint32_t extra100 = 0;

    BytePatch recordPatch;
    BytePatch extraPatch;
};

struct FixtureRun {
    std::uint16_t number = 1;
    std::uint32_t teethA = 0;
    std::uint32_t teethB = 0;
    float wheelCircumferenceMm = 0.0F;
    std::uint64_t createdS = 0;       // seconds since 1970
    std::array<std::string, 4> texts; // 150 bytes each at 653, 803, 953, 1103
    BytePatch patch;
};

struct FixtureHeader {
    std::uint16_t signature = 0x544C;
    std::uint16_t version = 600;
    std::string fileName;
    std::string dateText;
    // Unset optionals are computed from the rest of the description.
    std::optional<std::uint32_t> storedLength; // default: the length of the written file
    std::optional<std::uint32_t> durationMs;
    std::optional<std::uint32_t> floatDataSize;
    std::optional<std::int16_t> channelCount;
    std::optional<std::int16_t> lapCount;
    std::optional<std::int16_t> acquiredCount;
    std::optional<std::int16_t> derivedCount;
    std::int16_t speedReference = -1;
    std::uint8_t loggerKind = 2;
    std::optional<std::uint32_t> rawDataSize; // default: 2 x acquired samples (0 in old files)
    std::int16_t bestLapNumber = 0;
    std::uint32_t bestLapMs = 0;
    std::uint8_t lapsKind3 = 0;
    std::uint8_t lapsKind4 = 0;
    std::uint8_t loggerIdFirst = 0;  // at 137
    std::uint8_t loggerIdSecond = 0; // at 136
    std::uint8_t loggerIdThird = 0;  // at 142
    std::uint32_t firmwareWord = 0;
    std::int16_t bestLapRun = 0;
    BytePatch patch;
};

struct FixtureExtension {
    std::optional<std::uint32_t> downloadOffset; // default: where the download/trailer starts
    std::optional<std::uint16_t> runCount;
    std::optional<std::uint16_t> ccCount;
    std::uint16_t versionBefore = 0;
    std::int16_t bestOfficialLap = 0;
    std::int16_t bestOfficialRun = 0;
    std::uint32_t bestOfficialMs = 0;
    std::uint32_t gpsValue = 0;
    std::uint16_t gpsChannelCount = 0;
    std::uint16_t functionsAssigned = 0;
    BytePatch patch;
};

struct FixtureTestInfo {
    std::string vehicle;
    std::string track;
    std::string driver;
    std::string testName;
    std::string notes; // 200 bytes at 160; the four texts before it 40 bytes each
    // Second part: championship 40 bytes at 0, a text of 256 at 40, notes of 300 at 296, the
    // test-type code at 596. The patch is applied after them (0xCC at 0: never written).
    std::string championship;
    std::string secondText;
    std::string secondNotes;
    std::uint32_t testTypeCode = 0;
    BytePatch patchFirst;  // 360-byte part
    BytePatch patchSecond; // 664-byte part
};

struct TlxFixture {
    FixtureHeader header;
    FixtureExtension extension;
    FixtureTestInfo info;
    std::uint32_t loggerModel = 0; // logger information, offset 4
    BytePatch loggerPatch;
    std::vector<FixtureChannel> channels;
    std::vector<FixtureLap> laps;
    std::vector<FixtureRun> runs;
    std::vector<std::array<std::uint8_t, 64>> ccRecords;
    std::string download; // version 500: logger download; version 550: trailing logger data
};

// One record of a written version-600 file, or one block of the other layouts.
struct FixtureSpan {
    std::uint16_t tag = 0;        // 0 for untagged blocks
    std::size_t headerOffset = 0; // version 600: the 32-byte record header
    std::size_t bodyOffset = 0;
    std::size_t bodySize = 0;
};

struct TlxImage {
    std::string bytes;
    std::vector<FixtureSpan> records; // in file order (version 600: tagged records)
    std::size_t firstChannelOffset = 0;
    std::size_t firstLapOffset = 0;
    std::size_t sampleOffset = 0; // raw block (old files: float block; 500: download)
    std::vector<std::size_t> channelSampleOffsets; // 550: each channel's block
};

// Record tags as stored (little-endian u16).
inline constexpr std::uint16_t kTagTL = 0x544C;
inline constexpr std::uint16_t kTagPP = 0x5050;
inline constexpr std::uint16_t kTagII = 0x4949;
inline constexpr std::uint16_t kTagMM = 0x4D4D;
inline constexpr std::uint16_t kTagGG = 0x4747;
inline constexpr std::uint16_t kTagRR = 0x5252;
inline constexpr std::uint16_t kTagCC = 0x4343;

// Lays the description out in its header's version (100, 200, 320, 400, 450, 451, 500, 550,
// 600). Throws std::invalid_argument for descriptions the layout cannot hold at all (for
// example an old file with a rate the old record cannot name); corrupt but expressible values
// are written as given.
TlxImage WriteTlx(const TlxFixture& fixture);
// Writes the image to a file.
void SaveTlx(const TlxImage& image, const std::string& path);

// Fills what the program recomputes on opening and saving, so a round trip is byte-identical:
// lap starts, official times of 0, lap lengths in samples, the best lap by duration and by
// official time, the run table (one record per distinct run number, versions 600 and above;
// versions 500 and 550 count the runs in the extension)
// and the header counts and sizes.
void FillDerivedFields(TlxFixture& fixture);

// Wrapping 32-bit sum of every byte, the checksum of a version-600 record body.
std::uint32_t FixtureByteSum(const std::string& bytes, std::size_t offset, std::size_t size);

// Corruptions of a written image. Indices are into image.records.
void FlipBodyByte(TlxImage& image, std::size_t record, std::size_t offsetInBody);
void FlipRecordHeaderByte(TlxImage& image, std::size_t record, std::size_t offsetInHeader);
void Truncate(TlxImage& image, std::size_t size);
void Append(TlxImage& image, const std::string& bytes);
// Overwrites bytes at a file offset; with keepSums, every version-600 record sum is made right
// again, so only the patched meaning is wrong.
void PatchBytes(TlxImage& image, std::size_t offset, const std::string& bytes, bool keepSums);
void PatchU16(TlxImage& image, std::size_t offset, std::uint16_t value, bool keepSums);
void PatchU32(TlxImage& image, std::size_t offset, std::uint32_t value, bool keepSums);
// Recomputes the byte sum in every version-600 record header.
void ResumRecords(TlxImage& image);

// File offset of the header block (0 in plain layouts, 32 in version 600).
std::size_t HeaderOffset(const TlxImage& image);

// Little-endian readers over bytes, for tests that look at written files.
std::uint16_t ReadLeU16(const std::string& bytes, std::size_t offset);
std::uint32_t ReadLeU32(const std::string& bytes, std::size_t offset);
float ReadLeF32(const std::string& bytes, std::size_t offset);

} // namespace testsupport
