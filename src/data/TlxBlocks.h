#pragma once
// The fixed-width blocks of a .tlx test file, each a platform::FixedRecord held in memory byte
// for byte as stored (packed, little-endian, many fields unaligned), with one typed accessor per
// field. Bytes without an accessor are carried unchanged. Texts are Windows-1252 in the block and
// UTF-8 through the accessors.
//
// Layout (offset: type field; unlisted bytes are reserved):
//
// TlxFileHeader, 150 bytes
//   0 u16 signature 0x544C ("LT" on disk)   2 u16 version (100 200 320 400 450 451 500 550 600)
//   4 char[40] file name                    44 char[40] date "%02d-%02d-%02d %02d:%02d:%02d"
//  84 u32 stored length                     88 u32 longest channel duration (ms)
//  92 u32 float data size (bytes)           96 i16 channel count
//  98 i16 lap count                        100 i16 acquired channel count
// 102 i16 derived channel count            118 i16 speed-reference channel, -1 none
// 120 u8 logger kind (0xFF imported)       121 u32 raw data size (bytes)
// 125 i16 best lap number                  127 u32 best lap time (ms)
// 131 u8 laps of kind 3                    132 u8 laps of kind 4
// 136 u8 logger id, second part            137 u8 logger id, first part
// 138 u32 firmware word (bits 20-27, 12-19, 4-11)
// 142 u8 logger id, third part             143 u32 logger identification number (from 452)
// 147 i16 run number of the best lap
//
// TlxHeaderExtension, 874 bytes
//   0 u32 offset of the logger download (500, 550)   18 u16 run count    22 u16 'CC' count
//  24 u16 version before conversion to 600           26 i16 best official lap number
//  28 i16 its run number     30 u32 its time (ms)    34 u32 value handed in with GPS channels
//  38 u16 GPS channel count  40 u16 sensor functions assigned
// 234 32 x 20-byte entries (u32, u32, u16, u32, u32, u16)
//
// TlxTestInfo, 360 + 664 bytes: char[40] vehicle 0, track 40, driver 80, test name 120,
//   char[200] notes 160 (199 characters and the end byte) of the first part; second part (block offset 360 +): char[40] championship 0,
//   char[256] text 40, char[300] second notes 296, u32 test-type code 596; a second-part text
//   whose first byte is 0xCC was never written. The rest of both parts is carried.
// TlxLoggerInfo, 128 bytes: 4 u32 logger model code.
//
// TlxChannelRecord, 668 bytes
//   0 char[20] name      20 char[10] unit (TAB or VT: coded descriptor)   30 u32   34 u32
//  38 u32 source (1 logger, 4 GPS, 2 calculated, 0 math)                  42 u32
//  62 u16 filter word (bits 0-4 signed passes, 0x400 off)   64 i16 sensor code
//  68 i16 category (3 speed)   70 u16 rate code   72 u32 sample count
//  76 f32 range low   80 f32 range high   84 f32   88 f32   92 5 x f32 conversion parameters
// 112 20 bytes (zero for math channels)   132 f32 gain   136 f32 offset
// 140 char[256] formula   396 char[256] second text   652 u32   656 u32 derived marker (1)
// 660 u8 GPS kind   661 u8 origin (0xFD GPS, 0xFF math and calculated)   662 i16 derived kind
// 664 u32 timing valid (not 1: the timing entry's first 8 bytes are cleared at load)
//
// TlxChannelExtra, 356 bytes: 100 i32 sensor function, 104 i32 sensor position,
//   108 u8 invert sign, 109 u8 unit changed.
//
// TlxLapRecord, 134 bytes
//   0 u32 start (ms)   4 u32 duration (ms)   8 12 18 22 26 30 f32 statistics   16 i16 lap number
//  34 u32 length in samples   38 u8 kind   39 u16 flags (0x8000)   41 u16 count
//  43 10 x u32 split marks (ms from the lap start, first 0 ends)   83 i16 run number
//  85 10 x u8 split kinds   112 i16 enabled   114 u32 flag   118 u32 official lap time (ms)
//
// TlxLapExtra, 122 bytes: 0 char[100] lap name, 100 u32.
// TlxRunRecord, 4096 bytes: 0 u16 run number, 2 u32 teeth, 6 u32 teeth, 10 f32 wheel
//   circumference (mm), 557 u64 creation (s since 1970), 653 803 953 1103 char[150] texts.
// TlxCcRecord, 64 bytes, carried.
// TlxRecordHeader, 32 bytes (version 600): 0 u16 tag, 2 u16 600, 4 u32 byte sum of the body,
//   8 24 zero bytes.
// TlxOldChannelRecord, 98 bytes (versions 100, 200, 320): 0 char[20] name, 20 10 bytes unit,
//   30 u16, 32 u16, 36 i16 sensor code, 38 f32 range low, 42 f32 range high, 46 u16 rate code - 1,
//   50 f32, 54 f32, 58 5 x f32 conversion parameters.

