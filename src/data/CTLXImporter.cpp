/*
 * Turns a binary log of float channels into a version-600 test, held in the CTLX tables and
 * written as a tagged-record file. Convert drives the steps in a fixed order: descriptors, laps
 * from the first channel, the choice of channels with a usable rate, header and tables, records,
 * samples, run data, output. The early steps gather and check into an SImport; from FillHeader on
 * the test itself is filled, and its tables can be used only after that call. A kept sample ends
 * up both as a float and as a 16-bit raw word, and only the raw words reach the output.
 */
#include "data/CTLXImporter.h"

#include "channels/CVehicleTypeSetting.h"
#include "channels/SampleRates.h"
#include "data/TlxByteSource.h"
#include "data/TlxFormat.h"
#include "data/TlxErrors.h"
#include "platform/FileIo.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

using data::Code;
using data::TlxError;

namespace {

// The text fields of the header run up to the next offset, so the driver has 128 bytes (132 to
// 260), the car 64 and the track 128.
constexpr std::size_t kHeaderBytes = 1480;
constexpr std::size_t kDriverAt = 132;
constexpr std::size_t kCarAt = 260;
constexpr std::size_t kTrackAt = 324;
constexpr std::size_t kChannelCountAt = 452;
constexpr std::size_t kDescriptorBytes = 1068;
// This offset and the two after it count from the start of a descriptor, not of the file.
constexpr std::size_t kUnitAt = 32;
constexpr std::size_t kRateAt = 36;
constexpr std::size_t kCountAt = 40;
constexpr std::size_t kNameChars = 19;

// The input file, read at checked offsets.
using Input = data::CTlxFileSource;

// Copied with memcpy because the offset need not be aligned; the bytes are taken in the host's
// order, so the little-endian reading relies on a little-endian host.
uint32_t LeU32(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

// A single-byte text of a field, up to its zero byte.
std::string FieldText(const uint8_t* p, std::size_t width) {
    // The width bounds the scan, so a field filled to its last byte needs no zero byte.
    std::size_t n = 0;
    while (n < width && p[n] != 0) {
        ++n;
    }
    return {reinterpret_cast<const char*>(p), n};
}

// A UTF-8 text cut to at most n characters of the single-byte code page, back in UTF-8.
std::string CutChars(std::string_view utf8, std::size_t n) {
    std::string bytes = platform::Utf8ToCp1252(utf8);
    // The cut is made in the single-byte form, where one byte is one character; cutting the UTF-8
    // text could split a character.
    bytes.resize(std::min(bytes.size(), n));
    return platform::Cp1252ToUtf8(bytes);
}

// The low 16 bits of a value taken toward zero, through a 64-bit integer: NaN gives 0 and
// values beyond the 64-bit range are held at its ends, so no conversion is undefined.
uint16_t Low16(double value) {
    // NaN must be caught first: it fails every comparison, so the negated test below would take it
    // for a huge value and give 0xFFFF.
    if (std::isnan(value)) {
        return 0;
    }
    int64_t whole = 0;
    // The bound is 2^63, which a double holds exactly, while the largest int64_t is not
    // representable. The value 2^63 itself must therefore be held too.
    if (!(value < 9223372036854775808.0)) {
        whole = std::numeric_limits<int64_t>::max();
    } else if (value < -9223372036854775808.0) {
        whole = std::numeric_limits<int64_t>::min();
    } else {
        whole = static_cast<int64_t>(value);
    }
    // Values outside 0 to 65535 wrap instead of saturating: -36.9 becomes -36 and then 65500, and
    // 72000 becomes 6464.
    return static_cast<uint16_t>(static_cast<uint64_t>(whole) & 0xFFFF);
}

// The Put helpers copy bytes with memcpy since the run record is filled at odd offsets such as 15
// and 557, where a typed store would be misaligned.
void PutU16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}
void PutI32(uint8_t* p, int32_t v) {
    std::memcpy(p, &v, 4);
}
void PutF32(uint8_t* p, float v) {
    std::memcpy(p, &v, 4);
}
void PutU64(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, 8);
}

struct SDescriptor {
    std::string name; // single-byte characters, 19 at most
    uint32_t unitCode = 0;
    // In Hz and signed; a value of 0 or below has no period and is refused for the lap channel and
    // dropped for the others.
    int16_t rate = 0;
    uint32_t count = 0;
    // Absolute offset in the input of the first 4-byte float.
    uint64_t samplesAt = 0;
};

