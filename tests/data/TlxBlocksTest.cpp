// Every field of every block at the offset and width of the file format, the record framing,
// the stored-length and padding rules and the old channel record mapping.

#include "data/TlxBlocks.h"
#include "data/TlxFormat.h"
#include "support/TlxFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Little-endian bytes of a value, worked out with shifts (not by copying memory).
template <typename T> std::vector<std::uint8_t> Le(T value) {
    // Holds the value's bit pattern, zero-extended. Floats go through bit_cast; integers go first
    // to the unsigned type of their own width, so a negative int16_t such as -1 becomes 0xFFFF and
    // not 64 set bits.
    std::uint64_t bits = 0;
    if constexpr (std::is_same_v<T, float>) {
        bits = std::bit_cast<std::uint32_t>(value);
    } else {
        bits = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
    }
    std::vector<std::uint8_t> out(sizeof(T));
    // Taking the lowest byte first makes the result independent of the host's byte order: 0xA1B2
    // becomes B2, A1.
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    return out;
}

// Gives a test value whose bytes are all non-zero and, for the integers, different from each
// other, so a swapped, shifted or dropped byte cannot go unnoticed. The 1, 2 and 4 byte patterns
// have the top bit set, which makes signed fields negative and exposes a wrong sign extension.
template <typename T> T Sample() {
    if constexpr (std::is_same_v<T, float>) {
        return -1234.5678F;
    } else if constexpr (sizeof(T) == 1) {
        return static_cast<T>(0xA5);
    } else if constexpr (sizeof(T) == 2) {
        return static_cast<T>(0xA1B2);
    } else if constexpr (sizeof(T) == 4) {
        return static_cast<T>(0xA1B2C3D4U);
    } else {
        return static_cast<T>(0x0102030405060708ULL);
    }
}

// Hides the block class and the value type behind a std::function, so that fields of different
// blocks and types fit in one vector. RunCases passes the stored offset back into the check.
struct FieldCase {
    std::string name;
    std::size_t offset;
    std::function<void(std::size_t)> check; // runs the checks with the expected offset
};

// Setting the field writes exactly its bytes at the offset; bytes put at the offset read back.
template <class B, typename T>
FieldCase Field(const char* name, std::size_t offset, T (B::*get)() const, void (B::*set)(T)) {
    // The getter and setter are captured by value, so the case stays usable after this function
    // returns. T is deduced from both of them, so a getter and setter of different types do not
    // compile.
    return {name, offset, [get, set](std::size_t off) {
                const T value = Sample<T>();
                const std::vector<std::uint8_t> le = Le(value);
                B b;
                (b.*set)(value);
                // Walks the whole block and not just the field, so a setter that is too wide or
                // touches a neighbour fails. This relies on a default-constructed block being all
                // zero.
                for (std::size_t i = 0; i < B::kSize; ++i) {
                    const std::uint8_t want = i >= off && i < off + le.size() ? le[i - off] : 0;
                    ASSERT_EQ(b.Data()[i], want) << "byte " << i;
                }
                // A fresh block filled by hand tests the getter without the setter; otherwise the
                // same wrong offset in both would cancel out.
                B r;
                std::memcpy(r.Data() + off, le.data(), le.size());
                EXPECT_EQ((r.*get)(), value);
            }};
}

template <class B, typename T>
FieldCase Indexed(const char* name, std::size_t offset, std::size_t index,
                  T (B::*get)(std::size_t) const, void (B::*set)(std::size_t, T)) {
    // The index goes into the label, for example "split 3", so that the trace tells the entries of
    // an array apart.
    std::string label = name;
    label += ' ';
    label += std::to_string(index);
    // Makes the same two-way check as Field for one array entry. The caller works out the offset
    // of each entry, so a wrong stride in the accessor fails from the second entry on, even if the
    // first is right.
    return {label, offset, [get, set, index](std::size_t off) {
                const T value = Sample<T>();
                const std::vector<std::uint8_t> le = Le(value);
                B b;
                (b.*set)(index, value);
                for (std::size_t i = 0; i < B::kSize; ++i) {
                    const std::uint8_t want = i >= off && i < off + le.size() ? le[i - off] : 0;
                    ASSERT_EQ(b.Data()[i], want) << "byte " << i;
                }
                B r;
                std::memcpy(r.Data() + off, le.data(), le.size());
                EXPECT_EQ((r.*get)(index), value);
            }};
}

