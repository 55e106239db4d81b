// Math and calculated channels of a test: appending, updating and removing derived channels,
// the definitions of the math engine's working set applied at load, and the calculated channels
// the logger model asks for.

#include "data/CTLX.h"

#include "channels/CMatematica.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "channels/SCanaleMath.h"
#include "channels/SampleRates.h"
#include "data/CTLXMathTest.h"
#include "data/RateTiming.h"
#include "data/RawFieldText.h"
#include "platform/AllocationFailure.h"
#include "platform/NumberText.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// Speed and SpeedCalc definitions carry this value as their class, and it is copied into the
// record's category. That is how an appended channel qualifies as the speed reference.
constexpr std::int16_t kSpeedCategory = 3;
// Given to each channel appended here. It differs from the shaft and engine codes, so
// FindShaftAndEngineChannels never takes a derived channel created here as a source.
constexpr std::int16_t kMathSensorCode = 71;
constexpr std::int16_t kShaftSpeedCode = 77;
// Zero is a real code here, so a record whose sensor code is 0 counts as engine speed.
constexpr std::int16_t kEngineSpeedCode = 0;
// The header keeps the channel count in 16 signed bits. Appending is refused at 32767, so the
// count plus one still fits.
constexpr int kMaxChannels = std::numeric_limits<std::int16_t>::max();
// Upper limit for the float data size and the stored length, which the header holds as 32-bit
// values.
constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

// Offsets of the record fields a definition fills that have no typed accessor of their own.
constexpr std::size_t kFormulaOffset = 140;
// With the width below, the second text covers bytes 396 to 651 of the record.
constexpr std::size_t kSecondTextOffset = 396;
constexpr std::size_t kSecondTextWidth = 256;

// The definition's texts as its fixed fields hold them.
std::string DefinitionName(const SCanaleMath& d) {
    // The same reading serves both storing the name and looking it up in ApplyMathDefinition, so
    // both work on the same text.
    return data::RawFieldText(d.m_name, sizeof d.m_name);
}

// Used when appending. UpdateMathChannel writes the same four texts itself, so a change to a field
// here has to be made there too.
void CopyDefinitionTexts(const SCanaleMath& d, TlxChannelRecord& r) {
    data::SetRawFieldText(r.Data(), TlxChannelRecord::kNameWidth, DefinitionName(d));
    // The unit field is copied whole: a coded descriptor carries bytes after a zero.
    std::string unit(d.m_unit, sizeof d.m_unit);
    r.SetUnitField(unit);
    data::SetRawFieldText(r.Data() + kFormulaOffset, TlxChannelRecord::kFormulaWidth,
                          data::RawFieldText(d.m_formula, sizeof d.m_formula));
    data::SetRawFieldText(r.Data() + kSecondTextOffset, kSecondTextWidth,
                          data::RawFieldText(d.m_secondText, sizeof d.m_secondText));
}

// The definition's function and position go to the extra only when they are not both 0.
bool TakeFunctionPosition(const SCanaleMath& d, TlxChannelExtra& extra) {
    // On false the extra is left untouched: a new channel keeps the defaults, an updated one keeps
    // its earlier assignment. Function 0 with position 2 is still stored.
    if (d.m_sensorFunction == 0 && d.m_sensorPosition == 0) {
        return false;
    }
    extra.SetSensorFunction(d.m_sensorFunction);
    extra.SetSensorPosition(d.m_sensorPosition);
    return true;
}

