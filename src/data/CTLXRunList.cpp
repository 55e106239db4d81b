/*
 * Creates the runs of a test and forwards each operation to them in record order. The compute
 * methods have every run fill its own range of one channel and merge the results into a single
 * success flag, which is true for an empty list.
 */
#include "data/CTLXRunList.h"

#include "data/CTLX.h"
#include "data/CTLXRun.h"
#include "platform/SoftAssert.h"

#include <algorithm>

CTLXRunList::CTLXRunList(CTLX& test, CVehicleTypeSetting* vehicleType) : m_test(&test) {
    std::vector<TlxRunRecord>& records = test.GetRunRecords();
    // An extension count of 5 with 3 records held gives 3 runs.
    const std::size_t count =
        std::min<std::size_t>(test.GetExtension().GetRunCount(), records.size());
    m_runs.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        m_runs.push_back(std::make_unique<CTLXRun>(test, vehicleType, records[i]));
    }
}

CTLXRunList::~CTLXRunList() = default;

CTLXRun* CTLXRunList::GetAt(int i) const {
    ANALYSIS_ASSERT(i >= 0 && i < GetCount(), return nullptr);
    return m_runs[static_cast<std::size_t>(i)].get();
}

void CTLXRunList::DeleteAll() {
    m_runs.clear();
}

void CTLXRunList::RebuildSegmentChannels() {
    for (const auto& run : m_runs) {
        run->RebuildSegmentChannels();
    }
}

bool CTLXRunList::ComputeScaledChannel(int channel) {
    bool all = true;
    for (const auto& run : m_runs) {
        // The call stands before && so that a run is still computed after an earlier one has
        // failed.
        all = run->ComputeScaledChannel(channel) && all;
    }
    return all;
}

bool CTLXRunList::ComputeShaftSpeedChannel(int channel) {
    bool all = true;
    for (const auto& run : m_runs) {
        all = run->ComputeShaftSpeedChannel(channel) && all;
    }
    return all;
}

bool CTLXRunList::ComputeShaftAccelerationChannel(int channel) {
    bool all = true;
    for (const auto& run : m_runs) {
        all = run->ComputeShaftAccelerationChannel(channel) && all;
    }
    return all;
}
