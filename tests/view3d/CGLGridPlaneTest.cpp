// The view's own objects through the recorder: the grid's lines, the plane's modes and colours,
// and the trihedron's axes, labels and cones.

#include "view3d/CGLGrid.h"

#include "SceneFixture.h"
#include "platform/geom3d/CPlaneSurface.h"
#include "view3d/CGLPlane.h"
#include "view3d/CGLTrihedron.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The u values of the lines parallel to y (first vertex x) and v of those parallel to x.
struct SGridLines {
    std::vector<double> xs;
    std::vector<double> ys;
};

// Sorts the recorded segments by direction. Vertices are read in pairs, as GL lines are made, so
// it does not matter whether the grid sends one batch or many. Equal x at both ends means a line
// parallel to y; the exact comparison needs both ends to carry the very same value.
SGridLines LinesOf(const CGLApiRecorder& rec) {
    SGridLines lines;
    for (const auto& p : rec.Primitives()) {
        EXPECT_EQ(p.mode, gl::kLines);
        for (std::size_t i = 0; i + 1 < p.vertices.size(); i += 2) {
            const auto& a = p.vertices[i];
            const auto& b = p.vertices[i + 1];
            if (a.x == b.x) {
                lines.xs.push_back(a.x);
            } else {
                lines.ys.push_back(a.y);
            }
        }
    }
    return lines;
}

TEST(CGLGrid, DefaultGridsInMetresAndFeet) {
    struct SCase {
        float unitFactor;
        double extent, step;
        std::size_t lines;
    };
    // Both rows have 100 steps and so 101 lines: 5000 / 50 in metres, 15000 / 150 in feet. The
    // factor is a float widened to double before the division, since dividing by the double 3.2808
    // would miss the exact comparisons below.
    const SCase cases[] = {{1.0F, 5000.0, 50.0, 101},
                           {3.2808F, 15000.0 / double(3.2808F), 150.0 / double(3.2808F), 101}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.unitFactor);
        CGLGrid grid(c.unitFactor);
        EXPECT_EQ(grid.GetExtent(), c.extent);
        EXPECT_EQ(grid.GetStep(), c.step);
        scenetest::SRecording rec;
        const int mode = 3;
        grid.Display(&mode);
        const SGridLines lines = LinesOf(rec.gl);
        if (c.unitFactor == 1.0F) {
            ASSERT_EQ(lines.xs.size(), c.lines);
            ASSERT_EQ(lines.ys.size(), c.lines);
            EXPECT_EQ(lines.xs.front(), -2500.0);
            EXPECT_EQ(lines.xs.back(), 2500.0);
            EXPECT_EQ(lines.ys[50], 0.0);
        } else {
            // The step in feet is not exact in binary. Adding it 100 times can end just beyond
            // half the extent, and then the last line is left out.
            EXPECT_GE(lines.xs.size(), c.lines - 1);
            EXPECT_LE(lines.xs.size(), c.lines);
        }
        const auto& v = rec.gl.Primitives().at(0).vertices.at(0);
        EXPECT_EQ(v.colour, scenetest::Rgb(125, 125, 125));
        // The grid is drawn with the depth test off, and the balanced stacks show that its state
        // changes are undone.
        EXPECT_FALSE(v.IsEnabled(gl::kDepthTest));
        EXPECT_TRUE(rec.gl.StacksBalanced());
    }
}

TEST(CGLGrid, LinesByRepeatedStepsNotBeyondHalfTheExtent) {
    CGLGrid grid(CPlane(CPoint3D(0, 0, 5), CVector3D(0, 0, 1)), 100.0, 30.0);
    scenetest::SRecording rec;
    grid.Draw();
    const SGridLines lines = LinesOf(rec.gl);
    // Lines start at minus half the extent and advance by the step: −50, −20, 10, 40. The next
    // would be 70, beyond 50. When the step does not divide the extent, the grid is therefore
    // lopsided and has no line through its centre.
    EXPECT_EQ(lines.xs, (std::vector<double>{-50, -20, 10, 40}));
    EXPECT_EQ(lines.ys, (std::vector<double>{-50, -20, 10, 40}));
    // The lines lie in the given plane, so its origin lifts them to z = 5.
    EXPECT_EQ(rec.gl.Primitives()[0].vertices[0].z, 5.0);
    EXPECT_EQ(rec.gl.Primitives()[0].vertices[0].colour, scenetest::Rgb(255, 125, 125));
    auto clone = grid.Clone();
    // A grid has pick name 0 and its clone has too, so neither can be told apart in a pick.
    EXPECT_EQ(clone->GetPickName(), 0);
    EXPECT_EQ(dynamic_cast<CGLGrid&>(*clone).GetStep(), 30.0);
}

