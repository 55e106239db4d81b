/*
 * Keeps the segments of one test in insertion order and owns them. Both Add functions build a
 * segment at the end and hand out a borrowed pointer, lookup goes by index, and removal goes by
 * id.
 */
#include "data/CTLXTrattoList.h"

#include "channels/CVehicleTypeSetting.h"
#include "data/CTLXTratto.h"
#include "platform/SoftAssert.h"

CTLXTrattoList::CTLXTrattoList(CTLX& test, CVehicleTypeSetting* vehicleType) : m_test(&test) {
    if (vehicleType != nullptr && vehicleType->GetType() == CVehicleTypeSetting::kDrag) {
        (void)Add(0, 0, 0.0F, 0.0F, 1.0F, true);
    }
}

CTLXTrattoList::~CTLXTrattoList() = default;

// The returned pointer stays valid while the list grows, since the vector moves only the owning
// pointers. It dangles once RemoveById or DeleteAll destroys the segment.
CTLXTratto* CTLXTrattoList::Add(std::uint32_t start, std::uint32_t duration, float cursor,
                                float zoomStart, float zoomEnd, bool rebuild) {
    m_segments.push_back(std::make_unique<CTLXTratto>(*m_test, start, duration, cursor, zoomStart,
                                                      zoomEnd, rebuild));
    return m_segments.back().get();
}

CTLXTratto* CTLXTrattoList::AddByDistance(float startDistance, float length, float cursor,
                                          float zoomStart, float zoomEnd, bool rebuild) {
    m_segments.push_back(std::make_unique<CTLXTratto>(CTLXTratto::ByDistance{}, *m_test,
                                                      startDistance, length, cursor, zoomStart,
                                                      zoomEnd, rebuild));
    return m_segments.back().get();
}

CTLXTratto* CTLXTrattoList::GetAt(int i) const {
    ANALYSIS_ASSERT(i >= 0 && i < GetCount(), return nullptr);
    return m_segments[static_cast<std::size_t>(i)].get();
}

CTLXTratto* CTLXTrattoList::GetAtWrapped(int i) const {
    if (m_segments.empty()) {
        return nullptr;
    }
    // With three segments, 7 gives index 1 and -3 gives 0. The remainder keeps the sign of i, so
    // -1 reaches GetAt as -1.
    return GetAt(i % GetCount());
}

bool CTLXTrattoList::RemoveById(int id) {
    if (m_segments.size() <= 1) {
        return false;
    }
    for (auto it = m_segments.begin(); it != m_segments.end(); ++it) {
        if ((*it)->GetId() == id) {
            // Erasing invalidates the iterator, so the loop must end here.
            m_segments.erase(it);
            return true;
        }
    }
    return false;
}

void CTLXTrattoList::RebuildAllChannels() {
    for (const auto& segment : m_segments) {
        segment->RebuildChannels(true);
    }
}

void CTLXTrattoList::DeleteAll() {
    m_segments.clear();
}
