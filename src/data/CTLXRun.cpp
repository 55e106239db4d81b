/*
 * Places one run of a test on the time axis and fills that run's stretch of the channels derived
 * from shaft speed. Construction turns the run record into an index, then finds the start and
 * duration from the laps the run covers. Each compute method hands those times to PrepareRange,
 * which returns matching slices of the derived and source samples, and writes only into the
 * derived slice. Gearing is read from the run record at every computation, so an edited record
 * takes effect at the next one, while the lap times stay as found at construction.
 */
#include "data/CTLXRun.h"

#include "channels/CETPrediction.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "channels/CVehicleTypeSetting.h"
#include "data/CFiltri.h"
#include "data/CTLX.h"
#include "data/CTLXTrattoList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>
#include <utility>

namespace {

constexpr int kAccelerationHalfWidth = 3;
// Default speed unit: km/h, that is 1 / 3.6 m/s per unit.
constexpr float kDefaultMsPerSpeedUnit = 1.0F / 3.6F;

// Copied byte by byte because the offsets in use, such as 1293, are not aligned for a 32-bit read.
// The offset is not checked, so the caller must keep all four bytes inside the record.
std::int32_t ReadI32(const TlxRunRecord& r, std::size_t offset) {
    std::int32_t v = 0;
    std::memcpy(&v, r.Data() + offset, sizeof v);
    return v;
}

void WriteI32(TlxRunRecord& r, std::size_t offset, std::int32_t v) {
    std::memcpy(r.Data() + offset, &v, sizeof v);
}

struct SGearing {
    float small = 0.0F;   // a
    float large = 0.0F;   // b
    float wheelMm = 0.0F; // w, whole millimetres
};

// The gear ratio's two tooth counts (smaller first) and the wheel circumference, with the
// defaults for values left at 0.
SGearing GearingOf(const TlxRunRecord& r) {
    const auto teethA = static_cast<std::int32_t>(r.GetTeethA());
    const auto teethB = static_cast<std::int32_t>(r.GetTeethB());
    // With counts of zero or more, a single missing count always lands in a: teeth 40 and 0 give a
    // = 18 by default and b = 40. The default for b applies only when both are 0.
    std::int32_t a = std::min(teethA, teethB);
    std::int32_t b = std::max(teethA, teethB);
    if (a == 0) {
        a = CTLXRun::kDefaultTeethSmall;
    }
    if (b == 0) {
        b = CTLXRun::kDefaultTeethLarge;
    }
    const float circumference = r.GetWheelCircumferenceMm();
    double w = CTLXRun::kDefaultWheelMm;
    if (circumference != 0.0F) {
        // A value that is not a number, or beyond 32 bits, cannot be truncated: it is limited.
        const double c = std::isnan(circumference) ? 0.0 : static_cast<double>(circumference);
        // The fraction is dropped, so 2032.7 becomes 2032. Only an exact 0 takes the default; a
        // value that is not a number ends up as 0 here.
        w = std::trunc(std::clamp(c, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                  static_cast<double>(std::numeric_limits<std::int32_t>::max())));
    }
    return {static_cast<float>(a), static_cast<float>(b), static_cast<float>(w)};
}

// The user's speed unit per m/s (3.6 for km/h).
float SpeedUnitsPerMs(const CTLX& test) {
    float f = kDefaultMsPerSpeedUnit;
    const CUnitsManager* units = test.GetUnitsManager();
    const CUnitPreferences* prefs = units != nullptr ? units->GetPreferences() : nullptr;
    // A missing manager, missing preferences or a factor that is not positive leaves the km/h
    // default, so the division below never meets 0.
    if (prefs != nullptr && prefs->m_msPerSpeedUnit > 0.0F) {
        f = prefs->m_msPerSpeedUnit;
    }
    return 1.0F / f;
}

} // namespace

// Both spans have the same length and start at the same sample index, so one i addresses the pair.
// They borrow the test's memory and own nothing.
struct CTLXRun::SRange {
    std::span<float> derived; // the run's samples of the derived channel
    std::span<const float> source;
    std::uint16_t periodMs = 0;
    float sourceParam = 0.0F; // first conversion parameter of the source channel
};

