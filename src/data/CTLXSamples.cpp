// Building the float samples and statistics of one channel from the stored raw samples:
// conversion (or the math of a derived channel), thermocouple compensation, the distance table
// of the speed reference, ramping, corrections, filters and statistics.

#include "data/CTLX.h"

#include "channels/CPolyFit.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "channels/SampleRates.h"
#include "data/CTLXRunList.h"
#include "data/ChannelKernels.h"
#include "data/RateTiming.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr std::int16_t kSpeedCategory = 3;
constexpr std::int32_t kFunctionPace = 97;
constexpr std::int32_t kFunctionStep = 98;

using data::RateOf;

int ClampedLength(std::size_t n) {
    return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

bool IsExtraFilterCode(std::int16_t code) {
    return code == 10 || code == 42 || code == 78 || code == 79 || code == 198 || code == 405;
}

bool IsMovingAverageCode(std::int16_t code) {
    return code == 91 || code == 92 || code == 95 || code == 96;
}

// Bits 0-4 of the filter word are a signed five-bit number of passes; bit 10 turns them off.
// Counts outside 1..10 mean none.
int SignedFilterPasses(std::uint16_t filterWord) {
    if ((filterWord & TlxChannelRecord::kFilterOff) != 0) {
        return 0;
    }
    // The low five bits are read as two's complement: 3 stays 3, while 31 becomes -1 and so gives
    // no passes. A count of 12 is outside the limit and also gives none.
    int passes = filterWord & 0x1F;
    if (passes >= 16) {
        passes -= 32;
    }
    return passes < 1 || passes > 10 ? 0 : passes;
}

// How the channel's minimum, average and maximum are taken: paces and step times have rules of
// their own.
data::StatsRule SampleStatsRule(const TlxChannelRecord& r, std::int32_t function) {
    // Pace needs the unit text as well as the function or the name. A channel with function 97 but
    // another unit falls through to the tests below.
    if (r.GetUnitText() == "\t02071" && (function == kFunctionPace || r.GetName() == "Speed")) {
        return data::StatsRule::Pace;
    }
    if (function == kFunctionStep || r.GetName() == "Step_Time") {
        return data::StatsRule::Step;
    }
    return data::StatsRule::Plain;
}

// The statistics into the channel's timing, paces as minutes and seconds.
void StoreChannelStats(const data::SChannelStats& st, data::StatsRule rule,
                       TlxChannelTiming& timing) {
    // Only the three statistics are turned into minutes and seconds; the samples themselves stay
    // decimal.
    if (rule == data::StatsRule::Pace) {
        timing.minimum = DecimalToSexagesimal(st.minimum, 1);
        timing.average = DecimalToSexagesimal(st.average, 1);
        timing.maximum = DecimalToSexagesimal(st.maximum, 1);
    } else {
        timing.minimum = st.minimum;
        timing.average = st.average;
        timing.maximum = st.maximum;
    }
}

} // namespace

bool CTLX::ConvertChannel(int n, int rawCopy) {
    std::span<float> values = GetChannelSamples(n);
    // Without a units manager nothing can be converted, so the samples are cleared and the
    // channel's timing is left as it was.
    if (m_unitsManager == nullptr) {
        std::fill(values.begin(), values.end(), 0.0F);
        return false;
    }
    const auto i = static_cast<std::size_t>(n);
    const TlxChannelRecord& r = m_channels[i];
    TlxChannelTiming& timing = m_timing[i];
    RateOf(r.GetRateCode(), timing.periodMs, timing.frequencyHz);
    std::span<const std::uint16_t> raw = GetChannelRawSamples(n);
    // The raw and float lengths may differ, so only the samples present in both are converted.
    const std::size_t have = std::min(raw.size(), values.size());
    // A raw copy skips conversion and compensation only. BuildChannelSamples still applies gain,
    // offset and the filters to the copied counts.
    if (rawCopy != 0) {
        for (std::size_t k = 0; k < have; ++k) {
            values[k] = static_cast<float>(raw[k]);
        }
    } else {
        float params[TlxChannelRecord::kParamCount];
        for (std::size_t k = 0; k < TlxChannelRecord::kParamCount; ++k) {
            params[k] = r.GetParam(k);
        }
        const std::string unit = r.GetUnitField();
        (void)data::ConvertRawSamples(*m_unitsManager, r.GetSensorCode(), params, unit,
                                      raw.first(have), values.first(have));
    }
    // Samples the raw block does not hold stay 0, also when the channel is built again.
    std::fill(values.begin() + static_cast<std::ptrdiff_t>(have), values.end(), 0.0F);
    // Compensation adds to the samples in place, so it must follow a fresh conversion exactly
    // once. Rebuilding does not pile it up, because the conversion overwrites the earlier sum.
    if (rawCopy == 0) {
        CompensateWithReferenceChannel(n);
    }
    // This happens before BuildChannelSamples applies ramping, gain, offset and filters, so the
    // distance table is built ahead of those steps.
    if (n == GetSpeedReferenceChannel()) {
        (void)BuildDistanceTable(); // a table that cannot be built is left empty
    }
    return true;
}

