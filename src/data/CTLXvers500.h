#pragma once
// Decoder of the logger memory download that a version-500 test carries after its records: two
// passes over the download's byte-pair stream give every channel slot its raw samples, and the
// laps, split marks and bad blocks. Works in memory through a bounded window; writes no file.
//
// Download layout (offsets from the start of the download; all little-endian unless noted):
//
// | Offset      | Size    | Meaning                                                            |
// |-------------|---------|--------------------------------------------------------------------|
// | 0           | 24      | slot table: category of standard slot i (0: slot not used)         |
// | 24          | 24      | slot table: derived kind of slot i                                 |
// | 48          | 24      | slot table: rate code of slot i                                    |
// | 192         | 4       | u32 big-endian: above 66303 the long format (data at 65536), else  |
// |             |         | the short format (data at 24576)                                   |
// | set         | set     | sampling sequence: one byte per sample, repeating; 0-23 standard   |
// |             |         | slot, 32 + k extended slot k; any other value names no slot        |
// | set         | 60 x 24 | descriptions, 60 bytes per slot: +0 name (20), +20 unit text (10), |
// |             |         | +30 u16 sensor code, +32 five f32 conversion parameters, +52 eight |
// |             |         | unused bytes                                                       |
// | set         | 60 x 64 | extended descriptions (layout set 7), same 60-byte entries         |
// | 7696        | 192     | extended slot table (layout set 7, logger kind 7): category[64],   |
// |             |         | derived kind[64], rate code[64]                                    |
// | 8192        | 1020    | short format: 255 u32 lap times kept by the logger (not used)      |
// | 32768       | 128     | logger information; u32 model code at 32772, which picks the       |
// |             |         | layout set (in the short format these bytes are the body of a 0xD1 |
// |             |         | record of the stream)                                              |
// | data start  | to end  | the stream of byte pairs (b0, b1), by b1:                          |
// |             |         |  0x90: b0 != 0 lap marker of kind b0; b0 = 0 zero marker (block    |
// |             |         |        boundary)                                                   |
// |             |         |  0xD0: check record, b0 = 8-bit sum of the bytes since the last    |
// |             |         |        check (block boundary; the sum restarts)                    |
// |             |         |  0xD1: record of four pairs in all (this one included), skipped    |
// |             |         |  0xD2: time record of six pairs in all: b0 lap kind (14, 15: a     |
// |             |         |        split); u16 lap number (low 12 bits; a split's slot is the  |
// |             |         |        top four bits less one, above 0xAFFF slot 0); u32 time in   |
// |             |         |        ms as low and high u16; u16 lap flags; check pair (b0 the   |
// |             |         |        8-bit sum, which then restarts; b1 the run number)          |
// |             |         |  0xFF with b0 0xFF: fill; 256 in a row within 4096 pairs end the  |
// |             |         |        data, otherwise those fill pairs are read as samples 0     |
// |             |         |  any other: a sample b0 + 256 x b1 of the sequence's next slot     |
//
// Layout sets (offset, length of each block; -1 absent):
//
// | Set       | Slot table | Sequence  | Descriptions | Ext. descriptions | Ext. slot table | Further  |
// |-----------|------------|-----------|--------------|-------------------|-----------------|----------|
// | 3, 5, 9, 10 | 0, 200   | 200, 5000 | 6144, 1440   | -1                | -1              | -1       |
// | 7         | 0, 200     | 200, 2000 | 6144, 1440   | 2208, 3840        | 7696, 192       | 7952, 192|
//
// Model codes 21, 33 give set 4; 22, 23, 44 set 9; 24, 25, 41, 43, 46, 10001, 10002 set 10;
// 27-29, 34-36 set 6; 37, 38, 42, 49, 50 set 7; 26, 30-32, 48, 81-83, 9999 set -1; any other 3.
// Sets 4, 6 and -1 have no layout of their own and take the layout of set 3.
//
// How the stream is read:
// - The sequence cycle is the entries the logger kind examines (kinds 5, 9, 10: 500; kind 7:
//   1000; others 4000, or 5000 when a standard slot in use follows entry 4000), without the
//   entries that name no slot in use; entries past the set's sequence block name none.
//   Extended slots exist for logger kind 7 with layout set 7 only.
// - Block boundaries are check records and zero markers; a boundary in the middle of a cycle
//   or a wrong check marks the block it ends bad, and the cycle starts again. A time record's
//   check pair is checked and restarts the sum too, but ends no block: a wrong one marks only
//   its own block bad. The samples of bad blocks are 0.
// - Time records belong to the lap in progress; a lap number of 0 or above 1024 refuses the
//   record. A lap time record and a lap marker end the lap: its duration is the record's time
//   (a marker's lap has none, so 0) unless that is more than 500 ms from the time its samples
//   cover, (samples - 1.5) / samples per cycle x 1000 ms, which then replaces it with flag
//   0x8000. Kinds above 15 become 10. A lap without a time record is numbered by its place and
//   belongs to the run of the lap before it (run 1 for the first). After 1024 laps the last
//   entry is started afresh for every further lap.
// - The samples after the last lap end make a last lap of kind 10 with the sample time and
//   flag 0x8000 (none when no sample follows the last lap end).
// - The decoded header's speed reference is the first channel of category 3 (-1 when none);
//   the header bytes 133, 134, 136, 137, 142, 143 and the extension's 12, 16 and 20 are 0.