#include "platform/FixedRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// Record tags, stored as little-endian u16.
enum class TlxTag : std::uint16_t {
    TL = 0x544C,
    PP = 0x5050,
    II = 0x4949,
    MM = 0x4D4D,
    GG = 0x4747,
    RR = 0x5252,
    CC = 0x4343,
};

class TlxFileHeader : public platform::FixedRecord<150> {
public:
    static constexpr std::uint16_t kSignature = 0x544C;

    std::uint16_t GetSignature() const { return Field<0, std::uint16_t>(); }
    void SetSignature(std::uint16_t v) { SetField<0>(v); }
    std::uint16_t GetVersion() const { return Field<2, std::uint16_t>(); }
    void SetVersion(std::uint16_t v) { SetField<2>(v); }
    std::string GetFileName() const { return Text<4, 40>(); }
    void SetFileName(std::string_view v) { SetText<4, 40>(v); }
    std::string GetDateText() const { return Text<44, 40>(); }
    void SetDateText(std::string_view v) { SetText<44, 40>(v); }
    std::uint32_t GetStoredLength() const { return Field<84, std::uint32_t>(); }
    void SetStoredLength(std::uint32_t v) { SetField<84>(v); }
    std::uint32_t GetDurationMs() const { return Field<88, std::uint32_t>(); }
    void SetDurationMs(std::uint32_t v) { SetField<88>(v); }
    std::uint32_t GetFloatDataSize() const { return Field<92, std::uint32_t>(); }
    void SetFloatDataSize(std::uint32_t v) { SetField<92>(v); }
    std::int16_t GetChannelCount() const { return Field<96, std::int16_t>(); }
    void SetChannelCount(std::int16_t v) { SetField<96>(v); }
    std::int16_t GetLapCount() const { return Field<98, std::int16_t>(); }
    void SetLapCount(std::int16_t v) { SetField<98>(v); }
    std::int16_t GetAcquiredCount() const { return Field<100, std::int16_t>(); }
    void SetAcquiredCount(std::int16_t v) { SetField<100>(v); }
    std::int16_t GetDerivedCount() const { return Field<102, std::int16_t>(); }
    void SetDerivedCount(std::int16_t v) { SetField<102>(v); }
    std::int16_t GetSpeedReference() const { return Field<118, std::int16_t>(); }
    void SetSpeedReference(std::int16_t v) { SetField<118>(v); }
    std::uint8_t GetLoggerKind() const { return Field<120, std::uint8_t>(); }
    void SetLoggerKind(std::uint8_t v) { SetField<120>(v); }
    std::uint32_t GetRawDataSize() const { return Field<121, std::uint32_t>(); }
    void SetRawDataSize(std::uint32_t v) { SetField<121>(v); }
    std::int16_t GetBestLapNumber() const { return Field<125, std::int16_t>(); }
    void SetBestLapNumber(std::int16_t v) { SetField<125>(v); }
    std::uint32_t GetBestLapMs() const { return Field<127, std::uint32_t>(); }
    void SetBestLapMs(std::uint32_t v) { SetField<127>(v); }
    std::uint8_t GetLapsOfKind3() const { return Field<131, std::uint8_t>(); }
    void SetLapsOfKind3(std::uint8_t v) { SetField<131>(v); }
    std::uint8_t GetLapsOfKind4() const { return Field<132, std::uint8_t>(); }
    void SetLapsOfKind4(std::uint8_t v) { SetField<132>(v); }
    std::uint8_t GetLoggerIdSecond() const { return Field<136, std::uint8_t>(); }
    void SetLoggerIdSecond(std::uint8_t v) { SetField<136>(v); }
    std::uint8_t GetLoggerIdFirst() const { return Field<137, std::uint8_t>(); }
    void SetLoggerIdFirst(std::uint8_t v) { SetField<137>(v); }
    std::uint32_t GetFirmwareWord() const { return Field<138, std::uint32_t>(); }
    void SetFirmwareWord(std::uint32_t v) { SetField<138>(v); }
    std::uint8_t GetLoggerIdThird() const { return Field<142, std::uint8_t>(); }
    void SetLoggerIdThird(std::uint8_t v) { SetField<142>(v); }
    std::uint32_t GetLoggerIdNumber() const { return Field<143, std::uint32_t>(); }
    void SetLoggerIdNumber(std::uint32_t v) { SetField<143>(v); }
    std::int16_t GetBestLapRun() const { return Field<147, std::int16_t>(); }
    void SetBestLapRun(std::int16_t v) { SetField<147>(v); }