bool CTLX::ComputeDerivedChannel(int n) {
    const auto i = static_cast<std::size_t>(n);
    TlxChannelTiming& timing = m_timing[i];
    // The period must be stored before the runs are asked to compute, because they take it from
    // the timing table and refuse a period of 0.
    RateOf(m_channels[i].GetRateCode(), timing.periodMs, timing.frequencyHz);
    bool built = false;
    // Kinds 1, 4 and 5 come from the shaft speed through the runs' gearing; the others from
    // their formulas.
    const std::int16_t kind = m_channels[i].GetDerivedKind();
    if (kind == 1 || kind == 4 || kind == 5) {
        // Without a run list nothing is computed, and the channel is cleared below as a failure.
        if (m_runList) {
            built = kind == 1   ? m_runList->ComputeShaftSpeedChannel(n)
                    : kind == 4 ? m_runList->ComputeShaftAccelerationChannel(n)
                                : m_runList->ComputeScaledChannel(n);
        }
    } else if (m_hooks.computeDerivedChannel) {
        // A hook, when set, replaces ComputeMathChannel entirely; the two are never combined.
        built = m_hooks.computeDerivedChannel(*this, n);
    } else {
        built = ComputeMathChannel(n);
    }
    if (built && n == GetSpeedReferenceChannel()) {
        (void)BuildDistanceTable(); // a table that cannot be built is left empty
    }
    // The run list reports failure when even one run fails, so this also clears the ranges that
    // other runs have already filled.
    if (!built) {
        std::span<float> values = GetChannelSamples(n);
        std::fill(values.begin(), values.end(), 0.0F);
    }
    return built;
}

// Adds the cold-junction temperature to a channel with sensor code 3 to 6, matching the two by
// time. The reference is converted again from its raw samples, so the result does not depend on
// whether that channel has been built yet or how it was filtered. Other codes, a missing reference
// or an unknown rate leave the samples unchanged.
void CTLX::CompensateWithReferenceChannel(int n) {
    if (!IsChannel(n) || m_unitsManager == nullptr) {
        return;
    }
    const TlxChannelRecord& r = m_channels[static_cast<std::size_t>(n)];
    const std::int16_t code = r.GetSensorCode();
    if (code < 3 || code > 6) {
        return;
    }
    const int ref = FindColdJunctionChannel();
    if (ref < 0) {
        return;
    }
    const TlxChannelRecord& rr = m_channels[static_cast<std::size_t>(ref)];
    std::span<const std::uint16_t> refRaw = GetChannelRawSamples(ref);
    // The reference's temperatures go to a buffer of their own: the reference channel keeps the
    // samples it was built with.
    std::vector<float> refValues(refRaw.size());
    float params[TlxChannelRecord::kParamCount];
    for (std::size_t k = 0; k < TlxChannelRecord::kParamCount; ++k) {
        params[k] = rr.GetParam(k);
    }
    const CUnitPreferences* prefs = m_unitsManager->GetPreferences();
    const int imperial = prefs != nullptr ? prefs->m_imperial : 0;
    const int fahrenheit = prefs != nullptr ? prefs->m_fahrenheit : 0;
    const int psi = prefs != nullptr ? prefs->m_psi : 0;
    for (std::size_t done = 0; done < refRaw.size();) {
        // The converter takes an int count. Pieces of at most 2^30 fit it, so ClampedLength
        // returns them unchanged and done advances by exactly what was converted.
        const std::size_t piece = std::min<std::size_t>(refRaw.size() - done, 1U << 30);
        CUnitsManager::ConvertBySensorCode(rr.GetSensorCode(), refRaw.data() + done,
                                           refValues.data() + done, params, ClampedLength(piece),
                                           imperial, fahrenheit, psi, rr.GetGain(), rr.GetOffset());
        done += piece;
    }
    std::uint16_t p = 0;
    std::uint16_t f = 0;
    std::uint16_t pr = 0;
    RateOf(r.GetRateCode(), p, f);
    // Only the two periods are needed here; f merely receives the frequencies and is not read.
    RateOf(rr.GetRateCode(), pr, f);
    if (p == 0 || pr == 0) {
        return;
    }
    // Two Fahrenheit temperatures each carry the scale's offset of 32, so a plain sum would count
    // it twice. For 100 °C and 25 °C, 212 + 77 - 32 = 257 °F, which is 125 °C.
    const bool minus32 = fahrenheit != 0 && r.HasCodedUnit();
    std::span<float> values = GetChannelSamples(n);
    const std::uint64_t longest = GetLongestChannelDuration();
    for (std::uint64_t k = 0; k * p < longest && k < values.size(); ++k) {
        // The reference sample in force at the same time is used, without interpolation. With p =
        // 10 ms and pr = 100 ms, k = 25 gives 250 / 100 = 2, so each reference sample serves ten
        // channel samples.
        const std::uint64_t j = k * p / pr;
        if (j >= refValues.size()) {
            break; // the reference ends before the channel
        }
        values[k] += minus32 ? refValues[j] - 32.0F : refValues[j];
    }
}