// A text field: written with its terminator kept (or filling the field), read never past it.
template <class B>
FieldCase Text(const char* name, std::size_t offset, std::size_t width,
               std::string (B::*get)() const, void (B::*set)(std::string_view), bool fills) {
    return {name, offset, [=](std::size_t off) {
                B b;
                (b.*set)(std::string(width + 5, 'x'));
                // The text is five characters longer than the field and must be cut: a field of 40
                // keeps 40 characters if it may be filled, otherwise 39 and a zero terminator.
                const std::size_t kept = fills ? width : width - 1;
                for (std::size_t i = 0; i < B::kSize; ++i) {
                    const std::uint8_t want = i >= off && i < off + kept ? 'x' : 0;
                    ASSERT_EQ(b.Data()[i], want) << "byte " << i;
                }
                EXPECT_EQ((b.*get)(), std::string(kept, 'x'));
                B r;
                // Fills the field to its last byte with no terminator, as a file may hold it; the
                // getter has to stop at the width by itself, even for fields whose setter always
                // leaves a terminator.
                std::memset(r.Data() + off, 'y', width);
                // A field that ends with its block has no byte after it, so the marker would be
                // written out of bounds.
                if (off + width < B::kSize) {
                    r.Data()[off + width] = 'z'; // the next field: never read as text
                }
                EXPECT_EQ((r.*get)(), std::string(width, 'y'));
                // The literal is split before the C because a hex escape takes in every hex digit
                // that follows, and C is one.
                B c;
                (c.*set)("\xC2\xB0"
                         "C"); // UTF-8 degree sign: one Windows-1252 byte
                EXPECT_EQ(c.Data()[off], 0xB0);
                EXPECT_EQ((c.*get)(), "\xC2\xB0"
                                      "C");
            }};
}

// A failed ASSERT inside a check returns from that check only, so the remaining cases still run,
// each with its name in the failure message.
void RunCases(const std::vector<FieldCase>& cases) {
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(c.offset);
    }
}

} // namespace

// The sizes must match exactly because whole blocks and vectors of blocks are treated as file
// bytes; any padding the compiler added would shift every later field and record. The test info
// block is 1024 bytes, a part of 360 followed by one of 664.
TEST(TlxBlocks, HaveTheWidthsOfTheFile) {
    EXPECT_EQ(sizeof(TlxFileHeader), 150U);
    EXPECT_EQ(sizeof(TlxHeaderExtension), 874U);
    EXPECT_EQ(sizeof(TlxTestInfo), 360U + 664U);
    EXPECT_EQ(sizeof(TlxLoggerInfo), 128U);
    EXPECT_EQ(sizeof(TlxChannelRecord), 668U);
    EXPECT_EQ(sizeof(TlxChannelExtra), 356U);
    EXPECT_EQ(sizeof(TlxLapRecord), 134U);
    EXPECT_EQ(sizeof(TlxLapExtra), 122U);
    EXPECT_EQ(sizeof(TlxRunRecord), 4096U);
    EXPECT_EQ(sizeof(TlxCcRecord), 64U);
    EXPECT_EQ(sizeof(TlxRecordHeader), 32U);
    EXPECT_EQ(sizeof(TlxOldChannelRecord), 98U);
    // Tables of blocks are the file's bytes one record after the other.
    std::vector<TlxLapRecord> laps(3);
    laps[1].SetDurationMs(7);
    // Byte 134 + 4 is the duration field of the second record, which proves that records follow
    // one another without a gap.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(laps.data())[134 + 4], 7);
}