#include "data/CTLX.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

class CTLX::CTLXvers500 {
public:
    // One entry of the error table, 284 bytes as the table stores it.
    struct SErrorEntry {
        int32_t code;
        char key[30];
        char text[250];
    };
    static constexpr int kErrorEntryCount = 5;

    // A layout set: its number, then (offset, length) of the slot table, the sampling sequence,
    // the descriptions, the extended descriptions, the extended slot table and a further block
    // (not used); an offset of -1 marks the block absent.
    struct SLayoutSet {
        int32_t number;
        int32_t blocks[6][2];
    };
    static constexpr int kLayoutSetCount = 5;

    // Where the download is read from. Every read is checked.
    class Input {
    public:
        virtual ~Input() = default;
        virtual uint64_t Size() const = 0;
        // Reads n bytes at offset; false on a failed or short read.
        [[nodiscard]] virtual bool ReadAt(uint64_t offset, void* destination, std::size_t n) = 0;
    };
    // A download held in memory (not owned; it must outlive the input).
    class MemoryInput final : public Input {
    public:
        explicit MemoryInput(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
        uint64_t Size() const override { return m_bytes.size(); }
        [[nodiscard]] bool ReadAt(uint64_t offset, void* destination, std::size_t n) override;

    private:
        std::span<const uint8_t> m_bytes;
    };
    // The part of a file from an offset to its end (a version-500 test's download).
    class FileInput final : public Input {
    public:
        FileInput() = default;
        ~FileInput() override;
        FileInput(const FileInput&) = delete;
        FileInput& operator=(const FileInput&) = delete;
        // False when the file cannot be opened, is not a regular file or is shorter than start.
        [[nodiscard]] bool Open(const std::string& path, uint64_t start);
        uint64_t Size() const override { return m_size; }
        [[nodiscard]] bool ReadAt(uint64_t offset, void* destination, std::size_t n) override;

    private:
        int m_fd = -1;
        uint64_t m_start = 0;
        uint64_t m_size = 0;
    };

    // One decoded channel: a slot in use, in slot order (standard slots, then extended ones).
    struct SDecodedChannel {
        uint8_t slot = 0;               // 0-23 standard, 32 + k extended slot k
        std::array<uint8_t, 20> name{}; // Windows-1252 bytes as the description holds them
        std::array<uint8_t, 10> unit{};
        int16_t sensorCode = 0;
        std::array<float, 5> params{};
        uint8_t category = 0;
        uint8_t derivedKind = 0;
        uint8_t rateCode = 0;
        uint32_t sampleCount = 0;
    };