    // "%02x" of the identification bytes 137, 136, 142 joined by "." (for example "41.10.05").
    std::string FormatLoggerIdText() const;
    // The firmware word's bits 20-27, 12-19 and 4-11 as "%01x", "%02x", "%02x" joined by ".".
    std::string FormatFirmwareText() const;
};

class TlxHeaderExtension : public platform::FixedRecord<874> {
public:
    static constexpr std::size_t kEntryCount = 32;

    // One of the 32 twenty-byte entries at 234.
    struct SEntry {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        std::uint16_t c = 0;
        std::uint32_t d = 0;
        std::uint32_t e = 0;
        std::uint16_t f = 0;
        bool operator==(const SEntry&) const = default;
    };

    std::uint32_t GetDownloadOffset() const { return Field<0, std::uint32_t>(); }
    void SetDownloadOffset(std::uint32_t v) { SetField<0>(v); }
    std::uint16_t GetRunCount() const { return Field<18, std::uint16_t>(); }
    void SetRunCount(std::uint16_t v) { SetField<18>(v); }
    std::uint16_t GetCcCount() const { return Field<22, std::uint16_t>(); }
    void SetCcCount(std::uint16_t v) { SetField<22>(v); }
    std::uint16_t GetVersionBefore600() const { return Field<24, std::uint16_t>(); }
    void SetVersionBefore600(std::uint16_t v) { SetField<24>(v); }
    std::int16_t GetBestOfficialLapNumber() const { return Field<26, std::int16_t>(); }
    void SetBestOfficialLapNumber(std::int16_t v) { SetField<26>(v); }
    std::int16_t GetBestOfficialRun() const { return Field<28, std::int16_t>(); }
    void SetBestOfficialRun(std::int16_t v) { SetField<28>(v); }
    std::uint32_t GetBestOfficialMs() const { return Field<30, std::uint32_t>(); }
    void SetBestOfficialMs(std::uint32_t v) { SetField<30>(v); }
    std::uint32_t GetGpsValue() const { return Field<34, std::uint32_t>(); }
    void SetGpsValue(std::uint32_t v) { SetField<34>(v); }
    std::uint16_t GetGpsChannelCount() const { return Field<38, std::uint16_t>(); }
    void SetGpsChannelCount(std::uint16_t v) { SetField<38>(v); }
    std::uint16_t GetFunctionsAssigned() const { return Field<40, std::uint16_t>(); }
    void SetFunctionsAssigned(std::uint16_t v) { SetField<40>(v); }

    SEntry GetEntry(std::size_t i) const;
    void SetEntry(std::size_t i, const SEntry& e);
    void ClearEntries();
};

class TlxTestInfo : public platform::FixedRecord<1024> {
public:
    static constexpr std::size_t kFirstPartSize = 360;
    static constexpr std::size_t kSecondPartSize = 664;
    static constexpr std::size_t kTextWidth = 40;
    // The notes fill the rest of the first part.
    static constexpr std::size_t kNotesOffset = 160;
    static constexpr std::size_t kNotesWidth = kFirstPartSize - kNotesOffset;

