// Our GLU formulas drawn through the native layer against libGLU's, read back from GL's matrix
// state; and what the scene needs of the context's limits.

#include "platform/gl/GLCurrent.h"
#include "platform/gl/GluFunctions.h"
#include "platform/gl/IGLApi.h"
#include "support/gl/GLFixture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

#include <random>

namespace {

using GluInContext = testsupport::GLTest;

// Runs one matrix call on a fresh projection matrix and returns what GL then holds. It needs a
// current context, and it leaves the projection at identity with the modelview selected, so runs
// do not affect each other. The parameter is a plain function pointer, so only lambdas without
// captures fit; that is why the viewport is handed through as an argument.
gl::Matrix4 ProjectionAfter(void (*apply)(const gl::ViewportRect&, double, double, double, double),
                            const gl::ViewportRect& viewport, double a, double b, double c,
                            double d) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    apply(viewport, a, b, c, d);
    gl::Matrix4 m{};
    glGetDoublev(GL_PROJECTION_MATRIX, m.data());
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    return m;
}

TEST_F(GluInContext, PickMatrixAndOrtho2DAgreeWithLibGLU) {
    gl::CScopedHostCurrent current(Host());
    ASSERT_TRUE(current.IsCurrent());
    std::mt19937 random(7);
    std::uniform_real_distribution<double> position(0.0, 800.0);
    std::uniform_real_distribution<double> size(1.0, 20.0);
    std::uniform_int_distribution<int> extent(100, 1600);
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        // Used as numbers only and not set in GL: the pick formulas take the viewport as an
        // argument. The origin lies between 5 and 80, the size between 100 and 1600.
        const gl::ViewportRect viewport{extent(random) / 20, extent(random) / 20, extent(random),
                                        extent(random)};
        // The region is at least one pixel each way, so the empty case, which multiplies nothing,
        // does not arise here.
        const double x = position(random), y = position(random), w = size(random), h = size(random);
        const gl::Matrix4 ours =
            ProjectionAfter([](const gl::ViewportRect& v, double a, double b, double c,
                               double d) { gl::PickMatrix(gl::Api(), a, b, c, d, v); },
                            viewport, x, y, w, h);
        const gl::Matrix4 theirs = ProjectionAfter(
            [](const gl::ViewportRect& v, double a, double b, double c, double d) {
                // gluPickMatrix declares the viewport as non-const but only reads it, so the cast
                // does not let the array change.
                gluPickMatrix(a, b, c, d, const_cast<GLint*>(v.data()));
            },
            viewport, x, y, w, h);
        gl::Matrix4 plain{};
        ASSERT_TRUE(gl::PickMatrixOf(x, y, w, h, viewport, plain));
        for (int k = 0; k < 16; ++k) {
            // Both went through the same float matrix state of the context: the same bits up
            // to the float rounding of the arguments, far below 1e-9 relative.
            EXPECT_NEAR(ours[k], theirs[k], 1e-9 * (1.0 + std::abs(theirs[k])));
            // The plain double matrix against GL's float one: float precision.
            EXPECT_NEAR(plain[k], theirs[k], 1e-6 * (1.0 + std::abs(theirs[k])));
        }

        // Keeps l <= 0 and r >= 1, and likewise b and t, so the divisions by r - l and t - b have
        // a divisor of at least 1.
        const double l = -position(random), r = position(random) + 1, b = -position(random),
                     t = position(random) + 1;
        const gl::Matrix4 ortho =
            ProjectionAfter([](const gl::ViewportRect&, double a, double b2, double c,
                               double d) { gl::Ortho2D(gl::Api(), a, b2, c, d); },
                            viewport, l, r, b, t);
        const gl::Matrix4 gluOrtho =
            ProjectionAfter([](const gl::ViewportRect&, double a, double b2, double c,
                               double d) { gluOrtho2D(a, b2, c, d); },
                            viewport, l, r, b, t);
        // The matrix computed without GL is held to the looser bound, since the value read back
        // has passed through GL's own matrix state.
        const gl::Matrix4 orthoPlain = gl::Ortho2DMatrix(l, r, b, t);
        for (int k = 0; k < 16; ++k) {
            EXPECT_NEAR(ortho[k], gluOrtho[k], 1e-9 * (1.0 + std::abs(gluOrtho[k])));
            EXPECT_NEAR(orthoPlain[k], gluOrtho[k], 1e-6 * (1.0 + std::abs(gluOrtho[k])));
        }
    }
}

TEST_F(GluInContext, TheContextDrawsTheWidestLineOfTheScene) {
    gl::CScopedHostCurrent current(Host());
    // Receives the smallest and the greatest width, so index 1 is the limit that matters. The same
    // array then serves for the smooth range.
    GLfloat range[2] = {};
    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
    EXPECT_GE(range[1], 7.6f);
    glGetFloatv(GL_SMOOTH_LINE_WIDTH_RANGE, range);
    EXPECT_GE(range[1], 7.6f);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 24);
}

} // namespace
