/*
 * Encodes logger downloads from descriptions, decodes them with the version-500 decoder and
 * compares the result with the truth the writer reports for the same bytes. A helper builds slots
 * whose fields and samples depend on the slot number, and a small standard download made of them
 * is altered by the tests through the positions of its events. One shared comparison checks
 * channels, laps and bad blocks. A short stream put together by hand and whole generated sessions
 * are checked against their own values, so the decoder does not rest on the writer alone. Other
 * tests cover reads, failures, table limits and output records.
 */
#include "data/CTLXvers500.h"

#include "support/DownloadWriter.h"
#include "support/SessionDownload.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

using Decoder = CTLX::CTLXvers500;
using testsupport::DownloadDescription;
using testsupport::DownloadEvent;
using testsupport::DownloadEventKind;
using testsupport::DownloadSlot;
using testsupport::DownloadTruth;
using testsupport::WriteDownload;

// The span points into the string and owns nothing, so the string must outlive the use of the
// span.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The reader lives only for this call, and some tests pass a temporary string and look at the
// decoder afterwards. The decoder's results must therefore not depend on the input once Convert
// has returned.
bool Decode(Decoder& decoder, const std::string& download, uint8_t kind, int& error) {
    Decoder::MemoryInput input(Bytes(download));
    return decoder.Convert(input, kind, error);
}

// Reads a text field of fixed width: it stops at the first zero byte or at the width, so a field
// filled to its last byte needs no terminator. The name "Throttle_position_x" has 19 characters
// and leaves one zero in its 20 bytes.
std::string Text(const uint8_t* p, std::size_t width) {
    std::size_t n = 0;
    while (n < width && p[n] != 0) {
        ++n;
    }
    return {reinterpret_cast<const char*>(p), n};
}

// A reader that records where it was asked to read and can fail after some reads.
class SpyInput final : public Decoder::Input {
public:
    // failAfter is the number of reads let through: 0 fails the first one, 3 fails the fourth, and
    // the default -1 switches failing off.
    explicit SpyInput(const std::string& bytes, int failAfter = -1)
        : m_inner(Bytes(bytes)), m_failAfter(failAfter) {}
    uint64_t Size() const override { return m_inner.Size(); }
    bool ReadAt(uint64_t offset, void* destination, std::size_t n) override {
        reads.emplace_back(offset, n);
        // The read is recorded before this test, so a failed read also appears in the list and the
        // count already includes the current one. With failAfter 2 the sizes 1 and 2 pass and size
        // 3 fails.
        if (m_failAfter >= 0 && static_cast<int>(reads.size()) > m_failAfter) {
            return false;
        }
        return m_inner.ReadAt(offset, destination, n);
    }
    std::vector<std::pair<uint64_t, std::size_t>> reads;

private:
    Decoder::MemoryInput m_inner;
    int m_failAfter;
};

// Samples are computed from slot and position, so they are the same in each run and differ from
// slot to slot. A sample that ends up in the wrong channel or at the wrong place then shows as a
// mismatch.
std::vector<uint16_t> Pattern(int slot, std::size_t n) {
    std::vector<uint16_t> v(n);
    for (std::size_t k = 0; k < n; ++k) {
        // Values across the whole valid range, high bytes 0x00-0x8F and 0xA0-0xCF.
        const unsigned x = static_cast<unsigned>(slot * 7919 + k * 104729) % 0x9000;
        // Every eleventh value, from k = 5, is moved to the upper range; the modulo 0x3000 keeps
        // it at or below 0xCFFF. For slot 0, k = 1 gives 104729 % 0x9000 = 0x7919 as it is, and k
        // = 5 gives 7549, stored as 0xA000 + 7549 = 0xBD7D. High bytes such as 0x90, 0xD0 and 0xD2
        // are left out because they introduce markers and records in the stream.
        v[k] = static_cast<uint16_t>(k % 11 == 5 ? 0xA000 + x % 0x3000 : x);
    }
    return v;
}

// Most fields follow from the slot number, so tests can predict them: slot 95 gets sensor code
// 105, derived kind 95 % 3 = 2 and 95.0 as its third parameter. The cycles argument must equal the
// description's cycle count, because it fixes how many samples the slot carries.
DownloadSlot Slot(int slot, uint8_t category, uint8_t rate, int perCycle, const char* name,
                  int cycles) {
    DownloadSlot s;
    s.slot = slot;
    s.category = category;
    s.rateCode = rate;
    s.derivedKind = static_cast<uint8_t>(slot % 3);
    s.name = name;
    // The odd slots' unit is written as two literals because a hex escape takes in all the hex
    // digits that follow: in one literal the C would become part of the escape.
    s.unit = slot % 2 == 0 ? "\t02011"
                           : "\xB0"
                             "C";
    s.sensorCode = static_cast<int16_t>(slot + 10);
    s.params = {1.5F, -2.0F, static_cast<float>(slot), 1e-3F, 4096.0F};
    s.perCycle = perCycle;
    s.samples = Pattern(slot, static_cast<std::size_t>(perCycle * cycles));
    return s;
}