TEST(CGLGrid, StepThatIsNotPositiveDrawsNothing) {
    // NaN is in the list because it fails every ordered comparison: a check for step <= 0 would
    // let it through. A step of 0 would never reach the far edge in a loop that adds steps.
    for (double step : {0.0, -50.0, std::nan("")}) {
        SCOPED_TRACE(step);
        CGLGrid grid(1.0F);
        grid.SetStepInUnits(step);
        scenetest::SRecording rec;
        grid.Draw();
        EXPECT_TRUE(rec.gl.Calls().empty());
    }
}

TEST(CGLPlane, FilledModeIsLitWithItsMaterialAndOutlineModesAreNot) {
    CGLPlane plane(CPlane(), 20.0, 10.0);
    // The sizes are full lengths centred on the origin, so 20 by 10 gives −10 … 10 and −5 … 5.
    EXPECT_EQ(plane.GetBoundingBox(), CBoundingBox(CPoint3D(-10, -5, 0), CPoint3D(10, 5, 0)));
    EXPECT_EQ(plane.GetObjectType(), 345612);
    scenetest::SRecording rec;
    // Switched on beforehand so that the checks after the draw can tell whether the plane puts the
    // caller's state back.
    rec.gl.Enable(gl::kDepthTest);
    const int filled = 0;
    plane.Display(&filled);
    ASSERT_EQ(rec.gl.Primitives().size(), 1u);
    const auto& quad = rec.gl.Primitives()[0];
    EXPECT_EQ(quad.mode, gl::kQuads);
    ASSERT_EQ(quad.vertices.size(), 4u);
    // A, B, D, C.
    const double corners[4][2] = {{-10, -5}, {10, -5}, {10, 5}, {-10, 5}};
    // The corners must follow one another round the edge. Sent as A, B, C, D, the quad would cross
    // itself.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.vertices[i].x, corners[i][0]);
        EXPECT_EQ(quad.vertices[i].y, corners[i][1]);
    }
    EXPECT_TRUE(quad.vertices[0].IsEnabled(gl::kLighting));
    EXPECT_TRUE(quad.vertices[0].IsEnabled(gl::kColorMaterial));
    EXPECT_TRUE(quad.vertices[0].IsEnabled(gl::kLight0));
    const SGLColour fill{0, 0, 128 / 255.0F, 192 / 255.0F};
    EXPECT_EQ(quad.vertices[0].colour, fill);
    const auto names = rec.gl.CallNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "LightModeli"), names.end());
    // Lighting needs a normal to shade the face, so the filled mode has to send one with the quad.
    EXPECT_NE(std::find(names.begin(), names.end(), "Normal3d"), names.end());
    EXPECT_TRUE(rec.gl.StacksBalanced());
    EXPECT_FALSE(rec.gl.IsEnabled(gl::kLighting));
    EXPECT_TRUE(rec.gl.IsEnabled(gl::kDepthTest));

    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // Emptied for each mode, so the first primitive below belongs to this draw and not to the
        // one before.
        rec.gl.ClearLog();
        plane.Display(&mode);
        const auto& v = rec.gl.Primitives().at(0).vertices.at(0);
        EXPECT_FALSE(v.IsEnabled(gl::kLighting));
        EXPECT_FALSE(v.IsEnabled(gl::kDepthTest));
        EXPECT_EQ(v.colour, scenetest::Rgb(225, 225, 0));
    }
    EXPECT_TRUE(rec.gl.StacksBalanced());
}

TEST(CGLPlane, ColoursCloneHighlightAndGeometry) {
    CGLPlane plane(CPlane(CPoint3D(0, 0, 3), CVector3D(0, 0, 1)), 4.0, 4.0);
    scenetest::SRecording rec;
    unsigned char c[3];
    // The colour GetColor reports depends on the display mode, so the mode has to be set before
    // the colour is read.
    plane.SetDisplayMode(0);
    plane.GetColor(c);
    EXPECT_EQ(c[2], 128); // the fill in mode 0
    plane.SetDisplayMode(1);
    plane.GetColor(c);
    EXPECT_EQ(c[0], 225); // the outline in mode 1
    plane.SetDisplayMode(0);
    const unsigned char r = 10, g = 20, b = 30;
    rec.gl.ClearLog();
    // Setting a colour draws at once, so GL must be ready to take calls whenever this is used.
    plane.SetColor(&r, &g, &b);
    EXPECT_EQ(rec.gl.Primitives().size(), 1u); // SetColor draws
    plane.GetColor(c);
    EXPECT_EQ(c[0], 10);
    EXPECT_EQ(c[2], 30);
    plane.SetMaterial(5);
    auto clone = plane.Clone();
    EXPECT_EQ(clone->GetPickName(), plane.GetPickName());
    EXPECT_EQ(clone->GetMaterial(), 5);
    // The clone is in mode 1 although the original was last set to 0. Its reported colour is still
    // the one given to the original.
    EXPECT_EQ(clone->GetDisplayMode(), 1);
    clone->GetColor(c);
    EXPECT_EQ(c[1], 20);
    // Highlight leaves a filled plane in outline mode.
    const int one = 1;
    plane.Highlight(&one);
    EXPECT_EQ(plane.GetDisplayMode(), 1);
    auto geometry = plane.CloneGeometry();
    auto* surface = dynamic_cast<CPlaneSurface*>(geometry.get());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetPlane().Normal(), CVector3D(0, 0, 1));
    // The plane equation is normal · p + d = 0. Through (0, 0, 3) with normal (0, 0, 1) this gives
    // 3 + d = 0, so d = −3.
    EXPECT_EQ(surface->GetPlane().ConstantTerm(), -3.0);
    plane.MoveOriginToNegated(1, 2, 3);
    // Each coordinate changes its sign, so a caller passes the opposite of the origin it wants.
    EXPECT_EQ(plane.GetPlane().Origin(), CPoint3D(-1, -2, -3));
    EXPECT_TRUE(rec.gl.StacksBalanced());
}

