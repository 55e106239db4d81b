/*
 * Compares the project's own GLU formulas with libGLU and with values worked out by hand, without
 * needing a GL context. Random scenes from a fixed seed run through projection and its inverse;
 * the singular, pick and ortho cases use fixed numbers. The formulas come in two forms, one that
 * returns a matrix and one that issues calls on an IGLApi, and CGLApiRecorder tracks the matrix
 * state so that both forms can be held against each other.
 */
#include "platform/gl/CGLApiRecorder.h"
#include "platform/gl/GluFunctions.h"

#include <GL/glu.h>

#include <gtest/gtest.h>

#include <random>

namespace {

// A well-conditioned random modelview (rotation, translation and a moderate scale) and a
// projection that is orthographic or perspective, so that both w = 1 and w ≠ 1 are covered.
struct RandomScene {
    gl::Matrix4 modelview;
    gl::Matrix4 projection;
    gl::ViewportRect viewport;
};

// The ranges keep each scene invertible: the scale factors lie between 0.5 and 2.5, the rotation
// axis has z = 1 and so has a length, and the viewport is at least 50 pixels each way.
RandomScene MakeScene(std::mt19937& random, bool perspective) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> pixels(50, 1500);
    RandomScene scene;
    scene.modelview = gl::Multiply(
        gl::Multiply(gl::TranslationMatrix(unit(random) * 100, unit(random) * 100, -300.0),
                     gl::RotationMatrix(unit(random) * 180, unit(random), unit(random), 1.0)),
        gl::ScalingMatrix(1.5 + unit(random), 1.5 + unit(random), 1.5 + unit(random)));
    if (perspective) {
        // glFrustum's matrix, written out.
        const double n = 10.0, f = 1000.0, r = 4.0 + unit(random), t = 3.0 + unit(random);
        // Column by column, as GL stores it: the -1 at index 11 makes w = -z, which gives the
        // perspective divide. With n = 10 and f = 1000 the z terms are about -1.0202 and -20.202,
        // so a point at z = -10 gets clip z = -10 and w = 10, which is -1, the near plane.
        scene.projection = {n / r,
                            0,
                            0,
                            0,
                            0,
                            n / t,
                            0,
                            0,
                            0,
                            0,
                            -(f + n) / (f - n),
                            -1,
                            0,
                            0,
                            -2 * f * n / (f - n),
                            0};
    } else {
        scene.projection =
            gl::OrthoMatrix(-200 + unit(random), 200, -150, 150 + unit(random), -1000, 1000);
    }
    scene.viewport = {pixels(random) / 10, pixels(random) / 10, pixels(random), pixels(random)};
    return scene;
}

TEST(GluFunctions, ProjectAndUnProjectAgreeWithLibGLU) {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> coordinate(-150.0, 150.0);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        // Odd rounds are perspective and even ones orthographic, 100 of each.
        const RandomScene scene = MakeScene(random, i % 2 == 1);
        const double x = coordinate(random), y = coordinate(random), z = coordinate(random);

        double wx = 0, wy = 0, wz = 0, gx = 0, gy = 0, gz = 0;
        ASSERT_TRUE(
            gl::Project(x, y, z, scene.modelview, scene.projection, scene.viewport, wx, wy, wz));
        ASSERT_EQ(gluProject(x, y, z, scene.modelview.data(), scene.projection.data(),
                             scene.viewport.data(), &gx, &gy, &gz),
                  GL_TRUE);
        // Window coordinates are at most a few thousand pixels: 1e-9 is far above the rounding
        // of the two evaluation orders and far below a pixel.
        EXPECT_NEAR(wx, gx, 1e-9);
        EXPECT_NEAR(wy, gy, 1e-9);
        EXPECT_NEAR(wz, gz, 1e-9);

        double ox = 0, oy = 0, oz = 0, hx = 0, hy = 0, hz = 0;
        // Both inverses start from libGLU's window point, so a difference here comes from the
        // inverse alone and not from the projection before it.
        ASSERT_TRUE(gl::UnProject(gx, gy, gz, scene.modelview, scene.projection, scene.viewport, ox,
                                  oy, oz));
        ASSERT_EQ(gluUnProject(gx, gy, gz, scene.modelview.data(), scene.projection.data(),
                               scene.viewport.data(), &hx, &hy, &hz),
                  GL_TRUE);
        EXPECT_NEAR(ox, hx, 1e-9);
        EXPECT_NEAR(oy, hy, 1e-9);
        EXPECT_NEAR(oz, hz, 1e-9);
        // Closes the round trip: the inverse must return the point the round began with, not just
        // agree with libGLU.
        EXPECT_NEAR(ox, x, 1e-9);
    }
}