// Both times are in milliseconds from the start of the lap channel, kept in 64 bits until ReadLaps
// has checked that they fit the 32-bit record fields.
struct SLap {
    uint64_t start;
    uint64_t duration;
};

// A channel kept for the test: its descriptor and the rate code of its rate.
struct SKept {
    // Index into SImport::descriptors; never 0, because that entry is the lap channel and is not
    // stored as a channel.
    std::size_t descriptor;
    int16_t rateCode;
};

// What the input gives the test, checked against the test file's fields.
struct SImport {
    // In file order, with the lap channel at index 0.
    std::vector<SDescriptor> descriptors;
    std::vector<SLap> laps;
    std::vector<SKept> kept;
    // The longest of the kept channels, not their sum.
    uint64_t durationMs = 0;
    // The sum over the kept channels, from which the header's float and raw data sizes are
    // computed.
    uint64_t samples = 0;
    bool droppedChannel = false; // a channel without a rate code was left out
};

enum class Conversion { Speed, Acceleration, YawRate, Rpm, Other };

// Every descriptor and its samples must lie in the file before anything is allocated.
TlxError ReadDescriptors(Input& in, uint32_t n, std::vector<SDescriptor>& descriptors) {
    // Descriptors have no table of their own: each is followed at once by its samples, so the next
    // position is known only after the count is read. With 100 samples in the first, the second
    // starts at 1480 + 1068 + 400 = 2948.
    uint64_t at = kHeaderBytes;
    for (uint32_t j = 0; j < n; ++j) {
        uint8_t d[kDescriptorBytes];
        if (!in.ReadAt(at, d, sizeof d)) {
            return TlxError::ImportCannotOpen;
        }
        SDescriptor desc;
        desc.name = FieldText(d, kNameChars);
        desc.unitCode = LeU32(d + kUnitAt);
        // Only the low 16 bits count, read as signed: a stored 65535 becomes -1, which later steps
        // treat as no usable rate.
        desc.rate = static_cast<int16_t>(LeU32(d + kRateAt) & 0xFFFF);
        desc.count = LeU32(d + kCountAt);
        desc.samplesAt = at + kDescriptorBytes;
        // The product is taken in 64 bits, as a count of 0x40000000 times 4 would be 0 in 32 bits.
        // The subtraction cannot wrap, because the descriptor just read ends at samplesAt, inside
        // the file.
        if (uint64_t{desc.count} * 4 > in.Size() - desc.samplesAt) {
            return TlxError::ImportCannotOpen;
        }
        at = desc.samplesAt + uint64_t{desc.count} * 4;
        descriptors.push_back(std::move(desc));
    }
    // The lap channel is not stored, so up to n - 1 channels must fit the header's signed 16-bit
    // count. The caller has already refused n below 2, so n - 1 does not wrap here.
    if (n - 1 > static_cast<uint32_t>(std::numeric_limits<int16_t>::max())) {
        return TlxError::ImportGeneric;
    }
    return TlxError::Ok;
}

