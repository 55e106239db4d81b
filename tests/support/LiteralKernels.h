#pragma once
// Reference versions of channel kernels written as literally as their definition reads, for the
// tests and benchmarks to hold the fast versions against.

#include <vector>

namespace testsupport {

// Runs of equal samples of a speed channel joined by straight lines, by scanning up to
// W = 2000 / period samples ahead of every sample (O(N x W)).
void LiteralRamp(std::vector<float>& s, int period);

} // namespace testsupport