TEST(GluFunctions, UnProjectOfASingularMatrixAnswersFalseAndLeavesTheOutputs) {
    gl::Matrix4 flat = gl::IdentityMatrix();
    flat[10] = 0.0; // everything onto z = 0: not invertible
    const gl::Matrix4 zero{};
    const gl::ViewportRect viewport{0, 0, 200, 100};
    for (const gl::Matrix4& singular : {flat, zero}) {
        // Values that no calculation here would give, so any write to the outputs shows.
        double x = 7.0, y = 8.0, z = 9.0;
        EXPECT_FALSE(gl::UnProject(10, 20, 0.5, singular, gl::IdentityMatrix(), viewport, x, y, z));
        EXPECT_FALSE(gl::UnProject(10, 20, 0.5, gl::IdentityMatrix(), singular, viewport, x, y, z));
        EXPECT_EQ(x, 7.0);
        EXPECT_EQ(y, 8.0);
        EXPECT_EQ(z, 9.0);
    }
    // A point that maps to infinity does not project either.
    double x = 1.0, y = 2.0, z = 3.0;
    EXPECT_FALSE(gl::Project(0, 0, 0, gl::IdentityMatrix(), zero, viewport, x, y, z));
    EXPECT_EQ(x, 1.0);
}

TEST(GluFunctions, PickMatrixMapsThePickRegionOntoTheWholeView) {
    const gl::ViewportRect viewport{10, 20, 400, 300};
    gl::Matrix4 pick{};
    // The region is 4 by 6 pixels around (110, 170), so it spans x 108 to 112 and y 167 to 173. In
    // normalised x these edges are (108 - 10) / 400 * 2 - 1 = -0.51 and -0.49; to land on -1 and 1
    // they need a scale of 100 and a shift of 50.
    ASSERT_TRUE(gl::PickMatrixOf(110, 170, 4, 6, viewport, pick));
    // The pick region's corners, in the viewport's normalised coordinates, land on ±1.
    const auto ndc = [&](double wx, double wy) {
        return gl::Vector4{(wx - viewport[0]) / viewport[2] * 2 - 1,
                           (wy - viewport[1]) / viewport[3] * 2 - 1, 0.25, 1};
    };
    const gl::Vector4 low = gl::Transform(pick, ndc(108, 167));
    const gl::Vector4 high = gl::Transform(pick, ndc(112, 173));
    EXPECT_NEAR(low[0], -1.0, 1e-12);
    EXPECT_NEAR(low[1], -1.0, 1e-12);
    EXPECT_NEAR(high[0], 1.0, 1e-12);
    EXPECT_NEAR(high[1], 1.0, 1e-12);
    // Picking narrows x and y only; depth has to pass through unchanged.
    EXPECT_NEAR(high[2], 0.25, 1e-12);

    // Over the call layer: the same matrix, and nothing for an empty region.
    CGLApiRecorder recorder;
    recorder.MatrixMode(gl::kProjection);
    gl::PickMatrix(recorder, 110, 170, 4, 6, viewport);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(recorder.CurrentMatrix(gl::kProjection)[i], pick[i], 1e-12);
    }
    // Empties the log so that a call made for either empty region below would be the only entry.
    recorder.ClearLog();
    gl::PickMatrix(recorder, 110, 170, 0, 6, viewport);
    gl::PickMatrix(recorder, 110, 170, 4, -1, viewport);
    EXPECT_TRUE(recorder.Calls().empty());
    gl::Matrix4 untouched = gl::IdentityMatrix();
    EXPECT_FALSE(gl::PickMatrixOf(1, 1, 0, 0, viewport, untouched));
    EXPECT_EQ(untouched, gl::IdentityMatrix());
}

TEST(GluFunctions, Ortho2DIsAnOrthoBetweenMinusOneAndOne) {
    CGLApiRecorder recorder;
    gl::Ortho2D(recorder, 0, 640, 0, 480);
    ASSERT_EQ(recorder.Calls().size(), 1u);
    // One Ortho call with the depth range -1 to 1 is expected, not a matrix multiplied in by hand.
    EXPECT_EQ(recorder.Calls()[0], (SGLCall{"Ortho", {0, 640, 0, 480, -1, 1}, ""}));
    const gl::Matrix4 m = gl::Ortho2DMatrix(0, 640, 0, 480);
    const gl::Vector4 corner = gl::Transform(m, {640, 480, 0, 1});
    EXPECT_NEAR(corner[0], 1.0, 1e-12);
    EXPECT_NEAR(corner[1], 1.0, 1e-12);
    // The test sets no matrix mode, so the call went to the modelview matrix, GL's initial mode.
    EXPECT_EQ(m, recorder.CurrentMatrix(gl::kModelview));
}

} // namespace
