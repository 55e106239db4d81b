/*
 * Turns a TlxFixture description into the bytes of a test file, and damages or patches those bytes
 * on request. A caller may first let FillDerivedFields make the fixture consistent; WriteTlx then
 * counts the content, picks one of three layouts by version and joins fixed-size blocks. The
 * resulting TlxImage holds the bytes and a span for each block or record, through which the flip
 * and resum functions find their targets. Counts and sizes set explicitly in the fixture win over
 * computed ones, so a test can write a file that contradicts itself.
 */
#include "support/TlxFixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace {

// Block widths.
constexpr std::size_t kRecordHeaderSize = 32;
// Paired blocks fill round sizes: 150 + 874 for the header and its extension, 360 + 664 for the
// test information and 668 + 356 for a channel each make 1024, and 134 + 122 for a lap makes 256.
// The plain layouts write the first block of a pair without the second.
constexpr std::size_t kHeaderSize = 150;
constexpr std::size_t kExtensionSize = 874;
constexpr std::size_t kInfoFirstSize = 360;
constexpr std::size_t kInfoSecondSize = 664;
constexpr std::size_t kLoggerSize = 128;
constexpr std::size_t kChannelSize = 668;
constexpr std::size_t kChannelExtraSize = 356;
constexpr std::size_t kOldChannelSize = 98;
constexpr std::size_t kLapSize = 134;
constexpr std::size_t kLapExtraSize = 122;
constexpr std::size_t kRunSize = 4096;
constexpr std::size_t kCcSize = 64;
constexpr std::size_t kBlock64K = 65536;

// File header.
constexpr std::size_t kHdrSignature = 0;
constexpr std::size_t kHdrVersion = 2;
constexpr std::size_t kHdrFileName = 4;
constexpr std::size_t kHdrDate = 44;
constexpr std::size_t kHdrStoredLength = 84;
constexpr std::size_t kHdrDuration = 88;
constexpr std::size_t kHdrFloatSize = 92;
constexpr std::size_t kHdrChannels = 96;
constexpr std::size_t kHdrLaps = 98;
constexpr std::size_t kHdrAcquired = 100;
constexpr std::size_t kHdrDerived = 102;
constexpr std::size_t kHdrSpeedRef = 118;
constexpr std::size_t kHdrLoggerKind = 120;
// Fields are packed without padding: this four-byte size starts at the odd offset 121 and ends
// where the best lap begins at 125. A plain struct would not have this layout, so each field is
// written at its own offset.
constexpr std::size_t kHdrRawSize = 121;
constexpr std::size_t kHdrBestLap = 125;
constexpr std::size_t kHdrBestTime = 127;
constexpr std::size_t kHdrKind3 = 131;
constexpr std::size_t kHdrKind4 = 132;
constexpr std::size_t kHdrIdSecond = 136;
constexpr std::size_t kHdrIdFirst = 137;
constexpr std::size_t kHdrFirmware = 138;
constexpr std::size_t kHdrIdThird = 142;
constexpr std::size_t kHdrBestRun = 147;

// Header extension.
constexpr std::size_t kExtDownload = 0;
constexpr std::size_t kExtRuns = 18;
constexpr std::size_t kExtCc = 22;
constexpr std::size_t kExtVersionBefore = 24;
constexpr std::size_t kExtBestLap = 26;
constexpr std::size_t kExtBestRun = 28;
constexpr std::size_t kExtBestTime = 30;
constexpr std::size_t kExtGpsValue = 34;
constexpr std::size_t kExtGpsCount = 38;
constexpr std::size_t kExtAssigned = 40;

// Test information, first part.
constexpr std::size_t kInfoVehicle = 0;
constexpr std::size_t kInfoTrack = 40;
constexpr std::size_t kInfoDriver = 80;
constexpr std::size_t kInfoTestName = 120;
constexpr std::size_t kInfoNotes = 160;
constexpr std::size_t kInfoTextWidth = 40;
constexpr std::size_t kInfoNotesWidth = 200; // the rest of the first part
// The offsets from here to the test type count from the start of the second part, which is a block
// of its own, so 0 and 40 appear again.
constexpr std::size_t kInfoChampionship = 0;
constexpr std::size_t kInfoSecondText = 40;
constexpr std::size_t kInfoSecondTextWidth = 256;
constexpr std::size_t kInfoSecondNotes = 296;
constexpr std::size_t kInfoSecondNotesWidth = 300;
constexpr std::size_t kInfoTestType = 596;

constexpr std::size_t kLoggerModel = 4;

// Channel record.
constexpr std::size_t kChName = 0;
constexpr std::size_t kChUnit = 20;
constexpr std::size_t kCh30 = 30;
constexpr std::size_t kCh34 = 34;
constexpr std::size_t kChSource = 38;
constexpr std::size_t kCh42 = 42;
constexpr std::size_t kChFilter = 62;
constexpr std::size_t kChSensor = 64;
constexpr std::size_t kChCategory = 68;
constexpr std::size_t kChRate = 70;
constexpr std::size_t kChSamples = 72;
constexpr std::size_t kChLow = 76;
constexpr std::size_t kChHigh = 80;
constexpr std::size_t kChRange3 = 84;
constexpr std::size_t kChRange4 = 88;
constexpr std::size_t kChParams = 92;
constexpr std::size_t kChGain = 132;
constexpr std::size_t kChOffset = 136;
constexpr std::size_t kChFormula = 140;
constexpr std::size_t kChText2 = 396;
constexpr std::size_t kChText2Width = 256;
constexpr std::size_t kCh652 = 652;
constexpr std::size_t kChMarker = 656;
constexpr std::size_t kChGpsKind = 660;
constexpr std::size_t kChOrigin = 661;
constexpr std::size_t kChDerivedKind = 662;
constexpr std::size_t kCh664 = 664;

// Channel extra.
constexpr std::size_t kExFunction = 100;
constexpr std::size_t kExPosition = 104;
constexpr std::size_t kExInvert = 108;
constexpr std::size_t kExUnitChanged = 109;

// Old 98-byte channel record.
constexpr std::size_t kOldName = 0;
constexpr std::size_t kOldUnit = 20;
constexpr std::size_t kOld30 = 30;
constexpr std::size_t kOld32 = 32;
constexpr std::size_t kOldSensor = 36;
constexpr std::size_t kOldLow = 38;
constexpr std::size_t kOldHigh = 42;
constexpr std::size_t kOldRate = 46;
constexpr std::size_t kOldRange3 = 50;
constexpr std::size_t kOldRange4 = 54;
constexpr std::size_t kOldParams = 58;