// A small download of every kind of record: five standard slots (one without a fixed rate),
// three extended ones for kind 7 in set 7, laps by time record and by marker, splits.
DownloadDescription Small(uint32_t model, bool longFormat, uint8_t kind, int cycles = 12) {
    DownloadDescription d;
    d.modelCode = model;
    d.longFormat = longFormat;
    d.loggerKind = kind;
    d.cycles = cycles;
    d.cyclesPerBlock = 3;
    d.slots.push_back(Slot(0, 4, 2, 10, "RPM", cycles));
    d.slots.push_back(Slot(3, 1, 3, 20, "Throttle_position_x", cycles));
    d.slots.push_back(Slot(5, 1, 10, 2, "NoRate", cycles));
    d.slots.push_back(Slot(7, 3, 2, 10, "Speed", cycles));
    d.slots.push_back(Slot(23, 1, 9, 5, "Battery", cycles));
    // Extended slots need both conditions: a kind 7 logger and a model whose layout set is 7.
    // Otherwise the description keeps to its five standard slots.
    const bool extended = kind == 7 && Decoder::SetNumberForModel(model) == 7;
    if (extended) {
        d.slots.push_back(Slot(32, 1, 2, 10, "Ext0", cycles));
        d.slots.push_back(Slot(40, 2, 1, 2, "Ext8", cycles));
        d.slots.push_back(Slot(95, 1, 0, 1, "Ext63", cycles));
    }
    // Samples in one cycle over all slots, including the one without a fixed rate, which still
    // takes its place in the stream. The standard slots give 10 + 20 + 2 + 10 + 5 = 47, and the
    // three extended ones bring it to 60.
    int spc = 0;
    for (const DownloadSlot& s : d.slots) {
        spc += s.perCycle;
    }
    // Turns a position in cycles into a count of samples, cut down to a whole number: with 47
    // samples a cycle, at(3.5) is 164.5 and becomes 164, in the middle of a cycle.
    auto at = [&](double cycle) { return static_cast<uint64_t>(cycle * spc); };
    // One cycle lasts a second, so samples x 1000 / spc is a time in ms: 164 samples give 3489.
    auto ms = [&](uint64_t samples) { return static_cast<uint32_t>(samples * 1000 / spc); };
    DownloadEvent lap1;
    lap1.kind = DownloadEventKind::LapTime;
    lap1.beforeSample = at(3.5);
    lap1.lapKind = 2;
    lap1.lapNumber = 1;
    // Differs from the sample time on purpose, but by less than the 500 ms at which the decoder
    // would replace it. With 47 samples a cycle the record says 3609 ms, while (164 - 1.5) / 47 x
    // 1000 is 3457, so a decode that ignored the record would show.
    lap1.timeMs = ms(at(3.5)) + 120;
    lap1.flags = 0x0011;
    lap1.run = 1;
    DownloadEvent split;
    split.kind = DownloadEventKind::SplitTime;
    split.beforeSample = at(4.2);
    split.lapKind = 14;
    split.lapNumber = 2;
    split.splitSlot = 0;
    split.timeMs = 700;
    DownloadEvent split2 = split;
    split2.beforeSample = at(5.1);
    split2.lapKind = 15;
    // Slot 9 is the last of a lap's ten split times, as the first split took slot 0, so the two
    // records cover both ends of the array.
    split2.splitSlot = 9;
    split2.timeMs = 1650;
    DownloadEvent skip;
    skip.kind = DownloadEventKind::SkipRecord;
    skip.beforeSample = at(5.5);
    skip.timeMs = 0xAB;
    DownloadEvent marker;
    marker.kind = DownloadEventKind::LapMarker;
    // Three samples into cycle 6, so this lap too is cut inside a cycle. The marker carries no
    // time, which leaves the lap's duration to be worked out from its samples.
    marker.beforeSample = at(6.0) + 3;
    marker.lapKind = 1;
    DownloadEvent lap3;
    lap3.kind = DownloadEventKind::LapTime;
    lap3.beforeSample = at(9.25);
    lap3.lapKind = 1;
    lap3.lapNumber = 3;
    // The lap began at the marker, three samples after cycle 6, so its length is counted from
    // there: 434 - 282 - 3 = 149 samples or 3170 ms, less 200. The sample time is 3138 ms, again
    // within 500 ms of the record.
    lap3.timeMs = ms(at(9.25) - at(6.0) - 3) - 200;
    lap3.run = 2;
    // Tests change these events by index: 0 is the first lap, 1 and 2 the splits, 4 the marker and
    // 5 the last time record, so a new event must not shift them. Three events close a lap and the
    // samples left over make a fourth.
    d.events = {lap1, split, split2, skip, marker, lap3};
    d.shortLapTimes = {1234, 5678};
    return d;
}

// A failed ASSERT here leaves only this function, and the calling test goes on. The sizes are
// asserted first because the loops index both sides by the same number.
void ExpectMatchesTruth(const Decoder& decoder, const DownloadTruth& truth) {
    EXPECT_EQ(decoder.GetSamplesPerCycle(), truth.samplesPerCycle);
    EXPECT_EQ(decoder.GetDataStart(), truth.dataStart);
    EXPECT_EQ(decoder.GetDataEnd(), truth.dataEnd);
    ASSERT_EQ(decoder.GetChannels().size(), truth.channels.size());
    for (std::size_t c = 0; c < truth.channels.size(); ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        const auto& got = decoder.GetChannels()[c];
        EXPECT_EQ(got.slot, truth.channels[c].slot);
        EXPECT_EQ(Text(got.name.data(), 20), truth.channels[c].name);
        EXPECT_EQ(got.sampleCount, truth.channels[c].samples.size());
        const auto samples = decoder.GetChannelSamples(c);
        // The form with four iterators also compares the lengths, so a channel that is too short
        // or too long fails instead of being read past its end.
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), truth.channels[c].samples.begin(),
                               truth.channels[c].samples.end()));
    }
    ASSERT_EQ(decoder.GetLaps().size(), truth.laps.size());
    // Laps follow one another without gaps, so a lap starts at the sum of the durations before it.
    // The sum is taken from the expected durations; a wrong decoded duration therefore cannot hide
    // behind a start that is wrong by the same amount.
    uint32_t start = 0;
    for (std::size_t i = 0; i < truth.laps.size(); ++i) {
        SCOPED_TRACE("lap " + std::to_string(i));
        const auto& got = decoder.GetLaps()[i];
        const auto& want = truth.laps[i];
        EXPECT_EQ(got.number, want.number);
        EXPECT_EQ(got.startMs, start);
        EXPECT_EQ(got.durationMs, want.durationMs);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.flags, want.flags);
        EXPECT_EQ(got.badBlocks, want.badBlocks);
        EXPECT_EQ(got.sampleCount, want.sampleCount);
        EXPECT_EQ(got.run, want.run);
        EXPECT_EQ(got.splitMs, want.splitMs);
        start += want.durationMs;
    }
    EXPECT_EQ(decoder.GetBestLapIndex(), truth.bestLap);
    EXPECT_EQ(decoder.GetKind3LapCount(), truth.kind3Laps);
    EXPECT_EQ(decoder.GetKind4LapCount(), truth.kind4Laps);
    // Copied to int because the decoder holds block numbers as uint32_t and the truth as int, and
    // vectors of different element types do not compare.
    std::vector<int> bad(decoder.GetBadBlocks().begin(), decoder.GetBadBlocks().end());
    EXPECT_EQ(bad, truth.badBlocks);
    EXPECT_EQ(decoder.GetBadBlockCount(), static_cast<int>(truth.badBlocks.size()));
}

