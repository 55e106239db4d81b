// GPS channels of a test: the channels built from the processed GPS track enter the channel
// table as acquired channels after the logger's (raw samples encoded from the track's values)
// and leave it again.

#include "data/CTLX.h"

#include "channels/SampleRates.h"
#include "data/RateTiming.h"
#include "data/GpsSourceInfo.h"
#include "platform/AllocationFailure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <stdexcept>

namespace {

constexpr std::int16_t kSpeedCategory = 3;
constexpr std::int32_t kFunctionPace = 97;
constexpr int kMaxChannels = std::numeric_limits<std::int16_t>::max();
constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kWord50Offset = 50;

constexpr float kPi = 3.1415927F;

// One GPS channel kind: its record and how its values become raw samples.
struct SGpsKind {
    const char* name;
    const char* unitDigits; // after the tab of the coded unit descriptor
    float low;
    float high;
    std::int16_t sensorCode;
    bool clamped;
    float clampLow;
    float clampHigh;
    float offset;
    float scale;
};

constexpr SGpsKind kGpsKinds[kGpsChannelKindCount] = {
    {"GPS_Speed", "02011", 0.0F, 320.0F, 3001, true, 0.0F, 880.0F, 0.0F, 36.0F},
    {"GPS_Nsat", "08000", 0.0F, 16.0F, 600, true, 0.0F, 20.0F, 0.0F, 1.0F},
    {"GPS_LatAcc", "04052", -2.5F, 2.5F, 3003, true, -100.0F, 100.0F, 100.0F, 160.0F},
    {"GPS_LonAcc", "04052", -2.5F, 2.5F, 3004, true, -100.0F, 100.0F, 100.0F, 160.0F},
    {"GPS_Slope", "06012", -20.0F, 20.0F, 3005, true, -kPi / 2.0F, kPi / 2.0F, kPi / 2.0F,
     10000.0F},
    {"GPS_Heading", "06011", -180.0F, 180.0F, 3006, true, -kPi, kPi, kPi, 5000.0F},
    {"GPS_Gyro", "11011", -90.0F, 90.0F, 3007, true, -2.0F * kPi, 2.0F * kPi, 2.0F * kPi, 2500.0F},
    // The altitude has no clamp of its own; its raw sample holds whole metres.
    {"Altitude", "09030", 0.0F, 500.0F, 600, false, 0.0F, 65535.0F, 0.0F, 1.0F},
};

// The raw sample of a value already clamped to the kind's range. A value that is not a number
// counts as 0, and the result never leaves 16 bits (the altitude's range is only enforced here).
std::uint16_t EncodeGpsValue(const SGpsKind& kind, float value) {
    if (std::isnan(value)) {
        value = 0.0F;
    }
    if (!kind.clamped) {
        value = std::clamp(value, kind.clampLow, kind.clampHigh);
    }
    const float scaled = (value + kind.offset) * kind.scale;
    const float bounded = std::clamp(scaled, 0.0F, 65535.0F);
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(bounded)); // toward zero
}

TlxChannelRecord MakeGpsRecord(int kind, GpsChannelMode mode, std::uint16_t rateCode,
                               std::uint32_t count) {
    const SGpsKind& k = kGpsKinds[kind];
    TlxChannelRecord r;
    r.SetWord30(1);
    r.SetWord34(1);
    r.SetSource(TlxChannelRecord::kSourceGps);
    r.SetWord42(0);
    std::memset(r.Data() + kWord50Offset, 0, 4);
    r.SetFilterWord(0);
    r.SetDerivedMarker(1);
    r.SetGpsKind(static_cast<std::uint8_t>(kind));
    r.SetOrigin(0xFD);
    r.SetTimingValid(0);
    r.SetGain(1.0F);
    r.SetOffset(0.0F);
    r.SetRateCode(rateCode);
    r.SetSampleCount(count);
    r.SetName(k.name);
    std::string unit(10, '\0');
    unit[0] = '\t';
    std::memcpy(unit.data() + 1, k.unitDigits, 5);
    r.SetUnitField(unit);
    r.SetRangeLow(k.low);
    float high = k.high;
    if (kind == static_cast<int>(GpsChannelKind::Speed)) {
        high = mode == GpsChannelMode::SpeedAndSatellites             ? 50.0F
               : mode == GpsChannelMode::SpeedSatellitesSlopeAltitude ? 80.0F
                                                                      : 320.0F;
    }
    r.SetRangeHigh(high);
    r.SetSensorCode(k.sensorCode);
    r.SetCategory(kind == static_cast<int>(GpsChannelKind::Speed) ? kSpeedCategory : 0);
    return r;
}

