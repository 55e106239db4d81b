#pragma once
// Comparisons of a calculator's results with the numpy reference's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace vehicletest {

// Every element within 1e-4 of the expected value relative to it; values near 0 relative to a
// thousandth of the series' largest magnitude instead, where a relative error means nothing.
inline void ExpectSeriesNear(std::span<const float> actual, const std::vector<double>& expected,
                             const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(actual.size(), expected.size());
    double scale = 0.0;
    for (const double e : expected) {
        scale = std::max(scale, std::fabs(e));
    }
    int faults = 0;
    for (std::size_t i = 0; i < expected.size() && faults < 5; ++i) {
        const double tolerance = 1e-4 * std::max(std::fabs(expected[i]), 1e-3 * scale);
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
            ADD_FAILURE() << what << "[" << i << "] = " << actual[i] << ", the reference "
                          << expected[i];
            ++faults;
        }
    }
}

inline void ExpectSeriesNear(const std::vector<float>& actual, const std::vector<double>& expected,
                             const std::string& what) {
    ExpectSeriesNear(std::span<const float>(actual), expected, what);
}

} // namespace vehicletest