TEST(CTLXvers500, ErrorTableEntriesAndLookup) {
    // These hold the entry's binary layout in place: the key has the 30 bytes from 4 to 34, and
    // the text has the rest up to 284. Changing a field's size stops the compilation here.
    static_assert(sizeof(Decoder::SErrorEntry) == 284);
    static_assert(offsetof(Decoder::SErrorEntry, key) == 4);
    static_assert(offsetof(Decoder::SErrorEntry, text) == 34);
    const Decoder decoder;
    struct Case {
        int code;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {0, "MSG_ERR_OK", "All OK."},
        {1001, "MSGAPP_FILENOCHAN", "The file has no channels stored."},
        {1002, "MSGAPP_INSUFF_TRY",
         "Insufficient memory to perform the operation. Try to close other applications."},
        {1003, "MSG_ERR_OPENING", "Error opening the file."},
        {1004, "MSG_ENDTABLE", "Generic error in ZORA3 files management."},
        // Codes not in the table stop at its last entry.
        {1, "MSG_ENDTABLE", "Generic error in ZORA3 files management."},
        {1005, "MSG_ENDTABLE", "Generic error in ZORA3 files management."},
        {-7, "MSG_ENDTABLE", "Generic error in ZORA3 files management."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string text;
        std::string key;
        std::string table;
        decoder.GetErrorMessageTexts(c.code, text, key, table);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(table, "MSG_TABLE");
    }
    EXPECT_EQ(decoder.GetErrorTable()[2].code, 1002);
}

TEST(CTLXvers500, LayoutSetsAndModelCodes) {
    const Decoder decoder;
    // A row is the set number followed by six pairs of offset and size. An offset of -1 means that
    // the set does not have that block. The third pair, 6144 and 1440, holds 24 descriptions of 60
    // bytes; set 7 adds 3840 bytes at 2208 for its 64 extended slots.
    const int32_t want[5][13] = {
        {3, 0, 200, 200, 5000, 6144, 1440, -1, 0, -1, 0, -1, 0},
        {5, 0, 200, 200, 5000, 6144, 1440, -1, 0, -1, 0, -1, 0},
        {10, 0, 200, 200, 5000, 6144, 1440, -1, 0, -1, 0, -1, 0},
        {9, 0, 200, 200, 5000, 6144, 1440, -1, 0, -1, 0, -1, 0},
        {7, 0, 200, 200, 2000, 6144, 1440, 2208, 3840, 7696, 192, 7952, 192},
    };
    for (int s = 0; s < 5; ++s) {
        const Decoder::SLayoutSet& set = decoder.GetLayoutSets()[s];
        EXPECT_EQ(set.number, want[s][0]);
        for (int b = 0; b < 6; ++b) {
            EXPECT_EQ(set.blocks[b][0], want[s][1 + 2 * b]) << s << " " << b;
            // The size of an absent block is not compared, so the 0 beside a -1 in the table is a
            // mere placeholder.
            if (want[s][1 + 2 * b] >= 0) {
                EXPECT_EQ(set.blocks[b][1], want[s][2 + 2 * b]) << s << " " << b;
            }
        }
    }
    const std::pair<uint32_t, int> models[] = {
        {21, 4},  {33, 4},  {22, 9},  {23, 9},     {44, 9},     {24, 10}, {25, 10},
        {41, 10}, {43, 10}, {46, 10}, {10001, 10}, {10002, 10}, {27, 6},  {29, 6},
        {34, 6},  {36, 6},  {37, 7},  {38, 7},     {42, 7},     {49, 7},  {50, 7},
        {26, -1}, {30, -1}, {32, -1}, {48, -1},    {81, -1},    {83, -1}, {9999, -1},
        {0, 3},   {20, 3},  {39, 3},  {100, 3},    {10003, 3}};
    for (const auto& [model, set] : models) {
        EXPECT_EQ(Decoder::SetNumberForModel(model), set) << model;
    }
    // A model can map to a set number that has no layout of its own: 21 gives 4, 27 gives 6 and 26
    // gives -1. These take the layout of set 3, so the lookup still returns a usable layout.
    for (const int set : {4, 6, -1}) {
        EXPECT_EQ(decoder.LayoutForSet(set).number, 3) << set;
    }
    EXPECT_EQ(decoder.LayoutForSet(7).blocks[1][1], 2000);
}

// Every format, layout set and logger kind: the decode gives exactly what was written.
TEST(CTLXvers500, DecodesWhatTheWriterWrote) {
    struct Case {
        uint32_t model;
        bool longFormat;
        uint8_t kind;
    };
    // The seven models map to the sets 3, 9, 10, 7, 4, 6 and -1, so the ones that fall back to
    // another layout are included. With two formats and five kinds this makes 70 downloads.
    std::vector<Case> cases;
    for (const bool longFormat : {true, false}) {
        for (const uint32_t model : {100U, 22U, 24U, 37U, 21U, 27U, 26U}) {
            for (const uint8_t kind : {2, 5, 7, 9, 10}) {
                cases.push_back({model, longFormat, kind});
            }
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model) + (c.longFormat ? " long" : " short") +
                     " kind " + std::to_string(c.kind));
        DownloadTruth truth;
        const std::string download = WriteDownload(Small(c.model, c.longFormat, c.kind), &truth);
        Decoder decoder;
        int error = -1;
        ASSERT_TRUE(Decode(decoder, download, c.kind, error));
        EXPECT_EQ(error, 0);
        EXPECT_EQ(decoder.IsLongFormat(), c.longFormat);
        EXPECT_EQ(decoder.GetModelSetNumber(), Decoder::SetNumberForModel(c.model));
        ExpectMatchesTruth(decoder, truth);
        // The slot without a fixed rate has no channel; extended slots only for kind 7 in set 7.
        const bool extended = c.kind == 7 && Decoder::SetNumberForModel(c.model) == 7;
        EXPECT_EQ(decoder.GetChannels().size(), extended ? 7U : 4U);
        // The reference counts channels, not slots: slot 7 is channel 2, because slots 0 and 3
        // come before it and slot 5, without a fixed rate, is dropped.
        EXPECT_EQ(decoder.GetSpeedReference(), 2); // "Speed", the first category-3 channel
    }
}

// The fields of the descriptions land in the channels as the description holds them.
TEST(CTLXvers500, ChannelsTakeTheirDescriptions) {
    DownloadDescription d = Small(37, true, 7);
    Decoder decoder;
    int error = 0;
    ASSERT_TRUE(Decode(decoder, WriteDownload(d), 7, error));
    const auto& channels = decoder.GetChannels();
    ASSERT_EQ(channels.size(), 7U);
    // Channels stand in slot order, so index 1 is slot 3. Its expected values come from the
    // helper: sensor code 3 + 10 = 13, third parameter 3.0 and derived kind 3 % 3 = 0.
    const auto& throttle = channels[1];
    EXPECT_EQ(throttle.slot, 3);
    EXPECT_EQ(Text(throttle.name.data(), 20), "Throttle_position_x");
    EXPECT_EQ(Text(throttle.unit.data(), 10), "\xB0"
                                              "C");
    EXPECT_EQ(throttle.sensorCode, 13);
    EXPECT_EQ(throttle.params, (std::array<float, 5>{1.5F, -2.0F, 3.0F, 1e-3F, 4096.0F}));
    EXPECT_EQ(throttle.category, 1);
    EXPECT_EQ(throttle.derivedKind, 0);
    EXPECT_EQ(throttle.rateCode, 3);
    const auto& last = channels.back();
    EXPECT_EQ(last.slot, 95);
    EXPECT_EQ(Text(last.name.data(), 20), "Ext63");
    EXPECT_EQ(last.derivedKind, 95 % 3);
    EXPECT_EQ(last.rateCode, 0);
    // 12 one-second cycles of the 1 Hz channel: 12 x 1000 ms; the 10 Hz ones give the same.
    EXPECT_EQ(decoder.GetDurationMs(), 12000U);
    // Taking the samples moves them out of the decoder, so this must come after the checks that
    // read them. From then on a valid channel gives an empty span, just as an index past the last
    // channel does.
    const std::vector<uint16_t> taken = decoder.TakeSamples();
    EXPECT_FALSE(taken.empty());
    EXPECT_TRUE(decoder.GetChannelSamples(1).empty());
    EXPECT_TRUE(decoder.GetChannelSamples(99).empty());
}