// Laps from the lap channel: a new value starts a new lap.
TlxError ReadLaps(Input& in, const SDescriptor& lapChannel, std::vector<SLap>& laps) {
    // The last lap ends at count - 2 periods, which would wrap for fewer than two samples.
    if (lapChannel.count < 2) {
        return TlxError::ImportTooFewSamples;
    }
    // A rate of 0 Hz or below has no period; a first sample of -1.0 would be counted as no
    // change by the lap count and as a lap by the lap times.
    if (lapChannel.rate <= 0) {
        return TlxError::ImportFrequency;
    }
    std::vector<float> lapValues(lapChannel.count);
    if (!in.ReadAt(lapChannel.samplesAt, lapValues.data(), 4 * lapValues.size())) {
        return TlxError::ImportCannotOpen;
    }
    if (lapValues[0] == -1.0F) {
        return TlxError::ImportFrequency;
    }
    // Whole milliseconds by integer division: 10 Hz gives 100 and 300 Hz gives 3. The rate is
    // above 0 here, so the result is 0 to 1000 and fits.
    const auto period = static_cast<int16_t>(1000 / lapChannel.rate);
    uint64_t start = 0;
    float previous = lapValues[0];
    // A change seen at sample k + 1 closes the lap at k periods. At 10 Hz the values 1, 1, 2, 2, 2
    // change at sample 2, so k is 1 and the first lap is 0 to 100 ms; the rest runs to 100 * 3 =
    // 300 ms and becomes a second lap of 200 ms.
    for (uint32_t k = 0; k + 1 < lapChannel.count; ++k) {
        const float v = lapValues[k + 1];
        if (v != previous) {
            previous = v;
            const uint64_t end = uint64_t{static_cast<uint16_t>(period)} * k;
            laps.push_back({start, end - start});
            start = end;
        }
    }
    const uint64_t lastEnd = uint64_t{static_cast<uint16_t>(period)} * (lapChannel.count - 2);
    // The remainder after the last change is stored as a lap too, so the list is never empty on
    // success, even when the lap value does not change.
    laps.push_back({start, lastEnd >= start ? lastEnd - start : 0});
    // Lap numbers and the lap count are signed 16-bit and times unsigned 32-bit in the test. No
    // lap ends after lastEnd, so checking it alone covers the starts and durations.
    if (laps.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max()) ||
        lastEnd > std::numeric_limits<uint32_t>::max()) {
        return TlxError::ImportGeneric;
    }
    return TlxError::Ok;
}

// The channels whose rate has a rate code are kept; the others are dropped with a warning.
TlxError KeepTimedChannels(SImport& import) {
    // Starts at 1 because descriptor 0 only delivers the laps.
    for (std::size_t j = 1; j < import.descriptors.size(); ++j) {
        const SDescriptor& d = import.descriptors[j];
        int16_t code = -1;
        // 0 Hz has the code of channels without a fixed rate, which has no period either.
        if (!FindRateCode(d.rate, code) || code == 10 || d.rate <= 0) {
            import.droppedChannel = true;
            continue;
        }
        const int16_t pj = static_cast<int16_t>(1000 / d.rate);
        import.durationMs =
            std::max(import.durationMs, uint64_t{static_cast<uint16_t>(pj)} * d.count);
        import.samples += d.count;
        import.kept.push_back({j, code});
    }
    // Both totals are 64-bit sums, checked here so that FillHeader can narrow them. The float
    // size, 4 bytes a sample, is the larger of the two data sizes, so the raw size fits as well.
    if (import.durationMs > std::numeric_limits<uint32_t>::max() ||
        import.samples * 4 > std::numeric_limits<uint32_t>::max()) {
        return TlxError::ImportGeneric;
    }
    return TlxError::Ok;
}

// Header and extension of a version-600 test of one run, then the tables of their sizes.
TlxError FillHeader(CTLXImporter& test, const SImport& import, const std::string& testName,
                    std::time_t now) {
    TlxFileHeader& h = test.GetHeader();
    TlxHeaderExtension& e = test.GetExtension();
    h.Clear();
    e.Clear();
    test.GetTestInfo().Clear();
    test.GetLoggerInfo().Clear();
    std::tm local{};
    localtime_r(&now, &local);
    char date[40];
    // tm_mon counts from 0 and tm_year from 1900, hence the + 1 and the remainder: the year 2024
    // is stored as 124 and printed as 24.
    std::snprintf(date, sizeof date, "%02d-%02d-%02d %02d:%02d:%02d", local.tm_mday,
                  local.tm_mon + 1, local.tm_year % 100, local.tm_hour, local.tm_min, local.tm_sec);
    h.SetSignature(TlxFileHeader::kSignature);
    h.SetVersion(600);
    // 35 characters plus the 4 of the extension make at most 39.
    h.SetFileName(CutChars(testName, 35) + ".tlx");
    h.SetDateText(date);
    h.SetChannelCount(static_cast<int16_t>(import.kept.size()));
    h.SetAcquiredCount(static_cast<int16_t>(import.kept.size()));
    h.SetDerivedCount(0);
    h.SetLapCount(static_cast<int16_t>(import.laps.size()));
    // Stands for no speed channel until ConvertSamples finds one.
    h.SetSpeedReference(-1);
    h.SetLoggerKind(0xFF);
    h.SetBestLapRun(1);
    h.SetDurationMs(static_cast<uint32_t>(import.durationMs));
    h.SetFloatDataSize(static_cast<uint32_t>(4 * import.samples));
    h.SetRawDataSize(static_cast<uint32_t>(2 * import.samples));
    e.SetRunCount(1);
    e.SetCcCount(0);
    e.SetVersionBefore600(600);
    e.SetBestOfficialRun(1);
    // The length is computed from the counts and the raw size set above, so these setters must
    // come first; the tables are then allocated with it.
    const uint64_t stored = test.ComputeStoredLength();
    if (stored > std::numeric_limits<uint32_t>::max()) {
        return TlxError::ImportGeneric;
    }
    h.SetStoredLength(static_cast<uint32_t>(stored));
    if (!test.AllocateTables(true, true, stored)) {
        return TlxError::ImportGeneric;
    }
    return TlxError::Ok;
}

