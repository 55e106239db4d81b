// The test's lap objects and channel objects, the lap texts through them, and the split-time
// tables of all laps: marker splits from the recorded split marks and map sectors from the
// split lines of a track map.
#include "data/CTLX.h"

#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXMisuraList.h"
#include "platform/AllocationFailure.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

constexpr float kNoBest = 1e15F;
constexpr float kUnsetBestLimit = 999999995904.0F;

// The whole part of a sum as the rolling best compares it; a negative sum never qualifies.
std::uint64_t WholePart(double sum) {
    if (!(sum >= 0.0)) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return sum >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max()
                         : static_cast<std::uint64_t>(sum);
}

// Each valid lap's cells (width to a lap) less the same cells of the best lap.
void FillDeltasToBest(const std::vector<float>& times, const std::vector<std::int16_t>& valid,
                      std::size_t laps, std::size_t width, std::size_t bestLap,
                      std::vector<float>& deltas) {
    for (std::size_t lap = 0; lap < laps; ++lap) {
        if (valid[lap] == 0) {
            continue;
        }
        for (std::size_t k = 0; k < width; ++k) {
            deltas[lap * width + k] = times[lap * width + k] - times[bestLap * width + k];
        }
    }
}

template <class T> void Release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

} // namespace

// --- Collections -------------------------------------------------------------------------------

void CTLX::RebuildChannelList() {
    ChannelListOwner().reset();
    ChannelListOwner() =
        TlxOwned<CTLXMisuraList>(new CTLXMisuraList(*this), [](CTLXMisuraList* p) { delete p; });
}

void CTLX::RebuildLapList() {
    LapListOwner().reset();
    LapListOwner() =
        TlxOwned<CTLXGiroList>(new CTLXGiroList(*this), [](CTLXGiroList* p) { delete p; });
}

// --- Lap texts ---------------------------------------------------------------------------------

std::string CTLX::GetLapLengthText(int n, float& length) const {
    length = 0.0F;
    const CTLXGiro* lap = m_lapList ? m_lapList->GetAtWrapped(n) : nullptr;
    return lap != nullptr ? lap->GetLapLengthText(length) : std::string();
}

std::string CTLX::GetLapLabelText(int n, float& index) const {
    index = 0.0F;
    const CTLXGiro* lap = m_lapList ? m_lapList->GetAtWrapped(n) : nullptr;
    return lap != nullptr ? lap->GetLapLabel(index) : std::string();
}

std::string CTLX::GetLapTimeText(int n) const {
    const CTLXGiro* lap = m_lapList ? m_lapList->GetAtWrapped(n) : nullptr;
    return lap != nullptr ? lap->GetLapTimeText() : std::string();
}

std::string CTLX::GetLapTimeTextAndValue(int n, std::uint32_t& officialMs) const {
    officialMs = 0;
    const CTLXGiro* lap = m_lapList ? m_lapList->GetAtWrapped(n) : nullptr;
    return lap != nullptr ? lap->GetLapTimeTextAndValue(officialMs) : std::string();
}

std::string CTLX::GetLapLabelWithTime(int n) const {
    const CTLXGiro* lap = m_lapList ? m_lapList->GetAtWrapped(n) : nullptr;
    return lap != nullptr ? lap->GetLabelWithTime() : std::string();
}

std::string CTLX::GetLapShortLabel(int n) const {
    const CTLXGiro* lap = m_lapList ? m_lapList->GetAtWrapped(n) : nullptr;
    return lap != nullptr ? lap->GetShortLabel() : std::string();
}

std::string CTLX::GetLapLabelWithStart(int n) const {
    const CTLXGiro* lap = m_lapList ? m_lapList->GetAtWrapped(n) : nullptr;
    return lap != nullptr ? lap->GetLabelWithStart() : std::string();
}

// --- Marker splits -----------------------------------------------------------------------------