    // One decoded lap.
    struct SDecodedLap {
        int16_t number = 0;
        uint32_t startMs = 0; // sum of the durations before it
        uint32_t durationMs = 0;
        uint8_t kind = 0;
        uint16_t flags = 0;     // 0x8000: the duration was taken from the sample count
        uint16_t badBlocks = 0; // bad blocks met before the lap ended
        uint32_t sampleCount = 0;
        int16_t run = 0;
        std::array<uint32_t, 10> splitMs{};
    };

    static constexpr uint16_t kLapFlagSampleTime = 0x8000;
    static constexpr int kMaxLaps = 1024;
    static constexpr int kMaxListedBadBlocks = 1999;
    static constexpr int kMaxBadBlockCount = 32000;

    // Error codes of the decoder.
    static constexpr int kErrorOk = 0;
    static constexpr int kErrorNoChannels = 1001;
    static constexpr int kErrorMemory = 1002;
    static constexpr int kErrorOpening = 1003;
    static constexpr int kErrorGeneric = 1004;

    // Builds the error table and the layout sets; reads nothing.
    CTLXvers500();

    // Decodes the download. error: 0, 1001 no channel slot in use (checked before anything
    // else is read), 1002 memory, 1003 a read of the download failed, 1004 a download that
    // does not reach its data, a sampling sequence without a slot or sizes beyond the test
    // file's fields. The logger kind byte is the test header's.
    [[nodiscard]] bool Convert(Input& download, uint8_t loggerKind, int& error);

    // The texts of a code: the lookup stops at the matching entry or at the last one (1004).
    void GetErrorMessageTexts(int code, std::string& text, std::string& key,
                              std::string& table) const;

    const SErrorEntry* GetErrorTable() const { return m_errors.data(); }
    const SLayoutSet* GetLayoutSets() const { return m_sets.data(); }
    // The model code's set number (4, 6 and -1 included) and the layout it takes.
    static int SetNumberForModel(uint32_t modelCode);
    const SLayoutSet& LayoutForSet(int setNumber) const;

    // The decoded test in the records of a version-500 file: header, extension, both parts of
    // the test information, per channel a record and an extra, per lap a record and an extra.
    struct SOutputRecords {
        TlxFileHeader header;
        TlxHeaderExtension extension;
        TlxTestInfo info;
        std::vector<TlxChannelRecord> channels;
        std::vector<TlxChannelExtra> channelExtras;
        std::vector<TlxLapRecord> laps;
        std::vector<TlxLapExtra> lapExtras;
        uint64_t samplesAt = 0;  // the channels' samples follow the records from here
        uint64_t downloadAt = 0; // the copy of the download, at the first 64 KB boundary after
        uint64_t length = 0;     // the whole output with the download
    };
    // The output of the last successful Convert; downloadSize is the download's length.
    void BuildOutputRecords(uint64_t downloadSize, SOutputRecords& out) const;

    // The clock of the conversion time (tests fix it); the current time by default.
    void SetConversionTime(std::time_t when) { m_fixedTime = when; }

    // Results of the last successful Convert.
    const std::vector<SDecodedChannel>& GetChannels() const { return m_channels; }
    const std::vector<SDecodedLap>& GetLaps() const { return m_laps; }
    // Every channel's samples, one channel after the other in channel order.
    const std::vector<uint16_t>& GetSamples() const { return m_samples; }
    std::vector<uint16_t> TakeSamples() { return std::move(m_samples); }
    // Empty for a channel outside the list or after TakeSamples.
    std::span<const uint16_t> GetChannelSamples(std::size_t channel) const;
    int GetModelSetNumber() const { return m_setNumber; }
    bool IsLongFormat() const { return m_longFormat; }
    uint64_t GetDataStart() const { return m_dataStart; }
    uint64_t GetDataEnd() const { return m_dataEnd; } // where the stream ended
    int GetSamplesPerCycle() const { return static_cast<int>(m_cycle.size()); }
    int GetBadBlockCount() const { return m_badBlockCount; }
    const std::vector<uint32_t>& GetBadBlocks() const { return m_badBlocks; } // block numbers
    int GetBestLapIndex() const { return m_bestLap; }
    int GetKind3LapCount() const { return m_kind3; }
    int GetKind4LapCount() const { return m_kind4; }
    uint32_t GetDurationMs() const { return m_durationMs; }
    int16_t GetSpeedReference() const { return m_speedReference; }
    const std::string& GetConversionTimeText() const { return m_timeText; }
    // The largest work buffer the decode held besides its samples (window and tables), bytes.
    std::size_t GetWorkingBytes() const { return m_workingBytes; }

private:
    struct SSlot {
        bool used = false;
        uint8_t category = 0;
        uint8_t derivedKind = 0;
        uint8_t rateCode = 0;
        const uint8_t* description = nullptr; // 60 bytes in m_header
    };
    class Window;
    struct PassState;

