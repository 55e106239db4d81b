/*
 * Checks the geometry that gl::WireCone sends, as recorded by CGLApiRecorder: one batch of lines
 * from the base circle to the apex, then one line loop for each stack from the base upwards.
 * Counts of zero must send nothing.
 */
#include "platform/gl/CGLApiRecorder.h"
#include "platform/gl/WireCone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(WireCone, SlicesRunToTheApexAndStacksShrinkLinearly) {
    CGLApiRecorder recorder;
    const double r = 2.0;
    const double h = 5.0;
    gl::WireCone(recorder, r, h, 10, 10);
    const auto& primitives = recorder.Primitives();
    // One batch of slice lines plus ten circles; the apex gets no circle of its own.
    ASSERT_EQ(primitives.size(), 11u);

    ASSERT_EQ(primitives[0].mode, gl::kLines);
    // Ten slices with two vertices each, base first and apex second.
    ASSERT_EQ(primitives[0].vertices.size(), 20u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const double angle = 2 * std::numbers::pi * i / 10;
        const SRecordedVertex& base = primitives[0].vertices[2 * i];
        const SRecordedVertex& apex = primitives[0].vertices[2 * i + 1];
        EXPECT_NEAR(base.x, r * std::cos(angle), 1e-12);
        EXPECT_NEAR(base.y, r * std::sin(angle), 1e-12);
        EXPECT_EQ(base.z, 0.0);
        EXPECT_EQ(apex.x, 0.0);
        EXPECT_EQ(apex.y, 0.0);
        EXPECT_EQ(apex.z, h);
    }
    for (int stack = 0; stack < 10; ++stack) {
        SCOPED_TRACE(stack);
        const SRecordedPrimitive& circle = primitives[1 + stack];
        EXPECT_EQ(circle.mode, gl::kLineLoop);
        ASSERT_EQ(circle.vertices.size(), 10u);
        // The radius falls as the height grows: stack 5 has radius 2 * (1 - 0.5) = 1 at z = 2.5.
        const double radius = r * (1.0 - stack / 10.0);
        for (const SRecordedVertex& v : circle.vertices) {
            EXPECT_NEAR(std::hypot(v.x, v.y), radius, 1e-12);
            EXPECT_NEAR(v.z, stack * h / 10, 1e-12);
        }
    }
    EXPECT_TRUE(recorder.StacksBalanced());
}

TEST(WireCone, NoSlicesOrStacksDrawNothing) {
    CGLApiRecorder recorder;
    gl::WireCone(recorder, 1.0, 1.0, 0, 5);
    gl::WireCone(recorder, 1.0, 1.0, 5, 0);
    // Not even a matrix or attribute call may remain, since the whole log is checked.
    EXPECT_TRUE(recorder.Calls().empty());
}

} // namespace
