// Blocks from the zeroed allocator read zero however the memory was used before, at both sizes
// (from calloc and mapped on their own), and sizes no memory can hold are refused.

#include "platform/ZeroedAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

using platform::ZeroedVector;

TEST(ZeroedAllocator, FreshBlocksReadZeroAfterMemoryWasDirtied) {
    // Small blocks come from the heap, large ones (here 8 MiB) are mapped.
    for (const std::size_t n : {std::size_t{1000}, std::size_t{2} << 20}) {
        SCOPED_TRACE(n);
        for (int round = 0; round < 3; ++round) {
            ZeroedVector<float> v;
            v.resize(n);
            ASSERT_TRUE(std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0F; }));
            std::fill(v.begin(), v.end(), -1.0F); // the next round's memory may be this one
        }
        // Growing past capacity moves the old elements and zeroes the new ones.
        ZeroedVector<std::uint16_t> g(n / 2, 7);
        g.resize(n);
        EXPECT_EQ(g[n / 2 - 1], 7);
        EXPECT_TRUE(std::all_of(g.begin() + static_cast<std::ptrdiff_t>(n / 2), g.end(),
                                [](std::uint16_t x) { return x == 0; }));
        // A value given is written.
        g.assign(n, 3);
        EXPECT_EQ(g[n - 1], 3);
    }
}

TEST(ZeroedAllocator, RefusesSizesNoMemoryHolds) {
    EXPECT_THROW(platform::AllocateZeroed(std::numeric_limits<std::size_t>::max() / 2, 4),
                 std::bad_array_new_length);
    EXPECT_THROW(platform::AllocateZeroed(std::size_t{1} << 60, 4), std::bad_alloc);
    ZeroedVector<float> v;
    EXPECT_THROW(v.resize(std::size_t{1} << 58), std::bad_alloc);
    EXPECT_TRUE(v.empty());
}