int CTLX::ComputeMarkerSplits() {
    constexpr int kSlots = kMarkerSplitSlots;
    const std::size_t laps = m_laps.size();
    try {
        m_splitTimes.assign(laps * kSlots, -1.0F);
        m_splitDeltas.assign(laps * kSlots, 0.0F);
        m_splitBest.assign(kSlots, SBestCell{0, kNoBest});
        m_splitValid.assign(laps, 0);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        FreeMarkerSplitTables();
        return 0;
    }
    m_splitRollingStart = -1;
    m_splitRollingMs = 0;

    int most = 0;
    for (std::size_t lap = 0; lap < laps; ++lap) {
        const TlxLapRecord& r = m_laps[lap];
        if (r.GetEnabled() == 0) {
            continue;
        }
        m_splitValid[lap] = 1;
        float* slot = &m_splitTimes[lap * kSlots];
        const std::uint32_t official = r.GetOfficialMs();
        std::uint32_t previous = 0;
        int used = 0;
        for (int k = 0; k < kSlots - 1; ++k) {
            const std::uint32_t mark = r.GetSplitMark(static_cast<std::size_t>(k));
            if (mark == 0 || mark > official) {
                continue;
            }
            slot[k] = static_cast<float>(static_cast<double>(mark) - previous) / 1000.0F;
            previous = mark;
            ++used;
        }
        if (used > 0) {
            slot[used] = static_cast<float>(official - previous) / 1000.0F;
            most = std::max(most, used + 1);
        }
        for (int k = 0; k < kSlots; ++k) {
            if (slot[k] > 0.0F && slot[k] < m_splitBest[static_cast<std::size_t>(k)].time) {
                m_splitBest[static_cast<std::size_t>(k)] = {static_cast<std::int16_t>(lap),
                                                            slot[k]};
            }
        }
    }
    for (SBestCell& b : m_splitBest) {
        if (b.time > kUnsetBestLimit) {
            b.time = 0.0F;
        }
    }

    const std::int16_t bestNumber = m_extension.GetBestOfficialLapNumber();
    const std::int16_t bestRun = m_extension.GetBestOfficialRun();
    std::size_t bestLap = laps;
    for (std::size_t lap = 0; lap < laps; ++lap) {
        const TlxLapRecord& r = m_laps[lap];
        if (r.GetLapNumber() >= 0 && r.GetLapNumber() == bestNumber &&
            r.GetRunNumber() == bestRun) {
            bestLap = lap;
        }
    }
    if (bestLap < laps) {
        FillDeltasToBest(m_splitTimes, m_splitValid, laps, static_cast<std::size_t>(kSlots),
                         bestLap, m_splitDeltas);
    }

    // Rolling best: the fastest run of six consecutive cells of valid laps.
    std::uint64_t best = m_extension.GetBestOfficialMs();
    std::size_t run = 0;
    for (std::size_t c = 0; c < laps * kSlots; ++c) {
        if (m_splitValid[c / kSlots] == 0) {
            run = 0;
            continue;
        }
        ++run;
        if (run > static_cast<std::size_t>(kSlots)) {
            double sum = 0.0;
            for (std::size_t j = c + 1 - kSlots; j <= c; ++j) {
                sum += m_splitTimes[j];
            }
            const std::uint64_t whole = WholePart(sum);
            if (sum != 0.0 && whole <= best) {
                best = whole;
                m_splitRollingStart = static_cast<std::int32_t>(c + 1 - kSlots);
                m_splitRollingMs = static_cast<std::uint32_t>(whole);
            }
        }
    }
    return most;
}

CTLX::SSplitResults CTLX::GetMarkerSplitResults() const {
    SSplitResults r;
    r.slots = kMarkerSplitSlots;
    r.times = m_splitTimes;
    r.deltas = m_splitDeltas;
    r.best = m_splitBest;
    r.valid = m_splitValid;
    r.rollingStart = m_splitRollingStart;
    r.rollingTime = m_splitRollingMs;
    return r;
}

// --- Map sectors -------------------------------------------------------------------------------

bool CTLX::BuildLapProfile(int lap) {
    if (lap < 0 || static_cast<std::size_t>(lap) >= m_laps.size() ||
        m_laps[static_cast<std::size_t>(lap)].GetEnabled() == 0) {
        return false;
    }
    const float reference = m_referenceTrackLength;
    const float length = GetLapLength(lap);
    m_lapProfile.assign(m_laps[static_cast<std::size_t>(lap)].GetDurationMs() / 100, 0.0F);
    for (std::size_t i = 0; i < m_lapProfile.size(); ++i) {
        const float d = GetLapDistanceFromEntry(static_cast<std::uint32_t>(i * 100), lap);
        m_lapProfile[i] = length != 0.0F ? reference * d / length : 0.0F;
    }
    return true;
}