// Builds one channel from start to finish: samples first, then ramping, gain and offset, filter
// passes, inversion, the extra filter for certain sensor codes, and statistics last. Channels
// below the acquired count come from raw samples, the rest from other channels. Returns 0 for an
// index outside the tables or a failed build, and 1 otherwise.
int CTLX::BuildChannelSamples(int n, int rawCopy) {
    if (!IsChannel(n) || static_cast<std::size_t>(n) >= m_timing.size()) {
        return 0;
    }
    const auto i = static_cast<std::size_t>(n);
    const int acquired = AcquiredInTable();
    const TlxChannelRecord& r = m_channels[i];
    // The extras table may be shorter than the channel table; a channel without an entry is not
    // inverted and has function 0.
    const TlxChannelExtra* extra = i < m_channelExtras.size() ? &m_channelExtras[i] : nullptr;
    TlxChannelTiming& timing = m_timing[i];
    const bool filters = GetApplyFilters();
    const std::int16_t code = r.GetSensorCode();
    // These passes come from the channel's own filter word and run even when GetApplyFilters is
    // off. That switch governs only the ramp and the pass chosen by sensor code.
    const int passes = SignedFilterPasses(r.GetFilterWord());
    const bool invert = extra != nullptr && extra->GetInvertFlag() != 0;
    const bool ramp = filters && r.GetCategory() == kSpeedCategory;
    const bool extraPass = filters && (IsExtraFilterCode(code) || IsMovingAverageCode(code));
    const std::int32_t function = extra != nullptr ? extra->GetSensorFunction() : 0;
    const data::StatsRule rule = SampleStatsRule(r, function);

    // Most channels only convert, scale and measure: one pass does all three.
    const bool compensated = code >= 3 && code <= 6 && FindColdJunctionChannel() >= 0;
    // The conditions rule out every step the short path leaves out, including the distance table
    // that the speed reference has to rebuild. A step added to the long path below needs its own
    // condition here, or these channels will miss it.
    if (n < acquired && rawCopy == 0 && m_unitsManager != nullptr && !compensated &&
        n != GetSpeedReferenceChannel() && !ramp && passes == 0 && !invert && !extraPass &&
        rule == data::StatsRule::Plain) {
        std::span<float> values = GetChannelSamples(n);
        std::span<const std::uint16_t> raw = GetChannelRawSamples(n);
        // When the lengths differ the long path is taken, since ConvertChannel clears the samples
        // that have no raw value.
        if (raw.size() == values.size()) {
            RateOf(r.GetRateCode(), timing.periodMs, timing.frequencyHz);
            float params[TlxChannelRecord::kParamCount];
            for (std::size_t k = 0; k < TlxChannelRecord::kParamCount; ++k) {
                params[k] = r.GetParam(k);
            }
            data::SChannelStats st;
            (void)data::ConvertScaleAndMeasure(*m_unitsManager, code, params, r.GetUnitField(), raw,
                                               values, r.GetGain(), r.GetOffset(), st);
            StoreChannelStats(st, data::StatsRule::Plain, timing);
            return 1;
        }
    }

    bool ok = false;
    if (n < acquired) {
        ok = ConvertChannel(n, rawCopy);
    } else {
        ok = ComputeDerivedChannel(n);
    }
    std::span<float> values = GetChannelSamples(n);
    // Ramping uses the period that the build step above stores, so it cannot be moved ahead of it.
    // It also works on the samples before gain and offset.
    if (ramp) {
        data::RampEqualRuns(values, timing.periodMs);
    }
    data::ApplyGainOffset(values, r.GetGain(), r.GetOffset());
    // Each pass filters the output of the one before, so a higher count smooths more strongly.
    for (int k = 0; k < passes; ++k) {
        FilterLowPassFir13(values);
    }
    if (invert) {
        data::InvertSign(values);
    }
    if (filters) {
        if (IsExtraFilterCode(code)) {
            FilterLowPassFir13(values);
        } else if (IsMovingAverageCode(code)) {
            // The argument follows the sample rate, about a third of a second's worth of samples:
            // 100 Hz gives 33 and 10 Hz gives 3, rounded down.
            MovingAverage(values, timing.frequencyHz / 3);
        }
    }
    // Measured last so that the statistics describe the corrected and filtered samples. They are
    // stored even when the build failed, replacing those of an earlier build.
    StoreChannelStats(data::ComputeChannelStats(values, rule), rule, timing);
    return ok ? 1 : 0;
}