    std::uint8_t* FirstPart() { return Data(); }
    const std::uint8_t* FirstPart() const { return Data(); }
    std::uint8_t* SecondPart() { return Data() + kFirstPartSize; }
    const std::uint8_t* SecondPart() const { return Data() + kFirstPartSize; }

    // Texts of up to 40 characters each; a 40-character text fills its field unterminated.
    std::string GetVehicle() const { return Text<0, 40>(); }
    void SetVehicle(std::string_view v) { SetText<0, 40, false>(v); }
    std::string GetTrack() const { return Text<40, 40>(); }
    void SetTrack(std::string_view v) { SetText<40, 40, false>(v); }
    std::string GetDriver() const { return Text<80, 40>(); }
    void SetDriver(std::string_view v) { SetText<80, 40, false>(v); }
    std::string GetTestName() const { return Text<120, 40>(); }
    void SetTestName(std::string_view v) { SetText<120, 40, false>(v); }
    // Up to 199 characters written, so the end byte always follows; a file from elsewhere that
    // fills all 200 bytes reads whole.
    std::string GetNotes() const { return Text<kNotesOffset, kNotesWidth>(); }
    void SetNotes(std::string_view v) { SetText<kNotesOffset, kNotesWidth>(v); }

    // Second part: zero-terminated texts. The getters answer the bytes as stored, so callers
    // that care about a never-written field ask IsNeverWritten first.
    static constexpr std::uint8_t kNeverWrittenByte = 0xCC;
    static constexpr std::size_t kChampionshipOffset = kFirstPartSize;
    static constexpr std::size_t kSecondTextOffset = kFirstPartSize + 40;
    static constexpr std::size_t kSecondNotesOffset = kFirstPartSize + 296;
    static constexpr std::size_t kTestTypeOffset = kFirstPartSize + 596;
    std::string GetChampionship() const { return Text<kChampionshipOffset, 40>(); }
    void SetChampionship(std::string_view v) { SetText<kChampionshipOffset, 40>(v); }
    std::string GetSecondPartText() const { return Text<kSecondTextOffset, 256>(); }
    void SetSecondPartText(std::string_view v) { SetText<kSecondTextOffset, 256>(v); }
    std::string GetSecondNotes() const { return Text<kSecondNotesOffset, 300>(); }
    void SetSecondNotes(std::string_view v) { SetText<kSecondNotesOffset, 300>(v); }
    std::uint32_t GetTestTypeCode() const { return Field<kTestTypeOffset, std::uint32_t>(); }
    void SetTestTypeCode(std::uint32_t v) { SetField<kTestTypeOffset>(v); }
    // True when the second-part text at that block offset starts with the never-written byte.
    bool IsNeverWritten(std::size_t offset) const {
        return offset < kSize && Data()[offset] == kNeverWrittenByte;
    }
    bool IsChampionshipNeverWritten() const { return IsNeverWritten(kChampionshipOffset); }
};

class TlxLoggerInfo : public platform::FixedRecord<128> {
public:
    std::uint32_t GetModelCode() const { return Field<4, std::uint32_t>(); }
    void SetModelCode(std::uint32_t v) { SetField<4>(v); }
};

class TlxChannelRecord : public platform::FixedRecord<668> {
public:
    static constexpr std::size_t kNameWidth = 20;
    static constexpr std::size_t kUnitWidth = 10;
    static constexpr std::size_t kFormulaWidth = 256;
    static constexpr std::size_t kParamCount = 5;
    static constexpr std::uint32_t kSourceMath = 0;
    static constexpr std::uint32_t kSourceLogger = 1;
    static constexpr std::uint32_t kSourceCalculated = 2;
    static constexpr std::uint32_t kSourceGps = 4;
    static constexpr std::uint16_t kFilterOff = 0x400;
    static constexpr float kParamsModified = -666.0F;

