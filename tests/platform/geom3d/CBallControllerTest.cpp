/*
 * Drives a ball controller through key presses, presets and mouse drags, and compares the rotation
 * matrix it reports with closed-form rotations. Orientation is the state these inputs share: a
 * rotation key or a drag turns what is already there, while Home, End and a preset replace it. A
 * drag needs a client size first, then BeginDrag, MoveDrag and EndDrag in that order. Matrices are
 * column-major modelview rotations, so a camera turn of +5° shows up as a scene turn of −5°.
 */
#include "platform/geom3d/CBallController.h"

#include "platform/geom3d/Geom3dExpect.h"

#include <QtCore/qnamespace.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using geom3dtest::Apply;
using geom3dtest::ClosedForm;
using geom3dtest::ExpectMatrixNear;
using geom3dtest::Multiply;

// The tests pass Qt's key codes straight to Key(), so the controller's own constants must equal
// them. A mismatch stops the build rather than failing a test.
static_assert(geom3d::keys::kHome == Qt::Key_Home);
static_assert(geom3d::keys::kEnd == Qt::Key_End);
static_assert(geom3d::keys::kLeft == Qt::Key_Left);
static_assert(geom3d::keys::kUp == Qt::Key_Up);
static_assert(geom3d::keys::kRight == Qt::Key_Right);
static_assert(geom3d::keys::kDown == Qt::Key_Down);
static_assert(geom3d::keys::kPageUp == Qt::Key_PageUp);
static_assert(geom3d::keys::kPageDown == Qt::Key_PageDown);
// Qt's digit codes are consecutive, so Key_1 to Key_9 equal kDigit0 + 1 to kDigit0 + 9.
static_assert(geom3d::keys::kDigit0 == Qt::Key_0);

struct KeyCase {
    int key;
    bool keypad;
    char axis;
    // The camera's turn; the scene (the modelview) turns the other way.
    double degrees;
};

// Each turn is listed twice, once for a navigation key and once for the keypad digit that shares
// its place: Page Up and keypad 9 both give +5° about z.
const KeyCase kRotationKeys[] = {
    {Qt::Key_PageUp, false, 'z', 5.0},    {Qt::Key_9, true, 'z', 5.0},
    {Qt::Key_PageDown, false, 'z', -5.0}, {Qt::Key_3, true, 'z', -5.0},
    {Qt::Key_Left, false, 'y', 5.0},      {Qt::Key_4, true, 'y', 5.0},
    {Qt::Key_Right, false, 'y', -5.0},    {Qt::Key_6, true, 'y', -5.0},
    {Qt::Key_Up, false, 'x', 5.0},        {Qt::Key_8, true, 'x', 5.0},
    {Qt::Key_Down, false, 'x', -5.0},     {Qt::Key_2, true, 'x', -5.0},
};

TEST(CBallController, EachRotationKeyTurnsByFiveDegreesAboutTheScreenAxis) {
    for (const KeyCase& c : kRotationKeys) {
        SCOPED_TRACE(std::to_string(c.key) + (c.keypad ? " keypad" : ""));
        CBallController ball;
        EXPECT_TRUE(ball.Key(c.key, c.keypad));
        ExpectMatrixNear(ball.RotationMatrix(), ClosedForm(c.axis, -c.degrees));

        // From another orientation the turn is still about the screen's fixed axis: the
        // modelview's rotation is multiplied on the left.
        CBallController turned;
        // Preset 4 is a quarter turn about z, which does not commute with turns about x or y. For
        // those keys a product in the wrong order gives a different matrix; for the z keys both
        // orders agree.
        ASSERT_TRUE(turned.SetPreset(4));
        const Matrix4d before = turned.RotationMatrix();
        EXPECT_TRUE(turned.Key(c.key, c.keypad));
        ExpectMatrixNear(turned.RotationMatrix(), Multiply(ClosedForm(c.axis, -c.degrees), before));
    }
}

