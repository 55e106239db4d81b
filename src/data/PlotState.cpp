#include "data/PlotState.h"

#include <algorithm>

namespace data {

SPlotState& PlotState() {
    static SPlotState state;
    return state;
}

void ResetPlotState() {
    PlotState() = SPlotState{};
}

SSegmentSettings& SegmentSettings() {
    static SSegmentSettings settings;
    return settings;
}

void ResetSegmentSettings() {
    SegmentSettings() = SSegmentSettings{};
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