    std::string GetName() const { return Text<0, 20>(); }
    // Keeps at most 19 bytes, so the name stays terminated.
    void SetName(std::string_view v) { SetText<0, 20>(v); }
    // The whole 10-byte unit field as stored: a coded descriptor holds control, digit and
    // binary bytes (zero bytes included), so it is never cut at a zero byte.
    std::string GetUnitField() const { return RawBytes<20, kUnitWidth>(); }
    // Copies at most 10 bytes unchanged, zero-padded.
    void SetUnitField(std::string_view raw) { SetRawBytes<20, kUnitWidth>(raw); }
    // A plain unit text up to its terminator (UTF-8).
    std::string GetUnitText() const { return Text<20, 10>(); }
    bool HasCodedUnit() const {
        const auto first = Field<20, std::uint8_t>();
        return first == 9 || first == 11;
    }
    std::uint32_t GetWord30() const { return Field<30, std::uint32_t>(); }
    void SetWord30(std::uint32_t v) { SetField<30>(v); }
    std::uint32_t GetWord34() const { return Field<34, std::uint32_t>(); }
    void SetWord34(std::uint32_t v) { SetField<34>(v); }
    std::uint32_t GetSource() const { return Field<38, std::uint32_t>(); }
    void SetSource(std::uint32_t v) { SetField<38>(v); }
    std::uint32_t GetWord42() const { return Field<42, std::uint32_t>(); }
    void SetWord42(std::uint32_t v) { SetField<42>(v); }
    std::uint16_t GetFilterWord() const { return Field<62, std::uint16_t>(); }
    void SetFilterWord(std::uint16_t v) { SetField<62>(v); }
    std::int16_t GetSensorCode() const { return Field<64, std::int16_t>(); }
    void SetSensorCode(std::int16_t v) { SetField<64>(v); }
    std::int16_t GetCategory() const { return Field<68, std::int16_t>(); }
    void SetCategory(std::int16_t v) { SetField<68>(v); }
    std::uint16_t GetRateCode() const { return Field<70, std::uint16_t>(); }
    void SetRateCode(std::uint16_t v) { SetField<70>(v); }
    std::uint32_t GetSampleCount() const { return Field<72, std::uint32_t>(); }
    void SetSampleCount(std::uint32_t v) { SetField<72>(v); }
    float GetRangeLow() const { return Field<76, float>(); }
    void SetRangeLow(float v) { SetField<76>(v); }
    float GetRangeHigh() const { return Field<80, float>(); }
    void SetRangeHigh(float v) { SetField<80>(v); }
    float GetRange3() const { return Field<84, float>(); }
    void SetRange3(float v) { SetField<84>(v); }
    float GetRange4() const { return Field<88, float>(); }
    void SetRange4(float v) { SetField<88>(v); }
    float GetParam(std::size_t i) const { return Element<92, 4, 5, float>(i); }
    void SetParam(std::size_t i, float v) { SetElement<92, 4, 5>(i, v); }
    float GetGain() const { return Field<132, float>(); }
    void SetGain(float v) { SetField<132>(v); }
    float GetOffset() const { return Field<136, float>(); }
    void SetOffset(float v) { SetField<136>(v); }
    std::string GetFormula() const { return Text<140, 256>(); }
    void SetFormula(std::string_view v) { SetText<140, 256>(v); }
    std::string GetSecondText() const { return Text<396, 256>(); }
    void SetSecondText(std::string_view v) { SetText<396, 256>(v); }
    std::uint32_t GetWord652() const { return Field<652, std::uint32_t>(); }
    void SetWord652(std::uint32_t v) { SetField<652>(v); }
    std::uint32_t GetDerivedMarker() const { return Field<656, std::uint32_t>(); }
    void SetDerivedMarker(std::uint32_t v) { SetField<656>(v); }
    std::uint8_t GetGpsKind() const { return Field<660, std::uint8_t>(); }
    void SetGpsKind(std::uint8_t v) { SetField<660>(v); }
    std::uint8_t GetOrigin() const { return Field<661, std::uint8_t>(); }
    void SetOrigin(std::uint8_t v) { SetField<661>(v); }
    std::int16_t GetDerivedKind() const { return Field<662, std::int16_t>(); }
    void SetDerivedKind(std::int16_t v) { SetField<662>(v); }
    std::uint32_t GetTimingValid() const { return Field<664, std::uint32_t>(); }
    void SetTimingValid(std::uint32_t v) { SetField<664>(v); }
    // The 20 bytes at 112, zero for math channels.
    void ClearMathArea() { ClearBytes<112, 20>(); }
};