TEST(TlxBlocks, FileHeaderFieldsAtTheirOffsets) {
    using H = TlxFileHeader;
    // Several fields start at odd offsets, such as 121, 125, 127 and 143, so natural alignment
    // cannot be assumed when a field is added or moved.
    RunCases({
        Field("signature", 0, &H::GetSignature, &H::SetSignature),
        Field("version", 2, &H::GetVersion, &H::SetVersion),
        Text("file name", 4, 40, &H::GetFileName, &H::SetFileName, false),
        Text("date", 44, 40, &H::GetDateText, &H::SetDateText, false),
        Field("stored length", 84, &H::GetStoredLength, &H::SetStoredLength),
        Field("duration", 88, &H::GetDurationMs, &H::SetDurationMs),
        Field("float size", 92, &H::GetFloatDataSize, &H::SetFloatDataSize),
        Field("channels", 96, &H::GetChannelCount, &H::SetChannelCount),
        Field("laps", 98, &H::GetLapCount, &H::SetLapCount),
        Field("acquired", 100, &H::GetAcquiredCount, &H::SetAcquiredCount),
        Field("derived", 102, &H::GetDerivedCount, &H::SetDerivedCount),
        Field("speed reference", 118, &H::GetSpeedReference, &H::SetSpeedReference),
        Field("logger kind", 120, &H::GetLoggerKind, &H::SetLoggerKind),
        Field("raw size", 121, &H::GetRawDataSize, &H::SetRawDataSize),
        Field("best lap", 125, &H::GetBestLapNumber, &H::SetBestLapNumber),
        Field("best time", 127, &H::GetBestLapMs, &H::SetBestLapMs),
        Field("kind 3 laps", 131, &H::GetLapsOfKind3, &H::SetLapsOfKind3),
        Field("kind 4 laps", 132, &H::GetLapsOfKind4, &H::SetLapsOfKind4),
        Field("id second", 136, &H::GetLoggerIdSecond, &H::SetLoggerIdSecond),
        Field("id first", 137, &H::GetLoggerIdFirst, &H::SetLoggerIdFirst),
        Field("firmware", 138, &H::GetFirmwareWord, &H::SetFirmwareWord),
        Field("id third", 142, &H::GetLoggerIdThird, &H::SetLoggerIdThird),
        Field("id number", 143, &H::GetLoggerIdNumber, &H::SetLoggerIdNumber),
        Field("best run", 147, &H::GetBestLapRun, &H::SetBestLapRun),
    });
    H h;
    h.SetSignature(H::kSignature);
    // The low byte comes first, so the 16-bit signature 0x544C appears in the file as the letters
    // L, T.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.Data()), 2), "LT");
    h.SetLoggerIdFirst(0x41);
    h.SetLoggerIdSecond(0x0A);
    h.SetLoggerIdThird(0xFF);
    // The text order differs from the storage order: the second part lies at 136, before the first
    // at 137. Each part is two lower-case hex digits, so 0x0A prints as 0a.
    EXPECT_EQ(h.FormatLoggerIdText(), "41.0a.ff");
    h.SetFirmwareWord(0x0AB12C30); // bits 20-27 0xAB, 12-19 0x12, 4-11 0xC3
    EXPECT_EQ(h.FormatFirmwareText(), "ab.12.c3");
    // Bits 20-27 are 0x03, 12-19 are 0x01 and 4-11 are 0x20. The first number drops its leading
    // zero while the other two keep two digits.
    h.SetFirmwareWord(0x00301200);
    EXPECT_EQ(h.FormatFirmwareText(), "3.01.20");
}