// Lap record and extra.
constexpr std::size_t kLapStart = 0;
constexpr std::size_t kLapDuration = 4;
// The two-byte lap number sits at 16, between the second and the third value, so the six offsets
// need a table and not a fixed step of 4.
constexpr std::size_t kLapStats[6] = {8, 12, 18, 22, 26, 30};
constexpr std::size_t kLapNumber = 16;
constexpr std::size_t kLapLength = 34;
constexpr std::size_t kLapKind = 38;
constexpr std::size_t kLapFlags = 39;
constexpr std::size_t kLapCount41 = 41;
// Ten four-byte marks fill bytes 43 to 82, right up to the run number at 83.
constexpr std::size_t kLapSplits = 43;
constexpr std::size_t kLapRun = 83;
constexpr std::size_t kLapSplitKinds = 85;
constexpr std::size_t kLapEnabled = 112;
constexpr std::size_t kLapFlag114 = 114;
constexpr std::size_t kLapOfficial = 118;
constexpr std::size_t kLapExName = 0;
constexpr std::size_t kLapExNameWidth = 100;
constexpr std::size_t kLapEx100 = 100;

// Run record.
constexpr std::size_t kRunNumber = 0;
constexpr std::size_t kRunTeethA = 2;
constexpr std::size_t kRunTeethB = 6;
constexpr std::size_t kRunWheel = 10;
constexpr std::size_t kRunCreated = 557;
constexpr std::size_t kRunTexts[4] = {653, 803, 953, 1103};
constexpr std::size_t kRunTextWidth = 150;

constexpr std::uint16_t kRecordVersion = 600;

// Sampling rates by rate code (frequency Hz, period ms); codes outside give 0 Hz and 32000 ms.
constexpr std::uint16_t kFrequency[13] = {1, 2, 10, 20, 50, 100, 200, 500, 1000, 5, 0, 4, 8};
constexpr std::uint16_t kPeriod[13] = {1000, 500, 100, 50, 20, 10, 5, 2, 1, 200, 32000, 250, 125};

// The code is unsigned, so one comparison guards the table. Code 3 gives 20 Hz here and 50 ms in
// PeriodOf. Code 10 holds the same 0 Hz and 32000 ms as a code past the end, so whoever divides by
// the frequency must test for 0 first.
std::uint32_t FrequencyOf(std::uint16_t rate) {
    return rate < 13 ? kFrequency[rate] : 0U;
}
std::uint32_t PeriodOf(std::uint16_t rate) {
    return rate < 13 ? kPeriod[rate] : 32000U;
}

// These versions use the 98-byte channel record and store float samples for every channel. Any
// other number, unknown ones included, gets the 668-byte record.
bool IsOldVersion(std::uint16_t v) {
    return v == 100 || v == 200 || v == 320;
}

// A zero-filled block of fixed size into which fields are written at byte offsets. Numbers are
// split by shifts, so the result is little-endian on any host, and bytes that no field touches
// stay zero. The size never changes after construction, which the layout arithmetic of the writers
// relies on.
class Block {
public:
    explicit Block(std::size_t size) : m_bytes(size, '\0') {}