class TlxChannelExtra : public platform::FixedRecord<356> {
public:
    std::int32_t GetSensorFunction() const { return Field<100, std::int32_t>(); }
    void SetSensorFunction(std::int32_t v) { SetField<100>(v); }
    std::int32_t GetSensorPosition() const { return Field<104, std::int32_t>(); }
    void SetSensorPosition(std::int32_t v) { SetField<104>(v); }
    std::uint8_t GetInvertFlag() const { return Field<108, std::uint8_t>(); }
    void SetInvertFlag(std::uint8_t v) { SetField<108>(v); }
    std::uint8_t GetUnitChanged() const { return Field<109, std::uint8_t>(); }
    void SetUnitChanged(std::uint8_t v) { SetField<109>(v); }
};

class TlxLapRecord : public platform::FixedRecord<134> {
public:
    static constexpr std::size_t kStatCount = 6;
    static constexpr std::size_t kSplitCount = 10;
    static constexpr std::uint16_t kDurationFromSamples = 0x8000;
    static constexpr std::uint32_t kUnsetLapTime = 0xCB3434CB;

    std::uint32_t GetStartMs() const { return Field<0, std::uint32_t>(); }
    void SetStartMs(std::uint32_t v) { SetField<0>(v); }
    std::uint32_t GetDurationMs() const { return Field<4, std::uint32_t>(); }
    void SetDurationMs(std::uint32_t v) { SetField<4>(v); }
    // Statistics 0..5 at 8, 12, 18, 22, 26, 30 (the lap number sits between the second and third).
    float GetStat(std::size_t i) const { return FieldOf<float, 8, 12, 18, 22, 26, 30>(i); }
    void SetStat(std::size_t i, float v) { SetFieldOf<8, 12, 18, 22, 26, 30>(i, v); }
    std::int16_t GetLapNumber() const { return Field<16, std::int16_t>(); }
    void SetLapNumber(std::int16_t v) { SetField<16>(v); }
    std::uint32_t GetLengthSamples() const { return Field<34, std::uint32_t>(); }
    void SetLengthSamples(std::uint32_t v) { SetField<34>(v); }
    std::uint8_t GetKind() const { return Field<38, std::uint8_t>(); }
    void SetKind(std::uint8_t v) { SetField<38>(v); }
    std::uint16_t GetFlags() const { return Field<39, std::uint16_t>(); }
    void SetFlags(std::uint16_t v) { SetField<39>(v); }
    std::uint16_t GetCount41() const { return Field<41, std::uint16_t>(); }
    void SetCount41(std::uint16_t v) { SetField<41>(v); }
    std::uint32_t GetSplitMark(std::size_t i) const { return Element<43, 4, 10, std::uint32_t>(i); }
    void SetSplitMark(std::size_t i, std::uint32_t v) { SetElement<43, 4, 10>(i, v); }
    std::int16_t GetRunNumber() const { return Field<83, std::int16_t>(); }
    void SetRunNumber(std::int16_t v) { SetField<83>(v); }
    std::uint8_t GetSplitKind(std::size_t i) const { return Element<85, 1, 10, std::uint8_t>(i); }
    void SetSplitKind(std::size_t i, std::uint8_t v) { SetElement<85, 1, 10>(i, v); }
    std::int16_t GetEnabled() const { return Field<112, std::int16_t>(); }
    void SetEnabled(std::int16_t v) { SetField<112>(v); }
    std::uint32_t GetFlag114() const { return Field<114, std::uint32_t>(); }
    void SetFlag114(std::uint32_t v) { SetField<114>(v); }
    std::uint32_t GetOfficialMs() const { return Field<118, std::uint32_t>(); }
    void SetOfficialMs(std::uint32_t v) { SetField<118>(v); }
};

