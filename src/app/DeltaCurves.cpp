#include "app/DeltaCurves.h"

#include <algorithm>
#include <cmath>

namespace app {

int PickDeltaReference(std::span<const float> durations) {
    int best = -1;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        if (best < 0 || durations[i] < durations[static_cast<std::size_t>(best)]) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

void BuildDeltaCurve(std::span<const float> time, std::span<const float> reference,
                     std::span<float> out) {
    const std::size_t n = std::min({time.size(), reference.size(), out.size()});
    for (std::size_t k = 0; k < n; ++k) {
        out[k] = time[k] - reference[k];
    }
    if (n < 5) {
        return;
    }
    for (std::size_t k = 0; k + 4 < n; ++k) {
        const float sum = out[k] + out[k + 1] + out[k + 2] + out[k + 3] + out[k + 4];
        out[k + 2] = static_cast<float>(sum / 5.0);
    }
}

std::size_t DeltaCurveIndex(float c) {
    const double at = std::floor(static_cast<double>(c) * (kDeltaCurvePoints - 1));
    if (!(at > 0.0)) {
        return 0;
    }
    return std::min(static_cast<std::size_t>(at), kDeltaCurvePoints - 1);
}

} // namespace app
