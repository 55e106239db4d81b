#pragma once
// Logger memory downloads of version-500 tests, written byte by byte from a plain description
// (channel slots with their samples, laps, splits, blocks and corruptions), with the decode that
// the download must give beside it. Written apart from the reader, with its own offsets.
//
// What both sides agree on where the format leaves room: descriptions are 60 bytes per slot with
// the conversion parameters at +32; sets 4, 6 and -1 use the offsets of set 3; a time record's
// check pair restarts the running sum (it is no block boundary); a 0xD1 record is four pairs in
// all; the sequence cycle is the entries the logger kind examines (500, 1000, 4000 or 5000)
// without those that name no slot in use; the short format's lap times at 8192 are not used,
// and its logger information at 32768 is the body of the last of the 0xD1 records that open its
// stream; time records belong to the lap in progress (lap numbers 1-1024); a last lap of kind 10
// takes its time from its samples; the decoded speed reference is the first category-3 channel
// and the header bytes left unexplained are 0.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct DownloadSlot {
    int slot = 0;              // 0-23 standard slot, 32 + k extended slot k (k < 64)
    std::uint8_t category = 1; // 0 would mark the slot unused
    std::uint8_t derivedKind = 0;
    std::uint8_t rateCode = 5;
    std::string name; // up to 20 bytes
    std::string unit; // up to 10 bytes
    std::int16_t sensorCode = 0;
    std::array<float, 5> params{};
    int perCycle = 1;                   // sequence entries of the slot in one cycle
    std::vector<std::uint16_t> samples; // taken in order; no reserved high byte
};

enum class DownloadEventKind {
    LapMarker,    // (kind, 0x90)
    LapTime,      // time record of a lap
    SplitTime,    // time record of a split (kind 14 or 15)
    ZeroMarker,   // (0, 0x90): a block boundary, anywhere in a cycle
    SkipRecord,   // a 0xD1 record
    FillAsSamples // count fill pairs in the data, read back as samples of value 0
};

struct DownloadEvent {
    DownloadEventKind kind = DownloadEventKind::LapTime;
    std::uint64_t beforeSample = 0; // written before the sample of this index (all slots)
    std::uint8_t lapKind = 0;
    int lapNumber = 1;
    int splitSlot = 0; // SplitTime: 0-9; -1 writes the top four bits 0
    std::uint32_t timeMs = 0;
    std::uint16_t flags = 0;
    std::uint8_t run = 1;
    bool badCheckPair = false;
    int wordOverride = -1; // the u16 after the kind, as given (corruption tests)
    int count = 0;         // FillAsSamples
};

struct DownloadDescription {
    std::uint32_t modelCode = 100;
    bool longFormat = true;
    std::uint8_t loggerKind = 2; // the test header's logger kind byte
    std::vector<DownloadSlot> slots;
    int cycles = 0;                    // sequence cycles written
    int cyclesPerBlock = 4;            // a check record after every this many cycles
    std::vector<DownloadEvent> events; // in stream order
    std::vector<int> badSumBlocks;     // blocks whose check record carries a wrong sum
    // Extra sequence entries that name no slot: (index in the cycle, entry).
    std::vector<std::pair<int, std::uint8_t>> strayEntries;
    bool zeroMarkerFirst = true;              // the stream opens with a zero marker
    bool endWithFill = true;                  // fill pairs to the next 64 KB, at least 256 of them
    std::vector<std::uint32_t> shortLapTimes; // short format: the lap times at 8192
};

// What the decoder must make of the download.
struct DownloadTruthChannel {
    int slot = 0;
    std::string name;
    std::vector<std::uint16_t> samples; // those of bad blocks 0
};

struct DownloadTruthLap {
    int number = 0;
    std::uint32_t durationMs = 0;
    std::uint8_t kind = 0;
    std::uint16_t flags = 0;
    int badBlocks = 0;
    std::uint32_t sampleCount = 0;
    int run = 0;
    std::array<std::uint32_t, 10> splitMs{};
};

struct DownloadTruth {
    std::vector<DownloadTruthChannel> channels; // slots with a channel record, in slot order
    std::vector<DownloadTruthLap> laps;
    std::vector<int> badBlocks;
    int samplesPerCycle = 0;
    std::uint64_t dataStart = 0;
    std::uint64_t dataEnd = 0; // where the fill that ends the data begins (or the end)
    int bestLap = -1;
    int kind3Laps = 0;
    int kind4Laps = 0;
};

// Writes the download. Throws std::invalid_argument for a description the format cannot hold
// (a sample with a reserved high byte, a cycle longer than the logger kind examines, an
// extended slot without layout set 7 and logger kind 7, too few samples).
std::string WriteDownload(const DownloadDescription& description, DownloadTruth* truth = nullptr);

// Where a one-second cycle puts the sample at a time: whole cycles plus the share of the cycle.
std::uint64_t SampleIndexAtMs(std::uint32_t ms, int samplesPerCycle);

} // namespace testsupport
