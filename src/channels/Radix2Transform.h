#pragma once
// In-place radix-2 complex transform X(k) = sum x(j) e^(+2 pi i jk / M), decimation in frequency,
// twiddles by recurrence (no tables). Used by the spectrum; exposed for tests and benchmarks.

#include <cstddef>

namespace channels {

// points holds m interleaved (real, imaginary) pairs; m is a power of two (1 is allowed).
// Leaves the outputs in bit-reversed order: X(k) is at BitReversed(k, m).
void Radix2DifInPlace(double* points, std::size_t m);

// Index k with its log2(m) bits reversed.
[[nodiscard]] std::size_t BitReversed(std::size_t k, std::size_t m);

// Puts bit-reversed outputs back in natural order.
void BitReverseReorder(double* points, std::size_t m);

// Radix2DifInPlace followed by BitReverseReorder.
void Radix2TransformInPlace(double* points, std::size_t m);

} // namespace channels
