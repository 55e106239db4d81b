/*
 * Builds one channel object per usable record and lends out raw pointers that die with the list.
 */
#include "data/CTLXMisuraList.h"

#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "platform/SoftAssert.h"

#include <algorithm>
#include <string>

CTLXMisuraList::CTLXMisuraList(CTLX& test) : m_test(&test) {
    // A count of 8 with 6 records builds 6; a negative count becomes 0 before the unsigned cast.
    const int count = std::min<int>(std::max(test.GetChannelCount(), 0),
                                    static_cast<int>(test.GetChannelRecords().size()));
    m_channels.reserve(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        m_channels.push_back(std::make_unique<CTLXMisura>(test, n, 0));
    }
}

// Defined here because unique_ptr needs the complete CTLXMisura to delete it.
CTLXMisuraList::~CTLXMisuraList() = default;

CTLXMisura* CTLXMisuraList::GetAt(int n) const {
    ANALYSIS_ASSERT(n >= 0 && n < GetCount(), return nullptr);
    return m_channels[static_cast<std::size_t>(n)].get();
}

CTLXMisura* CTLXMisuraList::FindByName(std::string_view name) {
    for (const auto& c : m_channels) {
        // Set before the comparison, so a match is recorded too.
        m_lastVisited = c.get();
        if (c->GetName() == name) {
            break;
        }
    }
    return m_lastVisited;
}