// Puts the value together byte by byte, low byte first, so it works at odd offsets such as 39 or
// 121 and does not depend on the byte order of the machine.
uint16_t U16(const uint8_t* p, std::size_t at) {
    return static_cast<uint16_t>(p[at] | p[at + 1] << 8);
}
uint32_t U32(const uint8_t* p, std::size_t at) {
    return static_cast<uint32_t>(p[at]) | static_cast<uint32_t>(p[at + 1]) << 8 |
           static_cast<uint32_t>(p[at + 2]) << 16 | static_cast<uint32_t>(p[at + 3]) << 24;
}
// The bits are copied with memcpy because reading an integer through a float pointer is undefined
// in C++.
float F32(const uint8_t* p, std::size_t at) {
    const uint32_t bits = U32(p, at);
    float f = 0;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The decode in the records of a version-500 file (offsets of the test file's tables).
TEST(CTLXvers500, OutputRecordsInTheVersion500Layout) {
    DownloadDescription d = Small(37, true, 7);
    // Gives the download one lap of kind 3, so that the counter in the header is checked with a
    // value other than zero.
    d.events[0].lapKind = 3;
    DownloadTruth truth;
    const std::string download = WriteDownload(d, &truth);
    Decoder decoder;
    // Set before the decode. The checks below compare the header only with the decoder's own text
    // and its length, so no expectation depends on the local time zone.
    decoder.SetConversionTime(0);
    int error = 0;
    ASSERT_TRUE(Decode(decoder, download, 7, error));
    Decoder::SOutputRecords out;
    decoder.BuildOutputRecords(download.size(), out);
    const uint8_t* h = out.header.Data();
    const std::size_t channels = 7;
    const std::size_t laps = truth.laps.size();
    // Samples over all channels, without the slot that has no fixed rate: 58 a cycle x 12 cycles =
    // 696. The header must then hold 4 x 696 = 2784 at 92 and 2 x 696 = 1392, the samples' size in
    // bytes, at 121.
    uint32_t total = 0;
    for (const auto& c : truth.channels) {
        total += static_cast<uint32_t>(c.samples.size());
    }
    EXPECT_EQ(U16(h, 0), 0x544C);
    EXPECT_EQ(U16(h, 2), 500);
    EXPECT_EQ(Text(h + 44, 40), decoder.GetConversionTimeText());
    EXPECT_EQ(decoder.GetConversionTimeText().size(), 17U); // "dd-mm-yy hh:mm:ss"
    EXPECT_EQ(U32(h, 88), 12000U);
    EXPECT_EQ(U32(h, 92), 4 * total);
    EXPECT_EQ(U16(h, 96), channels);
    EXPECT_EQ(U16(h, 98), laps);
    EXPECT_EQ(U16(h, 100), channels);
    EXPECT_EQ(U16(h, 102), 0);
    EXPECT_EQ(U16(h, 118), 2); // "Speed"
    EXPECT_EQ(h[120], 7);
    EXPECT_EQ(U32(h, 121), 2 * total);
    // bestLap is an index into the laps, while the header stores the lap's number, duration and
    // run. The two must not be mixed up, as the lap numbers here start at 1.
    const auto& best = truth.laps[static_cast<std::size_t>(truth.bestLap)];
    EXPECT_EQ(U16(h, 125), best.number);
    EXPECT_EQ(U32(h, 127), best.durationMs);
    EXPECT_EQ(U16(h, 147), best.run);
    EXPECT_EQ(h[131], 1); // one lap of kind 3
    EXPECT_EQ(h[132], 0);
    EXPECT_EQ(h[135], 255);
    EXPECT_EQ(U32(h, 138), 0x215050U);
    for (const std::size_t zero : {133, 134, 136, 137, 142, 143}) {
        EXPECT_EQ(h[zero], 0) << zero;
    }
    // Records: 2048 + 1024 per channel + 256 per lap; the samples follow, then the download
    // from the next 64 KB boundary.
    EXPECT_EQ(out.samplesAt, 256 * (laps + 4 * channels + 8));
    // Whole division and then one more block: an end that already lies on a 64 KB boundary still
    // moves on to the next. Here 10240 + 1392 = 11632 gives 65536.
    EXPECT_EQ(out.downloadAt, (out.samplesAt + 2 * total) / 65536 * 65536 + 65536);
    EXPECT_EQ(U32(h, 84), out.downloadAt + download.size());
    EXPECT_EQ(U32(out.extension.Data(), 0), out.downloadAt);
    EXPECT_EQ(U16(out.extension.Data(), 18), 1);
    for (const std::size_t zero : {12, 16, 20}) {
        EXPECT_EQ(U16(out.extension.Data(), zero), 0) << zero;
    }
    ASSERT_EQ(out.channels.size(), channels);
    // The last channel is slot 95, an extended one, so it also shows that extended descriptions
    // reach the output. The parameters are floats from 92 on, and the third, at 100, holds the
    // slot number.
    const uint8_t* c = out.channels[6].Data();
    EXPECT_EQ(Text(c, 20), "Ext63");
    EXPECT_EQ(U16(c, 64), 95 + 10);
    EXPECT_EQ(F32(c, 92 + 8), 95.0F);
    EXPECT_EQ(U16(c, 68), 1);
    EXPECT_EQ(U16(c, 70), 0);
    EXPECT_EQ(U32(c, 72), truth.channels[6].samples.size());
    EXPECT_EQ(F32(c, 132), 1.0F);
    EXPECT_EQ(F32(c, 136), 0.0F);
    EXPECT_EQ(c[660], 95);
    EXPECT_EQ(U16(c, 662), 95 % 3);
    ASSERT_EQ(out.laps.size(), laps);
    for (std::size_t i = 0; i < laps; ++i) {
        SCOPED_TRACE(i);
        const uint8_t* l = out.laps[i].Data();
        EXPECT_EQ(U32(l, 4), truth.laps[i].durationMs);
        EXPECT_EQ(U16(l, 16), truth.laps[i].number);
        EXPECT_EQ(U32(l, 34), truth.laps[i].sampleCount);
        EXPECT_EQ(l[38], truth.laps[i].kind);
        EXPECT_EQ(U16(l, 39), truth.laps[i].flags);
        EXPECT_EQ(U16(l, 41), truth.laps[i].badBlocks);
        // The ten split times take four bytes each from 43, so the tenth is at 79 and ends at 83,
        // where the run follows.
        EXPECT_EQ(U32(l, 43 + 36), truth.laps[i].splitMs[9]);
        EXPECT_EQ(U16(l, 83), truth.laps[i].run);
        EXPECT_EQ(U16(l, 112), 1);
    }
}

// A download assembled by hand, pair by pair, with the decode worked out on paper.
TEST(CTLXvers500, HandAssembledShortDownload) {
    // 24576 bytes is where the data of a short-format download starts; the pairs appended below
    // therefore begin exactly at the data start.
    std::string b(24576, '\0');
    b[0] = 1;  // slot 0 in use, category 1
    b[48] = 5; // rate code 100 Hz
    b[2] = 3;  // slot 2, category 3 (speed)
    b[50] = 2;
    b[192] = 0; // big-endian 0x00010000: short format
    b[193] = 1;
    b[200] = 0; // sequence: 0, 2, 0, then nothing
    b[201] = 2;
    b[202] = 0;
    // Entries of 255 name no slot, so a cycle has three samples: two of slot 0 with one of slot 2
    // between them. The fill runs from 203 to the end of the 5000-byte sequence at 5200.
    std::memset(&b[203], 255, 4997);
    std::memcpy(&b[6144], "Alpha", 5);
    std::memcpy(&b[6144 + 120], "Gamma", 5);
    // Descriptions are 60 bytes long and are found by slot number, so slot 2 has the third one,
    // 120 bytes in, although it becomes the second channel.
    b[6144 + 120 + 30] = 7; // sensor code 7 at +30 of the third description
    // Appends one 16-bit word, low byte first: pair(2, 1) is the sample 0x0102.
    auto pair = [&](int b0, int b1) {
        b.push_back(static_cast<char>(b0));
        b.push_back(static_cast<char>(b1));
    };
    // Cycle 1: 0x0102, 0x0304, 0x0506 (sum 0x15).
    pair(2, 1);
    pair(4, 3);
    pair(6, 5);
    // The high byte 0xD0 marks a check record and the low byte is the sum of the bytes since the
    // last check, modulo 256: 2 + 1 + 4 + 3 + 6 + 5 = 21 = 0x15.
    pair(0x15, 0xD0); // check record: right
    // Cycle 2 and half of 3, then a wrong check in mid-cycle (block 1 bad twice over).
    pair(1, 0);
    pair(2, 0);
    pair(3, 0);
    pair(9, 0);
    // The four samples add up to 15, not 0, and the fourth stands alone in its cycle; either would
    // spoil the block. The next sample starts a new cycle with slot 0.
    pair(0x00, 0xD0);
    // Block 2: a time record for lap 5 of 1234 ms, run 2, flags 0x0040: a lap of one cycle.
    pair(0x10, 0);
    pair(0x20, 0);
    pair(0x30, 0);
    // Covers the block's samples as well as the record's first five pairs, because the sum runs on
    // from the last check. It comes to 591, and 591 & 0xFF = 0x4F.
    const int sumBefore =
        (0x10 + 0x20 + 0x30 + 2 + 0xD2 + 5 + 0 + 0xD2 + 0x04 + 0 + 0 + 0x40 + 0) & 0xFF;
    pair(2, 0xD2);
    pair(5, 0);
    pair(0xD2, 0x04); // 1234 = 0x04D2
    pair(0, 0);
    pair(0x40, 0);
    // The record's closing pair has two uses: the low byte is the sum and the high byte is the
    // run, here 2.
    pair(sumBefore, 2);
    pair(0, 0xD0); // the check pair started the sum again: right
    pair(0x44, 0);
    pair(0, 0x90); // zero marker after one sample of the cycle: block 3 bad
    pair(0x55, 0);
    for (int k = 0; k < 300; ++k) {
        pair(0xFF, 0xFF);
    }
    Decoder decoder;
    int error = 0;
    ASSERT_TRUE(Decode(decoder, b, 2, error));
    EXPECT_FALSE(decoder.IsLongFormat());
    EXPECT_EQ(decoder.GetModelSetNumber(), 3); // model code read from the stream: 0
    EXPECT_EQ(decoder.GetSamplesPerCycle(), 3);
    ASSERT_EQ(decoder.GetChannels().size(), 2U);
    EXPECT_EQ(Text(decoder.GetChannels()[1].name.data(), 20), "Gamma");
    EXPECT_EQ(decoder.GetChannels()[1].sensorCode, 7);
    const auto a = decoder.GetChannelSamples(0);
    const auto c = decoder.GetChannelSamples(1);
    // Cycle by cycle, slot 0 has the first and third sample: 0x0102 and 0x0506, then 0, 0 and 0
    // from bad block 1, 0x10 and 0x30 from block 2, 0 for the 0x44 in bad block 3, and 0x55.
    // Spoiled samples are set to zero but keep their place, and a broken cycle is not filled up.
    EXPECT_EQ(std::vector<uint16_t>(a.begin(), a.end()),
              (std::vector<uint16_t>{0x0102, 0x0506, 0, 0, 0, 0x10, 0x30, 0, 0x55}));
    EXPECT_EQ(std::vector<uint16_t>(c.begin(), c.end()), (std::vector<uint16_t>{0x0304, 0, 0x20}));
    EXPECT_EQ(decoder.GetBadBlocks(), (std::vector<uint32_t>{1, 3}));
    ASSERT_EQ(decoder.GetLaps().size(), 2U);
    const auto& lap = decoder.GetLaps()[0];
    EXPECT_EQ(lap.number, 5);
    // Three samples from block 0, four from block 1 and three from block 2: spoiled samples count
    // towards the lap's length.
    EXPECT_EQ(lap.sampleCount, 10U);
    // (10 - 1.5) / 3 x 1000 = 2833.3 ms is more than 500 ms from 1234: the sample time.
    EXPECT_EQ(lap.durationMs, 2833U);
    // The flags 0x0040 of the record, with 0x8000 added because its time was replaced by the
    // sample time.
    EXPECT_EQ(lap.flags, 0x8040);
    EXPECT_EQ(lap.run, 2);
    EXPECT_EQ(lap.kind, 2);
    EXPECT_EQ(lap.badBlocks, 1);
    const auto& last = decoder.GetLaps()[1];
    // Kind 10 marks the samples left after the last lap that was closed. They stay in run 2, which
    // the time record set.
    EXPECT_EQ(last.kind, 10);
    EXPECT_EQ(last.sampleCount, 2U);
    EXPECT_EQ(last.durationMs, 166U); // (2 - 1.5) / 3 x 1000
    EXPECT_EQ(last.run, 2);
    // 22 pairs from the first sample to 0x55, markers and records included. The 300 fill pairs
    // after them are not part of the data.
    EXPECT_EQ(decoder.GetDataEnd(), 24576U + 2 * 22);
}

// The corruptions a download can carry: only what they spoil is lost.
TEST(CTLXvers500, CorruptionsSpoilOnlyTheirPart) {
    struct Case {
        const char* what;
        std::function<void(DownloadDescription&)> corrupt;
        std::function<void(const Decoder&, const DownloadTruth&)> check;
    };
    // For cases where the comparison with the writer's truth already says everything.
    auto none = [](const Decoder&, const DownloadTruth&) {};
    const Case cases[] = {
        {"bad sums",
         [](DownloadDescription& d) {
             d.badSumBlocks = {2, 3};
         },
         [](const Decoder& dec, const DownloadTruth&) {
             EXPECT_EQ(dec.GetBadBlocks(), (std::vector<uint32_t>{2, 3}));
         }},
        {"boundary in the middle of a cycle",
         [](DownloadDescription& d) {
             DownloadEvent e;
             e.kind = DownloadEventKind::ZeroMarker;
             // Thirteen samples into cycle 7, at 47 samples a cycle: sample 342 is no multiple of
             // 47, so the marker breaks a cycle.
             e.beforeSample = 7 * 47 + 13;
             d.events.push_back(e);
             // The marker was appended last but belongs between the lap marker at 285 and the time
             // record at 434. A stable sort leaves events at the same sample in the order they
             // had.
             std::stable_sort(d.events.begin(), d.events.end(),
                              [](auto& a, auto& b) { return a.beforeSample < b.beforeSample; });
         },
         [](const Decoder& dec, const DownloadTruth&) {
             EXPECT_EQ(dec.GetBadBlocks().size(), 1U);
         }},
        {"bad check pair of a time record",
         [](DownloadDescription& d) { d.events[0].badCheckPair = true; }, none},
        {"lap number above 1024", [](DownloadDescription& d) { d.events[0].lapNumber = 1025; },
         [](const Decoder& dec, const DownloadTruth&) {
             EXPECT_EQ(dec.GetLaps().size(), 3U); // the first lap never closed
         }},
        {"lap number 0", [](DownloadDescription& d) { d.events[5].wordOverride = 0x0000; },
         [](const Decoder& dec, const DownloadTruth&) { EXPECT_EQ(dec.GetLaps().size(), 3U); }},
        {"split nibble 0", [](DownloadDescription& d) { d.events[1].splitSlot = -1; },
         [](const Decoder& dec, const DownloadTruth&) {
             // The split time of a record that names no split slot is dropped, so the entry keeps
             // its zero instead of 700.
             EXPECT_EQ(dec.GetLaps()[1].splitMs[0], 0U);
         }},
        {"split word above 0xAFFF",
         [](DownloadDescription& d) { d.events[2].wordOverride = 0xC002; },
         [](const Decoder& dec, const DownloadTruth&) {
             // The word 0xC002 lies above the range of the ten split slots. Its time goes to the
             // first entry, where 1650 replaces the 700 of the split before it.
             EXPECT_EQ(dec.GetLaps()[1].splitMs[0], 1650U);
         }},
        {"sequence entries 96-249",
         [](DownloadDescription& d) {
             // 95 is the highest slot, so these entries name none. They must be passed over
             // without taking a sample from the stream, or the samples after them would slip into
             // other channels.
             d.strayEntries = {{0, 96}, {5, 120}, {20, 249}};
         },
         none},
        {"sequence entries of unused slots",
         [](DownloadDescription& d) {
             // Slots 1 and 22 are valid numbers, but the small download does not use them, so
             // their entries must take no sample either.
             d.strayEntries = {{3, 1}, {9, 22}};
         },
         none},
        {"fill pairs inside the data",
         [](DownloadDescription& d) {
             DownloadEvent e;
             e.kind = DownloadEventKind::FillAsSamples;
             e.beforeSample = 100;
             e.count = 30;
             d.events.insert(d.events.begin() + 1, e);
         },
         none},
        {"no fill at the end", [](DownloadDescription& d) { d.endWithFill = false; }, none},
        {"laps of kinds 3, 4 and 20",
         [](DownloadDescription& d) {
             d.events[0].lapKind = 3;
             d.events[4].lapKind = 4;
             d.events[5].lapKind = 20;
         },
         [](const Decoder& dec, const DownloadTruth&) {
             EXPECT_EQ(dec.GetKind3LapCount(), 1);
             EXPECT_EQ(dec.GetKind4LapCount(), 1);
             // The record asked for kind 20, and the decoder stores 10 in its place.
             EXPECT_EQ(dec.GetLaps()[2].kind, 10);
         }},
    };
    for (const bool longFormat : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (longFormat ? " long" : " short"));
            // Long enough that fill inside the data lies far from the fill that ends it.
            DownloadDescription d = Small(100, longFormat, 2, 120);
            c.corrupt(d);
            DownloadTruth truth;
            const std::string download = WriteDownload(d, &truth);
            Decoder decoder;
            int error = 0;
            ASSERT_TRUE(Decode(decoder, download, 2, error));
            ExpectMatchesTruth(decoder, truth);
            c.check(decoder, truth);
        }
    }
}

