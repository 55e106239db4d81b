#pragma once
// What the channel-report benchmarks ask of each measure: every statistic the report can show.

#include "profile/CMisura.h"

class IFinestra;

namespace chanrepbench {

// Minimum, maximum and mean with their times and distances, both integrals and the range.
inline void WantEveryStatistic(CMisura& measure, IFinestra* window) {
    measure.SetWantMin(window, true);
    measure.SetWantTimeMin(window, true);
    measure.SetWantDistMin(window, true);
    measure.SetWantMed(window, true);
    measure.SetWantMax(window, true);
    measure.SetWantTimeMax(window, true);
    measure.SetWantDistMax(window, true);
    measure.SetWantIntegral(window, true);
    measure.SetWantModuleIntegral(window, true);
    measure.SetWantRange(window, true);
}

} // namespace chanrepbench
