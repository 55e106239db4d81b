// Scene objects drawn into a real offscreen GL target and read back as a user sees them: a
// trajectory with its curtain seen from the side, the lit ground plane, the trihedron's clamped
// blue and a framed overlay button. Each frame must leave GL's stacks empty.

#include "gps/CGPSTrackRange.h"
#include "platform/gl/GLCurrent.h"
#include "platform/gl/IGLApi.h"
#include "support/gl/GLFixture.h"
#include "view3d/CGLPlane.h"
#include "view3d/CGLTrajectory.h"
#include "view3d/CGLTrihedron.h"
#include "view3d/GLGUIButton.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

class SceneRender : public testsupport::GLTest {
protected:
    // Renders one frame under an orthographic projection of the target's pixels (y upwards,
    // depth −1000 … 1000) and answers the image, top row first.
    QImage Render(const std::function<void(IGLApi&)>& draw) {
        Host().SetFrameCallback([&] {
            IGLApi& api = gl::Api();
            api.ClearColor(0, 0, 0, 1);
            api.Clear(gl::kColorBufferBit | 0x100);
            api.Viewport(0, 0, TargetWidth(), TargetHeight());
            api.MatrixMode(gl::kProjection);
            api.LoadIdentity();
            api.Ortho(0, TargetWidth(), 0, TargetHeight(), -1000, 1000);
            api.MatrixMode(gl::kModelview);
            api.LoadIdentity();
            draw(api);
            testsupport::ExpectCleanGLState(api);
        });
        Host().RenderNow();
        return Host().ReadImage();
    }
    // The image row of overlay y (pixel centres at y + 0.5).
    [[nodiscard]] int Row(int y) const { return TargetHeight() - 1 - y; }
};

void ExpectColour(const QImage& image, int x, int row, int r, int g, int b, int tolerance = 1) {
    const QColor c = image.pixelColor(x, row);
    EXPECT_LE(std::abs(c.red() - r), tolerance) << x << "," << row << " red " << c.red();
    EXPECT_LE(std::abs(c.green() - g), tolerance) << x << "," << row << " green " << c.green();
    EXPECT_LE(std::abs(c.blue() - b), tolerance) << x << "," << row << " blue " << c.blue();
}

TEST_F(SceneRender, TrajectoryWithCurtainSeenFromTheSide) {
    std::vector<SGpsSample> samples;
    for (int i = 0; i <= 8; ++i) {
        SGpsSample s;
        s.posEast = 20.0 + 20.0 * i;
        s.posUp = 60.0;
        samples.push_back(s);
    }
    std::vector<std::uint32_t> colours;
    CGPSTrackRange range(samples, colours, 3);
    range.SetRangeWithEnds(0, 9);
    range.startSample = samples.front();
    range.endSample = samples.back();
    CGLTrajectory trajectory(CData3DCurve(&range), 10.0, 1.0, true);
    trajectory.SetDisplayMode(3);
    const QImage image = Render([&](IGLApi& api) {
        // Up is the screen's y: the curtain stands up on the screen.
        api.Rotated(-90.0, 1.0, 0.0, 0.0);
        const int mode = 3;
        trajectory.Display(&mode);
    });
    ExpectColour(image, 100, Row(35), 224, 224, 224); // the curtain
    ExpectColour(image, 100, Row(60), 255, 255, 255); // the line on top of it
    ExpectColour(image, 100, Row(80), 0, 0, 0);
    ExpectColour(image, 100, Row(5), 0, 0, 0); // below the ground level
    ExpectColour(image, 5, Row(35), 0, 0, 0);  // before the track's start
}

TEST_F(SceneRender, FilledPlaneIsLitAndTheTrihedronsBlueIsClamped) {
    CGLPlane plane(CPlane(CPoint3D(50, 50, 0), CVector3D(0, 0, 1)), 60.0, 60.0);
    plane.SetDisplayMode(0);
    CGLTrihedron trihedron(300.0F, "X", "Y", "Z");
    const QImage image = Render([&](IGLApi& api) {
        const int filled = 0;
        plane.Display(&filled);
        api.PushMatrix();
        api.Translated(100.5, 50.5, 0.0);
        const int one = 1;
        trihedron.Display(&one);
        api.PopMatrix();
    });
    // Colour material (0, 0, 128): light 0 from the default (0, 0, 1) direction at row 1's
    // strengths, the global ambient 0.2 and the white highlight of shininess 128 facing it:
    // red = green = 0.57746, blue = (0.2 + 0.25 + 0.4) × 128 / 255 + 0.57746 (clamped to 1).
    ExpectColour(image, 50, Row(50), 147, 147, 255, 2);
    ExpectColour(image, 30, Row(70), 147, 147, 255, 2);
    ExpectColour(image, 10, Row(50), 0, 0, 0);
    // The X axis runs right from (100.5, 50.5) in (0.7, 0.7, 1.7).
    ExpectColour(image, 150, Row(50), 179, 179, 255);
}

TEST_F(SceneRender, FramedButtonShowsItsFrameAndText) {
    GLGUIButton button({10, 20, 160, 34}, 0x000000FF, "Lap", 0, 14);
    const QImage image = Render([&](IGLApi&) { button.Draw(); });
    // The frame's bottom line at y 21, 2.3 pixels wide: rows 20 and 21.
    ExpectColour(image, 90, Row(20), 255, 0, 0);
    ExpectColour(image, 90, Row(21), 255, 0, 0);
    ExpectColour(image, 165, Row(28), 255, 0, 0);
    ExpectColour(image, 15, Row(28), 255, 0, 0);
    ExpectColour(image, 120, Row(28), 0, 0, 0);
    ExpectColour(image, 170, Row(28), 0, 0, 0);
    // The text in (216, 216, 216) from (15, 25).
    int textPixels = 0;
    for (int x = 15; x < 45; ++x) {
        for (int y = 23; y < 34; ++y) {
            textPixels += image.pixelColor(x, Row(y)) == QColor(216, 216, 216) ? 1 : 0;
        }
    }
    EXPECT_GT(textPixels, 10);
}

} // namespace