float CTLX::GetSectorTimeInProfile(int lap, float a, float b, bool last) const {
    const std::vector<float>& p = m_lapProfile;
    const std::size_t q = p.size();
    std::size_t i = 1;
    while (i < q && !(a <= p[i])) {
        ++i;
    }
    if (i >= q || p[i - 1] == p[i]) {
        return 0.0F;
    }
    const float h = std::max(0.0F, (a - p[i - 1]) * 100.0F / (p[i] - p[i - 1]) +
                                       static_cast<float>(i - 1) * 100.0F);
    if (last) {
        const std::uint32_t official = lap >= 0 && static_cast<std::size_t>(lap) < m_laps.size()
                                           ? m_laps[static_cast<std::size_t>(lap)].GetOfficialMs()
                                           : 0U;
        return static_cast<float>(official) - h;
    }
    std::size_t s = 1;
    while (s < q && !(b <= p[s])) {
        ++s;
    }
    if (s >= q || p[s - 1] == p[s]) {
        return 0.0F;
    }
    return (b - p[s - 1]) * 100.0F / (p[s] - p[s - 1]) + static_cast<float>(s - 1) * 100.0F - h;
}

bool CTLX::ComputeMapSectors() {
    const std::size_t lines = m_mapSplits.size();
    if (!HasDistanceTable() || lines == 0) {
        return false;
    }
    const std::size_t laps = m_laps.size();
    try {
        m_lapSteps.resize(laps);
        for (std::size_t lap = 0; lap < laps; ++lap) {
            m_lapSteps[lap] = m_laps[lap].GetDurationMs() / 100;
        }
        m_sectorTimes.assign(laps * lines, 0.0F);
        m_sectorDeltas.assign(laps * lines, 0.0F);
        m_sectorBest.assign(lines, SBestCell{0, kNoBest});
        m_sectorValid.assign(laps, 0);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        FreeMapSectorTables();
        return false;
    }
    m_sectorRollingStart = -1;
    m_sectorRollingMs = 0;

    for (std::size_t lap = 0; lap < laps; ++lap) {
        const std::uint32_t steps = m_lapSteps[lap];
        if (steps == 0) {
            FreeLapProfile();
            FreeMapSectorTables();
            return false;
        }
        bool built = false;
        try {
            built = BuildLapProfile(static_cast<int>(lap));
        } catch (const std::bad_alloc&) {
            platform::NoteAllocationFailure();
            FreeLapProfile();
            FreeMapSectorTables();
            return false;
        }
        if (!built) {
            FreeLapProfile();
            continue; // a lap that is not enabled is not valid
        }
        bool valid = true;
        for (std::size_t j = 0; j < lines && valid; ++j) {
            const SSplitMappa& line = m_mapSplits[j];
            const float t =
                GetSectorTimeInProfile(static_cast<int>(lap), line.startDistance,
                                       line.startDistance + line.length, j == lines - 1);
            m_sectorTimes[lap * lines + j] = t;
            if (t > 0.0F) {
                if (t < m_sectorBest[j].time) {
                    m_sectorBest[j] = {static_cast<std::int16_t>(lap), t};
                }
            } else {
                valid = false;
            }
        }
        m_sectorValid[lap] = valid ? 1 : 0;
        FreeLapProfile();
    }

    const std::int16_t bestNumber = m_header.GetBestLapNumber();
    const std::int16_t bestRun = m_header.GetBestLapRun();
    std::size_t bestLap = laps;
    for (std::size_t lap = 0; lap < laps; ++lap) {
        if (m_laps[lap].GetLapNumber() == bestNumber && m_laps[lap].GetRunNumber() == bestRun) {
            bestLap = lap;
        }
    }
    if (bestLap < laps) {
        FillDeltasToBest(m_sectorTimes, m_sectorValid, laps, lines, bestLap, m_sectorDeltas);
    }

    // Rolling best: the fastest lap's worth of consecutive sectors of valid laps.
    std::uint64_t best = m_header.GetBestLapMs();
    std::size_t run = 0;
    bool allValid = true;
    for (std::size_t c = 0; c < laps * lines; ++c) {
        if (m_sectorValid[c / lines] == 0) {
            run = 0;
            allValid = false;
            continue;
        }
        ++run;
        if (run > lines) {
            double sum = 0.0;
            for (std::size_t j = c + 1 - lines; j <= c; ++j) {
                sum += m_sectorTimes[j];
            }
            const std::uint64_t whole = WholePart(sum);
            if (whole <= best) {
                best = whole;
                m_sectorRollingStart = static_cast<std::int32_t>(c + 1 - lines);
                m_sectorRollingMs = static_cast<std::uint32_t>(whole);
            }
        }
    }
    return allValid && laps > 0;
}

CTLX::SSplitResults CTLX::GetMapSectorResults() const {
    SSplitResults r;
    r.slots = static_cast<int>(m_mapSplits.size());
    r.times = m_sectorTimes;
    r.deltas = m_sectorDeltas;
    r.best = m_sectorBest;
    r.valid = m_sectorValid;
    r.rollingStart = m_sectorRollingStart;
    r.rollingTime = m_sectorRollingMs;
    return r;
}
