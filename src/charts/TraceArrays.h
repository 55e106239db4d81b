#pragma once
// The sample arrays of a trace and the blocks of a split band, owned: a builder fills them and
// hands them to CChan::SetData or CSplit::SetData, which keep them for as long as they draw.

#include <memory>
#include <span>

// Point k (k below count) is (x[k], y[k]) with pen flag penFlags[k]; each array holds at least
// count values.
struct STraceArrays {
    std::unique_ptr<float[]> x;
    std::unique_ptr<float[]> y;
    std::unique_ptr<int[]> penFlags;
    int count = 0;

    // Three arrays of count zeros (none for count 0 or less).
    [[nodiscard]] static STraceArrays Zeroed(int count);
    // Copies of the values; count is the shortest span's size.
    [[nodiscard]] static STraceArrays Copy(std::span<const float> x, std::span<const float> y,
                                           std::span<const int> penFlags);
};

// Block k (k below count) has length lengths[k] and id ids[k].
struct SSplitArrays {
    std::unique_ptr<float[]> lengths;
    std::unique_ptr<int[]> ids;
    int count = 0;

    // Copies of the values; count is the shorter span's size.
    [[nodiscard]] static SSplitArrays Copy(std::span<const float> lengths,
                                           std::span<const int> ids);
};
