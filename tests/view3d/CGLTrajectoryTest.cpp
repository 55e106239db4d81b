// The trajectory's drawing by mode on a 10-sample straight track with the range 2 … 6, through
// the recorder: vertices, colours, line widths, the curtain, the display offset and the first
// display after mode 2.

#include "view3d/CGLTrajectory.h"

#include "SceneFixture.h"

#include <gtest/gtest.h>

namespace {

using scenetest::Rgb;

// The foot of the curtain is at height −10 and the height scale is 6, so the expected heights show
// which drawing modes use them.
CGLTrajectory Make(const CGPSTrackRange* range, bool curtain) {
    return CGLTrajectory(CData3DCurve(range), -10.0, 6.0, curtain);
}

// Displays in mode after leaving the initial mode 2.
void Show(CGLTrajectory& t, int mode) {
    t.SetDisplayMode(mode);
    t.Display(&mode);
}

TEST(CGLTrajectory, OverviewDrawsTheSamplesThinWithoutOffset) {
    scenetest::SStraightTrack track;
    // A large offset, so that a mode applying it by mistake would be plain in the eye coordinates.
    track.range->displayOffset = {100, 200, 300};
    scenetest::SRecording rec;
    CGLTrajectory t = Make(track.range.get(), true);
    Show(t, 5);
    ASSERT_EQ(rec.gl.Primitives().size(), 1u);
    const auto& strip = rec.gl.Primitives()[0];
    EXPECT_EQ(strip.mode, gl::kLineStrip);
    // Mode 5 draws the five samples without the two boundary samples. It also ignores the height
    // scale, although the curtain is on: sample 2 stays at height 2.0.
    ASSERT_EQ(strip.vertices.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto& v = strip.vertices[i];
        EXPECT_EQ(v.eye[0], 10.0 * (i + 2));
        EXPECT_EQ(v.eye[2], 1.0 + 0.5 * (i + 2));
        EXPECT_EQ(v.colour, Rgb(255, 255, 255));
        EXPECT_EQ(v.lineWidth, 1.0F);
        EXPECT_FALSE(v.IsEnabled(gl::kDepthTest));
    }
    EXPECT_TRUE(rec.gl.StacksBalanced());
}

TEST(CGLTrajectory, ThickWithCurtainDrawsTheStripAndTheLineAtScaledHeights) {
    scenetest::SStraightTrack track;
    track.range->displayOffset = {1, 2, 3};
    scenetest::SRecording rec;
    rec.gl.Enable(gl::kDepthTest);
    CGLTrajectory t = Make(track.range.get(), true);
    Show(t, 3);
    ASSERT_EQ(rec.gl.Primitives().size(), 2u);
    const auto& curtain = rec.gl.Primitives()[0];
    EXPECT_EQ(curtain.mode, gl::kQuadStrip);
    // Seven points, each as a foot and a top vertex, in that order.
    ASSERT_EQ(curtain.vertices.size(), 14u);
    // Start boundary, samples 2 … 6, end boundary.
    const double xs[7] = {15, 20, 30, 40, 50, 60, 65};
    // The boundary heights 0.25 and 9.0 do not fit the slope of the samples, so a boundary that
    // was interpolated instead of read would fail.
    const double zs[7] = {0.25, 2.0, 2.5, 3.0, 3.5, 4.0, 9.0};
    for (std::size_t p = 0; p < 7; ++p) {
        SCOPED_TRACE(p);
        const auto& foot = curtain.vertices[2 * p];
        const auto& top = curtain.vertices[2 * p + 1];
        EXPECT_EQ(foot.x, xs[p]);
        EXPECT_EQ(foot.z, -10.0);
        // Only the top is scaled; the foot stays at −10. The start boundary's top is 6 × 0.25 =
        // 1.5, and the display offset then lifts it to 4.5 in eye space.
        EXPECT_EQ(top.z, 6.0 * zs[p]);
        // The vertices keep their track coordinates, and the offset (1, 2, 3) shows only in the
        // eye position, so it is applied through the matrix.
        EXPECT_EQ(foot.eye[0], xs[p] + 1.0);
        EXPECT_EQ(foot.eye[1], 2.0);
        EXPECT_EQ(top.eye[2], 6.0 * zs[p] + 3.0);
        const SGLColour grey{224 / 255.0F, 224 / 255.0F, 224 / 255.0F, 128 / 255.0F};
        EXPECT_EQ(foot.colour, grey);
    }
    const auto& line = rec.gl.Primitives()[1];
    EXPECT_EQ(line.mode, gl::kLineStrip);
    ASSERT_EQ(line.vertices.size(), 7u);
    for (std::size_t p = 0; p < 7; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(line.vertices[p].x, xs[p]);
        EXPECT_EQ(line.vertices[p].z, 6.0 * zs[p]);
        EXPECT_EQ(line.vertices[p].colour, Rgb(255, 255, 255));
        EXPECT_EQ(line.vertices[p].lineWidth, 4.3F);
        EXPECT_FALSE(line.vertices[p].IsEnabled(gl::kDepthTest));
    }
    EXPECT_EQ(rec.gl.ShadeModelValue(), gl::kSmooth);
    EXPECT_TRUE(rec.gl.StacksBalanced());
    // The line was drawn without depth test and 4.3 wide; both settings must be back as they were
    // before the display.
    EXPECT_TRUE(rec.gl.IsEnabled(gl::kDepthTest));
    EXPECT_EQ(rec.gl.CurrentLineWidth(), 1.0F);
}

TEST(CGLTrajectory, WithoutCurtainTheStoredHeightsAreDrawnAndSelectedRangesAreWider) {
    scenetest::SStraightTrack track;
    track.range->selected = 1;
    scenetest::SRecording rec;
    CGLTrajectory t = Make(track.range.get(), false);
    Show(t, 3);
    ASSERT_EQ(rec.gl.Primitives().size(), 1u);
    const auto& line = rec.gl.Primitives()[0];
    ASSERT_EQ(line.vertices.size(), 7u);
    // The scale of 6 is still passed in, but without a curtain the heights stay as stored, the
    // boundaries' included.
    EXPECT_EQ(line.vertices[0].z, 0.25);
    EXPECT_EQ(line.vertices[1].z, 2.0);
    EXPECT_EQ(line.vertices[6].z, 9.0);
    // A selected range is drawn 7.6 wide instead of 4.3.
    EXPECT_EQ(line.vertices[3].lineWidth, 7.6F);
}

TEST(CGLTrajectory, ColouredModeTakesTheTableEntriesAndGuardsItsEnd) {
    struct SCase {
        const char* name;
        // An entries value of −1 makes the colour table as long as the track.
        int samples, first, count, entries;
        int endEntry; // the entry whose colour the end vertex has
    };
    // The end boundary takes the entry after the last sample, 2 + 5 = 7, if the table has one. In
    // the other two cases the table has 7 entries, 0 … 6, so the colour falls back to entry 6,
    // that of the last sample.
    const SCase cases[] = {{"entry after the range", 10, 2, 5, -1, 7},
                           {"table ends with the range", 10, 2, 5, 7, 6},
                           {"range ends at the last sample", 7, 2, 5, -1, 6}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        scenetest::SStraightTrack track(c.samples, static_cast<std::uint32_t>(c.first), c.count,
                                        c.entries);
        scenetest::SRecording rec;
        CGLTrajectory t = Make(track.range.get(), false);
        Show(t, 4);
        ASSERT_EQ(rec.gl.Primitives().size(), 1u);
        const auto& line = rec.gl.Primitives()[0];
        ASSERT_EQ(line.vertices.size(), 7u);
        // The start boundary has no entry of its own and shares that of the first sample, entry 2.
        EXPECT_EQ(line.vertices[0].colour, Rgb(10 + 2, 20 + 2, 30 + 2));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(line.vertices[static_cast<std::size_t>(1 + i)].colour,
                      Rgb(12 + i, 22 + i, 32 + i));
        }
        EXPECT_EQ(line.vertices[6].colour, Rgb(10 + c.endEntry, 20 + c.endEntry, 30 + c.endEntry));
    }
}