    void U8(std::size_t off, std::uint8_t v) { Put(off, &v, 1); }
    void U16(std::size_t off, std::uint16_t v) {
        const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
        Put(off, b, 2);
    }
    void I16(std::size_t off, std::int16_t v) { U16(off, static_cast<std::uint16_t>(v)); }
    void U32(std::size_t off, std::uint32_t v) {
        std::uint8_t b[4];
        for (int i = 0; i < 4; ++i) {
            b[i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
        Put(off, b, 4);
    }
    void I32(std::size_t off, std::int32_t v) { U32(off, static_cast<std::uint32_t>(v)); }
    void U64(std::size_t off, std::uint64_t v) {
        U32(off, static_cast<std::uint32_t>(v));
        U32(off + 4, static_cast<std::uint32_t>(v >> 32));
    }
    // The bit pattern is copied, since a cast would convert the value: 1.0F has the bits
    // 0x3F800000 and is stored as 00 00 80 3F.
    void F32(std::size_t off, float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        U32(off, bits);
    }
    // Copies at most width bytes; a shorter text keeps the zero bytes after it.
    void Text(std::size_t off, std::size_t width, const std::string& text) {
        // A text as long as its field or longer fills it to the last byte, with no zero after it.
        Put(off, text.data(), std::min(width, text.size()));
    }
    // The Make functions apply patches last, so a patched byte wins over the field it lies in.
    // Patches pass the same bounds check as fields.
    void Patch(const BytePatch& patch) {
        for (const auto& [off, byte] : patch) {
            U8(off, byte);
        }
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    void Put(std::size_t off, const void* data, std::size_t n) {
        // A field may end exactly at the block's end, such as one byte at 149 of the 150-byte
        // header. One byte further throws, so a wrong offset stops the test at once.
        if (off + n > m_bytes.size()) {
            throw std::invalid_argument("fixture field outside its block");
        }
        std::memcpy(m_bytes.data() + off, data, n);
    }
    std::string m_bytes;
};

// The number of samples the file claims for a channel. An explicit count wins even when it differs
// from the data, so a test can write a record that promises more or fewer samples than follow.
// Otherwise old files and derived channels count their float values, and acquired channels their
// raw ones.
std::uint32_t SampleCountOf(const FixtureChannel& ch, bool oldFile) {
    if (ch.sampleCount) {
        return *ch.sampleCount;
    }
    if (oldFile || ch.derived) {
        return static_cast<std::uint32_t>(ch.values.size());
    }
    return static_cast<std::uint32_t>(ch.raw.size());
}

struct Counts {
    std::int16_t channels = 0;
    std::int16_t acquired = 0;
    std::int16_t derived = 0;
    std::int16_t laps = 0;
    std::uint32_t rawBytes = 0;   // raw samples actually written
    std::uint32_t floatBytes = 0; // old files: float samples actually written
    std::uint64_t totalSamples = 0;
    std::uint32_t durationMs = 0;
};

// Gathers the totals that the header needs before any byte is written. rawBytes and floatBytes
// measure the data present in the fixture, while totalSamples and durationMs use the claimed
// counts of SampleCountOf, so the two groups can disagree when a test overrides a count.
Counts CountOf(const TlxFixture& f) {
    const bool oldFile = IsOldVersion(f.header.version);
    Counts c;
    c.channels = static_cast<std::int16_t>(f.channels.size());
    c.laps = static_cast<std::int16_t>(f.laps.size());
    bool seenDerived = false;
    std::uint64_t raw = 0;
    std::uint64_t floats = 0;
    std::uint64_t longest = 0;
    for (const FixtureChannel& ch : f.channels) {
        if (ch.derived) {
            seenDerived = true;
            ++c.derived;
        } else {
            // The file keeps only how many channels are acquired and how many derived, so the
            // order of the records has to tell them apart. A mixed order is refused for every
            // version.
            if (seenDerived) {
                throw std::invalid_argument("acquired channels must come before derived ones");
            }
            ++c.acquired;
            raw += ch.raw.size();
        }
        floats += ch.values.size();
        const std::uint32_t n = SampleCountOf(ch, oldFile);
        c.totalSamples += n;
        // The session lasts as long as its longest channel: 50 samples at rate code 4 (20 ms) give
        // 1000 ms. The product is formed in 64 bits because a code without a rate counts 32000 ms
        // per sample.
        longest = std::max<std::uint64_t>(longest, std::uint64_t{n} * PeriodOf(ch.rateCode));
    }
    c.rawBytes = static_cast<std::uint32_t>(2 * raw);
    c.floatBytes = static_cast<std::uint32_t>(4 * floats);
    c.durationMs = static_cast<std::uint32_t>(longest);
    return c;
}

// Builds the 150-byte header. Each value_or writes the fixture's own value if it has one and the
// counted value otherwise. The writers pass 0 as the stored length, since the file size is not
// known yet, and SetStoredLength puts the real one in at the end.
Block MakeHeader(const TlxFixture& f, const Counts& c, std::uint32_t storedLength) {
    const FixtureHeader& h = f.header;
    const bool oldFile = IsOldVersion(h.version);
    Block b(kHeaderSize);
    b.U16(kHdrSignature, h.signature);
    b.U16(kHdrVersion, h.version);
    b.Text(kHdrFileName, 40, h.fileName);
    b.Text(kHdrDate, 40, h.dateText);
    b.U32(kHdrStoredLength, h.storedLength.value_or(storedLength));
    b.U32(kHdrDuration, h.durationMs.value_or(c.durationMs));
    // Old files state the float bytes they really hold. Later versions hold raw samples, so this
    // is the size of all samples, derived ones included, at four bytes each.
    const std::uint32_t floatSize =
        oldFile ? c.floatBytes : static_cast<std::uint32_t>(4 * c.totalSamples);
    b.U32(kHdrFloatSize, h.floatDataSize.value_or(floatSize));
    b.I16(kHdrChannels, h.channelCount.value_or(c.channels));
    b.I16(kHdrLaps, h.lapCount.value_or(c.laps));
    b.I16(kHdrAcquired, h.acquiredCount.value_or(c.acquired));
    b.I16(kHdrDerived, h.derivedCount.value_or(c.derived));
    b.I16(kHdrSpeedRef, h.speedReference);
    b.U8(kHdrLoggerKind, h.loggerKind);
    b.U32(kHdrRawSize, h.rawDataSize.value_or(oldFile ? 0U : c.rawBytes));
    b.I16(kHdrBestLap, h.bestLapNumber);
    b.U32(kHdrBestTime, h.bestLapMs);
    b.U8(kHdrKind3, h.lapsKind3);
    b.U8(kHdrKind4, h.lapsKind4);
    b.U8(kHdrIdSecond, h.loggerIdSecond);
    b.U8(kHdrIdFirst, h.loggerIdFirst);
    b.U32(kHdrFirmware, h.firmwareWord);
    b.U8(kHdrIdThird, h.loggerIdThird);
    b.I16(kHdrBestRun, h.bestLapRun);
    b.Patch(h.patch);
    return b;
}

// Builds the 874-byte extension of versions 500 and up. The download offset has to be known
// beforehand, so the 500/550 writer works out its whole layout first; version 600 passes 0.
Block MakeExtension(const TlxFixture& f, std::uint32_t downloadOffset) {
    const FixtureExtension& e = f.extension;
    Block b(kExtensionSize);
    b.U32(kExtDownload, e.downloadOffset.value_or(downloadOffset));
    b.U16(kExtRuns, e.runCount.value_or(static_cast<std::uint16_t>(f.runs.size())));
    b.U16(kExtCc, e.ccCount.value_or(static_cast<std::uint16_t>(f.ccRecords.size())));
    b.U16(kExtVersionBefore, e.versionBefore);
    b.I16(kExtBestLap, e.bestOfficialLap);
    b.I16(kExtBestRun, e.bestOfficialRun);
    b.U32(kExtBestTime, e.bestOfficialMs);
    b.U32(kExtGpsValue, e.gpsValue);
    b.U16(kExtGpsCount, e.gpsChannelCount);
    b.U16(kExtAssigned, e.functionsAssigned);
    b.Patch(e.patch);
    return b;
}

Block MakeInfoFirst(const TlxFixture& f) {
    Block b(kInfoFirstSize);
    b.Text(kInfoVehicle, kInfoTextWidth, f.info.vehicle);
    b.Text(kInfoTrack, kInfoTextWidth, f.info.track);
    b.Text(kInfoDriver, kInfoTextWidth, f.info.driver);
    b.Text(kInfoTestName, kInfoTextWidth, f.info.testName);
    b.Text(kInfoNotes, kInfoNotesWidth, f.info.notes);
    b.Patch(f.info.patchFirst);
    return b;
}

Block MakeInfoSecond(const TlxFixture& f) {
    Block b(kInfoSecondSize);
    b.Text(kInfoChampionship, kInfoTextWidth, f.info.championship);
    b.Text(kInfoSecondText, kInfoSecondTextWidth, f.info.secondText);
    b.Text(kInfoSecondNotes, kInfoSecondNotesWidth, f.info.secondNotes);
    b.U32(kInfoTestType, f.info.testTypeCode);
    b.Patch(f.info.patchSecond);
    return b;
}

// Only the model word has a field of its own; the other bytes of the block are zero unless
// loggerPatch sets them.
Block MakeLogger(const TlxFixture& f) {
    Block b(kLoggerSize);
    b.U32(kLoggerModel, f.loggerModel);
    b.Patch(f.loggerPatch);
    return b;
}

Block MakeChannel(const FixtureChannel& ch) {
    Block b(kChannelSize);
    b.Text(kChName, 20, ch.name);
    b.Text(kChUnit, 10, ch.unit);
    b.U32(kCh30, ch.word30);
    b.U32(kCh34, ch.word34);
    b.U32(kChSource, ch.source);
    b.U32(kCh42, ch.word42);
    b.U16(kChFilter, ch.filterWord);
    b.I16(kChSensor, ch.sensorCode);
    b.U16(kChCategory, ch.category);
    b.U16(kChRate, ch.rateCode);
    // The old flag is false because this record is not used for versions 100 to 320: an acquired
    // channel reports its raw samples here, not its float values.
    b.U32(kChSamples, SampleCountOf(ch, false));
    b.F32(kChLow, ch.rangeLow);
    b.F32(kChHigh, ch.rangeHigh);
    b.F32(kChRange3, ch.range3);
    b.F32(kChRange4, ch.range4);
    for (std::size_t i = 0; i < 5; ++i) {
        b.F32(kChParams + 4 * i, ch.params[i]);
    }
    b.F32(kChGain, ch.gain);
    b.F32(kChOffset, ch.offset);
    b.Text(kChFormula, 256, ch.formula);
    b.Text(kChText2, kChText2Width, ch.text2);
    b.U32(kCh652, ch.word652);
    b.U32(kChMarker, ch.marker656);
    b.U8(kChGpsKind, ch.gpsKind);
    b.U8(kChOrigin, ch.origin);
    b.U16(kChDerivedKind, ch.derivedKind);
    b.U32(kCh664, ch.word664);
    b.Patch(ch.recordPatch);
    return b;
}

Block MakeChannelExtra(const FixtureChannel& ch) {
    Block b(kChannelExtraSize);
    b.I32(kExFunction, ch.function);
    b.I32(kExPosition, ch.position);
    b.U8(kExInvert, ch.invert);
    b.U8(kExUnitChanged, ch.unitChanged);
    b.Patch(ch.extraPatch);
    return b;
}

// Builds the short record of versions 100 to 320. It has no field for a sample count and numbers
// its rates one lower than the rate codes: code 6 (200 Hz) is stored as 5. Codes outside 1 to 6
// throw unless oldRateValue gives the stored number directly, which may then be one no code maps
// to.
Block MakeOldChannel(const FixtureChannel& ch) {
    std::uint16_t oldRate = 0;
    if (ch.oldRateValue) {
        oldRate = *ch.oldRateValue;
    } else if (ch.rateCode >= 1 && ch.rateCode <= 6) {
        oldRate = static_cast<std::uint16_t>(ch.rateCode - 1);
    } else {
        throw std::invalid_argument("old channel records hold rate codes 1 to 6 only");
    }
    Block b(kOldChannelSize);
    b.Text(kOldName, 20, ch.name);
    b.Text(kOldUnit, 10, ch.unit);
    // The two words are 32 bits wide in the long record but 16 bits here, so their upper halves
    // are dropped.
    b.U16(kOld30, static_cast<std::uint16_t>(ch.word30));
    b.U16(kOld32, static_cast<std::uint16_t>(ch.word34));
    b.I16(kOldSensor, ch.sensorCode);
    b.F32(kOldLow, ch.rangeLow);
    b.F32(kOldHigh, ch.rangeHigh);
    b.U16(kOldRate, oldRate);
    b.F32(kOldRange3, ch.range3);
    b.F32(kOldRange4, ch.range4);
    for (std::size_t i = 0; i < 5; ++i) {
        b.F32(kOldParams + 4 * i, ch.params[i]);
    }
    b.Patch(ch.recordPatch);
    return b;
}

Block MakeLap(const FixtureLap& lap) {
    Block b(kLapSize);
    b.U32(kLapStart, lap.start);
    b.U32(kLapDuration, lap.duration);
    for (std::size_t i = 0; i < 6; ++i) {
        b.F32(kLapStats[i], lap.stats[i]);
    }
    b.I16(kLapNumber, lap.number);
    b.U32(kLapLength, lap.lengthSamples);
    b.U8(kLapKind, lap.kind);
    b.U16(kLapFlags, lap.flags);
    b.U16(kLapCount41, lap.count41);
    // The marks and their kinds lie in two separate rows: mark 3 is at 43 + 12 = 55 and its kind
    // at 85 + 3 = 88.
    for (std::size_t i = 0; i < 10; ++i) {
        b.U32(kLapSplits + 4 * i, lap.splits[i]);
        b.U8(kLapSplitKinds + i, lap.splitKinds[i]);
    }
    b.I16(kLapRun, lap.run);
    b.I16(kLapEnabled, lap.enabled);
    b.U32(kLapFlag114, lap.flag114);
    b.U32(kLapOfficial, lap.official);
    b.Patch(lap.recordPatch);
    return b;
}

Block MakeLapExtra(const FixtureLap& lap) {
    Block b(kLapExtraSize);
    b.Text(kLapExName, kLapExNameWidth, lap.name);
    b.U32(kLapEx100, lap.extra100);
    b.Patch(lap.extraPatch);
    return b;
}

// The last text ends at byte 1252 of the 4096; what lies beyond, and the gaps between the fields,
// stay zero unless the run's patch sets them.
Block MakeRun(const FixtureRun& run) {
    Block b(kRunSize);
    b.U16(kRunNumber, run.number);
    b.U32(kRunTeethA, run.teethA);
    b.U32(kRunTeethB, run.teethB);
    b.F32(kRunWheel, run.wheelCircumferenceMm);
    b.U64(kRunCreated, run.createdS);
    for (std::size_t i = 0; i < 4; ++i) {
        b.Text(kRunTexts[i], kRunTextWidth, run.texts[i]);
    }
    b.Patch(run.patch);
    return b;
}

// Grows the output once and fills it through a pointer, low byte first, so the sample 0x0258
// becomes 58 02. The pointer is taken after the resize, which may move the string's buffer.
void AppendRaw(std::string& out, const std::vector<std::uint16_t>& raw) {
    const std::size_t at = out.size();
    out.resize(at + 2 * raw.size());
    char* p = out.data() + at;
    for (const std::uint16_t r : raw) {
        *p++ = static_cast<char>(r & 0xFF);
        *p++ = static_cast<char>(r >> 8);
    }
}

void AppendFloats(std::string& out, const std::vector<float>& values) {
    const std::size_t at = out.size();
    out.resize(at + 4 * values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &values[i], 4);
        for (std::size_t b = 0; b < 4; ++b) {
            out[at + 4 * i + b] = static_cast<char>((bits >> (8 * b)) & 0xFF);
        }
    }
}

// An upper bound of the written size, so the image grows once.
std::size_t EstimateSize(const TlxFixture& f) {
    // The factors cover each piece with its 32-byte record header: 1100 for a channel's 1024 + 32,
    // 300 for a lap's 256 + 32, 4200 for a run's 4096 + 32 and 100 for 64 + 32. The 64K amounts
    // stand for the padding of version 550. The result is only reserved, so it has no effect on
    // the bytes written.
    std::size_t n = 4096 + f.channels.size() * 1100 + f.laps.size() * 300 + f.runs.size() * 4200 +
                    f.ccRecords.size() * 100 + f.download.size() + 4 * kBlock64K;
    for (const FixtureChannel& ch : f.channels) {
        n += 2 * ch.raw.size() + 4 * ch.values.size() + (ch.raw.empty() ? 0 : kBlock64K);
    }
    return n;
}

// The result lies strictly above p, so a position already on a boundary moves on as well: 65535
// gives 65536, but 65536 gives 131072.
std::size_t NextBlockAbove(std::size_t p) {
    return (p / kBlock64K + 1) * kBlock64K;
}

// The low `width` bytes of a value, little-endian.
std::string LeBytes(std::uint32_t value, std::size_t width) {
    // The width must not exceed 4, because shifting a 32-bit value by 32 or more is undefined.
    std::string b(width, '\0');
    for (std::size_t i = 0; i < width; ++i) {
        b[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return b;
}

// Appends one version 600 record: a 32-byte header with the tag at 0, the version at 2 and the
// byte sum of the body at 4, then the body. The sum leaves out the header itself. The span takes
// its offsets from the current size, so it has to be filled before the bytes are added.
void AppendRecord(TlxImage& img, std::uint16_t tag, const std::string& body) {
    Block h(kRecordHeaderSize);
    h.U16(0, tag);
    h.U16(2, kRecordVersion);
    h.U32(4, FixtureByteSum(body, 0, body.size()));
    FixtureSpan span;
    span.tag = tag;
    span.headerOffset = img.bytes.size();
    span.bodyOffset = span.headerOffset + kRecordHeaderSize;
    span.bodySize = body.size();
    img.records.push_back(span);
    img.bytes += h.Bytes();
    img.bytes += body;
}

// Appends a block that has no record header. Its span gets no tag, and a tag of 0 is how
// ResumRecords, HeaderOffset and FlipRecordHeaderByte recognise such a block.
void AppendBlock(TlxImage& img, const std::string& body) {
    FixtureSpan span;
    span.bodyOffset = img.bytes.size();
    span.bodySize = body.size();
    img.records.push_back(span);
    img.bytes += body;
}

// Writes the final file size into the header, so it must run after everything else has been
// appended. headerAt is where the 150-byte header starts: 0, or 32 in version 600, which puts the
// field at 116. A storedLength set by the fixture is left alone, while a header patch on bytes 84
// to 87 is replaced when there is none.
void SetStoredLength(TlxImage& img, const TlxFixture& f, std::size_t headerAt) {
    if (!f.header.storedLength) {
        img.bytes.replace(headerAt + kHdrStoredLength, 4,
                          LeBytes(static_cast<std::uint32_t>(img.bytes.size()), 4));
    }
}

// Version 600 is a chain of tagged, summed records in a fixed order, followed directly by the raw
// samples of the acquired channels. The samples belong to no record, so no sum covers them.
// Derived channels have a record but no samples.
TlxImage WriteVersion600(const TlxFixture& f, const Counts& c) {
    TlxImage img;
    img.bytes.reserve(EstimateSize(f));
    AppendRecord(img, kTagTL, MakeHeader(f, c, 0).Bytes() + MakeExtension(f, 0).Bytes());
    AppendRecord(img, kTagPP, MakeInfoFirst(f).Bytes() + MakeInfoSecond(f).Bytes());
    AppendRecord(img, kTagII, MakeLogger(f).Bytes());
    // Skips the record header, so the offset points at the channel's own fields as in the other
    // layouts. Without channels it points past the next record header instead.
    img.firstChannelOffset = img.bytes.size() + kRecordHeaderSize;
    for (const FixtureChannel& ch : f.channels) {
        AppendRecord(img, kTagMM, MakeChannel(ch).Bytes() + MakeChannelExtra(ch).Bytes());
    }
    img.firstLapOffset = img.bytes.size() + kRecordHeaderSize;
    for (const FixtureLap& lap : f.laps) {
        AppendRecord(img, kTagGG, MakeLap(lap).Bytes() + MakeLapExtra(lap).Bytes());
    }
    for (const FixtureRun& run : f.runs) {
        AppendRecord(img, kTagRR, MakeRun(run).Bytes());
    }
    for (const auto& cc : f.ccRecords) {
        AppendRecord(img, kTagCC, std::string(cc.begin(), cc.end()));
    }
    img.sampleOffset = img.bytes.size();
    for (const FixtureChannel& ch : f.channels) {
        if (!ch.derived) {
            img.channelSampleOffsets.push_back(img.bytes.size());
            AppendRaw(img.bytes, ch.raw);
        }
    }
    // The stored length sits inside the 'TL' body: set it, then sum that record again.
    SetStoredLength(img, f, kRecordHeaderSize);
    const FixtureSpan& tl = img.records[0];
    img.bytes.replace(tl.headerOffset + 4, 4,
                      LeBytes(FixtureByteSum(img.bytes, tl.bodyOffset, tl.bodySize), 4));
    return img;
}

// Versions 500 and 550 have no record headers; what follows the records starts on a 64K boundary.
// The extension comes early in the file but must state where the download begins, so all positions
// are worked out before anything is written. Version 500 writes no sample blocks, and its download
// takes the first boundary.
TlxImage WriteVersion500Or550(const TlxFixture& f, const Counts& c) {
    const bool is550 = f.header.version == 550;
    // This sum has to match the blocks appended below. If a block were added there but not here,
    // the later resize could cut off record bytes instead of padding them.
    const std::size_t records = kHeaderSize + kExtensionSize + kInfoFirstSize + kInfoSecondSize +
                                (kChannelSize + kChannelExtraSize) * f.channels.size() +
                                (kLapSize + kLapExtraSize) * f.laps.size();
    // Where each sample block and the download start.
    std::vector<std::size_t> blockStarts;
    // With 10 channels and 8 laps the records take 2048 + 10240 + 2048 = 14336 bytes, so the first
    // block starts at 65536. If that channel has 40000 samples, its data ends at 145536 and the
    // next block starts at 196608.
    std::size_t pos = NextBlockAbove(records);
    if (is550) {
        for (const FixtureChannel& ch : f.channels) {
            if (!ch.derived) {
                blockStarts.push_back(pos);
                pos = NextBlockAbove(pos + 2 * ch.raw.size());
            }
        }
    }
    const std::size_t downloadAt = pos;

    TlxImage img;
    img.bytes.reserve(EstimateSize(f));
    AppendBlock(img, MakeHeader(f, c, 0).Bytes());
    AppendBlock(img, MakeExtension(f, static_cast<std::uint32_t>(downloadAt)).Bytes());
    AppendBlock(img, MakeInfoFirst(f).Bytes());
    AppendBlock(img, MakeInfoSecond(f).Bytes());
    img.firstChannelOffset = img.bytes.size();
    for (const FixtureChannel& ch : f.channels) {
        AppendBlock(img, MakeChannel(ch).Bytes());
        AppendBlock(img, MakeChannelExtra(ch).Bytes());
    }
    img.firstLapOffset = img.bytes.size();
    for (const FixtureLap& lap : f.laps) {
        AppendBlock(img, MakeLap(lap).Bytes());
        AppendBlock(img, MakeLapExtra(lap).Bytes());
    }
    std::size_t block = 0;
    if (is550) {
        for (const FixtureChannel& ch : f.channels) {
            if (!ch.derived) {
                // Fills the gap up to the planned start with zeros. The index counts acquired
                // channels only, as blockStarts does.
                img.bytes.resize(blockStarts[block], '\0');
                img.channelSampleOffsets.push_back(img.bytes.size());
                AppendRaw(img.bytes, ch.raw);
                ++block;
            }
        }
    }
    // The padding is written even when the download is empty, so the file always reaches the
    // offset that the extension states.
    img.bytes.resize(downloadAt, '\0');
    img.sampleOffset = is550 && !blockStarts.empty() ? blockStarts[0] : downloadAt;
    img.bytes += f.download;
    SetStoredLength(img, f, 0);
    return img;
}

// Writes the layouts without extension and second information part: header, first information
// part, channels, laps and then samples with no padding. The first channel therefore starts at 150
// + 360 = 510.
TlxImage WritePlain(const TlxFixture& f, const Counts& c) {
    const bool oldFile = IsOldVersion(f.header.version);
    TlxImage img;
    img.bytes.reserve(EstimateSize(f));
    AppendBlock(img, MakeHeader(f, c, 0).Bytes());
    AppendBlock(img, MakeInfoFirst(f).Bytes());
    img.firstChannelOffset = img.bytes.size();
    for (const FixtureChannel& ch : f.channels) {
        AppendBlock(img, oldFile ? MakeOldChannel(ch).Bytes() : MakeChannel(ch).Bytes());
    }
    img.firstLapOffset = img.bytes.size();
    for (const FixtureLap& lap : f.laps) {
        AppendBlock(img, MakeLap(lap).Bytes());
    }
    img.sampleOffset = img.bytes.size();
    for (const FixtureChannel& ch : f.channels) {
        if (oldFile) {
            // Old files get one offset per channel, derived ones included; the other layouts get
            // one per acquired channel. Because acquired channels come first, an index below their
            // number means the same channel in both.
            img.channelSampleOffsets.push_back(img.bytes.size());
            AppendFloats(img.bytes, ch.values);
        } else if (!ch.derived) {
            img.channelSampleOffsets.push_back(img.bytes.size());
            AppendRaw(img.bytes, ch.raw);
        }
    }
    SetStoredLength(img, f, 0);
    return img;
}

} // namespace

// Adds up the bytes modulo 2^32. The range is not checked here, so offset + size must lie within
// the string.
std::uint32_t FixtureByteSum(const std::string& bytes, std::size_t offset, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Plain char may be signed, and then a byte 0xFF would count as -1; the cast makes it
        // count as 255.
        sum += static_cast<unsigned char>(bytes[offset + i]);
    }
    return sum;
}

TlxImage WriteTlx(const TlxFixture& fixture) {
    // Counting comes before the choice of layout, so a wrong channel order throws for any version.
    const Counts c = CountOf(fixture);
    switch (fixture.header.version) {
    case 600:
        return WriteVersion600(fixture, c);
    case 500:
    case 550:
        return WriteVersion500Or550(fixture, c);
    case 100:
    case 200:
    case 320:
    case 400:
    case 450:
    case 451:
        return WritePlain(fixture, c);
    default:
        // Unknown versions keep the plain layout, so a reader sees the bad version field.
        return WritePlain(fixture, c);
    }
}

void SaveTlx(const TlxImage& image, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(image.bytes.data(), static_cast<std::streamsize>(image.bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one test after the write
    // covers both.
    if (!out) {
        throw std::runtime_error("cannot write fixture " + path);
    }
}

// Makes a fixture consistent after its channels or laps have been changed. The order of the steps
// matters: derived sample counts feed the totals at the end, and runs and lap numbers must be
// final before the best laps and the run records are taken from them. It overwrites fields, so
// deliberate errors have to be set after this call.
void FillDerivedFields(TlxFixture& f) {
    const std::uint16_t version = f.header.version;
    const bool oldFile = IsOldVersion(version);

    std::uint64_t acquiredHz = 0;
    std::uint64_t calculatedHz = 0;
    for (const FixtureChannel& ch : f.channels) {
        if (ch.derived) {
            calculatedHz += FrequencyOf(ch.rateCode);
        } else {
            acquiredHz += FrequencyOf(ch.rateCode);
        }
    }
    // Derived channels span the longest acquired channel at their own rate.
    for (FixtureChannel& ch : f.channels) {
        // Old files are skipped because their derived channels store real float values, whose
        // number is the count.
        if (!ch.derived || oldFile) {
            continue;
        }
        const std::uint32_t hz = FrequencyOf(ch.rateCode);
        double best = 0.0;
        for (const FixtureChannel& a : f.channels) {
            const std::uint32_t ahz = FrequencyOf(a.rateCode);
            if (a.derived || ahz == 0) {
                continue;
            }
            // The count is scaled by the ratio of the rates and rounded to nearest: 1005 samples
            // at 100 Hz give 100.5 at 10 Hz, stored as 101. Channels without a frequency were
            // skipped above, which avoids a division by zero.
            const double n = static_cast<double>(hz) * SampleCountOf(a, false) / ahz;
            best = std::max(best, n);
        }
        ch.sampleCount = static_cast<std::uint32_t>(best + 0.5);
    }
    // Laps: every lap starts where the previous one ends.
    std::uint32_t start = 0;
    for (FixtureLap& lap : f.laps) {
        lap.start = start;
        start += lap.duration;
        // These two values are replaced by the lap's duration; any other official time is kept,
        // even when it differs from the duration.
        if (lap.official == 0 || lap.official == 0xCB3434CBU) {
            lap.official = lap.duration;
        }
        if (lap.duration == 0) {
            lap.flag114 = 0;
        }
        // The length counts the samples of all acquired channels together: channels of 100 Hz and
        // 10 Hz over 62500 ms give 110 * 62500 / 1000 = 6875. Multiplying first, in 64 bits, keeps
        // the fraction of a second; the remainder is cut off.
        lap.lengthSamples = static_cast<std::uint32_t>(acquiredHz * lap.duration / 1000);
        // Below version 500 all laps belong to run 1. In 500 and 550 the same holds for a firmware
        // word under 0x200010 or logger kind 3; otherwise the laps keep their runs.
        if (version < 500) {
            lap.run = 1;
        } else if ((version == 500 || version == 550) &&
                   (f.header.firmwareWord < 0x200010U || f.header.loggerKind == 3)) {
            lap.run = 1;
        }
    }
    // Run numbers never fall; lap numbers rise within a run.
    for (std::size_t i = 1; i < f.laps.size(); ++i) {
        // A run number that falls starts a new run, and the whole stretch of laps sharing it moves
        // along: runs 1, 2, 1, 1 become 1, 2, 3, 3. This comes before the check of lap numbers,
        // which compares laps of the same run only.
        if (f.laps[i].run < f.laps[i - 1].run) {
            const std::int16_t low = f.laps[i].run;
            const auto next = static_cast<std::int16_t>(f.laps[i - 1].run + 1);
            for (std::size_t j = i; j < f.laps.size() && f.laps[j].run == low; ++j) {
                f.laps[j].run = next;
            }
        }
        // Each lap is compared with its already corrected predecessor, so a fix carries forward:
        // 5, 3, 4 within one run become 5, 6, 7.
        if (f.laps[i].run == f.laps[i - 1].run && f.laps[i].number <= f.laps[i - 1].number) {
            f.laps[i].number = static_cast<std::int16_t>(f.laps[i - 1].number + 1);
        }
    }

    // Best lap by duration and by official time: the first shortest complete enabled lap.
    auto complete = [](std::uint8_t kind) {
        if (kind == 1 || kind == 12 || kind == 13) {
            return true;
        }
        // Only the listed kinds are incomplete. Any other value counts as complete, among them 0,
        // the gaps at 129, 130, 132 and 136, and everything from 140 up.
        return !((kind >= 2 && kind <= 11) || (kind >= 14 && kind <= 16) || kind == 128 ||
                 kind == 131 || (kind >= 133 && kind <= 135) || (kind >= 137 && kind <= 139));
    };
    // Incomplete laps count only when no complete one does; the first lap when none does.
    auto firstShortest = [&](std::uint32_t FixtureLap::*time, bool skipZero) {
        const FixtureLap* best = nullptr;
        // The second pass runs only if the first found nothing, and then accepts any kind. The
        // strict comparison keeps the earlier lap on a tie: of complete laps of 62000, 61500 and
        // 61500 ms, the second is chosen.
        for (int pass = 0; pass < 2 && best == nullptr; ++pass) {
            for (const FixtureLap& lap : f.laps) {
                if (lap.enabled != 0 && (!skipZero || lap.*time != 0) &&
                    (pass == 1 || complete(lap.kind)) &&
                    (best == nullptr || lap.*time < best->*time)) {
                    best = &lap;
                }
            }
        }
        // With every lap disabled, or each one left out for a zero time, the first lap stands in.
        // The list must not be empty here, which the test below ensures.
        return best != nullptr ? best : &f.laps.front();
    };
    if (!f.laps.empty()) {
        // Laps of zero duration cannot be best by duration, but a zero official time does compete
        // in the second search. The two searches may name different laps when official times
        // differ from durations.
        const FixtureLap* byDuration = firstShortest(&FixtureLap::duration, true);
        const FixtureLap* byTime = firstShortest(&FixtureLap::official, false);
        f.header.bestLapNumber = byDuration->number;
        f.header.bestLapRun = byDuration->run;
        f.header.bestLapMs = byDuration->duration;
        f.extension.bestOfficialLap = byTime->number;
        f.extension.bestOfficialRun = byTime->run;
        f.extension.bestOfficialMs = byTime->official;
    }

    // One run record per distinct run number, in the order the laps first show them.
    if (version >= 600) {
        // Existing records are matched by number after the renumbering above and keep their
        // content under that number. Runs that no lap uses are dropped, and a run without a record
        // gets a default one. Without laps the list ends up empty.
        std::vector<FixtureRun> runs;
        for (const FixtureLap& lap : f.laps) {
            const auto number = static_cast<std::uint16_t>(lap.run);
            const bool have = std::any_of(runs.begin(), runs.end(),
                                          [&](const FixtureRun& r) { return r.number == number; });
            if (have) {
                continue;
            }
            const auto old = std::find_if(f.runs.begin(), f.runs.end(),
                                          [&](const FixtureRun& r) { return r.number == number; });
            FixtureRun run = old != f.runs.end() ? *old : FixtureRun{};
            run.number = number;
            runs.push_back(run);
        }
        f.runs = runs;
        // With no explicit count, MakeExtension writes the number of records just collected.
        f.extension.runCount.reset();
    } else if (version == 500 || version == 550) {
        // No run records in these layouts, but the extension counts the runs of the laps.
        std::vector<std::int16_t> numbers;
        for (const FixtureLap& lap : f.laps) {
            if (std::find(numbers.begin(), numbers.end(), lap.run) == numbers.end()) {
                numbers.push_back(lap.run);
            }
        }
        f.extension.runCount = static_cast<std::uint16_t>(numbers.size());
    }

    // Counts and sizes as the program keeps them.
    const Counts c = CountOf(f);
    // Clearing these fields makes the writer fill in the values it counts, so overrides left from
    // an earlier use of the fixture do not survive.
    f.header.channelCount.reset();
    f.header.acquiredCount.reset();
    f.header.derivedCount.reset();
    f.header.lapCount.reset();
    f.header.storedLength.reset();
    f.header.durationMs.reset();
    if (oldFile) {
        f.header.rawDataSize.reset();
        f.header.floatDataSize.reset();
    } else {
        f.header.rawDataSize = c.rawBytes;
        std::uint64_t floatSize = 4 * c.totalSamples;
        // The size is also estimated from the rates, and the larger figure wins. With 100 Hz
        // acquired, 50 Hz calculated and 2000 raw bytes it is 150 / 100 * 2000 * 2 = 6000; the
        // factor 2 turns two-byte raw samples into four-byte floats. Both rate sums must be above
        // zero, the first because it is the divisor.
        if (acquiredHz > 0 && calculatedHz > 0) {
            const double scaled = static_cast<double>(acquiredHz + calculatedHz) /
                                  static_cast<double>(acquiredHz) * c.rawBytes * 2.0;
            floatSize = std::max<std::uint64_t>(floatSize, static_cast<std::uint64_t>(scaled));
        }
        f.header.floatDataSize = static_cast<std::uint32_t>(floatSize);
    }
}

// Changes one byte of a body and leaves the stored sum as it was, so in a version 600 image the
// two no longer agree. The offset is checked against the span, not against the current bytes, so
// flip before truncating.
void FlipBodyByte(TlxImage& image, std::size_t record, std::size_t offsetInBody) {
    const FixtureSpan& s = image.records.at(record);
    if (offsetInBody >= s.bodySize) {
        throw std::out_of_range("body offset");
    }
    // XOR with a value other than zero always changes the byte, and a second flip restores it.
    image.bytes[s.bodyOffset + offsetInBody] ^= static_cast<char>(0x5A);
}

void FlipRecordHeaderByte(TlxImage& image, std::size_t record, std::size_t offsetInHeader) {
    const FixtureSpan& s = image.records.at(record);
    // Blocks without a tag have no header to flip, so they are refused like an offset outside the
    // 32 bytes.
    if (s.tag == 0 || offsetInHeader >= kRecordHeaderSize) {
        throw std::out_of_range("record header offset");
    }
    image.bytes[s.headerOffset + offsetInHeader] ^= static_cast<char>(0x5A);
}

// Only shortens; a larger size leaves the image alone. The spans and the stored length in the
// header keep describing the full file.
void Truncate(TlxImage& image, std::size_t size) {
    if (size < image.bytes.size()) {
        image.bytes.resize(size);
    }
}

// The added bytes get no span, and the stored length in the header is not raised.
void Append(TlxImage& image, const std::string& bytes) {
    image.bytes += bytes;
}

// Overwrites bytes in place without changing the size, so the offsets in the spans stay valid.
// With keepSums every record is summed again, which hides the change from a sum check but also
// replaces a sum field that was itself the target; patch sums with keepSums false.
void PatchBytes(TlxImage& image, std::size_t offset, const std::string& bytes, bool keepSums) {
    if (offset + bytes.size() > image.bytes.size()) {
        throw std::out_of_range("patch outside the file");
    }
    image.bytes.replace(offset, bytes.size(), bytes);
    if (keepSums) {
        ResumRecords(image);
    }
}

void PatchU16(TlxImage& image, std::size_t offset, std::uint16_t value, bool keepSums) {
    PatchBytes(image, offset, LeBytes(value, 2), keepSums);
}

void PatchU32(TlxImage& image, std::size_t offset, std::uint32_t value, bool keepSums) {
    PatchBytes(image, offset, LeBytes(value, 4), keepSums);
}

void ResumRecords(TlxImage& image) {
    for (const FixtureSpan& s : image.records) {
        // Blocks without a header have no sum field. A record whose body was cut by Truncate keeps
        // its old sum, since its bytes can no longer all be read.
        if (s.tag == 0 || s.bodyOffset + s.bodySize > image.bytes.size()) {
            continue;
        }
        image.bytes.replace(s.headerOffset + 4, 4,
                            LeBytes(FixtureByteSum(image.bytes, s.bodyOffset, s.bodySize), 4));
    }
}

// Gives the start of the 150-byte file header, to which its field offsets are added: 32 when the
// first block is a tagged record, as in version 600, and 0 otherwise, also for an image without
// blocks.
std::size_t HeaderOffset(const TlxImage& image) {
    return !image.records.empty() && image.records.front().tag != 0 ? kRecordHeaderSize : 0;
}

std::uint16_t ReadLeU16(const std::string& bytes, std::size_t offset) {
    // at() throws std::out_of_range when the text is too short. The casts to unsigned char prevent
    // sign extension, which would spoil the other half: 58 02 reads as 0x0258 = 600.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(offset)) |
                                      (static_cast<unsigned char>(bytes.at(offset + 1)) << 8));
}

std::uint32_t ReadLeU32(const std::string& bytes, std::size_t offset) {
    // The lower half comes first. It has to be widened before the shift, since the upper half
    // moves up by 16 bits.
    return static_cast<std::uint32_t>(ReadLeU16(bytes, offset)) |
           (static_cast<std::uint32_t>(ReadLeU16(bytes, offset + 2)) << 16);
}

float ReadLeF32(const std::string& bytes, std::size_t offset) {
    const std::uint32_t bits = ReadLeU32(bytes, offset);
    float v = 0.0F;
    // Reverses Block::F32: the bits are copied unchanged, so a written float reads back with the
    // same bits.
    std::memcpy(&v, &bits, 4);
    return v;
}

} // namespace testsupport