CTLXRun::CTLXRun(CTLX& test, CVehicleTypeSetting* vehicleType, TlxRunRecord& runRecord)
    : m_test(&test), m_recordIndex(0) {
    const std::vector<TlxRunRecord>& records = test.GetRunRecords();
    if (records.empty() || &runRecord < records.data() ||
        &runRecord >= records.data() + records.size()) {
        throw std::invalid_argument("the run record is not one of the test's");
    }
    // FindLapRange looks the run up by this index, so it must be set before that call.
    m_recordIndex = static_cast<std::size_t>(&runRecord - records.data());
    m_predictor = std::make_unique<CETPrediction>();
    FindLapRange();
    m_segments = std::make_unique<CTLXTrattoList>(test, vehicleType);
    if (vehicleType != nullptr && vehicleType->GetType() == CVehicleTypeSetting::kDrag) {
        ApplyDragDefaults(runRecord);
    }
}

TlxRunRecord& CTLXRun::GetRunRecord() const {
    return m_test->GetRunRecords().at(m_recordIndex);
}

CTLXRun::~CTLXRun() {
    m_segments->DeleteAll();
    m_predictor->FreeTables();
}

void CTLXRun::FindLapRange() {
    const std::vector<TlxLapRecord>& laps = m_test->GetLapRecords();
    // Without laps every time field stays 0, which later gives an empty sample range.
    if (laps.empty()) {
        return;
    }
    int firstLap = 0;
    int lastLap = 0;
    if (!m_test->GetRunLapRange(static_cast<int>(m_recordIndex), true, firstLap, lastLap)) {
        // A run no lap carries keeps first = last = 0, as its record alone cannot place it.
        firstLap = 0;
        lastLap = 0;
    }
    const auto first = static_cast<std::size_t>(firstLap);
    const auto last = static_cast<std::size_t>(lastLap);
    m_firstLap = static_cast<std::uint16_t>(first);
    m_lastLap = static_cast<std::uint16_t>(last);
    m_lapCount = static_cast<std::uint16_t>(last - first + 1);
    m_startMs = laps[first].GetStartMs();
    // Summed in 64 bits, since a late start plus a duration can pass 32 bits. The span runs from
    // the first lap's start to the last lap's end: starts at 60000 and 180000 with a last lap of
    // 58000 give 238000 - 60000 = 178000 ms.
    const std::uint64_t end =
        static_cast<std::uint64_t>(laps[last].GetStartMs()) + laps[last].GetDurationMs();
    m_durationMs = end > m_startMs
                       ? static_cast<std::uint32_t>(std::min<std::uint64_t>(
                             end - m_startMs, std::numeric_limits<std::uint32_t>::max()))
                       : 0U;
}

void CTLXRun::ApplyDragDefaults(TlxRunRecord& record) {
    for (std::size_t k = 0; k < kDragTargetOffsets.size(); ++k) {
        if (ReadI32(record, kDragTargetOffsets[k]) != 0) {
            continue;
        }
        // The product is formed in 64 bits and then limited: a source of 300000000 would give
        // 3000000000 and is stored as 2147483647. No source field overlaps a target field, so the
        // order of the pairs does not matter.
        const std::int64_t v = 10LL * ReadI32(record, kDragSourceOffsets[k]);
        WriteI32(record, kDragTargetOffsets[k],
                 static_cast<std::int32_t>(
                     std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max())));
    }
}

void CTLXRun::RebuildSegmentChannels() {
    m_segments->RebuildAllChannels();
}