// Lap records, and the best lap: the shortest (a later one only when strictly shorter).
void FillLapRecords(CTLX& test, const std::vector<SLap>& laps) {
    // The list holds at least one lap, so the best lap is always a real one. For 61000, 60500 and
    // 60500 ms the second lap wins, as the third is not strictly shorter.
    uint32_t best = std::numeric_limits<uint32_t>::max();
    std::size_t bestIndex = 0;
    for (std::size_t i = 0; i < laps.size(); ++i) {
        TlxLapRecord& lap = test.GetLapRecords()[i];
        const auto duration = static_cast<uint32_t>(laps[i].duration);
        lap.SetStartMs(static_cast<uint32_t>(laps[i].start));
        lap.SetDurationMs(duration);
        lap.SetLapNumber(static_cast<int16_t>(i + 1));
        lap.SetLengthSamples(0);
        lap.SetKind(1);
        lap.SetRunNumber(1);
        lap.SetEnabled(1);
        lap.SetFlag114(i == 0 ? 1 : 0);
        lap.SetOfficialMs(duration);
        test.GetLapExtras()[i].SetWord100(1);
        if (duration < best) {
            best = duration;
            bestIndex = i;
        }
    }
    TlxFileHeader& h = test.GetHeader();
    TlxHeaderExtension& e = test.GetExtension();
    h.SetBestLapNumber(static_cast<int16_t>(bestIndex + 1));
    h.SetBestLapMs(best);
    e.SetBestOfficialLapNumber(static_cast<int16_t>(bestIndex + 1));
    e.SetBestOfficialMs(best);
}

void FillChannelRecords(CTLX& test, const SImport& import) {
    // Indexed by the unit code of the descriptor; codes of 6 and above give an empty unit. The
    // degree sign and the C are separate literals because C is a hex digit and would be read as
    // part of the escape. The units are passed as single-byte text, unlike the name below.
    static const char* const kUnits[6] = {"m",
                                          "\xB0"
                                          "C",
                                          "g",
                                          "rad/s",
                                          "",
                                          "m/s"};
    for (std::size_t c = 0; c < import.kept.size(); ++c) {
        const SDescriptor& d = import.descriptors[import.kept[c].descriptor];
        TlxChannelRecord& r = test.GetChannelRecords()[c];
        r.SetName(platform::Cp1252ToUtf8(d.name));
        r.SetUnitField(d.unitCode < 6 ? kUnits[d.unitCode] : "");
        r.SetWord30(1);
        r.SetSource(3);
        r.SetWord42(0);
        r.SetFilterWord(0);
        // A default that ConvertSamples replaces for the channel names it knows; other channels
        // keep 999.
        r.SetSensorCode(999);
        r.SetCategory(8);
        r.SetRateCode(static_cast<uint16_t>(import.kept[c].rateCode));
        r.SetSampleCount(d.count);
        r.SetGain(1.0F);
        r.SetOffset(0.0F);
        r.SetDerivedMarker(1);
        r.SetGpsKind(0xFF);
        r.SetOrigin(0xFE); // the imported-channel mark
        r.SetDerivedKind(0);
        // Set just for the channel that directly follows the lap channel in the input. If that one
        // was dropped, no channel gets the mark.
        r.SetTimingValid(import.kept[c].descriptor == 1 ? 1 : 0);
    }
}

// Names must match whole and in upper case; anything else is converted by its own value range.
Conversion ConversionOf(const std::string& name) {
    if (name == "SPEED") {
        return Conversion::Speed;
    }
    if (name == "G_LAT" || name == "G_LON") {
        return Conversion::Acceleration;
    }
    if (name == "ROTY" || name == "YAWRATE") {
        return Conversion::YawRate;
    }
    if (name == "EN_RPMS" || name == "RPM") {
        return Conversion::Rpm;
    }
    return Conversion::Other;
}

