/*
 * Answers the document's per-test GPS requests by forwarding them to the owned data manager, once
 * the int test id is known to fit its 16-bit track codes.
 */
#include "app/DocumentGpsData.h"

#include "gps/CGPSTrackDataMng.h"

#include <cstdint>
#include <limits>

namespace {

bool IsTrackCode(int testId) {
    // Without this check, test id 65536 would be cast to 0 and reach another test's track.
    return testId >= 0 && testId <= std::numeric_limits<std::uint16_t>::max();
}

} // namespace

CDocumentGpsData::CDocumentGpsData() : m_manager(std::make_unique<CGPSTrackDataMng>()) {}

CDocumentGpsData::~CDocumentGpsData() = default;

bool CDocumentGpsData::HasSamples(int testId) const {
    return IsTrackCode(testId) && m_manager->HasSamples(static_cast<std::uint16_t>(testId));
}

void CDocumentGpsData::RemoveTrack(int testId) {
    if (IsTrackCode(testId) && m_manager->trackMap) {
        m_manager->trackMap->Remove(static_cast<std::uint16_t>(testId));
    }
}