bool CTLXRun::PrepareRange(int channel, SRange& range) const {
    CTLX& test = *m_test;
    const int channels =
        std::min<int>(test.GetChannelCount(), static_cast<int>(test.GetChannelRecords().size()));
    if (channel < 0 || channel >= channels ||
        static_cast<std::size_t>(channel) >= test.GetTimingTable().size()) {
        return false;
    }
    // The header's count is limited to the channels present, so the search below cannot run past
    // the records. The first channel with the code wins.
    const int acquired = std::clamp<int>(test.GetHeader().GetAcquiredCount(), 0, channels);
    int source = -1;
    for (int n = 0; n < acquired && source < 0; ++n) {
        if (test.GetChannelRecords()[static_cast<std::size_t>(n)].GetSensorCode() ==
            kShaftSpeedCode) {
            source = n;
        }
    }
    if (source < 0) {
        return false;
    }
    const std::span<const float> sourceSamples = std::as_const(test).GetChannelSamples(source);
    const std::uint16_t p = test.GetTimingTable()[static_cast<std::size_t>(channel)].periodMs;
    if (sourceSamples.empty() || p == 0) {
        return false;
    }
    const std::span<float> derived = test.GetChannelSamples(channel);
    // The run's samples i0 .. i0 + n - 1, limited to what both channels hold.
    const std::size_t i0 = m_startMs / p;
    const std::size_t n = m_durationMs / p;
    const std::size_t end = std::min({i0 + n, derived.size(), sourceSamples.size()});
    // A run that starts beyond the data gets an empty slice instead of an offset past the end, and
    // still counts as prepared.
    const std::size_t first = std::min(i0, end);
    range.derived = derived.subspan(first, end - first);
    range.source = sourceSamples.subspan(first, end - first);
    range.periodMs = p;
    range.sourceParam = test.GetChannelRecords()[static_cast<std::size_t>(source)].GetParam(0);
    return true;
}

bool CTLXRun::ComputeScaledChannel(int channel) {
    SRange r;
    if (!PrepareRange(channel, r)) {
        return false;
    }
    const float c = r.sourceParam;
    for (std::size_t i = 0; i < r.derived.size(); ++i) {
        // A parameter of 0 would give infinities: such a channel reads 0.
        r.derived[i] = c != 0.0F ? r.source[i] / c : 0.0F;
    }
    return true;
}

bool CTLXRun::ComputeShaftSpeedChannel(int channel) {
    SRange r;
    if (!PrepareRange(channel, r)) {
        return false;
    }
    // With the default gearing and km/h, 8000 rpm gives 8000 / 60000 * 18 * 1524 * 3.6 / 80, about
    // 164.6.
    const SGearing g = GearingOf(GetRunRecord());
    const float u = SpeedUnitsPerMs(*m_test);
    for (std::size_t i = 0; i < r.derived.size(); ++i) {
        // rpm -> revolutions per ms, times the ratio and the circumference in mm (m/s), times
        // the unit factor.
        r.derived[i] = r.source[i] / 60000.0F * g.small * g.wheelMm * u / g.large;
    }
    return true;
}

bool CTLXRun::ComputeShaftAccelerationChannel(int channel) {
    SRange r;
    if (!PrepareRange(channel, r)) {
        return false;
    }
    // An empty range is a success, and must leave before the write to the first sample.
    if (r.derived.empty()) {
        return true;
    }
    const SGearing g = GearingOf(GetRunRecord());
    // 1/60 and 1/g in single precision.
    const float k = g.wheelMm * (g.small * 0.016666668F) * 0.101973176F /
                    (static_cast<float>(r.periodMs) * g.large);
    // The first sample has no predecessor inside the run, so it is 0 rather than a difference
    // taken across the run's border.
    r.derived[0] = 0.0F;
    for (std::size_t i = 1; i < r.derived.size(); ++i) {
        // The factor 1000 from millimetres to metres cancels the one from milliseconds to seconds,
        // so k turns an rpm step straight into g. With the default gearing and a 100 ms period k
        // is about 0.00583, and a rise of 100 rpm reads about 0.58 g.
        r.derived[i] = k * (r.source[i] - r.source[i - 1]);
    }
    // Only this run's slice is passed, so smoothing cannot mix in samples of a neighbouring run.
    CFiltri::MovingAverage(r.derived, kAccelerationHalfWidth);
    return true;
}
