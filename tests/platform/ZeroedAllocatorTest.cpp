// Blocks from the zeroed allocator read zero however the memory was used before, at both sizes
// (from calloc and mapped on their own), and sizes no memory can hold are refused.

#include "platform/ZeroedAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <new>
#include <string>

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

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEROED_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZEROED_TEST_ADDRESS_SANITIZER 1
#endif

#if defined(ZEROED_TEST_ADDRESS_SANITIZER)
// Under the address sanitizer every block comes from calloc, so no pages are given back early,
// and the sanitizer's shadow memory adds to every figure.
constexpr bool kPeakIsMeaningful = false;
#else
constexpr bool kPeakIsMeaningful = true;
#endif

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

} // namespace

TEST(ZeroedAllocator, MovingIntoALargerBlockKeepsTheValuesAndNeverHoldsBothWhole) {
    // A heap block and a mapped one of 128 MiB (given back in stretches as it is copied).
    for (const std::size_t n : {std::size_t{1000}, std::size_t{64} << 20}) {
        SCOPED_TRACE(n);
        ZeroedVector<std::uint16_t> from(n);
        for (std::size_t i = 0; i < n; ++i) {
            from[i] = static_cast<std::uint16_t>(i * 40503U >> 3);
        }
        ZeroedVector<std::uint16_t> to;
        to.reserve(n + 100);
        to.push_back(9);
        bool peakReset = false;
        if (kPeakIsMeaningful && n > 1000) {
            std::ofstream clear("/proc/self/clear_refs"); // "5" starts the peak afresh
            clear << "5" << std::flush;
            peakReset = static_cast<bool>(clear);
        }
        const long before = StatusKb("VmRSS");
        platform::MoveIntoAndFree(from, n - 10, to);
        const long peak = StatusKb("VmHWM");
        EXPECT_TRUE(from.empty());
        EXPECT_EQ(from.capacity(), 0U);
        ASSERT_EQ(to.size(), n - 9);
        EXPECT_EQ(to[0], 9);
        bool same = true;
        for (std::size_t i = 0; i + 10 < n; ++i) {
            same = same && to[i + 1] == static_cast<std::uint16_t>(i * 40503U >> 3);
        }
        EXPECT_TRUE(same);
        if (peakReset) {
            // Holding both whole would add the block's 128 MiB; one stretch of 4 MiB is in
            // flight at a time.
            EXPECT_LT(peak - before, 16L * 1024) << before << " kB before, peak " << peak;
        }
        // A count beyond the room left takes only what fits.
        ZeroedVector<float> a(50, 1.0F);
        ZeroedVector<float> b;
        b.reserve(20);
        platform::MoveIntoAndFree(a, 50, b);
        EXPECT_EQ(b.size(), 20U);
        EXPECT_TRUE(a.empty());
    }
}