TEST(TlxBlocks, ExtensionInfoAndLoggerFieldsAtTheirOffsets) {
    using E = TlxHeaderExtension;
    using I = TlxTestInfo;
    using L = TlxLoggerInfo;
    // Offsets are relative to the block each accessor belongs to, so 0 and 40 occur more than
    // once. Within the test info block, those from 360 on lie in its second part. The first four
    // texts there may fill their 40 bytes; the others always keep a terminator.
    RunCases({
        Field("download", 0, &E::GetDownloadOffset, &E::SetDownloadOffset),
        Field("runs", 18, &E::GetRunCount, &E::SetRunCount),
        Field("cc", 22, &E::GetCcCount, &E::SetCcCount),
        Field("version before", 24, &E::GetVersionBefore600, &E::SetVersionBefore600),
        Field("best lap", 26, &E::GetBestOfficialLapNumber, &E::SetBestOfficialLapNumber),
        Field("best run", 28, &E::GetBestOfficialRun, &E::SetBestOfficialRun),
        Field("best time", 30, &E::GetBestOfficialMs, &E::SetBestOfficialMs),
        Field("gps value", 34, &E::GetGpsValue, &E::SetGpsValue),
        Field("gps count", 38, &E::GetGpsChannelCount, &E::SetGpsChannelCount),
        Field("assigned", 40, &E::GetFunctionsAssigned, &E::SetFunctionsAssigned),
        Text("vehicle", 0, 40, &I::GetVehicle, &I::SetVehicle, true),
        Text("track", 40, 40, &I::GetTrack, &I::SetTrack, true),
        Text("driver", 80, 40, &I::GetDriver, &I::SetDriver, true),
        Text("test name", 120, 40, &I::GetTestName, &I::SetTestName, true),
        Text("notes", 160, 200, &I::GetNotes, &I::SetNotes, false),
        Text("championship", 360, 40, &I::GetChampionship, &I::SetChampionship, false),
        Text("second text", 400, 256, &I::GetSecondPartText, &I::SetSecondPartText, false),
        Text("second notes", 656, 300, &I::GetSecondNotes, &I::SetSecondNotes, false),
        Field("test type", 956, &I::GetTestTypeCode, &I::SetTestTypeCode),
        Field("model", 4, &L::GetModelCode, &L::SetModelCode),
    });
    // The 32 entries of 20 bytes at 234: u32 0, u32 4, u16 8, u32 10, u32 14, u16 18.
    E e;
    // Each member repeats one byte value, so a single byte read back tells which member was
    // written there. Entry 31 is the last: it starts at 234 + 620 = 854 and ends at 874, the end
    // of the block.
    E::SEntry entry{0x11111111, 0x22222222, 0x3333, 0x44444444, 0x55555555, 0x6666};
    e.SetEntry(31, entry);
    const std::size_t at = 234 + 31 * 20;
    EXPECT_EQ(e.Data()[at], 0x11);
    EXPECT_EQ(e.Data()[at + 4], 0x22);
    EXPECT_EQ(e.Data()[at + 8], 0x33);
    EXPECT_EQ(e.Data()[at + 10], 0x44);
    EXPECT_EQ(e.Data()[at + 14], 0x55);
    EXPECT_EQ(e.Data()[at + 18], 0x66);
    EXPECT_EQ(e.Data()[at + 19], 0x66);
    EXPECT_EQ(at + 20, 874U);
    EXPECT_EQ(e.GetEntry(31), entry);
    // Set before clearing to show that ClearEntries touches the table only and leaves the fields
    // in front of it alone.
    e.SetGpsValue(5);
    e.ClearEntries();
    EXPECT_EQ(e.GetEntry(31), E::SEntry{});
    EXPECT_EQ(e.GetGpsValue(), 5U);
    I info;
    // The two parts are adjacent in one object, though each can be addressed on its own.
    EXPECT_EQ(info.SecondPart() - info.FirstPart(), 360);
}