// Raw sample k comes from value k + 1 of the array; the last one stays 0. The values are
// clamped in the track data itself. The block has room for them already.
void AppendGpsRawSamples(std::span<const int> kinds, GpsChannelArrays& arrays, std::uint32_t m,
                         RawBlock& raw) {
    for (const int kind : kinds) {
        const SGpsKind& k = kGpsKinds[kind];
        std::vector<float>& values = arrays[kind];
        if (k.clamped) {
            for (std::uint32_t j = 0; j < m; ++j) {
                float& v = values[j];
                v = v < k.clampLow ? k.clampLow : (v > k.clampHigh ? k.clampHigh : v);
            }
        }
        for (std::uint32_t j = 0; j + 1 < m; ++j) {
            raw.push_back(EncodeGpsValue(k, values[j + 1]));
        }
        raw.push_back(0);
    }
}

} // namespace

bool CTLX::HasPaceSpeedChannel() const {
    const int acquired = AcquiredInTable();
    for (int n = 0; n < acquired; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (m_channels[i].GetName() == "Speed" ||
            (i < m_channelExtras.size() &&
             m_channelExtras[i].GetSensorFunction() == kFunctionPace)) {
            return true;
        }
    }
    return false;
}

int CTLX::GetGpsChannelCountForMode(GpsChannelMode mode) const {
    if (mode == GpsChannelMode::SpeedAndSatellites) {
        return HasPaceSpeedChannel() ? 1 : 2;
    }
    return mode == GpsChannelMode::SpeedSatellitesSlopeAltitude ? 4 : kGpsChannelKindCount;
}

bool CTLX::IsGpsKindIncluded(int kind, GpsChannelMode mode) const {
    if (kind < 0 || kind >= kGpsChannelKindCount) {
        return false;
    }
    const auto k = static_cast<GpsChannelKind>(kind);
    if (mode == GpsChannelMode::SpeedAndSatellites) {
        return (k == GpsChannelKind::Speed && !HasPaceSpeedChannel()) ||
               k == GpsChannelKind::Satellites;
    }
    if (mode == GpsChannelMode::SpeedSatellitesSlopeAltitude) {
        return k == GpsChannelKind::Speed || k == GpsChannelKind::Satellites ||
               k == GpsChannelKind::Slope || k == GpsChannelKind::Altitude;
    }
    return true;
}

// What adding the GPS channels takes, worked out before anything changes.
struct CTLX::SGpsPlan {
    GpsChannelMode mode = GpsChannelMode::All;
    std::uint32_t m = 0; // values per kind
    std::uint16_t rateCode = 0;
    std::vector<int> kinds; // in ascending kind order
    int channels = 0;       // before
    int acquired = 0;       // before
    int added = 0;
    std::uint64_t acquiredSamples = 0;
    std::uint64_t rawSize = 0;   // bytes, after
    std::uint64_t floatSize = 0; // bytes, after
};

