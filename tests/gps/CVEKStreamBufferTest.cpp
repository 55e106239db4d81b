/*
 * Checks a growable byte buffer through its public calls: construction, appending, positioned
 * writes, sequential reads, pointer access and forced growth. The first constructor argument is
 * the growth step and the second asks for a preallocated block. Inputs come from Bytes as
 * consecutive values, so a shifted or lost byte shows, and Contents copies out what the buffer
 * stores for comparison. Append adds exactly the bytes given, while the other growing calls round
 * the size up to whole steps.
 */
#include "gps/CVEKStreamBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t first = 1) {
    std::vector<std::uint8_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

// The size is tested first because GetPointerAt grows the buffer when the offset lies at or past
// the end, so asking an empty buffer for offset 0 would change what is being inspected.
std::vector<std::uint8_t> Contents(CVEKStreamBuffer& b) {
    const std::uint8_t* p = b.GetSize() == 0 ? nullptr : b.GetPointerAt(0);
    return p == nullptr ? std::vector<std::uint8_t>{}
                        : std::vector<std::uint8_t>(p, p + b.GetSize());
}

TEST(CVEKStreamBuffer, EmptyBufferRefusesPositionAndReads) {
    CVEKStreamBuffer b(0, false);
    EXPECT_EQ(b.GetSize(), 0U);
    EXPECT_FALSE(b.SetReadPosition(0));
    std::uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(b.Read(out, 4), 0U);
    EXPECT_EQ(out[0], 9);
}

TEST(CVEKStreamBuffer, PreallocatedBufferIsDiscardedByTheFirstWrite) {
    CVEKStreamBuffer b(0, true);
    // With step 0 the preallocated block is 1048576 bytes, which is 1 MiB.
    ASSERT_EQ(b.GetSize(), 1048576U);
    const std::vector<std::uint8_t> zeros = Contents(b);
    EXPECT_TRUE(std::all_of(zeros.begin(), zeros.end(), [](std::uint8_t v) { return v == 0; }));
    const auto ten = Bytes(10);
    EXPECT_EQ(b.Append(ten.data(), 10), 10U);
    EXPECT_EQ(Contents(b), ten);

    // WriteAt also discards, then grows by whole steps past the end.
    CVEKStreamBuffer w(100, true);
    const auto hundred = Bytes(100);
    EXPECT_EQ(w.WriteAt(hundred.data(), 100, 0), 100U);
    // After the discard the write ends at 100, and growth goes to the next multiple of the step
    // strictly above that: (100 / 100 + 1) * 100 = 200.
    ASSERT_EQ(w.GetSize(), 200U);
    ASSERT_TRUE(w.SetReadPosition(0));
    std::vector<std::uint8_t> back(200, 0xEE);
    EXPECT_EQ(w.Read(back.data(), 100), 100U);
    EXPECT_TRUE(std::equal(hundred.begin(), hundred.end(), back.begin()));
    EXPECT_EQ(w.Read(back.data() + 100, 100), 100U);
    EXPECT_TRUE(std::all_of(back.begin() + 100, back.end(), [](std::uint8_t v) { return v == 0; }));

    // Writing through the pointer keeps the preallocated bytes (a file read straight in).
    CVEKStreamBuffer p(8, true);
    p.GetPointerAt(0)[3] = 7;
    EXPECT_EQ(p.GetSize(), 8U);
    EXPECT_EQ(Contents(p)[3], 7);
}

TEST(CVEKStreamBuffer, ReadStopsAtTheEnd) {
    CVEKStreamBuffer b(0, false);
    const auto twenty = Bytes(20);
    ASSERT_EQ(b.Append(twenty.data(), 20), 20U);
    std::vector<std::uint8_t> out(50, 0);
    EXPECT_EQ(b.Read(out.data(), 50), 20U);
    EXPECT_TRUE(std::equal(twenty.begin(), twenty.end(), out.begin()));
    // The short read above moved the position to the end, so a further read gets nothing and does
    // not start over.
    EXPECT_EQ(b.Read(out.data(), 50), 0U);
    EXPECT_EQ(b.Read(nullptr, 5), 0U);
    EXPECT_EQ(b.Append(nullptr, 5), 0U);
    EXPECT_EQ(b.Append(twenty.data(), 0), 0U);
    ASSERT_TRUE(b.SetReadPosition(19));
    // Valid positions run from 0 to size - 1. Position 20 of 20 bytes is refused, and the refusal
    // leaves the earlier position 19 in place.
    EXPECT_FALSE(b.SetReadPosition(20));
    EXPECT_EQ(b.GetReadPosition(), 19U);
    EXPECT_EQ(b.Read(out.data(), 50), 1U);
    EXPECT_EQ(out[0], 20);
}