    bool ReadHeaderArea(Input& download, uint8_t loggerKind, int& error);
    // Phases of ReadHeaderArea. False (error 1001) when no slot of the slot tables is in use.
    static bool AnySlotInUse(Input& download, uint8_t loggerKind, int& error);
    // The slots from their tables in the header area; extendedSlots null: no extended slots.
    void DecodeSlots(const uint8_t* slots, const uint8_t* descriptions,
                     const uint8_t* extendedSlots, const uint8_t* extendedDescriptions);
    // The sampling cycle from the sequence; false (error 1004) when it names no slot in use.
    bool BuildCycle(uint8_t loggerKind, int& error);
    // One channel per slot in use with a fixed rate; false (error 1001) without any.
    bool BuildChannels(int& error);
    template <bool kSecondPass> bool Walk(Input& download, PassState& state, int& error);
    // The parts of a pass: the samples of one window of the stream, up to its look-ahead (the
    // bytes used; ended with endOffset where the data ends), and the reserved pair that stops
    // them (the bytes it takes, 0 for fill read again as samples, or the end of the data).
    template <bool kSecondPass>
    std::size_t WalkWindow(Window& window, PassState& state, bool& ended, uint64_t& endOffset);
    template <bool kSecondPass>
    std::size_t TakeReservedPair(PassState& state, uint8_t* pair, std::size_t left);
    // A check record or a zero marker: the block ends, and the sequence starts again.
    template <bool kSecondPass> void EndBlock(PassState& state, bool checkFailed);
    void MarkBadBlock(PassState& state, uint64_t block);
    void TakeTimedRecord(PassState& state, const uint8_t* record, bool timeRecord);
    void ApplyTimeRecord(PassState& state, const uint8_t* record);
    void CloseLap(PassState& state, uint8_t kind, bool lastLap);
    void FinishLaps(PassState& state);
    void FinishHeader();

    std::array<SErrorEntry, kErrorEntryCount> m_errors{};
    std::array<SLayoutSet, kLayoutSetCount> m_sets{};
    std::time_t m_fixedTime = static_cast<std::time_t>(-1);
    uint8_t m_loggerKind = 0;

    // The first 64 KB of the download (the header area), zero beyond its end.
    std::vector<uint8_t> m_header;
    std::array<uint8_t, 5000> m_sequence{};
    std::array<SSlot, 24 + 64> m_slots{};       // standard 0-23, then extended 0-63
    std::vector<uint8_t> m_cycle;               // slot of each sample of one sequence cycle
    std::array<int, 24 + 64> m_channelOfSlot{}; // -1: no channel record (rate code 10)

    std::vector<SDecodedChannel> m_channels;
    std::vector<SDecodedLap> m_laps;
    std::vector<uint16_t> m_samples;
    std::vector<uint32_t> m_badBlocks;
    std::array<uint64_t, 24 + 64> m_slotCounts{};
    int m_badBlockCount = 0;
    int m_setNumber = 3;
    bool m_longFormat = false;
    uint64_t m_dataStart = 0;
    uint64_t m_dataEnd = 0;
    int m_bestLap = -1;
    int m_kind3 = 0;
    int m_kind4 = 0;
    uint32_t m_durationMs = 0;
    int16_t m_speedReference = -1;
    std::string m_timeText;
    std::size_t m_workingBytes = 0;
};