TEST(TlxBlocks, ChannelRecordAndExtraFieldsAtTheirOffsets) {
    using C = TlxChannelRecord;
    using X = TlxChannelExtra;
    // The list mixes two blocks: the cases from "function" on use offsets within the extra block,
    // not the channel record.
    std::vector<FieldCase> cases = {
        Text("name", 0, 20, &C::GetName, &C::SetName, false),
        Field("30", 30, &C::GetWord30, &C::SetWord30),
        Field("34", 34, &C::GetWord34, &C::SetWord34),
        Field("source", 38, &C::GetSource, &C::SetSource),
        Field("42", 42, &C::GetWord42, &C::SetWord42),
        Field("filter", 62, &C::GetFilterWord, &C::SetFilterWord),
        Field("sensor", 64, &C::GetSensorCode, &C::SetSensorCode),
        Field("category", 68, &C::GetCategory, &C::SetCategory),
        Field("rate", 70, &C::GetRateCode, &C::SetRateCode),
        Field("samples", 72, &C::GetSampleCount, &C::SetSampleCount),
        Field("low", 76, &C::GetRangeLow, &C::SetRangeLow),
        Field("high", 80, &C::GetRangeHigh, &C::SetRangeHigh),
        Field("range 3", 84, &C::GetRange3, &C::SetRange3),
        Field("range 4", 88, &C::GetRange4, &C::SetRange4),
        Field("gain", 132, &C::GetGain, &C::SetGain),
        Field("offset", 136, &C::GetOffset, &C::SetOffset),
        Text("formula", 140, 256, &C::GetFormula, &C::SetFormula, false),
        Text("second text", 396, 256, &C::GetSecondText, &C::SetSecondText, false),
        Field("652", 652, &C::GetWord652, &C::SetWord652),
        Field("marker", 656, &C::GetDerivedMarker, &C::SetDerivedMarker),
        Field("gps kind", 660, &C::GetGpsKind, &C::SetGpsKind),
        Field("origin", 661, &C::GetOrigin, &C::SetOrigin),
        Field("derived kind", 662, &C::GetDerivedKind, &C::SetDerivedKind),
        Field("timing valid", 664, &C::GetTimingValid, &C::SetTimingValid),
        Field("function", 100, &X::GetSensorFunction, &X::SetSensorFunction),
        Field("position", 104, &X::GetSensorPosition, &X::SetSensorPosition),
        Field("invert", 108, &X::GetInvertFlag, &X::SetInvertFlag),
        Field("unit changed", 109, &X::GetUnitChanged, &X::SetUnitChanged),
    };
    for (std::size_t i = 0; i < 5; ++i) {
        // The five floats take 92 to 111, four bytes each; index 4 starts at 108.
        cases.push_back(Indexed("param", 92 + 4 * i, i, &C::GetParam, &C::SetParam));
    }
    RunCases(cases);
    // The unit field keeps every byte of a packed descriptor, zero bytes included.
    C c;
    // The length must be given, because a string built from the bare literal would end at the
    // first zero byte.
    const std::string packed("\x0B\xC9\x20\0\0\0\0\0\0\x05", 10);
    c.SetUnitField(packed);
    EXPECT_EQ(c.GetUnitField(), packed);
    EXPECT_TRUE(c.HasCodedUnit());
    EXPECT_EQ(c.Data()[20], 0x0B);
    EXPECT_EQ(c.Data()[29], 0x05);
    // The ten bytes fill 20 to 29 exactly; byte 30 belongs to the next field and gets no
    // terminator.
    EXPECT_EQ(c.Data()[30], 0);
    c.SetUnitField("km/h");
    EXPECT_FALSE(c.HasCodedUnit());
    EXPECT_EQ(c.GetUnitText(), "km/h");
    // Writing a shorter text must also clear the rest of the field; otherwise the 0x05 of the
    // earlier descriptor would survive in byte 29.
    EXPECT_EQ(c.GetUnitField(), std::string("km/h\0\0\0\0\0\0", 10));
    // A parameter index outside the five reads 0 and writes nothing.
    EXPECT_EQ(c.GetParam(5), 0.0F);
    // Comparing whole copies shows that nothing changed anywhere, in particular not the bytes at
    // 112, where a sixth parameter would fall.
    C before = c;
    c.SetParam(5, 1.0F);
    EXPECT_EQ(c, before);
}