TEST(CTLXvers500, BadCheckSumZeroesOnlyItsBlock) {
    DownloadDescription d = Small(100, true, 2);
    // Events hold no channel samples, so leaving them out does not change what the channels should
    // contain, and the two downloads can still be compared sample by sample.
    d.events.clear();
    d.badSumBlocks = {2};
    const std::string good = WriteDownload(Small(100, true, 2));
    DownloadTruth truth;
    const std::string bad = WriteDownload(d, &truth);
    Decoder a;
    Decoder b;
    int error = 0;
    ASSERT_TRUE(Decode(a, good, 2, error));
    ASSERT_TRUE(Decode(b, bad, 2, error));
    // Block 0 holds the opening zero marker; blocks 1.. hold three cycles each, so block 2
    // holds cycles 3-5: exactly 30 samples of the 10-per-cycle RPM channel are lost.
    const auto x = a.GetChannelSamples(0);
    const auto y = b.GetChannelSamples(0);
    ASSERT_EQ(x.size(), y.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
        if (k >= 30 && k < 60) {
            EXPECT_EQ(y[k], 0) << k;
        } else {
            EXPECT_EQ(y[k], x[k]) << k;
        }
    }
}

TEST(CTLXvers500, NoSlotInUseFailsBeforeAnythingElseIsRead) {
    for (const uint8_t kind : {2, 7}) {
        SCOPED_TRACE(static_cast<int>(kind));
        std::string download(200000, '\0');
        download[100] = 5; // a byte past the slot categories does not make a slot used
        SpyInput input(download);
        Decoder decoder;
        int error = 0;
        EXPECT_FALSE(decoder.Convert(input, kind, error));
        EXPECT_EQ(error, 1001);
        const std::size_t wantReads = kind == 7 ? 2 : 1;
        // The count shows that the decode stopped at the slot tables: neither the sequence nor the
        // samples were read. It is asserted before the list is indexed.
        ASSERT_EQ(input.reads.size(), wantReads);
        EXPECT_EQ(input.reads[0], (std::pair<uint64_t, std::size_t>{0, 200}));
        if (kind == 7) {
            EXPECT_EQ(input.reads[1], (std::pair<uint64_t, std::size_t>{7696, 256}));
        }
    }
    // An extended slot in use counts for kind 7 only.
    std::string download(200000, '\0');
    // The fourth extended category, slot 35. With kind 2 the extended table is not consulted, so
    // the download still counts as having no channels.
    download[7696 + 3] = 1;
    Decoder decoder;
    int error = 0;
    EXPECT_FALSE(Decode(decoder, download, 2, error));
    EXPECT_EQ(error, 1001);
}