bool CTLX::AddGpsChannels(const GpsSourceInfo& source, GpsChannelArrays& arrays,
                          GpsChannelMode mode) {
    // The new tables are built aside and swapped in. The offsets that follow them are given
    // room for every kind first, so that the header is updated with the tables; memory running
    // out after that (thrown, or answered inside by a channel built without its samples) takes
    // the GPS channels out again, so that no half-built channel stays. GPS channels the test
    // had before go with them: building them again from the track gives them back.
    const std::uint64_t failures = platform::AllocationFailureCount();
    const auto modified = m_modified;
    bool added = false;
    try {
        m_rawOffsets.reserve(static_cast<std::size_t>(AcquiredInTable() + kGpsChannelKindCount));
        m_floatOffsets.reserve(static_cast<std::size_t>(TableChannels() + kGpsChannelKindCount));
        added = AddGpsChannelsInPlace(source, arrays, mode);
        if (platform::AllocationFailureCount() == failures) {
            return added;
        }
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
    }
    if (m_extension.GetGpsChannelCount() != 0) {
        RemoveGpsChannels();
        m_modified = modified;
    }
    return false;
}

void CTLX::RemoveGpsChannels() {
    try {
        RemoveGpsChannelsInPlace();
    } catch (const std::bad_alloc&) {
        // The tables are in place; only channels built from them may be missing.
        platform::NoteAllocationFailure();
    }
}

// The channel tables and sample blocks of the test as they will be.
struct CTLX::SChannelTables {
    std::vector<TlxChannelRecord> records;
    std::vector<TlxChannelExtra> extras;
    std::vector<TlxChannelTiming> timing;
    RawBlock raw;
    FloatBlock floats;
};

bool CTLX::AddGpsChannelsInPlace(const GpsSourceInfo& source, GpsChannelArrays& arrays,
                                 GpsChannelMode mode) {
    SGpsPlan plan;
    SChannelTables tables;
    // Built aside, so that running out of memory leaves the test as it was.
    if (!PlanGpsChannels(source, arrays, mode, plan) || !BuildGpsTables(plan, tables)) {
        return false;
    }
    MoveSamplesIntoGpsTables(plan, tables);
    AppendGpsRawSamples(plan.kinds, arrays, plan.m, tables.raw);
    const int oldReference = GetSpeedReferenceChannel();
    InstallGpsTables(plan, tables, source);
    ChooseSpeedReferenceAfterGps(plan, oldReference);
    for (int n = plan.acquired; n < plan.acquired + plan.added; ++n) {
        (void)BuildChannelSamples(n, 0); // a kind that fails keeps zero samples, as the logger's
    }
    BuildDerivedChannels();
    (void)BuildDistanceTable(); // without a usable reference the test has no distances
    m_modified = 1;
    RefreshChannelCollections();
    if (m_onDisk && m_loadSamples != 0) {
        // Written back at once; a failed write leaves the test modified for the next save.
        int error = 0;
        (void)SaveWithBackup(error, -1);
    }
    return true;
}

bool CTLX::PlanGpsChannels(const GpsSourceInfo& source, const GpsChannelArrays& arrays,
                           GpsChannelMode mode, SGpsPlan& plan) const {
    plan.mode = mode;
    plan.channels = GetChannelCount();
    plan.acquired = AcquiredInTable();
    if (m_floatBlock.empty() || m_rawBlock.empty() || plan.channels < 0 ||
        TableChannels() != plan.channels || plan.acquired != m_header.GetAcquiredCount() ||
        m_channelExtras.size() != m_channels.size() || m_timing.size() != m_channels.size()) {
        return false;
    }
    plan.m = source.sampleCount;
    std::int16_t code = -1;
    if (plan.m == 0 || source.rateHz == 0 || source.rateHz > 32767 ||
        !FindRateCode(static_cast<std::int16_t>(source.rateHz), code) || code < 0) {
        return false;
    }
    plan.rateCode = static_cast<std::uint16_t>(code);

    // The kinds the mode takes whose arrays hold the M values.
    for (const auto& [kind, values] : arrays) {
        if (IsGpsKindIncluded(kind, mode) && values.size() >= plan.m &&
            static_cast<int>(plan.kinds.size()) < GetGpsChannelCountForMode(mode)) {
            plan.kinds.push_back(kind);
        }
    }
    plan.added = static_cast<int>(plan.kinds.size());
    if (plan.added == 0 || plan.channels + plan.added > kMaxChannels) {
        return false;
    }
    plan.acquiredSamples = TotalSamples(0, plan.acquired);
    const std::uint64_t derivedSamples = TotalSamples(plan.acquired, plan.channels);
    const std::uint64_t gpsSamples = std::uint64_t{plan.m} * static_cast<std::uint64_t>(plan.added);
    plan.rawSize = 2 * (plan.acquiredSamples + gpsSamples);
    plan.floatSize = 4 * (plan.acquiredSamples + derivedSamples + gpsSamples);
    return plan.rawSize <= kU32Max && plan.floatSize <= kU32Max;
}