TEST(CGLTrihedron, AxesLabelsAndConesAtTheirPlaces) {
    CGLTrihedron t(10.0F, "X", "Y", "Z");
    EXPECT_EQ(t.GetBoundingBox(), CBoundingBox(CPoint3D(-10, -10, -10), CPoint3D(10, 10, 10)));
    scenetest::SRecording rec;
    const int one = 1;
    t.Display(&one);
    const auto& texts = rec.gl.Texts();
    ASSERT_EQ(texts.size(), 3u);
    // At size 10 the axes are 4 long. The X label stands at 5, just past the cone's apex at 4.9;
    // the Y and Z labels stay level with the end of their axis, moved 0.5 along x.
    const double at[3][3] = {{5, 0, 0}, {0.5, 4, 0}, {0.5, 0, 4}};
    const char* labels[3] = {"X", "Y", "Z"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i].text, labels[i]);
        EXPECT_EQ(texts[i].font, gl::kBitmapHelvetica12);
        EXPECT_NEAR(texts[i].x, at[i][0], 1e-6);
        EXPECT_NEAR(texts[i].y, at[i][1], 1e-6);
        EXPECT_NEAR(texts[i].z, at[i][2], 1e-6);
        EXPECT_EQ(texts[i].colour, (SGLColour{1, 1, 0, 1}));
    }
    // Per axis: the segment, then the cone (10 lines to the apex and 10 circles).
    const auto& prims = rec.gl.Primitives();
    ASSERT_EQ(prims.size(), 3u * 12u);
    // Each axis takes 12 primitives, so axis a has its segment at a * 12 and its cone starts one
    // later.
    for (std::size_t a = 0; a < 3; ++a) {
        SCOPED_TRACE(a);
        const auto& axis = prims[a * 12];
        ASSERT_EQ(axis.vertices.size(), 2u);
        const double tip[3] = {a == 0 ? 4.0 : 0.0, a == 1 ? 4.0 : 0.0, a == 2 ? 4.0 : 0.0};
        EXPECT_NEAR(axis.vertices[1].eye[0], tip[0], 1e-6);
        EXPECT_NEAR(axis.vertices[1].eye[1], tip[1], 1e-6);
        EXPECT_NEAR(axis.vertices[1].eye[2], tip[2], 1e-6);
        // The blue part of 1.7 is above GL's range and is recorded as it was passed, unclamped.
        EXPECT_EQ(axis.vertices[0].colour, (SGLColour{0.7F, 0.7F, 1.7F, 1}));
        // The cone's apex (0, 0, 0.9) in its own frame lands 0.9 further along the axis.
        const auto& spoke = prims[a * 12 + 1];
        EXPECT_EQ(spoke.mode, gl::kLines);
        // The cone is built along its own z and turned into place, so only the eye coordinates,
        // taken after the matrices, show which axis it lies on. The apex ends at 4 + 0.9 = 4.9.
        const auto& apex = spoke.vertices.at(1);
        EXPECT_NEAR(apex.eye[0], tip[0] == 0 ? 0 : 4.9, 1e-5);
        EXPECT_NEAR(apex.eye[1], tip[1] == 0 ? 0 : 4.9, 1e-5);
        EXPECT_NEAR(apex.eye[2], tip[2] == 0 ? 0 : 4.9, 1e-5);
        // The base circle has radius 0.27 about the tip.
        const auto& base = spoke.vertices.at(0);
        const double dx = base.eye[0] - tip[0], dy = base.eye[1] - tip[1],
                     dz = base.eye[2] - tip[2];
        // Only the distance is checked, because the point may lie at any angle round the circle.
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 0.27, 1e-5);
    }
    EXPECT_TRUE(rec.gl.StacksBalanced());
    auto clone = t.Clone();
    EXPECT_EQ(clone->GetPickName(), t.GetPickName());
}

} // namespace