// spc 500: a lap of n samples covers (n - 1.5) x 2 ms exactly.
TEST(CTLXvers500, LapTimeWithin500MsOfTheSampleTimeIsKept) {
    struct Case {
        int offsetMs;
        bool replaced;
    };
    const Case cases[] = {{500, false}, {501, true}, {-500, false}, {-501, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetMs);
        DownloadDescription d;
        d.longFormat = true;
        d.cycles = 10;
        for (int s = 0; s < 5; ++s) {
            d.slots.push_back(Slot(s, 1, 5, 100, "ch", 10));
        }
        // Five slots of 100 samples make 500 a cycle, so the lap ends on a whole cycle and its
        // sample time is (2000 - 1.5) x 2 = 3997 ms with no rounding. That lets the limit be
        // tested to the millisecond: a record of 4497 is kept and one of 4498 is replaced.
        const int n = 2000; // 4 cycles
        const int sampleMs = 2 * n - 3;
        DownloadEvent e;
        e.beforeSample = n;
        e.lapKind = 1;
        e.timeMs = static_cast<uint32_t>(sampleMs + c.offsetMs);
        d.events = {e};
        Decoder decoder;
        int error = 0;
        ASSERT_TRUE(Decode(decoder, WriteDownload(d), 2, error));
        ASSERT_EQ(decoder.GetSamplesPerCycle(), 500);
        const auto& lap = decoder.GetLaps().front();
        EXPECT_EQ(lap.sampleCount, 2000U);
        // The sum is unsigned, so a negative offset wraps round and comes out right: -500 gives
        // 3497.
        EXPECT_EQ(lap.durationMs, c.replaced ? 3997U : 3997U + c.offsetMs);
        EXPECT_EQ(lap.flags, c.replaced ? 0x8000 : 0);
    }
}