TEST(CVEKStreamBuffer, GrowsInWholeStepsBeyondTheEnd) {
    struct Case {
        const char* what;
        std::uint32_t step;
        std::uint32_t initialBytes; // appended first
        std::uint32_t ensure;       // EnsureSize minimum, or pointer offset
        bool pointer;
        std::uint32_t expected;
    };
    // A needed size n below the current size changes nothing. Otherwise the new size is (n / step
    // + 1) * step, so 10 with step 4 gives 12 and 5000 with step 4096 gives 8192. Step 0 gives n +
    // 1.
    const Case cases[] = {
        {"pointer 5000, step 4096", 4096, 0, 5000, true, 8192},
        {"ensure 10 on 11 bytes", 4, 11, 10, false, 11},
        {"ensure 10 on 10 bytes", 4, 10, 10, false, 12},
        {"ensure 1000 on step 1000", 1000, 0, 1000, false, 2000},
        {"step 0: the needed size plus one", 0, 0, 1000, false, 1001},
        {"step 0 pointer", 0, 3, 10, true, 11},
        {"pointer inside the data does not grow", 16, 20, 5, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVEKStreamBuffer b(c.step, false);
        const auto data = Bytes(c.initialBytes);
        if (c.initialBytes != 0) {
            ASSERT_EQ(b.Append(data.data(), c.initialBytes), c.initialBytes);
        }
        if (c.pointer) {
            std::uint8_t* p = b.GetPointerAt(c.ensure);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(b.GetSize(), c.expected);
            // Offset 0 is inside the data by now, so this second call cannot grow the buffer and p
            // stays valid for the comparison.
            EXPECT_EQ(p, b.GetPointerAt(0) + c.ensure);
        } else {
            EXPECT_EQ(b.EnsureSize(c.ensure, 0xAB), c.expected);
            EXPECT_EQ(b.GetSize(), c.expected);
        }
        const std::vector<std::uint8_t> all = Contents(b);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), all.begin()));
        // The fill byte appears just where EnsureSize grew the buffer; the 11-byte case keeps its
        // own last byte.
        if (!c.pointer && c.expected > c.initialBytes) {
            EXPECT_EQ(all.back(), 0xAB);
        }
    }
}

TEST(CVEKStreamBuffer, RefusesGrowthPastFourGibibytes) {
    CVEKStreamBuffer b(4096, false);
    const auto data = Bytes(32);
    // Rounded up, this needs 1048576 steps of 4096, which is exactly 2^32 and no longer fits a
    // 32-bit size.
    EXPECT_EQ(b.GetPointerAt(0xFFFFFFF0U), nullptr);
    EXPECT_EQ(b.EnsureSize(0xFFFFFFF0U, 0), 0U);
    CVEKStreamBuffer z(0, false);
    // The end of the write is 2^32 + 16, which would wrap to 16 in 32 bits.
    EXPECT_EQ(z.WriteAt(data.data(), 32, 0xFFFFFFF0U), 0U);
    // Step 0 adds one to the needed size, and here that sum would wrap to 0.
    EXPECT_EQ(z.EnsureSize(0xFFFFFFFFU, 0), 0U);
    EXPECT_EQ(b.GetSize(), 0U);
    EXPECT_EQ(z.GetSize(), 0U);
}

TEST(CVEKStreamBuffer, WriteAtOverwritesAndGrows) {
    CVEKStreamBuffer b(8, false);
    const auto a = Bytes(4, 1);
    const auto c = Bytes(4, 50);
    ASSERT_EQ(b.Append(a.data(), 4), 4U);
    // The values 50 and 51 replace 3 and 4, then 52 and 53 extend the data to 6 bytes. Step 8
    // rounds that to 8, and the two added bytes are zero.
    ASSERT_EQ(b.WriteAt(c.data(), 4, 2), 4U);
    EXPECT_EQ(b.GetSize(), 8U);
    const std::vector<std::uint8_t> expected = {1, 2, 50, 51, 52, 53, 0, 0};
    EXPECT_EQ(Contents(b), expected);
}

} // namespace