TEST(CGLTrajectory, ShortColourTableLeavesLaterVerticesInTheColourInEffect) {
    scenetest::SStraightTrack track(10, 2, 5, 4); // entries 0 … 3 only
    scenetest::SRecording rec;
    CGLTrajectory t = Make(track.range.get(), false);
    Show(t, 4);
    // The range needs entries 2 … 6, but the table ends at 3. Vertex 2 is sample 3 with the last
    // usable entry; samples 4 … 6 and the end boundary set no colour and keep that one.
    const auto& line = rec.gl.Primitives().at(0);
    ASSERT_EQ(line.vertices.size(), 7u);
    EXPECT_EQ(line.vertices[2].colour, Rgb(13, 23, 33));
    for (std::size_t v = 3; v < 7; ++v) {
        EXPECT_EQ(line.vertices[v].colour, Rgb(13, 23, 33));
    }
}

TEST(CGLTrajectory, FirstDisplayAfterModeTwoStoresOnly) {
    scenetest::SStraightTrack track;
    scenetest::SRecording rec;
    CGLTrajectory t = Make(track.range.get(), false);
    EXPECT_EQ(t.GetDisplayMode(), 2);
    const int three = 3;
    // Leaving mode 2 takes one call that stores the new mode without drawing; the second call with
    // the same mode draws.
    t.Display(&three);
    EXPECT_EQ(t.GetDisplayMode(), 3);
    EXPECT_TRUE(rec.gl.Primitives().empty());
    t.Display(&three);
    EXPECT_EQ(rec.gl.Primitives().size(), 1u);
    // A null mode draws nothing, so the log still holds the one primitive.
    t.Display(nullptr);
    EXPECT_EQ(rec.gl.Primitives().size(), 1u);
    // Modes 0 and 1 draw nothing.
    for (int mode : {0, 1, 2}) {
        rec.gl.ClearLog();
        t.SetDisplayMode(3);
        // Displayed twice, so that an empty log cannot be explained by a first call that merely
        // stored the mode.
        t.Display(&mode);
        t.Display(&mode);
        EXPECT_TRUE(rec.gl.Primitives().empty()) << mode;
    }
}