TEST(TlxBlocks, LapRunAndRecordHeaderFieldsAtTheirOffsets) {
    using P = TlxLapRecord;
    using Q = TlxLapExtra;
    using R = TlxRunRecord;
    using H = TlxRecordHeader;
    std::vector<FieldCase> cases = {
        Field("start", 0, &P::GetStartMs, &P::SetStartMs),
        Field("duration", 4, &P::GetDurationMs, &P::SetDurationMs),
        Field("number", 16, &P::GetLapNumber, &P::SetLapNumber),
        Field("length", 34, &P::GetLengthSamples, &P::SetLengthSamples),
        Field("kind", 38, &P::GetKind, &P::SetKind),
        Field("flags", 39, &P::GetFlags, &P::SetFlags),
        Field("count", 41, &P::GetCount41, &P::SetCount41),
        Field("run", 83, &P::GetRunNumber, &P::SetRunNumber),
        Field("enabled", 112, &P::GetEnabled, &P::SetEnabled),
        Field("flag", 114, &P::GetFlag114, &P::SetFlag114),
        Field("official", 118, &P::GetOfficialMs, &P::SetOfficialMs),
        Text("lap name", 0, 100, &Q::GetName, &Q::SetName, false),
        Field("extra 100", 100, &Q::GetWord100, &Q::SetWord100),
        Field("run number", 0, &R::GetRunNumber, &R::SetRunNumber),
        Field("teeth a", 2, &R::GetTeethA, &R::SetTeethA),
        Field("teeth b", 6, &R::GetTeethB, &R::SetTeethB),
        Field("wheel", 10, &R::GetWheelCircumferenceMm, &R::SetWheelCircumferenceMm),
        Field("created", 557, &R::GetCreatedS, &R::SetCreatedS),
        Field("tag", 0, &H::GetTag, &H::SetTag),
        Field("record version", 2, &H::GetVersion, &H::SetVersion),
        Field("byte sum", 4, &H::GetByteSum, &H::SetByteSum),
    };
    // The six values are not evenly spaced: the lap number at 16 sits between the second and the
    // third, so the offsets need a table instead of a formula.
    const std::size_t stats[6] = {8, 12, 18, 22, 26, 30};
    for (std::size_t i = 0; i < 6; ++i) {
        cases.push_back(Indexed("stat", stats[i], i, &P::GetStat, &P::SetStat));
    }
    // Ten marks of four bytes take 43 to 82, right up to the run number at 83; their ten kinds are
    // single bytes from 85 to 94.
    for (std::size_t i = 0; i < 10; ++i) {
        cases.push_back(Indexed("split", 43 + 4 * i, i, &P::GetSplitMark, &P::SetSplitMark));
        cases.push_back(Indexed("split kind", 85 + i, i, &P::GetSplitKind, &P::SetSplitKind));
    }
    RunCases(cases);
    // The texts are 150 bytes apart and have 149 characters of room each. The 200 characters
    // written are cut so that byte 802, the last of the first text, stays zero and the next can
    // start at 803.
    const std::size_t texts[4] = {653, 803, 953, 1103};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        R r;
        r.SetText(i, std::string(200, 'q'));
        EXPECT_EQ(r.Data()[texts[i]], 'q');
        EXPECT_EQ(r.Data()[texts[i] + 148], 'q');
        EXPECT_EQ(r.Data()[texts[i] + 149], 0);
        EXPECT_EQ(r.GetText(i), std::string(149, 'q'));
    }
}

TEST(TlxFormat, RecordSumCoversBothPartsOfABody) {
    // 0xFF + 0x01 is 256, which shows that the sum is not cut to eight bits.
    const std::uint8_t two[2] = {0xFF, 0x01};
    EXPECT_EQ(data::RecordByteSum(two), 256U);
    EXPECT_EQ(data::RecordByteSum({}), 0U);
    // Header and extension of a 'TL' record: one sum over both parts.
    TlxFileHeader h;
    TlxHeaderExtension e;
    h.SetVersion(600);
    h.SetChannelCount(3);
    e.SetRunCount(0xFFFF);
    const TlxRecordHeader rh =
        data::MakeRecordHeader(TlxTag::TL, data::BytesOf(h), data::BytesOf(e));
    EXPECT_EQ(rh.GetTag(), 0x544C);
    EXPECT_EQ(rh.GetVersion(), 600);
    // Version 600 is 0x0258, so it adds its bytes 0x58 and 0x02, not 600. The channel count adds 3
    // and the run count 0xFF twice, 603 in all.
    EXPECT_EQ(rh.GetByteSum(), 0x58U + 0x02U + 3U + 0xFFU + 0xFFU);
    for (std::size_t i = 8; i < 32; ++i) {
        EXPECT_EQ(rh.Data()[i], 0);
    }
    EXPECT_TRUE(data::RecordSumMatches(rh, data::BytesOf(h), data::BytesOf(e)));
    e.Data()[873] ^= 1; // any body byte, even the last of the second part
    EXPECT_FALSE(data::RecordSumMatches(rh, data::BytesOf(h), data::BytesOf(e)));
    // Tag, version and reserved bytes of the record header are not part of the check.
    e.Data()[873] ^= 1;
    // The last byte was flipped back first, so only the changes made to this copy of the record
    // header can affect the result.
    TlxRecordHeader other = rh;
    other.SetTag(0);
    other.SetVersion(1);
    other.Data()[20] = 7;
    EXPECT_TRUE(data::RecordSumMatches(other, data::BytesOf(h), data::BytesOf(e)));
}

