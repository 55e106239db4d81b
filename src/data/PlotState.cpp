#include "data/PlotState.h"

#include "platform/SoftAssert.h"

#include <algorithm>

namespace data {

namespace {

// The newest living owner; each owner keeps the one installed before it.
ScopedPlotState* s_installed = nullptr;

} // namespace

ScopedPlotState::ScopedPlotState() : m_previous(s_installed) {
    s_installed = this;
}

ScopedPlotState::~ScopedPlotState() {
    if (s_installed == this) {
        s_installed = m_previous;
        return;
    }
    // Ending out of turn: unlink this owner so that no newer one puts it back at its end.
    ANALYSIS_ASSERT(s_installed == this, {});
    for (ScopedPlotState* newer = s_installed; newer != nullptr; newer = newer->m_previous) {
        if (newer->m_previous == this) {
            newer->m_previous = m_previous;
            return;
        }
    }
}

SPlotState& PlotState() {
    if (s_installed != nullptr) {
        return s_installed->State();
    }
    ANALYSIS_ASSERT(s_installed != nullptr, {});
    static SPlotState fallback;
    fallback = SPlotState{};
    return fallback;
}

SSegmentSettings& SegmentSettings() {
    if (s_installed != nullptr) {
        return s_installed->Settings();
    }
    ANALYSIS_ASSERT(s_installed != nullptr, {});
    static SSegmentSettings fallback;
    fallback = SSegmentSettings{};
    return fallback;
}

int AllocateSegmentId() {
    std::vector<int>& ids = SegmentSettings().SegmentIdList;
    // Few segments live at once: a linear probe per candidate is cheap and keeps no state.
    int id = 0;
    while (std::find(ids.begin(), ids.end(), id) != ids.end()) {
        ++id;
    }
    ids.push_back(id);
    return id;
}

void ReleaseSegmentId(int id) {
    std::vector<int>& ids = SegmentSettings().SegmentIdList;
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) {
        ids.erase(it);
    }
}

} // namespace data
