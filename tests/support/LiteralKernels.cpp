/*
 * Turns held steps of a signal into ramps, in place.
 */
#include "support/LiteralKernels.h"

namespace testsupport {

void LiteralRamp(std::vector<float>& s, int period) {
    const int w = 2000 / period;
    const int n = static_cast<int>(s.size());
    if (n <= w) {
        return;
    }
    int i = 0;
    while (i < n - w) {
        if (s[i] == 0.0f) {
            ++i;
            continue;
        }
        int j = 1;
        for (; j < w; ++j) {
            if (s[i + j] != s[i]) {
                break;
            }
        }
        if (j < w) {
            const float a = s[i];
            const float b = s[i + j];
            // For 10, 10, 10, 16 the change is at j = 3 and the repeats become 12 and 14. A run
            // too long for the window stays flat until its last w - 1 samples.
            for (int k = 1; k < j; ++k) {
                s[i + k] = a + (b - a) * static_cast<float>(k) / static_cast<float>(j);
            }
            i += j;
        } else {
            ++i;
        }
    }
}

} // namespace testsupport
