/*
 * Owns the lap objects of a test and passes rebuild requests on to each of them. They are made
 * only in the constructor, so a changed number of laps needs a new list. After a change that
 * affects both, texts are rebuilt before map splits, whose label joins a lap text.
 */
#include "data/CTLXGiroList.h"

#include "data/CTLX.h"
#include "data/CTLXGiro.h"

#include <algorithm>

CTLXGiroList::CTLXGiroList(CTLX& test) : m_test(&test) {
    // The smallest count wins, so each index is valid in both row tables: 12 laps in the header
    // with 10 extras make 10 objects.
    const int count = std::min<int>(
        std::max<int>(test.GetHeader().GetLapCount(), 0),
        static_cast<int>(std::min(test.GetLapRecords().size(), test.GetLapExtras().size())));
    m_laps.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        m_laps.push_back(std::make_unique<CTLXGiro>(test, i, 0));
    }
}

CTLXGiroList::~CTLXGiroList() = default;

CTLXGiro* CTLXGiroList::GetAt(int i) const {
    return i >= 0 && i < GetCount() ? m_laps[static_cast<std::size_t>(i)].get() : nullptr;
}

CTLXGiro* CTLXGiroList::GetAtWrapped(int i) const {
    const int n = GetCount();
    if (n == 0) {
        return nullptr;
    }
    // The second modulo handles negative remainders: with 5 laps, -1 gives 4 and 7 gives 2.
    return m_laps[static_cast<std::size_t>(((i % n) + n) % n)].get();
}

void CTLXGiroList::RebuildTexts() {
    for (const auto& lap : m_laps) {
        lap->BuildTexts();
    }
}

void CTLXGiroList::RebuildMapSplits() {
    for (const auto& lap : m_laps) {
        lap->BuildMapSplits();
    }
}

void CTLXGiroList::NotifyChannelsChanged(int /*context*/) {
    // Nothing of a lap depends on the channels.
}

int CTLXGiroList::CountEnabledLaps() const {
    const auto& laps = m_test->GetLapRecords();
    const std::size_t count = std::min<std::size_t>(
        laps.size(), static_cast<std::size_t>(std::max<int>(m_test->GetHeader().GetLapCount(), 0)));
    return static_cast<int>(
        std::count_if(laps.begin(), laps.begin() + static_cast<long>(count),
                      [](const TlxLapRecord& r) { return r.GetEnabled() != 0; }));
}