TEST(TlxFormat, StoredLengthOfEveryVersion) {
    struct Case {
        std::uint16_t version;
        std::uint64_t channels, laps, runs, cc, raw, logger, expected;
    };
    // For version 600, 2272 is the sum of the fixed blocks, 150 + 874 + 1024 + 128, and three
    // record headers of 32. A channel adds 668 + 356 + 32 = 1056, a lap 288, a run 4128 and a cc
    // record 96. Older layouts have no record headers: 510 is 150 + 360, plus 668 a channel and
    // 134 a lap. The nines show that version 451 ignores runs, cc records and logger data.
    const Case cases[] = {
        {600, 2, 3, 1, 0, 1000, 0, 2272 + 2112 + 864 + 4128 + 1000},
        {600, 2, 3, 0, 0, 1000, 0, 2272 + 2112 + 864 + 1000},
        {600, 1, 1, 1, 2, 0, 0, 2272 + 1056 + 288 + 4128 + 192},
        {451, 2, 3, 9, 9, 1000, 9, 510 + 1336 + 402 + 1000},
        {400, 0, 0, 0, 0, 0, 0, 510},
        {320, 2, 3, 0, 0, 1000, 0, 510 + 1336 + 402 + 1000},
        // R = 256 x (3 + 8 + 8) = 4864 bytes of records: the download starts at 65536.
        {500, 2, 3, 0, 0, 999, 100, 65536 + 100},
        {550, 2, 3, 0, 0, 999, 100, 3 * 65536 + 100},
        // R = 256 x (0 + 248 + 8) = 65536 exactly: the next block strictly above.
        {500, 62, 0, 0, 0, 0, 7, 2 * 65536 + 7},
        {550, 62, 0, 0, 0, 0, 7, 4 * 65536 + 7},
        {550, 61, 3, 0, 0, 0, 0, 3 * 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.channels);
        data::STlxLengthInput in;
        in.version = c.version;
        in.channels = c.channels;
        in.laps = c.laps;
        in.runs = c.runs;
        in.ccRecords = c.cc;
        in.rawDataSize = c.raw;
        in.loggerDataSize = c.logger;
        EXPECT_EQ(data::StoredLength(in), c.expected);
    }
    // Zero yields a full block, and an offset already on a boundary moves on by a whole block.
    EXPECT_EQ(data::NextBlockAbove(0), 65536U);
    EXPECT_EQ(data::NextBlockAbove(65535), 65536U);
    EXPECT_EQ(data::NextBlockAbove(65536), 131072U);
    EXPECT_EQ(data::RecordsSize500(2, 3), 4864U);
}

TEST(TlxFormat, StoredLengthAgreesWithTheFixtureWriter) {
    // Files laid out by the independent writer are as long as the rule says.
    for (const std::uint16_t v : {400, 450, 451, 500, 550, 600}) {
        SCOPED_TRACE(v);
        testsupport::TlxFixture f;
        f.header.version = v;
        for (int i = 0; i < 3; ++i) {
            testsupport::FixtureChannel ch;
            ch.name = std::to_string(i);
            ch.name.insert(0, 1, 'c');
            ch.raw.assign(static_cast<std::size_t>(100 + i), 7);
            // The third channel is derived and has no raw samples, yet it still counts as a
            // channel in the length rule.
            ch.derived = i == 2; // two acquired channels: what version 550 holds
            if (ch.derived) {
                ch.raw.clear();
            }
            f.channels.push_back(ch);
        }
        f.laps.resize(4);
        // Runs and cc records are given to version 600 only, and a download to 500 and 550 only,
        // so each layout is tried with the parts it has.
        f.runs.resize(v >= 600 ? 2 : 0);
        f.ccRecords.resize(v >= 600 ? 1 : 0);
        f.download = std::string(v == 500 || v == 550 ? 1234 : 0, 'd');
        const testsupport::TlxImage img = testsupport::WriteTlx(f);
        data::STlxLengthInput in;
        in.version = v;
        in.channels = 3;
        in.laps = 4;
        in.runs = f.runs.size();
        in.ccRecords = f.ccRecords.size();
        // Samples take two bytes, so the two acquired channels of 100 and 101 samples make 402
        // bytes. For 550 the size given is 0, since its length follows from whole blocks.
        in.rawDataSize = v == 550 ? 0 : 2 * (100 + 101);
        in.loggerDataSize = f.download.size();
        EXPECT_EQ(data::StoredLength(in), img.bytes.size());
    }
}