// One channel's values, of the input's range low..high, become the sensor and raw words of its
// kind.
struct SChannelOut {
    TlxChannelRecord& record;
    TlxChannelExtra& extra;
    std::span<float> values;
    std::span<uint16_t> raw;
};

void ConvertSpeed(SChannelOut& o) {
    o.record.SetSensorCode(1);
    o.record.SetParam(0, 1600.0F);
    o.record.SetParam(1, 4.0F);
    o.record.SetRangeLow(0.0F);
    o.record.SetRangeHigh(320.0F);
    o.extra.SetSensorFunction(19);
    o.extra.SetSensorPosition(0);
    for (std::size_t k = 0; k < o.values.size(); ++k) {
        // The raw word counts steps of 1/36, cut toward zero: 50.0 gives 1800. The float value
        // stays as read.
        o.raw[k] = Low16(36.0 * o.values[k]);
    }
}

void ConvertAcceleration(SChannelOut& o, bool lateral) {
    o.record.SetSensorCode(lateral ? 10 : 78);
    o.record.SetParam(0, 2048.0F);
    o.record.SetRangeLow(-5.0F);
    o.record.SetRangeHigh(5.0F);
    o.extra.SetSensorFunction(lateral ? 1 : 2);
    o.extra.SetSensorPosition(11);
    for (std::size_t k = 0; k < o.values.size(); ++k) {
        // The clamp also changes the stored float. It keeps 437 * 4.68 at 2045 after truncation,
        // so the raw words stay within 3 to 4093.
        o.values[k] = std::clamp(o.values[k], -4.68F, 4.68F);
        // Truncating before the 2048 is added makes the scale symmetric about it: 1.0 gives 2485
        // and -1.0 gives 1611. Truncating only the sum would turn -0.001 into 2047 instead of
        // 2048.
        o.raw[k] = Low16(2048.0 + std::trunc(437.0 * o.values[k]));
    }
}

void ConvertYawRate(SChannelOut& o) {
    // Both accepted input names end up as this one in the test.
    o.record.SetName("YAWRATE");
    o.record.SetSensorCode(42);
    o.record.SetParam(0, 2048.0F);
    o.record.SetRangeLow(-90.0F);
    o.record.SetRangeHigh(90.0F);
    o.extra.SetSensorFunction(47);
    o.extra.SetSensorPosition(11);
    for (std::size_t k = 0; k < o.values.size(); ++k) {
        // The float is rescaled in place and the raw word is made from the scaled value. An input
        // of 1.0 becomes about 63.66 and gives 2048 + 1464 = 3512; at the clamp the raw word is 1
        // or 4095.
        o.values[k] = std::clamp(o.values[k] * 63.66194F, -89.0F, 89.0F);
        o.raw[k] = Low16(2048.0 + std::trunc(23.00559 * o.values[k]));
    }
}

void ConvertRpm(SChannelOut& o) {
    o.record.SetName("RPM");
    o.record.SetSensorCode(0);
    o.record.SetRangeLow(0.0F);
    o.record.SetRangeHigh(10000.0F);
    o.extra.SetSensorFunction(5);
    o.extra.SetSensorPosition(0);
    for (std::size_t k = 0; k < o.values.size(); ++k) {
        // One raw step per unit, with the fraction cut off: 6500.7 gives 6500.
        o.raw[k] = Low16(o.values[k]);
    }
}

void ConvertOther(SChannelOut& o, float low, float high) {
    // The two ends of the scale are stored with the channel, since the raw words are only
    // positions between them.
    o.record.SetParam(0, low);
    o.record.SetParam(1, high);
    // A constant channel has no span to divide by; its raw words are 0 and both parameters hold
    // the value.
    if (low == high) {
        std::fill(o.raw.begin(), o.raw.end(), uint16_t{0});
        return;
    }
    const double span = static_cast<double>(high) - low;
    for (std::size_t k = 0; k < o.values.size(); ++k) {
        // Maps low to 0 and high to 65535. For a range of 10 to 30, the value 15 gives 5 * 65535 /
        // 20 = 16383.75, stored as 16383. Working in double keeps the difference of two large
        // floats from overflowing.
        o.raw[k] = Low16((static_cast<double>(o.values[k]) - low) * 65535.0 / span);
    }
}