// Reserves capacity without changing the contents, so a later push_back up to that size cannot run
// out of memory. Returns false both when memory is short and when the size exceeds what a vector
// can hold.
template <class T> bool Grow(std::vector<T>& v, std::size_t size) {
    try {
        v.reserve(size);
        return true;
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

// What a calculated channel is built from: the shaft-speed (R) and engine-speed (S) channel
// names, the gearing (a teeth driving b) and wheel, and the display units per m/s.
struct SCalculatedInputs {
    std::string r;
    std::string s;
    std::uint32_t a;
    std::uint32_t b;
    int wheel; // circumference, mm
    // The reciprocal of the metres per second in one display unit: 1 / (1 / 3.6) = 3.6 for km/h.
    double v;
    // Divisor of the SpeedCalc formula, read from the shaft channel after its replacement value,
    // if any, was set.
    float shaftParam0;
};

// The name and unit are borrowed pointers to literals or into the caller's speedUnit string, so
// that string must outlive this struct unchanged. A kind that sets no unit, such as CVT, keeps the
// empty one.
struct SCalculatedText {
    const char* name = "";
    const char* unit = "";
    std::string formula;
};

// The first run's gearing (a teeth driving b, a <= b) and wheel circumference in mm; the
// defaults for what the test does not give.
void FirstRunGearing(const std::vector<TlxRunRecord>& runs, std::uint32_t& a, std::uint32_t& b,
                     int& wheel) {
    a = 18;
    b = 80;
    float c = 1524.0F;
    if (!runs.empty()) {
        const TlxRunRecord& run = runs.front();
        // The smaller tooth count becomes a whichever field holds it: 80 and 18 give a = 18, b =
        // 80. Zeros are replaced after this ordering, so 0 and 40 give a = 18, b = 40.
        a = std::min(run.GetTeethA(), run.GetTeethB());
        b = std::max(run.GetTeethA(), run.GetTeethB());
        c = run.GetWheelCircumferenceMm();
        a = a == 0 ? 18 : a;
        b = b == 0 ? 80 : b;
        c = c == 0.0F ? 1524.0F : c;
    }
    // The fraction is dropped because the formulas print the wheel as a whole number: 1524.9
    // becomes 1524.
    wheel = static_cast<int>(c);
}

// The name, unit and formula of the kind, and its class and scale into d. The unit may point
// into speedUnit.
SCalculatedText DescribeCalculatedChannel(CalculatedChannelKind kind, const SCalculatedInputs& in,
                                          const std::string& speedUnit, SCanaleMath& d) {
    SCalculatedText t;
    // There is no default case, so a value outside the enum would leave the texts empty.
    // AddCalculatedChannel checks the range before calling.
    switch (kind) {
    case CalculatedChannelKind::Speed:
        t.name = "Speed";
        t.unit = speedUnit.c_str();
        d.m_channelClass = 3;
        d.m_zeroScale = 0.0F;
        d.m_fullScale = 85.0F;
        // Revolutions per minute times millimetres, divided by 60000, is metres per second; the
        // gearing and v then scale it. For 6000 rpm, 18 to 80 teeth, 1524 mm and v = 3.6: 0.1 * 18
        // * 1524 * 3.6 / 80 = 123.4 km/h.
        t.formula =
            platform::FormatC("(%s / 60000) * %d * %d * %.4f / %d", in.r.c_str(),
                              static_cast<int>(in.a), in.wheel, in.v, static_cast<int>(in.b));
        break;
    case CalculatedChannelKind::Cvt:
        t.name = "CVT";
        d.m_channelClass = 1;
        d.m_zeroScale = 0.0F;
        d.m_fullScale = 6.0F;
        // Engine speed over shaft speed, a ratio without a unit: 6000 over 3000 rpm gives 2.
        t.formula = platform::FormatC("%s / %s", in.s.c_str(), in.r.c_str());
        break;
    case CalculatedChannelKind::Drive:
        t.name = "Drive";
        t.unit = "%";
        d.m_channelClass = 1;
        d.m_zeroScale = 0.0F;
        d.m_fullScale = 130.0F;
        // Equals shaft speed over engine speed in percent. With S = 8000 and R = 6000: (1 - 2000 /
        // 8000) * 100 = 75. It passes 100 when the shaft turns faster than the engine, which the
        // 130 full scale leaves room for.
        t.formula = platform::FormatC("(1 - ((%s - %s) / %s)) * 100", in.s.c_str(), in.r.c_str(),
                                      in.s.c_str());
        break;
    case CalculatedChannelKind::Linear:
        t.name = "Linear";
        t.unit = "g";
        d.m_channelClass = 1;
        d.m_zeroScale = -1.0F;
        d.m_fullScale = 3.0F;
        // Differentiates the speed in metres per second, so the display unit plays no part, and
        // converts the result to g. The factor is printed with four decimals, so the formula text
        // holds 0.1020.
        t.formula = platform::FormatC("(deriv((((%s / 60000) * %d) * %d) / %d) * %.4f)",
                                      in.r.c_str(), static_cast<int>(in.a), in.wheel,
                                      static_cast<int>(in.b), 0.10197317600250244);
        break;
    case CalculatedChannelKind::SpeedCalc:
        t.name = "SpeedCalc";
        t.unit = speedUnit.c_str();
        d.m_channelClass = 3;
        d.m_zeroScale = 0.0F;
        d.m_fullScale = 200.0F;
        // The shaft value divided by the channel's first parameter: with 40, a reading of 4000
        // gives 100.
        t.formula =
            platform::FormatC("%s / %.4f", in.r.c_str(), static_cast<double>(in.shaftParam0));
        break;
    }
    return t;
}

// The first channels measuring the shaft speed (R, rpm) and the engine speed (S); -1 for none.
void FindShaftAndEngineChannels(const std::vector<TlxChannelRecord>& records, int channels,
                                int& shaft, int& engine) {
    shaft = -1;
    engine = -1;
    // The records are indexed without a check, so channels must not exceed the size of the table.
    // The caller passes the smaller of the header count and the table size.
    for (int n = 0; n < channels; ++n) {
        const std::int16_t code = records[static_cast<std::size_t>(n)].GetSensorCode();
        if (shaft < 0 && code == kShaftSpeedCode) {
            shaft = n;
        }
        if (engine < 0 && code == kEngineSpeedCode) {
            engine = n;
        }
    }
}

// The math record of a calculated channel: its texts, inserted with the shaft's rate, over the
// speed reference, unfiltered.
void FillCalculatedChannelRecord(SCanaleMath& d, const SCalculatedText& text, std::int16_t rateCode,
                                 std::int32_t function, std::int32_t position) {
    data::SetRawFieldText(d.m_name, sizeof d.m_name, text.name);
    platform::Utf8ToFixedField(text.unit, d.m_unit, sizeof d.m_unit, true);
    data::SetRawFieldText(d.m_formula, sizeof d.m_formula, text.formula);
    // Only ApplyMathDefinition reads the insert and overwrite flags. AddCalculatedChannel calls
    // AppendMathChannel directly, where they have no effect.
    d.m_insert = 1;
    d.m_overwrite = 0;
    // Makes the append choose the speed reference again. Speed and SpeedCalc have class 3 and
    // become the reference themselves; for CVT, Drive and Linear, with class 1, the choice falls
    // to FirstSpeedCapable.
    d.m_speedReference = 1;
    d.m_filter = 0;
    d.m_rateCode = rateCode;
    d.m_sensorFunction = function;
    d.m_sensorPosition = position;
}

} // namespace

// --- Shared steps ------------------------------------------------------------------------------

void CTLX::RefreshChannelCollections() {
    // The channel list is replaced and the segment, run and lap lists take the new tables.
    ChannelTablesChanged();
}

// Sums the channels from "from" up to but not including "to", clipped to the table. The 64-bit
// total lets callers compare byte sizes with the 32-bit limit before narrowing them.
std::uint64_t CTLX::TotalSamples(int from, int to) const {
    std::uint64_t total = 0;
    for (int n = std::max(from, 0); n < to && n < TableChannels(); ++n) {
        total += m_channels[static_cast<std::size_t>(n)].GetSampleCount();
    }
    return total;
}

// Has to run after each change to the tables or the float data size, since the header holds a
// computed copy. A length too large for the field is stored as the 32-bit maximum.
void CTLX::StoreStoredLength() {
    m_header.SetStoredLength(static_cast<std::uint32_t>(std::min(ComputeStoredLength(), kU32Max)));
}

// The search starts after the acquired channels, so an acquired channel of the same name is not a
// match. Returns the first hit or -1.
int CTLX::FindDerivedChannelNoCase(std::string_view name) const {
    const int channels = std::min(GetChannelCount(), TableChannels());
    for (int n = AcquiredInTable(); n < channels; ++n) {
        const TlxChannelRecord& r = m_channels[static_cast<std::size_t>(n)];
        if (data::EqualNoCase(data::RawFieldText(r.Data(), TlxChannelRecord::kNameWidth), name)) {
            return n;
        }
    }
    return -1;
}

// Call this once the channel is in the table, as its category is read from there. A definition
// that does not ask to be the reference leaves the header and the distance table alone.
void CTLX::ChooseSpeedReferenceAfterAppend(int n, const SCanaleMath& definition) {
    if (definition.m_speedReference != 1) {
        return;
    }
    const bool speed =
        IsChannel(n) && m_channels[static_cast<std::size_t>(n)].GetCategory() == kSpeedCategory;
    m_header.SetSpeedReference(static_cast<std::int16_t>(speed ? n : FirstSpeedCapable()));
    (void)BuildDistanceTable(); // without a usable reference the test has no distances
}

// --- Appending, updating, removing -------------------------------------------------------------

bool CTLX::AppendMathChannel(const SCanaleMath& definition, bool calculated,
                             std::int16_t derivedKind) {
    // Works in stages: check the tables, fill a local record, obtain all memory, then commit.
    // Returns false with the test unchanged if a check or an allocation fails.
    const int channels = GetChannelCount();
    // The channel, extra, timing and offset tables share one index, so they must have equal
    // lengths; otherwise the pushes below would land at different positions.
    if (m_floatBlock.empty() || m_rawBlock.empty() || channels < 0 || channels >= kMaxChannels ||
        TableChannels() != channels || m_channelExtras.size() != m_channels.size() ||
        m_timing.size() != m_channels.size() || m_floatOffsets.size() != m_channels.size()) {
        return false;
    }
    const auto rate = static_cast<std::uint16_t>(definition.m_rateCode);
    const std::uint32_t count = GetSampleCountForRate(static_cast<int>(data::FrequencyOf(rate)));
    const std::uint64_t total = TotalSamples(0, channels);
    // Starts from the larger of the header's size and 4 bytes per sample in the table, then adds
    // the new channel. With 4000 bytes in the header, 1200 samples in the table and 100 new ones:
    // 4800 + 400 = 5200 bytes, or 1300 floats.
    const std::uint64_t floatSize =
        std::max<std::uint64_t>(m_header.GetFloatDataSize(), 4 * total) + 4ULL * count;
    if (floatSize > kU32Max) {
        return false;
    }

    TlxChannelRecord r;
    CopyDefinitionTexts(definition, r);
    r.SetWord30(1);
    r.SetWord34(1);
    r.SetSource(calculated ? TlxChannelRecord::kSourceCalculated : TlxChannelRecord::kSourceMath);
    r.SetWord42(0);
    r.SetFilterWord(static_cast<std::uint16_t>(definition.m_filter));
    r.SetSensorCode(kMathSensorCode);
    r.SetCategory(definition.m_channelClass);
    r.SetRateCode(rate);
    r.SetSampleCount(count);
    r.SetRangeLow(definition.m_zeroScale);
    r.SetRangeHigh(definition.m_fullScale);
    r.SetGain(1.0F);
    r.SetOffset(0.0F);
    r.SetWord652(static_cast<std::uint32_t>(definition.m_extraValue));
    r.SetDerivedMarker(1);
    r.SetGpsKind(0);
    r.SetOrigin(0xFF);
    // Plain math channels pass 0 here; calculated ones pass the number of their kind.
    r.SetDerivedKind(derivedKind);
    r.SetTimingValid(0);
    TlxChannelExtra extra;
    const bool assigned = TakeFunctionPosition(definition, extra);
    TlxChannelTiming timing;
    data::RateOf(rate, timing.periodMs, timing.frequencyHz);

    // Everything that can fail comes first, so that a failure leaves the test as it was.
    FloatBlock floats;
    const std::size_t n = m_channels.size();
    if (!Grow(m_channels, n + 1) || !Grow(m_channelExtras, n + 1) || !Grow(m_timing, n + 1) ||
        !Grow(m_floatOffsets, n + 1)) {
        return false;
    }
    try {
        floats.assign(static_cast<std::size_t>(floatSize / 4), 0.0F);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        return false;
    }
    // Existing samples keep their place at the front and the rest of the new block stays zero. The
    // smaller size bounds the copy in case the old block is longer than the new one.
    std::copy_n(m_floatBlock.begin(), std::min<std::size_t>(m_floatBlock.size(), floats.size()),
                floats.begin());
    m_channels.push_back(r);
    m_channelExtras.push_back(extra);
    m_timing.push_back(timing);
    m_floatOffsets.push_back(0);
    m_floatBlock.swap(floats);
    if (assigned) {
        m_extension.SetFunctionsAssigned(1);
    }

    m_header.SetDerivedCount(static_cast<std::int16_t>(m_header.GetDerivedCount() + 1));
    m_header.SetChannelCount(static_cast<std::int16_t>(channels + 1));
    m_header.SetFloatDataSize(static_cast<std::uint32_t>(floatSize));
    RepointSampleBuffers(false, true);
    StoreStoredLength();
    // The old channel count is also the index of the record just appended.
    ChooseSpeedReferenceAfterAppend(channels, definition);
    BuildDerivedChannels();
    m_modified = 1;
    RefreshChannelCollections();
    return true;
}

// Returns 1 only when an existing derived channel was updated. An index at or past the channel
// count appends the definition instead and still returns 0.
int CTLX::UpdateMathChannel(const SCanaleMath& definition, int n) {
    const int channels = GetChannelCount();
    if (n >= channels) {
        (void)AppendMathChannel(definition, false, 0); // 0 either way: nothing was updated
        return 0;
    }
    if (n < 0 || n < AcquiredInTable() || !IsChannel(n) ||
        static_cast<std::size_t>(n) >= m_channelExtras.size() ||
        static_cast<std::size_t>(n) >= m_timing.size() || m_floatBlock.empty() ||
        m_rawBlock.empty()) {
        return 0;
    }
    const auto i = static_cast<std::size_t>(n);
    const auto rate = static_cast<std::uint16_t>(definition.m_rateCode);
    TlxChannelRecord& r = m_channels[i];
    if (rate != r.GetRateCode()) {
        // A new rate gives the channel a new sample count and the test a new float block, whose
        // contents are built again below.
        const std::uint32_t oldCount = r.GetSampleCount();
        const std::uint32_t newCount =
            GetSampleCountForRate(static_cast<int>(data::FrequencyOf(rate)));
        // Replaces the old count by the new one in the total. With 1000 samples in all, 200 old
        // and 500 new: 1300. The stored size is adjusted in signed arithmetic because a lower rate
        // makes the difference negative.
        const std::uint64_t total = TotalSamples(0, channels) - oldCount + newCount;
        const std::int64_t stored = static_cast<std::int64_t>(m_header.GetFloatDataSize()) +
                                    4LL * (static_cast<std::int64_t>(newCount) - oldCount);
        const std::uint64_t floatSize = std::max<std::uint64_t>(
            static_cast<std::uint64_t>(std::max<std::int64_t>(stored, 0)), 4 * total);
        // This exit and the failed allocation below come before the first write to the record, so
        // a refused rate change leaves the channel as it was.
        if (floatSize > kU32Max) {
            return 0;
        }
        FloatBlock floats;
        try {
            floats.assign(static_cast<std::size_t>(floatSize / 4), 0.0F);
        } catch (const std::bad_alloc&) {
            platform::NoteAllocationFailure();
            return 0;
        }
        r.SetRateCode(rate);
        data::RateOf(rate, m_timing[i].periodMs, m_timing[i].frequencyHz);
        r.SetSampleCount(newCount);
        m_header.SetFloatDataSize(static_cast<std::uint32_t>(floatSize));
        m_floatBlock.swap(floats);
        RepointSampleBuffers(false, true);
        StoreStoredLength();
        m_modified = 1;
        // The swapped-in block is all zeros, so the acquired channels must be converted again too.
        // They come before BuildDerivedChannels, so that derived channels are built with their
        // samples in place.
        for (int a = 0; a < AcquiredInTable(); ++a) {
            (void)BuildChannelSamples(a, 0); // a failed conversion keeps zero samples
        }
    }
    data::SetRawFieldText(r.Data(), TlxChannelRecord::kNameWidth, DefinitionName(definition));
    r.SetUnitField(std::string(definition.m_unit, sizeof definition.m_unit));
    r.SetFilterWord(static_cast<std::uint16_t>(definition.m_filter));
    r.SetCategory(definition.m_channelClass);
    r.SetRangeLow(definition.m_zeroScale);
    r.SetRangeHigh(definition.m_fullScale);
    data::SetRawFieldText(r.Data() + kFormulaOffset, TlxChannelRecord::kFormulaWidth,
                          data::RawFieldText(definition.m_formula, sizeof definition.m_formula));
    data::SetRawFieldText(
        r.Data() + kSecondTextOffset, kSecondTextWidth,
        data::RawFieldText(definition.m_secondText, sizeof definition.m_secondText));
    r.SetWord652(static_cast<std::uint32_t>(definition.m_extraValue));
    std::memset(r.Data() + 92, 0, 132 - 92); // conversion parameters and the math area
    // The value plain math channels get, so a calculated channel loses its kind number once a
    // definition updates it.
    r.SetDerivedKind(0);
    if (TakeFunctionPosition(definition, m_channelExtras[i])) {
        m_extension.SetFunctionsAssigned(1);
    }
    ChooseSpeedReferenceAfterAppend(n, definition);
    BuildDerivedChannels();
    m_modified = 1;
    RefreshChannelCollections();
    return 1;
}

// Returns -1 when the definition is not marked for insertion and 0 otherwise, even if nothing was
// changed. Callers must look at count, which is 1 only after a successful append or update, and at
// channelIndex.
int CTLX::ApplyMathDefinition(const SCanaleMath& definition, int& channelIndex, int& count) {
    channelIndex = -1;
    count = 0;
    if (definition.m_insert != 1) {
        return -1;
    }
    // An unknown name is appended. A known one is updated only if the definition allows
    // overwriting; otherwise the existing channel stays and count remains 0.
    const int found = FindDerivedChannelNoCase(DefinitionName(definition));
    if (found < 0) {
        if (AppendMathChannel(definition, false, 0)) {
            channelIndex = GetChannelCount() - 1;
            count = 1;
        }
    } else if (definition.m_overwrite == 1) {
        if (UpdateMathChannel(definition, found) == 1) {
            channelIndex = found;
            count = 1;
        }
    }
    return 0;
}

// Removes derived channels only; an acquired index, a bad index or tables of unequal length give
// -1 with nothing changed. Channels after n move down by one, so indices held by callers go stale.
int CTLX::RemoveChannel(int n) {
    if (n < AcquiredInTable() || !IsChannel(n) || m_channelExtras.size() != m_channels.size() ||
        m_timing.size() != m_channels.size() || m_floatOffsets.size() != m_channels.size()) {
        return -1;
    }
    const auto i = static_cast<std::size_t>(n);
    // Taken before the erase, after which index i would name the next channel or none.
    const std::uint64_t removed = 4ULL * m_channels[i].GetSampleCount();
    m_header.SetFloatDataSize(static_cast<std::uint32_t>(
        m_header.GetFloatDataSize() > removed ? m_header.GetFloatDataSize() - removed : 0));
    const auto at = static_cast<std::ptrdiff_t>(n);
    m_channels.erase(m_channels.begin() + at);
    m_channelExtras.erase(m_channelExtras.begin() + at);
    m_timing.erase(m_timing.begin() + at);
    m_floatOffsets.erase(m_floatOffsets.begin() + at);
    m_header.SetChannelCount(static_cast<std::int16_t>(GetChannelCount() - 1));
    m_header.SetDerivedCount(
        static_cast<std::int16_t>(std::max(m_header.GetDerivedCount() - 1, 0)));
    // The float block keeps its size; the derived channels after n are built again below.
    RepointSampleBuffers(false, true);

    // The reference still uses the numbering from before the erase. Removing channel 3 when the
    // reference is 5 moves it to 4; removing the reference itself calls for a new one; removing a
    // later channel changes nothing.
    const int ref = GetSpeedReferenceChannel();
    if (n < ref) {
        const int moved = ref - 1;
        const bool speed =
            IsChannel(moved) &&
            m_channels[static_cast<std::size_t>(moved)].GetCategory() == kSpeedCategory;
        m_header.SetSpeedReference(static_cast<std::int16_t>(speed ? moved : FirstSpeedCapable()));
        (void)BuildDistanceTable(); // without a usable reference the test has no distances
    } else if (n == ref) {
        m_header.SetSpeedReference(static_cast<std::int16_t>(FirstSpeedCapable()));
        (void)BuildDistanceTable();
    }
    BuildDerivedChannels();
    StoreStoredLength();
    m_modified = 1;
    RefreshChannelCollections();
    return 0;
}

// --- Calculated channels -----------------------------------------------------------------------

void CTLX::AddCalculatedChannel(CalculatedChannelKind kind, CalculatedChannelBuild build) {
    using Kind = CalculatedChannelKind;
    const int kindNumber = static_cast<int>(kind);
    if (kindNumber < static_cast<int>(Kind::Speed) ||
        kindNumber > static_cast<int>(Kind::SpeedCalc)) {
        return;
    }
    const int channels = std::min(GetChannelCount(), TableChannels());
    int shaft = -1;
    int engine = -1;
    FindShaftAndEngineChannels(m_channels, channels, shaft, engine);
    const bool needsEngine = kind == Kind::Cvt || kind == Kind::Drive;
    // Each formula uses the shaft speed, while only CVT and Drive need the engine speed. A kind
    // lacking its source is skipped silently, as is Speed when a channel of that name is found.
    if (shaft < 0 || (needsEngine && engine < 0) ||
        (kind == Kind::Speed && FindChannelByName("Speed") >= 0)) {
        return;
    }

    std::uint32_t a = 0;
    std::uint32_t b = 0;
    int wheel = 0;
    FirstRunGearing(m_runs, a, b, wheel);
    const CUnitPreferences* prefs =
        m_unitsManager != nullptr ? m_unitsManager->GetPreferences() : nullptr;
    // The preferences come first, then the test's own factor if positive, then km/h.
    const float msPerUnit = prefs != nullptr ? prefs->m_msPerSpeedUnit
                                             : (m_speedFactor > 0.0F ? m_speedFactor : 1.0F / 3.6F);
    const double v = 1.0 / static_cast<double>(msPerUnit);
    const std::string speedUnit = prefs != nullptr ? prefs->m_speedUnit : std::string("km/h");

    // This reference points into m_channels, which AppendMathChannel may reallocate. It must not
    // be used after that call; the names are copied into strings for the same reason.
    TlxChannelRecord& shaftRecord = m_channels[static_cast<std::size_t>(shaft)];
    const std::string r = data::RawFieldText(shaftRecord.Data(), TlxChannelRecord::kNameWidth);
    const std::string s =
        engine >= 0 ? data::RawFieldText(m_channels[static_cast<std::size_t>(engine)].Data(),
                                         TlxChannelRecord::kNameWidth)
                    : std::string();
    if (kind == Kind::Speed && shaftRecord.GetParam(1) == 0.0F) {
        shaftRecord.SetParam(1, 4.0F);
    }
    // Has to precede the building of the inputs, which read this parameter as the divisor. A value
    // of 1500 is replaced by 40 in the shaft record itself, while 1000 is kept.
    if (kind == Kind::SpeedCalc && shaftRecord.GetParam(0) > 1000.0F) {
        shaftRecord.SetParam(0, 40.0F);
    }

    SCanaleMath d = SCanaleMath::Zeroed();
    std::int32_t function = 0;
    std::int32_t position = 0;
    (void)GetCalcChannelFunctionPosition(kindNumber, function, position); // every kind has one
    const SCalculatedInputs inputs{r, s, a, b, wheel, v, shaftRecord.GetParam(0)};
    const SCalculatedText text = DescribeCalculatedChannel(kind, inputs, speedUnit, d);
    const char* name = text.name;
    const std::string& formula = text.formula;
    FillCalculatedChannelRecord(d, text, static_cast<std::int16_t>(shaftRecord.GetRateCode()),
                                function, position);

    // If the channel already exists, only its formula is brought up to date; its unit, rate and
    // ranges stay. Comparing first keeps an unchanged formula from marking the test as modified.
    int target = FindDerivedChannelNoCase(name);
    if (target >= 0) {
        TlxChannelRecord& found = m_channels[static_cast<std::size_t>(target)];
        if (data::RawFieldText(found.Data() + kFormulaOffset, TlxChannelRecord::kFormulaWidth) !=
            formula) {
            data::SetRawFieldText(found.Data() + kFormulaOffset, TlxChannelRecord::kFormulaWidth,
                                  formula);
            m_modified = 1;
        }
    } else if (AppendMathChannel(d, true, static_cast<std::int16_t>(kindNumber))) {
        target = GetChannelCount() - 1;
    }
    // Applies to a channel that was found as well as to one just appended; target is still -1 if
    // the append failed.
    if (build == CalculatedChannelBuild::Now && target >= 0) {
        (void)BuildChannelSamples(target, 0); // a failed conversion leaves zero samples
    }
}

// --- Steps of opening --------------------------------------------------------------------------

void CTLX::ReloadMathSet() {
    if (m_math != nullptr) {
        m_math->ReadMathChannelsFile();
    }
}

// Applies the definitions in list order, so a later one can update a channel that an earlier one
// added.
void CTLX::ApplyMathDefinitions() {
    if (m_math == nullptr) {
        return;
    }
    std::vector<SCanaleMath> definitions;
    m_math->GetMathChannels(definitions);
    int added = 0;
    int reference = -1;
    for (const SCanaleMath& d : definitions) {
        int index = -1;
        int count = 0;
        (void)ApplyMathDefinition(d, index, count); // index and count tell what it did
        added += count;
        // The last applied definition that asks to be the reference and has the speed class wins.
        if (count > 0 && index >= 0 && d.m_speedReference == 1 && d.m_channelClass == 3) {
            reference = index;
        }
    }
    // Waits until the loop ends because each append or update may choose a reference of its own.
    // The saved index is still valid, since the loop only appends or updates and never removes.
    if (reference >= 0) {
        (void)SetSpeedReferenceChannel(reference); // a refusal keeps the reference it had
    }
    if (added > 0) {
        // Runs once more with all definitions in place and the final speed reference chosen.
        BuildDerivedChannels();
    }
}

// Models in neither group get no calculated channels. Missing sources are handled per kind: a test
// with shaft speed but no engine speed can still get Speed and Linear, but not CVT or Drive.
void CTLX::AddLoggerCalculatedChannels() {
    switch (m_loggerInfo.GetModelCode()) {
    case 48:
    case 56:
    case 59:
    case 60:
        for (const CalculatedChannelKind kind :
             {CalculatedChannelKind::Speed, CalculatedChannelKind::Cvt,
              CalculatedChannelKind::Drive, CalculatedChannelKind::Linear}) {
            AddCalculatedChannel(kind, CalculatedChannelBuild::Now);
        }
        break;
    case 18:
    case 70:
    case 317:
    case 318:
        AddCalculatedChannel(CalculatedChannelKind::SpeedCalc, CalculatedChannelBuild::Now);
        break;
    default:
        break;
    }
}

// --- The math engine's view of the test ---------------------------------------------------------

bool CTLX::ComputeMathChannel(int n) {
    if (m_math == nullptr) {
        return false;
    }
    // The view wraps this test and lives only for this call, so the engine must not keep a
    // reference to it.
    CTLXMathTest view(*this);
    return m_math->CompileForTest(view, n);
}