TEST(TlxFormat, OldChannelRecordMapsOntoTheChannelRecord) {
    struct Case {
        std::uint16_t oldRate;
        std::uint16_t rate;
        std::uint32_t samples; // 60 000 ms of test
    };
    // Old codes 0, 4 and 5 move up by one, while 6 and the unknown 99 both become 2. The sample
    // count follows from the new code: code 1 is 500 ms, so 60 000 ms hold 120 samples, and code 2
    // is 100 ms, so they hold 600.
    const Case cases[] = {{0, 1, 120}, {4, 5, 6000}, {5, 6, 12000}, {6, 2, 600}, {99, 2, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldRate);
        TlxOldChannelRecord old;
        std::uint8_t* p = old.Data();
        std::memcpy(p, "OldName", 7);
        // The literal is split so that the hex escape ends after 09 and does not take in the
        // digits that follow.
        std::memcpy(p + 20,
                    "\x09"
                    "02011",
                    6);
        p[30] = 0x34;
        p[31] = 0x12; // u16 0x1234 at 30
        p[32] = 0x78;
        p[33] = 0x56; // u16 0x5678 at 32
        p[36] = 42;   // sensor code 42 at 36
        const float f[4] = {-1.5F, 2.5F, 3.5F, 4.5F};
        std::memcpy(p + 38, &f[0], 4);
        std::memcpy(p + 42, &f[1], 4);
        p[46] = static_cast<std::uint8_t>(c.oldRate);
        std::memcpy(p + 50, &f[2], 4);
        std::memcpy(p + 54, &f[3], 4);
        // Twenty different bytes, 0x80 to 0x93, stand in for the five parameters, so a shifted or
        // reordered copy shows.
        for (int i = 0; i < 20; ++i) {
            p[58 + i] = static_cast<std::uint8_t>(0x80 + i);
        }
        for (std::size_t i = 78; i < 98; ++i) {
            p[i] = 0xEE; // reserved: not carried
        }
        TlxChannelRecord r;
        // Starts the target with 0xCC everywhere, so a byte the mapping fails to set is seen; on a
        // zeroed record it would go unnoticed.
        std::memset(r.Data(), 0xCC, r.kSize);
        data::MapOldChannelRecord(old, 60000, r);
        EXPECT_EQ(r.GetName(), "OldName");
        EXPECT_EQ(r.GetUnitField(), std::string("\x09"
                                                "02011\0\0\0\0",
                                                10));
        EXPECT_EQ(r.GetWord30(), 0x1234U);
        // The old record keeps this word at 32, right behind the one at 30; in the new record it
        // moves to 34.
        EXPECT_EQ(r.GetWord34(), 0x5678U);
        EXPECT_EQ(r.GetSensorCode(), 42);
        EXPECT_EQ(r.GetRangeLow(), -1.5F);
        EXPECT_EQ(r.GetRangeHigh(), 2.5F);
        EXPECT_EQ(r.GetRange3(), 3.5F);
        EXPECT_EQ(r.GetRange4(), 4.5F);
        EXPECT_EQ(r.GetRateCode(), c.rate);
        EXPECT_EQ(r.GetSampleCount(), c.samples);
        // Source, gain and offset are not copied from the old record. The mapping supplies them,
        // with gain 1 and offset 0 leaving values unscaled.
        EXPECT_EQ(r.GetSource(), 1U);
        EXPECT_EQ(r.GetGain(), 1.0F);
        EXPECT_EQ(r.GetOffset(), 0.0F);
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(r.Data()[92 + i], 0x80 + i);
        }
        // Everything else is zero.
        for (std::size_t i = 0; i < r.kSize; ++i) {
            // Lists the bytes the mapping may set: name to source up to 41, the sensor code at 64,
            // rate to parameters from 70 to 111, and gain and offset from 132 to 139. The filter
            // word at 62 and the category at 68 must therefore be zero.
            const bool named = i < 30 || (i >= 30 && i < 42) || (i >= 64 && i < 66) ||
                               (i >= 70 && i < 112) || (i >= 132 && i < 140);
            if (!named) {
                ASSERT_EQ(r.Data()[i], 0) << i;
            }
        }
    }
}