TEST(CGLTrajectory, RangeWithoutSamplesDrawsOnlyItsBoundaries) {
    std::vector<SGpsSample> none;
    std::vector<std::uint32_t> colours;
    // The range works on empty vectors, and only the end boundary gets a position. The start
    // boundary stays as it was constructed.
    CGPSTrackRange range(none, colours, 3);
    range.SetRangeWithEnds(0, 0);
    range.endSample.posEast = 7.0;
    CGLTrajectory t = Make(&range, true);
    const CBoundingBox unit;
    // With no samples the box is a default-constructed one; the boundary at x = 7 does not widen
    // it.
    EXPECT_EQ(t.GetBoundingBox(), unit);
    for (int mode : {3, 4, 5}) {
        SCOPED_TRACE(mode);
        scenetest::SRecording rec;
        Show(t, mode);
        // Mode 5 draws samples only, so nothing is left to draw. Modes 3 and 4 still join the two
        // boundaries: two foot and top pairs for the curtain and two vertices for the line.
        if (mode == 5) {
            EXPECT_TRUE(rec.gl.Primitives().empty());
        } else {
            ASSERT_EQ(rec.gl.Primitives().size(), 2u);
            EXPECT_EQ(rec.gl.Primitives()[0].vertices.size(), 4u);
            EXPECT_EQ(rec.gl.Primitives()[1].vertices.size(), 2u);
            EXPECT_EQ(rec.gl.Primitives()[1].vertices[1].x, 7.0);
        }
        EXPECT_TRUE(rec.gl.StacksBalanced());
    }
}

TEST(CGLTrajectory, BoxCloneAndGeometryCopy) {
    scenetest::SStraightTrack track;
    CGLTrajectory t = Make(track.range.get(), true);
    // The box covers samples 2 … 6 at their stored heights. Neither the boundaries at x 15 and 65
    // nor the height scale of 6 enter into it.
    EXPECT_EQ(t.GetBoundingBox(), CBoundingBox(CPoint3D(20, 0, 2), CPoint3D(60, 0, 4)));
    const unsigned char r = 1, g = 2, b = 3;
    t.SetColor(&r, &g, &b);
    t.SetDisplayMode(4);
    auto clone = t.Clone();
    auto* copy = dynamic_cast<CGLTrajectory*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPickName(), t.GetPickName());
    // The clone takes over the pick name, colour, curtain and scale but starts again in mode 2, so
    // its first display only stores the mode.
    EXPECT_EQ(copy->GetDisplayMode(), 2);
    EXPECT_TRUE(copy->HasCurtain());
    EXPECT_EQ(copy->GetHeightScale(), 6.0);
    unsigned char c[3];
    copy->GetColor(c);
    EXPECT_EQ(c[2], 3);
    auto geometry = t.CloneGeometry();
    auto* curve = dynamic_cast<CData3DCurve*>(geometry.get());
    ASSERT_NE(curve, nullptr);
    // The geometry copy refers to the same range object, so the range has to outlive it.
    EXPECT_EQ(curve->GetRange(), track.range.get());
    EXPECT_EQ(curve->CurveType(), 7);
    // The parameter is a sample index: first + count = 2 + 5 = 7, one past the last sample. A
    // fraction is cut off, so 3.9 gives sample 3 at x = 30.
    EXPECT_EQ(curve->LastParameter(), 7.0);
    EXPECT_EQ(curve->PointAt(3.9), CPoint3D(30, 0, 2.5));
    // Translating the curve has no effect on its points, which still come from the range as
    // stored.
    curve->TranslateBy(5, 5, 5);
    EXPECT_EQ(curve->PointAt(3.0), CPoint3D(30, 0, 2.5));
}

} // namespace