TEST(CBallController, HomeAndEndSetTheTopAndBottomViews) {
    for (const auto& [home, end, keypad] :
         {std::tuple{Qt::Key_Home, Qt::Key_End, false}, std::tuple{Qt::Key_7, Qt::Key_1, true}}) {
        SCOPED_TRACE(keypad);
        CBallController ball;
        // Two turns first, so that Home has something to undo. End then follows Home directly,
        // which shows that both set an absolute view.
        ASSERT_TRUE(ball.Key(Qt::Key_Up, false));
        ASSERT_TRUE(ball.Key(Qt::Key_PageUp, false));
        EXPECT_TRUE(ball.Key(home, keypad));
        ExpectMatrixNear(ball.RotationMatrix(), ClosedForm('x', 0.0));
        EXPECT_TRUE(ball.Key(end, keypad));
        ExpectMatrixNear(ball.RotationMatrix(), ClosedForm('x', 180.0));
    }
}

TEST(CBallController, PresetsGiveTheirOrientations) {
    const struct {
        int preset;
        char axis;
        double degrees;
    } cases[] = {{0, 'x', 0.0},   {1, 'x', -180.0}, {2, 'x', 90.0},
                 {3, 'x', -90.0}, {4, 'z', -90.0},  {5, 'z', 90.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        CBallController ball;
        // Moves the ball off its starting orientation; otherwise preset 0, the identity, would
        // pass even if SetPreset did nothing.
        ball.Key(Qt::Key_Left, false);
        EXPECT_TRUE(ball.SetPreset(c.preset));
        ExpectMatrixNear(ball.RotationMatrix(), ClosedForm(c.axis, -c.degrees));
    }
}

TEST(CBallController, ViewsLookWhereTheConventionSays) {
    // Eye space: x right, y up, the viewer looking along −z (farther is more negative).
    CBallController ball;
    // The modelview turns by −90° about x, which takes up (0, 0, 100) to (0, 100, 0) on the screen
    // and north (0, 100, 0) to (0, 0, −100), away from the viewer.
    ASSERT_TRUE(ball.SetPreset(2));
    const CVector3D up = Apply(ball.RotationMatrix(), {0, 0, 100});
    EXPECT_NEAR(up.x, 0.0, 1e-9);
    EXPECT_NEAR(up.y, 100.0, 1e-9);
    const CVector3D north = Apply(ball.RotationMatrix(), {0, 100, 0});
    EXPECT_NEAR(north.z, -100.0, 1e-9);

    ASSERT_TRUE(ball.SetPreset(3));
    EXPECT_NEAR(Apply(ball.RotationMatrix(), {0, 0, 100}).y, -100.0, 1e-9);
    ASSERT_TRUE(ball.SetPreset(1));
    EXPECT_NEAR(Apply(ball.RotationMatrix(), {0, 100, 0}).y, -100.0, 1e-9);
    ASSERT_TRUE(ball.SetPreset(0));
    geom3dtest::ExpectVectorNear(Apply(ball.RotationMatrix(), {1, 0, 0}), {1, 0, 0});
    geom3dtest::ExpectVectorNear(Apply(ball.RotationMatrix(), {0, 1, 0}), {0, 1, 0});

    // Eighteen Page Up presses turn the camera 90° about the view axis: east points down.
    for (int i = 0; i < 18; ++i) {
        ASSERT_TRUE(ball.Key(Qt::Key_PageUp, false));
    }
    geom3dtest::ExpectVectorNear(Apply(ball.RotationMatrix(), {1, 0, 0}), {0, -1, 0}, 1e-12);
}

TEST(CBallController, DragMovesTheBallPointUnderTheMouseWithIt) {
    CBallController ball(0.8);
    ball.SetClientSize(200, 200);
    // Ball radius 0.8 × 100 = 80 pixels around (100, 100).
    ball.BeginDrag(100, 100);
    EXPECT_TRUE(ball.IsDragging());
    // 20 pixels over a radius of 80 is 0.25 of the ball. The front point keeps unit length, so its
    // depth becomes √(1 − 0.25²).
    ball.MoveDrag(120, 100);
    const CVector3D front = Apply(ball.RotationMatrix(), {0, 0, 1});
    EXPECT_GT(front.x, 0.0);
    geom3dtest::ExpectVectorNear(front, {0.25, 0.0, std::sqrt(1.0 - 0.0625)});

    // A drag from an off-centre point: that ball point (in eye space, y upwards) lands under the
    // mouse, measured against the orientation at the button press.
    ball.EndDrag();
    // Taken after EndDrag, which keeps the turn of the first drag. The second drag thus starts
    // from an orientation other than the identity and must be added to it.
    const Matrix4d start = ball.RotationMatrix();
    // (60 − 100) / 80 = −0.5 across. Mouse y grows downwards, so 140 lies 40 pixels below the
    // centre and gives −0.5 upwards.
    ball.BeginDrag(60, 140); // (−0.5, −0.5) on the ball
    ball.MoveDrag(100, 60);  // (0, 0.5)
    const CVector3D from(-0.5, -0.5, std::sqrt(0.5));
    const CVector3D to(0.0, 0.5, std::sqrt(0.75));
    // The rotation of the drag is the new modelview times the inverse (transpose) of the old.
    Matrix4d startInverse{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Element (row, column) is stored at column * 4 + row, so swapping the two factors
            // transposes. This equals the inverse because the matrix is a pure rotation.
            startInverse[c * 4 + r] = start[r * 4 + c];
        }
    }
    geom3dtest::ExpectVectorNear(Apply(Multiply(ball.RotationMatrix(), startInverse), from), to);
    ball.EndDrag();
    EXPECT_FALSE(ball.IsDragging());
}