// The samples of every kept channel read into the float block and converted by name into the
// raw block; false when the input cannot give them.
bool ConvertSamples(CTLX& test, Input& in, const SImport& import) {
    test.RepointSampleBuffers(true, true);
    for (std::size_t c = 0; c < import.kept.size(); ++c) {
        const SDescriptor& d = import.descriptors[import.kept[c].descriptor];
        SChannelOut o{test.GetChannelRecords()[c], test.GetChannelExtras()[c],
                      test.GetChannelSamples(static_cast<int>(c)),
                      test.GetChannelRawSamples(static_cast<int>(c))};
        // The spans must have exactly the descriptor's count before the read, which fills the
        // float block directly.
        if (o.values.size() != d.count || o.raw.size() != d.count ||
            !in.ReadAt(d.samplesAt, o.values.data(), 4 * o.values.size())) {
            return false;
        }
        // The start values lie outside ordinary data, so the first sample replaces both. In this
        // argument order std::min and std::max keep the running value when a sample is NaN.
        float low = 1e30F;
        float high = -1e30F;
        for (const float v : o.values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // The measured range is only a default: the four named conversions overwrite it with fixed
        // limits, and ConvertOther leaves it.
        o.record.SetRangeLow(low);
        o.record.SetRangeHigh(high);
        switch (ConversionOf(d.name)) {
        case Conversion::Speed:
            ConvertSpeed(o);
            break;
        case Conversion::Acceleration:
            ConvertAcceleration(o, d.name == "G_LAT");
            break;
        case Conversion::YawRate:
            ConvertYawRate(o);
            break;
        case Conversion::Rpm:
            ConvertRpm(o);
            break;
        case Conversion::Other:
            ConvertOther(o, low, high);
            break;
        }
    }
    // The speed reference: the first kept channel with sensor code 1.
    for (std::size_t c = 0; c < import.kept.size(); ++c) {
        // ConvertSpeed is what sets code 1, so this search has to wait until all channels are
        // converted.
        if (test.GetChannelRecords()[c].GetSensorCode() == 1) {
            test.GetHeader().SetSpeedReference(static_cast<int16_t>(c));
            break;
        }
    }
    return true;
}

// The test information from the input's header, and the one run.
void FillInfoAndRun(CTLX& test, const uint8_t* header, const std::string& testName, std::time_t now,
                    const CVehicleTypeSetting* vehicleTypeSetting) {
    TlxTestInfo& info = test.GetTestInfo();
    auto fileText = [&](std::size_t from, std::size_t to) {
        std::string t = FieldText(header + from, to - from);
        // Cut to 39 while still one byte per character, before the conversion to UTF-8 can
        // lengthen the text.
        t.resize(std::min<std::size_t>(t.size(), 39));
        return platform::Cp1252ToUtf8(t);
    };
    info.SetVehicle(fileText(kCarAt, kTrackAt));
    info.SetTrack(fileText(kTrackAt, kChannelCountAt));
    info.SetDriver(fileText(kDriverAt, kCarAt));
    info.SetTestName(CutChars(testName, 39));

    TlxRunRecord& run = test.GetRunRecords()[0];
    run.SetRunNumber(1);
    run.SetTeethA(10);
    run.SetTeethB(100);
    run.SetWheelCircumferenceMm(1000.0F);
    uint8_t* rr = run.Data();
    rr[14] = 1;
    // Type and variant are optional: without a vehicle type setting both words are 0.
    PutU16(rr + 15, static_cast<uint16_t>(vehicleTypeSetting ? vehicleTypeSetting->GetType() : 0));
    PutU16(rr + 17,
           static_cast<uint16_t>(vehicleTypeSetting ? vehicleTypeSetting->GetVariant() : 0));
    PutU64(rr + 557, static_cast<uint64_t>(now));
    PutF32(rr + 593, 200.0F);
    PutI32(rr + 649, 0);
}

// The records, then the raw samples of every kept channel; the target is replaced only when
// everything was written.
bool WriteTest(const CTLX& test, const std::string& outputPath, platform::WriteFailure& failure) {
    platform::AtomicFileWriter out;
    if (!out.Open(outputPath)) {
        failure = out.Failure();
        return false;
    }
    bool ok = true;
    auto record = [&](TlxTag tag, std::span<const uint8_t> first, std::span<const uint8_t> second) {
        const TlxRecordHeader rh = data::MakeRecordHeader(tag, first, second);
        // Once a write has failed, ok stays false and the short circuit skips all later writes, so
        // the calls below need no checks of their own.
        ok = ok && out.Write(rh.Data(), TlxRecordHeader::kSize) &&
             out.Write(first.data(), first.size()) && out.Write(second.data(), second.size());
    };
    record(TlxTag::TL, data::BytesOf(test.GetHeader()), data::BytesOf(test.GetExtension()));
    record(TlxTag::PP, data::BytesOf(test.GetTestInfo()), {});
    record(TlxTag::II, data::BytesOf(test.GetLoggerInfo()), {});
    for (std::size_t c = 0; c < test.GetChannelRecords().size(); ++c) {
        record(TlxTag::MM, data::BytesOf(test.GetChannelRecords()[c]),
               data::BytesOf(test.GetChannelExtras()[c]));
    }
    for (std::size_t i = 0; i < test.GetLapRecords().size(); ++i) {
        record(TlxTag::GG, data::BytesOf(test.GetLapRecords()[i]),
               data::BytesOf(test.GetLapExtras()[i]));
    }
    record(TlxTag::RR, data::BytesOf(test.GetRunRecords()[0]), {});
    const RawBlock& rawBlock = test.GetRawBlock();
    // The raw block follows the records without a record header of its own, at 2 bytes a sample.
    ok = ok && out.Write(rawBlock.data(), 2 * rawBlock.size());
    if (!ok || !out.Commit(true)) {
        // Taken before Abort, so that the reason reported is that of the failed write or commit.
        failure = out.Failure();
        out.Abort();
        return false;
    }
    return true;
}

} // namespace