TEST(CTLXvers500, MoreThan1024LapsReuseTheLastEntry) {
    DownloadDescription d;
    d.cycles = 1100;
    d.cyclesPerBlock = 50;
    d.slots.push_back(Slot(0, 1, 2, 10, "A", 1100));
    for (int lap = 1; lap <= 1030; ++lap) {
        DownloadEvent e;
        e.kind = lap % 2 == 0 ? DownloadEventKind::LapMarker : DownloadEventKind::LapTime;
        e.beforeSample = static_cast<uint64_t>(lap) * 10;
        e.lapKind = 1;
        // A time record with a lap number above 1024 does not close a lap, so the number stops
        // there and the laps after it still end.
        e.lapNumber = std::min(lap, 1024);
        // A lap is one cycle of 10 samples, with a sample time of (10 - 1.5) x 100 = 850 ms. Times
        // from 800 to 849 stay within 500 ms of it and are kept, and their spread lets
        // neighbouring laps be told apart.
        e.timeMs = 800 + static_cast<uint32_t>(lap % 50);
        d.events.push_back(e);
    }
    DownloadTruth truth;
    const std::string download = WriteDownload(d, &truth);
    Decoder decoder;
    int error = 0;
    ASSERT_TRUE(Decode(decoder, download, 2, error));
    ExpectMatchesTruth(decoder, truth);
    ASSERT_EQ(decoder.GetLaps().size(), 1024U);
    // The last entry holds the samples after the 1030th lap: 70 cycles of 10 samples.
    EXPECT_EQ(decoder.GetLaps().back().sampleCount, 700U);
    EXPECT_EQ(decoder.GetLaps().back().kind, 10);
    // The last entry that is not reused. Lap 1023 is odd, so it ends with a time record, whose
    // time is 800 + 1023 % 50 = 823.
    EXPECT_EQ(decoder.GetLaps()[1022].number, 1023);
    EXPECT_EQ(decoder.GetLaps()[1022].durationMs, 823U);
}