class TlxLapExtra : public platform::FixedRecord<122> {
public:
    std::string GetName() const { return Text<0, 100>(); }
    void SetName(std::string_view v) { SetText<0, 100>(v); }
    std::uint32_t GetWord100() const { return Field<100, std::uint32_t>(); }
    void SetWord100(std::uint32_t v) { SetField<100>(v); }
};

class TlxRunRecord : public platform::FixedRecord<4096> {
public:
    static constexpr std::size_t kTextCount = 4;

    std::uint16_t GetRunNumber() const { return Field<0, std::uint16_t>(); }
    void SetRunNumber(std::uint16_t v) { SetField<0>(v); }
    std::uint32_t GetTeethA() const { return Field<2, std::uint32_t>(); }
    void SetTeethA(std::uint32_t v) { SetField<2>(v); }
    std::uint32_t GetTeethB() const { return Field<6, std::uint32_t>(); }
    void SetTeethB(std::uint32_t v) { SetField<6>(v); }
    float GetWheelCircumferenceMm() const { return Field<10, float>(); }
    void SetWheelCircumferenceMm(float v) { SetField<10>(v); }
    std::uint64_t GetCreatedS() const { return Field<557, std::uint64_t>(); }
    void SetCreatedS(std::uint64_t v) { SetField<557>(v); }
    // Texts 0..3 of 150 bytes at 653, 803, 953 and 1103.
    std::string GetText(std::size_t i) const { return TextElement<653, 150, 4, 150>(i); }
    void SetText(std::size_t i, std::string_view v) { SetTextElement<653, 150, 4, 150>(i, v); }
};

class TlxCcRecord : public platform::FixedRecord<64> {};

class TlxRecordHeader : public platform::FixedRecord<32> {
public:
    static constexpr std::uint16_t kVersion = 600;

    std::uint16_t GetTag() const { return Field<0, std::uint16_t>(); }
    void SetTag(std::uint16_t v) { SetField<0>(v); }
    std::uint16_t GetVersion() const { return Field<2, std::uint16_t>(); }
    void SetVersion(std::uint16_t v) { SetField<2>(v); }
    std::uint32_t GetByteSum() const { return Field<4, std::uint32_t>(); }
    void SetByteSum(std::uint32_t v) { SetField<4>(v); }
};

class TlxOldChannelRecord : public platform::FixedRecord<98> {
public:
    std::string GetName() const { return Text<0, 20>(); }
    std::uint16_t GetWord30() const { return Field<30, std::uint16_t>(); }
    std::uint16_t GetWord32() const { return Field<32, std::uint16_t>(); }
    std::int16_t GetSensorCode() const { return Field<36, std::int16_t>(); }
    float GetRangeLow() const { return Field<38, float>(); }
    float GetRangeHigh() const { return Field<42, float>(); }
    std::uint16_t GetOldRate() const { return Field<46, std::uint16_t>(); }
    float GetRange3() const { return Field<50, float>(); }
    float GetRange4() const { return Field<54, float>(); }
    float GetParam(std::size_t i) const { return Element<58, 4, 5, float>(i); }
    // The new rate code: the old value + 1, an old value above 5 counting as 1.
    std::uint16_t GetRateCode() const;
};

static_assert(sizeof(TlxFileHeader) == 150 && alignof(TlxFileHeader) == 1);
static_assert(sizeof(TlxHeaderExtension) == 874);
static_assert(sizeof(TlxTestInfo) == 1024);
static_assert(sizeof(TlxLoggerInfo) == 128);
static_assert(sizeof(TlxChannelRecord) == 668 && alignof(TlxChannelRecord) == 1);
static_assert(sizeof(TlxChannelExtra) == 356);
static_assert(sizeof(TlxLapRecord) == 134);
static_assert(sizeof(TlxLapExtra) == 122);
static_assert(sizeof(TlxRunRecord) == 4096);
static_assert(sizeof(TlxCcRecord) == 64);
static_assert(sizeof(TlxRecordHeader) == 32);
static_assert(sizeof(TlxOldChannelRecord) == 98);
static_assert(std::is_trivially_copyable_v<TlxChannelRecord> &&
              std::is_standard_layout_v<TlxChannelRecord>);