TEST(CBallController, OutlineIsShownWhileDragging) {
    CBallController ball(0.5);
    ball.SetClientSize(300, 200);
    EXPECT_FALSE(ball.Outline().visible);
    ball.BeginDrag(150, 100);
    const geom3d::SBallOutline outline = ball.Outline();
    EXPECT_TRUE(outline.visible);
    EXPECT_DOUBLE_EQ(outline.centreX, 150.0);
    EXPECT_DOUBLE_EQ(outline.centreY, 100.0);
    // The shorter side sets the size: 0.5 × 200 / 2 = 50. The width of 300 would give 75.
    EXPECT_DOUBLE_EQ(outline.radius, 50.0);
    EXPECT_EQ(outline.colour, (geom3d::SBallColour{255, 0, 255}));
    EXPECT_EQ(geom3d::SBallOutline::kSegments, 64);
    ball.EndDrag();
    EXPECT_FALSE(ball.Outline().visible);
}

TEST(CBallController, RadiusIsClamped) {
    // Pairs of requested and resulting radius; the accepted range is 0.1 to 1.0.
    const double cases[][2] = {{0.05, 0.1}, {3.0, 1.0}, {0.5, 0.5}, {-1.0, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        CBallController ball(c[0]);
        EXPECT_DOUBLE_EQ(ball.Radius(), c[1]);
        // 0.7 is none of the expected results, so the next call has to change the radius for the
        // check to pass.
        ball.SetRadius(0.7);
        ball.SetRadius(c[0]);
        EXPECT_DOUBLE_EQ(ball.Radius(), c[1]);
    }
}

TEST(CBallController, InputFromTheUserThatMeansNothingIsIgnored) {
    CBallController ball;
    ball.SetClientSize(100, 100);
    ASSERT_TRUE(ball.Key(Qt::Key_Up, false));
    const Matrix4d before = ball.RotationMatrix();

    // No drag has begun, so neither call may turn the ball; the matrix is compared with before
    // further down.
    ball.MoveDrag(10, 10);
    ball.EndDrag();
    EXPECT_FALSE(ball.Key(Qt::Key_A, false));
    EXPECT_FALSE(ball.Key(Qt::Key_9, false)); // the main keyboard's digits are not the keypad's
    EXPECT_FALSE(ball.Key(Qt::Key_5, true));
    EXPECT_FALSE(ball.Key(Qt::Key_0, true));
    EXPECT_FALSE(ball.SetPreset(-1));
    EXPECT_FALSE(ball.SetPreset(6));
    ExpectMatrixNear(ball.RotationMatrix(), before);

    // Sizes with a zero or negative side are refused whole, and the 100 × 100 size stays: the
    // centre is still 50, where a width of 50 would give 25.
    ball.SetClientSize(0, 50);
    ball.SetClientSize(50, -3);
    EXPECT_DOUBLE_EQ(ball.Outline().centreX, 50.0);

    // Without a client size a drag cannot start.
    CBallController unsized;
    unsized.BeginDrag(5, 5);
    EXPECT_FALSE(unsized.IsDragging());
    unsized.MoveDrag(50, 5);
    ExpectMatrixNear(unsized.RotationMatrix(), ClosedForm('x', 0.0));
}

} // namespace