// Looks up the same function and position pairs that the Convert functions above store in the
// channel extras, so a change in one place must be made in the other. An unknown name sets both to
// 0 and returns false.
bool GetImportChannelFunctionPosition(std::int32_t& function, std::int32_t& position,
                                      std::string_view channelName) {
    struct Row {
        const char* name;
        std::int32_t function;
        std::int32_t position;
    };
    static constexpr Row kRows[] = {{"SPEED", 19, 0}, {"G_LAT", 1, 11},    {"G_LON", 2, 11},
                                    {"ROTY", 47, 11}, {"YAWRATE", 47, 11}, {"EN_RPMS", 5, 0},
                                    {"RPM", 5, 0}};
    for (const Row& row : kRows) {
        if (channelName == row.name) {
            function = row.function;
            position = row.position;
            return true;
        }
    }
    function = 0;
    position = 0;
    return false;
}

CTLXImporter::CTLXImporter(CVehicleTypeSetting* vehicleType, IProfile* profile,
                           CUnitsManager* unitsManager, CMatematica* math, std::int32_t slotNumber)
    : CTLX(vehicleType, profile, unitsManager, math, slotNumber) {}

CTLXImporter::~CTLXImporter() {
    FreeData();
}

std::time_t CTLXImporter::Now() const {
    // A fixed time of -1 means that none is set and the system clock is used.
    return m_fixedTime != static_cast<std::time_t>(-1) ? m_fixedTime : std::time(nullptr);
}

// The common way out of a failed conversion: it replaces any earlier warning code, releases the
// partly filled test and returns false, so that callers can return its result directly.
bool CTLXImporter::Refuse(int code, int& errorFlag) {
    m_importError = code;
    errorFlag = 1;
    FreeData();
    return false;
}

// Adds the raw samples, the fixed part and a fixed size per run, lap and channel. One run, 2 laps,
// 3 channels and 3000 samples give 6000 + 4128 + 576 + 3168 + 2272 = 16144. Negative counts are
// taken as 0, since the cast to unsigned would make them huge.
std::uint64_t CTLXImporter::ComputeStoredLength() const {
    const TlxFileHeader& h = GetHeader();
    const TlxHeaderExtension& e = GetExtension();
    return uint64_t{h.GetRawDataSize()} + uint64_t{e.GetRunCount()} * 4128 +
           static_cast<uint64_t>(std::max<int>(h.GetLapCount(), 0)) * 288 +
           uint64_t{e.GetCcCount()} * 96 +
           static_cast<uint64_t>(std::max<int>(h.GetChannelCount(), 0)) * 1056 + 2272;
}