TEST(CTLXvers500, DownloadsThatCannotBeDecoded) {
    struct Case {
        const char* what;
        std::function<std::string()> make;
        uint8_t kind;
        int error;
    };
    // Code 1001 stands for a download with no channel to give, and 1004 for one whose structure
    // cannot be followed. Long-format data starts at 65536 and short-format data at 24576, so the
    // cuts at 60000 and 24000 both end before the first sample.
    const Case cases[] = {
        {"sequence without a slot in use",
         [] {
             DownloadDescription d = Small(100, true, 2);
             std::string b = WriteDownload(d);
             // Overwrites the whole sequence and leaves the slot table alone: slots are in use,
             // but no cycle ever names one.
             std::memset(&b[200], 250, 5000);
             return b;
         },
         2, 1004},
        {"only slots without a fixed rate",
         [] {
             DownloadDescription d;
             d.cycles = 2;
             d.slots.push_back(Slot(4, 1, 10, 3, "X", 2));
             return WriteDownload(d);
         },
         2, 1001},
        {"download ending before its data",
         [] { return WriteDownload(Small(100, true, 2)).substr(0, 60000); }, 2, 1004},
        {"short download ending before its data",
         [] { return WriteDownload(Small(100, false, 2)).substr(0, 24000); }, 2, 1004},
        {"slot table cut short", [] { return std::string("\x01\x01\x01", 3); }, 2, 1004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoder decoder;
        int error = 0;
        EXPECT_FALSE(Decode(decoder, c.make(), c.kind, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(CTLXvers500, ReadFailuresGiveCode1003) {
    // The 600 cycles make the download long enough for a fourth read; with fewer reads, the case
    // that lets three through would not fail.
    const std::string download = WriteDownload(Small(100, true, 2, 600));
    for (const int failAfter : {0, 1, 2, 3}) {
        SCOPED_TRACE(failAfter);
        SpyInput input(download, failAfter);
        Decoder decoder;
        int error = 0;
        EXPECT_FALSE(decoder.Convert(input, 2, error));
        EXPECT_EQ(error, 1003);
        // Holds for the later failures too: samples from reads that succeeded must not remain
        // after a failed decode.
        EXPECT_TRUE(decoder.GetSamples().empty());
    }
}

TEST(CTLXvers500, StreamCutInsideARecordEndsTheData) {
    DownloadDescription d = Small(100, true, 2);
    d.endWithFill = false;
    DownloadTruth truth;
    std::string download = WriteDownload(d, &truth);
    // Cut through the middle of the last lap's time record (kind 1).
    std::size_t at = 65536;
    // Steps by two because the stream consists of pairs, starting where long-format data begins.
    // Samples stay at or below 0xCFFF, so a high byte of 0xD2 is not one of them, and the kind 1
    // singles out the last lap, as the first one has kind 2.
    while (at + 1 < download.size() && !(download[at] == '\x01' && download[at + 1] == '\xD2')) {
        at += 2;
    }
    ASSERT_LT(at + 1, download.size());
    // Leaves two and a half pairs of the record. The data must then end at the record's first
    // byte, not at the cut.
    download.resize(at + 5);
    Decoder decoder;
    int error = 0;
    ASSERT_TRUE(Decode(decoder, download, 2, error));
    EXPECT_EQ(decoder.GetDataEnd(), at);
    // The third lap never closed: its samples and the rest are the last lap.
    EXPECT_EQ(decoder.GetLaps().size(), 3U);
    EXPECT_EQ(decoder.GetLaps().back().kind, 10);
}

TEST(CTLXvers500, ReadsAFileFromAnOffsetThroughItsWindow) {
    testsupport::TempDir dir;
    // About 2 MB of samples, so the window is refilled.
    DownloadDescription d = Small(100, true, 2, 20000);
    d.cyclesPerBlock = 7;
    DownloadTruth truth;
    const std::string download = WriteDownload(d, &truth);
    // Puts the download at an offset other than zero, behind bytes that are not part of it. A read
    // that forgot the offset would find them instead of the slot table.
    const std::string prefix(131072, 'x');
    testsupport::WriteBytes(dir.File("test.tlx"), prefix + download);
    Decoder::FileInput input;
    ASSERT_TRUE(input.Open(dir.File("test.tlx"), prefix.size()));
    // Size counts from the offset, so the prefix is not included.
    EXPECT_EQ(input.Size(), download.size());
    Decoder decoder;
    int error = 0;
    ASSERT_TRUE(decoder.Convert(input, 2, error));
    ExpectMatchesTruth(decoder, truth);
    // The work buffers stay near the window's size whatever the download's size.
    EXPECT_LT(decoder.GetWorkingBytes(), 1400U * 1024);

    Decoder::FileInput folder;
    EXPECT_FALSE(folder.Open(dir.Path(), 0));
    EXPECT_FALSE(folder.Open(dir.File("missing.tlx"), 0));
    // One byte past the end of the file. A folder, a missing file and such an offset are all
    // refused when opening, before anything is decoded.
    EXPECT_FALSE(folder.Open(dir.File("test.tlx"), prefix.size() + download.size() + 1));
}

TEST(CTLXvers500, FiveThousandEntrySequenceWhenSlotsFollowEntry4000) {
    DownloadDescription d;
    d.cycles = 3;
    d.slots.push_back(Slot(0, 1, 8, 1000, "A", 3));
    d.slots.push_back(Slot(1, 1, 8, 1000, "B", 3));
    d.slots.push_back(Slot(2, 1, 8, 1000, "C", 3));
    d.slots.push_back(Slot(3, 1, 8, 1000, "D", 3));
    // The four slots before it fill 4000 sequence entries, and this one brings the cycle to 4500.
    // A decoder that looked at only 4000 entries would miss this channel and lose step with the
    // stream.
    d.slots.push_back(Slot(4, 1, 7, 500, "E", 3));
    DownloadTruth truth;
    const std::string download = WriteDownload(d, &truth);
    Decoder decoder;
    int error = 0;
    ASSERT_TRUE(Decode(decoder, download, 2, error));
    EXPECT_EQ(decoder.GetSamplesPerCycle(), 4500);
    ExpectMatchesTruth(decoder, truth);
}

TEST(CTLXvers500, WriterRefusesWhatTheFormatCannotHold) {
    DownloadDescription reserved = Small(100, true, 2);
    // A high byte of 0xD1 lies outside the ranges for samples, so the value could not be told from
    // a record in the stream.
    reserved.slots[0].samples[3] = 0xD123;
    EXPECT_THROW(WriteDownload(reserved), std::invalid_argument);
    DownloadDescription tooLong = Small(100, true, 5);
    tooLong.slots[0].perCycle = 480;
    // Resized along with the rate, so that the refusal comes from the cycle's length of 480 + 37 =
    // 517 samples and not from a sample count that does not fit.
    tooLong.slots[0].samples.resize(480 * 12);
    EXPECT_THROW(WriteDownload(tooLong), std::invalid_argument);
    DownloadDescription extended = Small(100, true, 2);
    extended.slots.push_back(Slot(33, 1, 2, 1, "X", 12));
    EXPECT_THROW(WriteDownload(extended), std::invalid_argument);
}

// The session of each vehicle as a version-500 fixture, made once.
const testsupport::Session& Session500Of(testsupport::SessionVehicle vehicle) {
    // Kept for the whole run, so the cases that share a vehicle use one session. A std::map does
    // not move its elements when others are added, so the references handed out stay valid.
    static std::map<testsupport::SessionVehicle, testsupport::Session> made;
    auto it = made.find(vehicle);
    if (it == made.end()) {
        testsupport::SessionOptions options;
        options.vehicle = vehicle;
        it = made.emplace(vehicle, testsupport::GenerateSession(options, 500)).first;
    }
    return it->second;
}

// The whole session through its download: every channel's samples, every lap the logger cut.
TEST(CTLXvers500, SessionDownloadsDecodeToTheSessionsSamples) {
    using testsupport::SessionVehicle;
    struct Case {
        SessionVehicle vehicle;
        bool longFormat;
        uint32_t model;
        uint8_t kind;
        int firstExtended;
    };
    const Case cases[] = {
        {SessionVehicle::Car, true, 100, 2, -1}, // set 3
        {SessionVehicle::Car, false, 22, 2, -1}, // set 9
        {SessionVehicle::Car, true, 24, 2, -1},  // set 10
        {SessionVehicle::Kart, false, 37, 7, 9}, // set 7, four extended slots
        {SessionVehicle::Kart, true, 50, 7, 0},  // set 7, every channel extended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model) + (c.longFormat ? " long" : " short"));
        testsupport::Session500Options options;
        options.modelCode = c.model;
        options.longFormat = c.longFormat;
        options.loggerKind = c.kind;
        // The index of the first channel put into an extended slot: -1 puts none there, 9 the
        // channels from the tenth on, and 0 all of them.
        options.firstExtendedChannel = c.firstExtended;
        const testsupport::Session500 s =
            testsupport::EncodeSession500(Session500Of(c.vehicle), options);
        const testsupport::TlxFixture& f = s.session.fixture;
        Decoder decoder;
        int error = 0;
        ASSERT_TRUE(Decode(decoder, f.download, c.kind, error));
        // Compares with the truth of the download writer. The loop below compares with the session
        // itself, so an error made while encoding the session cannot pass unseen.
        ExpectMatchesTruth(decoder, s.download);
        ASSERT_EQ(decoder.GetChannels().size(), f.channels.size());
        for (std::size_t i = 0; i < f.channels.size(); ++i) {
            const auto got = decoder.GetChannelSamples(i);
            EXPECT_TRUE(std::equal(got.begin(), got.end(), f.channels[i].raw.begin(),
                                   f.channels[i].raw.end()))
                << f.channels[i].name;
            EXPECT_EQ(Text(decoder.GetChannels()[i].name.data(), 20), f.channels[i].name);
            EXPECT_EQ(decoder.GetChannels()[i].sensorCode, f.channels[i].sensorCode);
        }
        EXPECT_TRUE(decoder.GetBadBlocks().empty());
        // Every lap but the last ends at a beacon with the logger's own time.
        ASSERT_EQ(decoder.GetLaps().size(), f.laps.size());
        // Written as i + 1 < size so that the last lap is left out without subtracting from an
        // unsigned size.
        for (std::size_t i = 0; i + 1 < f.laps.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& lap = decoder.GetLaps()[i];
            EXPECT_EQ(lap.durationMs, f.laps[i].duration);
            EXPECT_EQ(lap.number, f.laps[i].number);
            EXPECT_EQ(lap.run, f.laps[i].run);
            // No flag 0x8000: the logger's times agree with the sample times, so none was
            // replaced.
            EXPECT_EQ(lap.flags, 0);
            for (std::size_t k = 0; k < 10; ++k) {
                EXPECT_EQ(lap.splitMs[k], f.laps[i].splits[k]);
            }
        }
        const auto& last = decoder.GetLaps().back();
        EXPECT_EQ(last.kind, 10);
        // The last lap has no time record. Its duration comes from the sample count and can differ
        // a little from the session's value, so 5 ms are allowed.
        EXPECT_NEAR(last.durationMs, f.laps.back().duration, 5.0);
    }
}

} // namespace
