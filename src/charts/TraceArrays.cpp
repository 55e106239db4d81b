#include "charts/TraceArrays.h"

#include <algorithm>
#include <cstddef>

namespace {

template <typename T> std::unique_ptr<T[]> CopyOf(std::span<const T> values, std::size_t count) {
    auto copy = std::make_unique<T[]>(count);
    std::copy_n(values.begin(), count, copy.get());
    return copy;
}

} // namespace

STraceArrays STraceArrays::Zeroed(int count) {
    STraceArrays arrays;
    if (count <= 0) {
        return arrays;
    }
    const auto n = static_cast<std::size_t>(count);
    arrays.x = std::make_unique<float[]>(n);
    arrays.y = std::make_unique<float[]>(n);
    arrays.penFlags = std::make_unique<int[]>(n);
    arrays.count = count;
    return arrays;
}

STraceArrays STraceArrays::Copy(std::span<const float> x, std::span<const float> y,
                                std::span<const int> penFlags) {
    const std::size_t n = std::min({x.size(), y.size(), penFlags.size()});
    STraceArrays arrays;
    arrays.x = CopyOf(x, n);
    arrays.y = CopyOf(y, n);
    arrays.penFlags = CopyOf(penFlags, n);
    arrays.count = static_cast<int>(n);
    return arrays;
}

SSplitArrays SSplitArrays::Copy(std::span<const float> lengths, std::span<const int> ids) {
    const std::size_t n = std::min(lengths.size(), ids.size());
    SSplitArrays arrays;
    arrays.lengths = CopyOf(lengths, n);
    arrays.ids = CopyOf(ids, n);
    arrays.count = static_cast<int>(n);
    return arrays;
}