bool CTLXImporter::SuggestTestName(const std::string& inputPath, std::string& text) const {
    Input in;
    uint8_t header[kHeaderBytes];
    if (!in.Open(inputPath) || !in.ReadAt(0, header, sizeof header)) {
        return false;
    }
    char name[64] = {};
    // The underscores pad short parts and separate the columns; the date and time then overwrite
    // them from position 18 on.
    std::memset(name, '_', 29);
    const std::string parts[3] = {FieldText(header + kDriverAt, kCarAt - kDriverAt),
                                  FieldText(header + kCarAt, kTrackAt - kCarAt),
                                  FieldText(header + kTrackAt, kChannelCountAt - kTrackAt)};
    for (int i = 0; i < 3; ++i) {
        // Each part gets 5 characters in a column of 6. Driver Al, car Roadster and track Oval
        // give Al____Roads_Oval__ and then a stamp such as 240305_140709.
        std::memcpy(name + 6 * i, parts[i].data(), std::min<std::size_t>(parts[i].size(), 5));
    }
    const std::time_t now = Now();
    std::tm local{};
    localtime_r(&now, &local);
    std::snprintf(name + 18, sizeof name - 18, "%02d%02d%02d_%02d%02d%02d", local.tm_year % 100,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    text = platform::Cp1252ToUtf8(name);
    return true;
}

// Returns true when the output was written, and errorFlag can still be 1 then: that is the warning
// that channels were dropped. On false the test data has been freed; on true it stays loaded in
// this object.
bool CTLXImporter::Convert(const std::string& inputPath, const std::string& outputPath,
                           const std::string& testName, int& errorFlag,
                           CVehicleTypeSetting* vehicleTypeSetting) {
    errorFlag = 0;
    m_importError = 0;
    NoteWriteFailure({});
    FreeData();
    // The tables are sized by the input: memory running out refuses it like any bad count.
    try {
        Input in;
        if (!in.Open(inputPath)) {
            return Refuse(Code(TlxError::ImportCannotOpen), errorFlag);
        }
        // Read once, so that the header date and the time in the run record are the same moment.
        const std::time_t now = Now();
        // Tested before the header is read, which would fail as well and report the more general
        // code.
        if (in.Size() == 0) {
            return Refuse(Code(TlxError::ImportEmpty), errorFlag);
        }
        uint8_t header[kHeaderBytes];
        if (!in.ReadAt(0, header, sizeof header)) {
            return Refuse(Code(TlxError::ImportCannotOpen), errorFlag);
        }
        const uint32_t n = LeU32(header + kChannelCountAt);
        // One lap channel and at least one more are needed.
        if (n < 2) {
            return Refuse(Code(TlxError::ImportTooFewChannels), errorFlag);
        }
        SImport import;
        TlxError code = ReadDescriptors(in, n, import.descriptors);
        if (code == TlxError::Ok) {
            code = ReadLaps(in, import.descriptors[0], import.laps);
        }
        if (code == TlxError::Ok) {
            code = KeepTimedChannels(import);
            // Only a warning, so code stays untouched; if a later step fails, Refuse overwrites it
            // with the real error.
            if (import.droppedChannel) {
                errorFlag = 1;
                m_importError = Code(TlxError::ImportFrequency);
            }
        }
        if (code == TlxError::Ok) {
            code = FillHeader(*this, import, testName, now);
        }
        if (code != TlxError::Ok) {
            return Refuse(Code(code), errorFlag);
        }
        FillLapRecords(*this, import.laps);
        // Must precede ConvertSamples, because it writes default names and sensor codes that the
        // conversion then replaces.
        FillChannelRecords(*this, import);
        if (!ConvertSamples(*this, in, import)) {
            return Refuse(Code(TlxError::ImportCannotOpen), errorFlag);
        }
        FillInfoAndRun(*this, header, testName, now, vehicleTypeSetting);
        platform::WriteFailure failure;
        if (!WriteTest(*this, outputPath, failure)) {
            NoteWriteFailure(std::move(failure));
            return Refuse(Code(TlxError::ErrorWriting), errorFlag);
        }
    } catch (const std::bad_alloc&) {
        return Refuse(Code(TlxError::ImportGeneric), errorFlag);
    }
    return true;
}