bool CTLX::BuildGpsTables(const SGpsPlan& plan, SChannelTables& tables) const {
    // The acquired entries, the GPS ones, then the derived entries.
    const auto at = static_cast<std::ptrdiff_t>(plan.acquired);
    try {
        const auto total = static_cast<std::size_t>(plan.channels + plan.added);
        tables.records.reserve(total);
        tables.extras.reserve(total);
        tables.timing.reserve(total);
        tables.records.insert(tables.records.end(), m_channels.begin(), m_channels.begin() + at);
        tables.extras.insert(tables.extras.end(), m_channelExtras.begin(),
                             m_channelExtras.begin() + at);
        tables.timing.insert(tables.timing.end(), m_timing.begin(), m_timing.begin() + at);
        for (const int kind : plan.kinds) {
            tables.records.push_back(MakeGpsRecord(kind, plan.mode, plan.rateCode, plan.m));
            TlxChannelExtra extra;
            std::int32_t function = 0;
            std::int32_t position = 0;
            (void)GetGpsChannelFunctionPosition(kind, function, position); // every kind has one
            extra.SetSensorFunction(function);
            extra.SetSensorPosition(position);
            tables.extras.push_back(extra);
            TlxChannelTiming t;
            data::RateOf(plan.rateCode, t.periodMs, t.frequencyHz);
            tables.timing.push_back(t);
        }
        tables.records.insert(tables.records.end(), m_channels.begin() + at, m_channels.end());
        tables.extras.insert(tables.extras.end(), m_channelExtras.begin() + at,
                             m_channelExtras.end());
        tables.timing.insert(tables.timing.end(), m_timing.begin() + at, m_timing.end());

        // Only room for now: the samples move in once nothing can fail any more.
        tables.raw.reserve(static_cast<std::size_t>(plan.rawSize / 2));
        tables.floats.reserve(static_cast<std::size_t>(plan.floatSize / 4));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

void CTLX::MoveSamplesIntoGpsTables(const SGpsPlan& plan, SChannelTables& tables) noexcept {
    // The blocks of an hour-long test take gigabytes: moved in stretches that give the old
    // block's pages back as they go, the move holds little more than the new blocks, never the
    // old and the new both whole. The test's own blocks are empty until the new ones are
    // installed; nothing reads them meanwhile.
    const auto acquired = static_cast<std::size_t>(plan.acquiredSamples);
    platform::MoveIntoAndFree(m_rawBlock, acquired, tables.raw);
    tables.raw.resize(acquired, 0); // within the room reserved: a short block is padded
    // The logger channels keep the samples they were built with (building them again gives the
    // same values); the GPS and derived channels are built afterwards.
    platform::MoveIntoAndFree(m_floatBlock, acquired, tables.floats);
    // Fresh room reads zero already: the built-later part costs no pass here.
    tables.floats.resize(static_cast<std::size_t>(plan.floatSize / 4));
}

void CTLX::InstallGpsTables(const SGpsPlan& plan, SChannelTables& tables,
                            const GpsSourceInfo& source) {
    const int acquired = plan.acquired + plan.added;
    const int channels = plan.channels + plan.added;
    m_channels.swap(tables.records);
    m_channelExtras.swap(tables.extras);
    m_timing.swap(tables.timing);
    m_rawBlock.swap(tables.raw);
    m_floatBlock.swap(tables.floats);
    m_rawOffsets.assign(static_cast<std::size_t>(acquired), 0);
    m_floatOffsets.assign(static_cast<std::size_t>(channels), 0);
    m_header.SetAcquiredCount(static_cast<std::int16_t>(acquired));
    m_header.SetChannelCount(static_cast<std::int16_t>(channels));
    m_header.SetRawDataSize(static_cast<std::uint32_t>(plan.rawSize));
    m_header.SetFloatDataSize(static_cast<std::uint32_t>(plan.floatSize));
    m_extension.SetGpsChannelCount(static_cast<std::uint16_t>(plan.added));
    m_extension.SetGpsValue(source.extensionValue);
    RepointSampleBuffers(true, true);
    StoreStoredLength();
}

void CTLX::ChooseSpeedReferenceAfterGps(const SGpsPlan& plan, int oldReference) {
    // A derived reference keeps its channel, which moved up by the channels added.
    const bool derivedReference = oldReference >= plan.acquired && oldReference < plan.channels;
    if (derivedReference) {
        m_header.SetSpeedReference(static_cast<std::int16_t>(oldReference + plan.added));
    }
    if (IsLoggerCode41()) {
        (void)PickSpeedReference(false); // no speed channel leaves the test without a reference
    } else if (!derivedReference) {
        const int gpsSpeed = FindChannelByName("GPS_Speed");
        if (gpsSpeed >= 0) {
            m_header.SetSpeedReference(static_cast<std::int16_t>(gpsSpeed));
        }
    }
}

void CTLX::RemoveGpsChannelsInPlace() {
    const int gps = CountRemovableGpsChannels();
    const int channels = GetChannelCount();
    const int acquired = AcquiredInTable();
    SChannelTables tables;
    std::uint64_t keptSamples = 0;
    std::uint64_t keptAcquiredSamples = 0;
    // Built aside, so that running out of memory leaves the test as it was.
    if (gps == 0 || !BuildTablesWithoutGps(tables, keptSamples, keptAcquiredSamples)) {
        return;
    }
    bool pickAgain = false;
    const int reference = SpeedReferenceWithoutGps(pickAgain);

    m_channels.swap(tables.records);
    m_channelExtras.swap(tables.extras);
    m_timing.swap(tables.timing);
    m_rawBlock.swap(tables.raw);
    m_floatBlock.swap(tables.floats);
    m_rawOffsets.assign(static_cast<std::size_t>(acquired - gps), 0);
    m_floatOffsets.assign(static_cast<std::size_t>(channels - gps), 0);
    m_header.SetAcquiredCount(static_cast<std::int16_t>(acquired - gps));
    m_header.SetChannelCount(static_cast<std::int16_t>(channels - gps));
    m_header.SetRawDataSize(static_cast<std::uint32_t>(2 * keptAcquiredSamples));
    m_header.SetFloatDataSize(static_cast<std::uint32_t>(4 * keptSamples));
    m_extension.SetGpsChannelCount(0);
    m_extension.SetGpsValue(0);
    RepointSampleBuffers(true, true);
    StoreStoredLength();
    if (pickAgain) {
        m_header.SetSpeedReference(-1);
        (void)PickSpeedReference(false); // no speed channel leaves the test without a reference
    } else {
        m_header.SetSpeedReference(static_cast<std::int16_t>(reference));
    }
    // Building the channels gives the distance table: a logger channel that kept its samples
    // is built again when it is the reference (so the table is what building it gives), a
    // derived one is built with the others; without a reference the old table goes.
    const int kept = GetSpeedReferenceChannel();
    if (kept < 0) {
        (void)BuildDistanceTable(); // with no reference this only empties the table
    } else if (kept < AcquiredInTable()) {
        (void)BuildChannelSamples(kept, 0); // it converted before, so it converts again
    }
    BuildDerivedChannels();
    m_modified = 1;
    RefreshChannelCollections();
}

int CTLX::CountRemovableGpsChannels() const {
    const int channels = GetChannelCount();
    const int acquired = AcquiredInTable();
    int gps = m_extension.GetGpsChannelCount();
    if (m_floatBlock.empty() || m_rawBlock.empty() || channels < 0 || TableChannels() != channels ||
        acquired != m_header.GetAcquiredCount() || m_channelExtras.size() != m_channels.size() ||
        m_timing.size() != m_channels.size()) {
        return 0;
    }
    int found = 0;
    for (int n = 0; n < channels; ++n) {
        if (m_channels[static_cast<std::size_t>(n)].GetSource() == TlxChannelRecord::kSourceGps) {
            if (n >= acquired) {
                return 0; // a GPS channel among the derived ones: not a table this test made
            }
            ++found;
        }
    }
    // Files below version 500 keep no header extension, so their GPS count is lost on saving;
    // their GPS channels are known by their source alone (else they would pile up, eight more
    // at every loading).
    if (gps == 0 && m_header.GetVersion() < 500) {
        gps = found;
    }
    return found == gps ? gps : 0;
}

bool CTLX::BuildTablesWithoutGps(SChannelTables& tables, std::uint64_t& keptSamples,
                                 std::uint64_t& keptAcquiredSamples) {
    const int channels = GetChannelCount();
    const int acquired = AcquiredInTable();
    const auto isGps = [&](int n) {
        return n < acquired &&
               m_channels[static_cast<std::size_t>(n)].GetSource() == TlxChannelRecord::kSourceGps;
    };
    std::size_t kept = 0;
    for (int n = 0; n < channels; ++n) {
        if (!isGps(n)) {
            const std::uint64_t count = m_channels[static_cast<std::size_t>(n)].GetSampleCount();
            keptSamples += count;
            keptAcquiredSamples += n < acquired ? count : 0;
            ++kept;
        }
    }
    try {
        tables.records.reserve(kept);
        tables.extras.reserve(kept);
        tables.timing.reserve(kept);
        tables.raw.reserve(static_cast<std::size_t>(keptAcquiredSamples));
        tables.floats.reserve(static_cast<std::size_t>(keptSamples));
        for (int n = 0; n < channels; ++n) {
            if (isGps(n)) {
                continue;
            }
            const auto i = static_cast<std::size_t>(n);
            tables.records.push_back(m_channels[i]);
            tables.extras.push_back(m_channelExtras[i]);
            tables.timing.push_back(m_timing[i]);
            const std::size_t count = m_channels[i].GetSampleCount();
            if (n < acquired) {
                // The logger channels keep their raw and float samples.
                const std::span<const std::uint16_t> r = GetChannelRawSamples(n);
                tables.raw.insert(tables.raw.end(), r.begin(), r.end());
                tables.raw.resize(tables.raw.size() + count - r.size(), 0);
                const std::span<const float> f = GetChannelSamples(n);
                tables.floats.insert(tables.floats.end(), f.begin(), f.end());
                tables.floats.resize(tables.floats.size() + count - f.size(), 0.0F);
            } else {
                tables.floats.resize(tables.floats.size() + count, 0.0F); // built again later
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

int CTLX::SpeedReferenceWithoutGps(bool& pickAgain) const {
    // Down by the GPS channels before it; afresh when it was one.
    const int acquired = AcquiredInTable();
    int reference = GetSpeedReferenceChannel();
    pickAgain = false;
    if (!IsChannel(reference)) {
        return reference;
    }
    const auto isGps = [&](int n) {
        return m_channels[static_cast<std::size_t>(n)].GetSource() == TlxChannelRecord::kSourceGps;
    };
    if (reference < acquired && isGps(reference)) {
        pickAgain = true;
        return reference;
    }
    int before = 0;
    for (int n = 0; n < reference && n < acquired; ++n) {
        before += isGps(n) ? 1 : 0;
    }
    return reference - before;
}
