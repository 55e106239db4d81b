/*
 * Draws through the native IGLApi into an offscreen host and judges the result by the pixels read
 * back, the selection buffer or the measured text lengths. The drawing tests open a
 * gl::CScopedHostCurrent, set up one unit per pixel with PixelProjection and then draw; the pixel
 * tests close that scope before they read the image. GL counts rows upwards and the image counts
 * them downwards, which PixelAt converts. CGLBitmapFonts is also tested on its own, without a
 * context.
 */
#include "platform/gl/GLCurrent.h"
#include "platform/gl/GluFunctions.h"
#include "platform/gl/IGLApi.h"
#include "platform/gl/native/CGLBitmapFonts.h"
#include "support/gl/GLFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

class CGLApiNativeTest : public testsupport::GLTest {
protected:
    // Window coordinates = scene coordinates: one unit per pixel, y upwards.
    void PixelProjection(IGLApi& api) {
        // Needs a current host. It leaves the modelview matrix selected and set to identity, so
        // callers can send vertices in pixels at once.
        api.Viewport(0, 0, TargetWidth(), TargetHeight());
        api.MatrixMode(gl::kProjection);
        api.LoadIdentity();
        // Ortho2D multiplies onto the current matrix, so the identity has to be loaded first.
        gl::Ortho2D(api, 0, TargetWidth(), 0, TargetHeight());
        api.MatrixMode(gl::kModelview);
        api.LoadIdentity();
        api.ClearColor(0, 0, 0, 1);
        api.Clear(gl::kColorBufferBit | gl::kDepthBufferBit);
    }
    // The pixel at GL window coordinates (x, y upwards) of the read-back image.
    QColor PixelAt(const QImage& image, int x, int glY) {
        // With a height of 100, GL row 0 is image row 99 and GL row 99 is image row 0.
        return image.pixelColor(x, image.height() - 1 - glY);
    }
};

TEST_F(CGLApiNativeTest, WideSmoothShadedLineStripReadsBackItsColours) {
    {
        gl::CScopedHostCurrent current(Host());
        ASSERT_TRUE(current.IsCurrent());
        IGLApi& api = gl::Api();
        PixelProjection(api);
        // Pairs with PopAttrib below, which restores the line width and the depth test for
        // whatever draws next in this context.
        api.PushAttrib(gl::kLineBit | gl::kDepthBufferBit);
        api.LineWidth(4.3f);
        api.Disable(gl::kDepthTest);
        api.ShadeModel(gl::kSmooth);
        api.Begin(gl::kLineStrip);
        api.Color3ub(255, 0, 0);
        api.Vertex2d(0, 50);
        // Repeats red at x = 100, so the first half is plain red and only the second half blends
        // towards green.
        api.Vertex2d(100, 50);
        api.Color3ub(0, 255, 0);
        api.Vertex2d(200, 50);
        api.End();
        api.PopAttrib();
    }
    const QImage image = Host().ReadImage();
    ASSERT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(255, 0, 0));
    // x = 150 is halfway between red at 100 and green at 200, so both channels should be near 127;
    // the wide bounds leave room for how the driver interpolates. Image row 51 is GL row 48, still
    // inside the line around y = 50.
    const QColor mixed = image.pixelColor(150, 51);
    EXPECT_GT(mixed.red(), 60);
    EXPECT_LT(mixed.red(), 195);
    EXPECT_GT(mixed.green(), 60);
    EXPECT_LT(mixed.green(), 195);
    EXPECT_EQ(mixed.blue(), 0);
    // The line is about 4 pixels wide: nothing 5 rows away.
    EXPECT_EQ(image.pixelColor(50, 44), QColor(0, 0, 0));
}

TEST_F(CGLApiNativeTest, SelectionReturnsTheNameOfTheLineUnderThePickPoint) {
    gl::CScopedHostCurrent current(Host());
    ASSERT_TRUE(current.IsCurrent());
    IGLApi& api = gl::Api();
    PixelProjection(api);
    const gl::ViewportRect viewport{0, 0, TargetWidth(), TargetHeight()};
    const struct {
        int y;
        int hits;
        unsigned int name;
    } cases[] = {{70, 1, 2}, {30, 1, 1}, {50, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        unsigned int buffer[64] = {};
        // GL wants the buffer before it enters selection mode, and writes to it until the mode is
        // left, so the array has to live that long.
        api.SelectBuffer(64, buffer);
        api.RenderMode(gl::kSelect);
        api.InitNames();
        // LoadName replaces the top of the name stack and is an error on an empty one, so a
        // placeholder is pushed first.
        api.PushName(0);
        api.MatrixMode(gl::kProjection);
        api.PushMatrix();
        api.LoadIdentity();
        // The pick matrix goes in before the ortho matrix because each call multiplies on the
        // right: vertices pass through the ortho first and the pick region is then stretched over
        // the view.
        gl::PickMatrix(api, 100, c.y, 5, 5, viewport);
        gl::Ortho2D(api, 0, TargetWidth(), 0, TargetHeight());
        api.MatrixMode(gl::kModelview);
        for (unsigned int name : {1u, 2u}) {
            api.LoadName(name);
            api.Begin(gl::kLines);
            api.Vertex2d(10, name == 1 ? 30 : 70);
            api.Vertex2d(190, name == 1 ? 30 : 70);
            api.End();
        }
        // Brings back the pixel projection saved above, so the stack does not grow from case to
        // case.
        api.MatrixMode(gl::kProjection);
        api.PopMatrix();
        api.MatrixMode(gl::kModelview);
        // Leaving selection mode is what returns the hit count and completes the records. A record
        // holds the number of names, the least and greatest depth and then the names, hence index
        // 3 for the first name.
        const int hits = api.RenderMode(gl::kRender);
        ASSERT_EQ(hits, c.hits);
        if (hits == 1) {
            EXPECT_EQ(buffer[0], 1u); // one name in the record
            EXPECT_EQ(buffer[3], c.name);
        }
    }
}

TEST_F(CGLApiNativeTest, BitmapTextLightsPixelsOnlyInsideItsAdvance) {
    const std::string text = "Lap 3 ä é °";
    const int rasterX = 20;
    const int rasterY = 40;
    int length = 0;
    int sum = 0;
    // Where each accented character starts and ends.
    std::vector<std::pair<int, int>> accented;
    {
        gl::CScopedHostCurrent current(Host());
        ASSERT_TRUE(current.IsCurrent());
        IGLApi& api = gl::Api();
        PixelProjection(api);
        length = api.BitmapLength(gl::kBitmapHelvetica12, text);
        // The same text piece by piece. The advances must add up to the length of the whole
        // string, so no spacing may depend on neighbouring characters.
        for (const char* character : {"L", "a", "p", " ", "3", " ", "ä", " ", "é", " ", "°"}) {
            const int advance = api.BitmapLength(gl::kBitmapHelvetica12, character);
            EXPECT_GT(advance, 0) << character;
            // More than one byte in UTF-8 marks the characters outside ASCII; their pixel columns
            // are kept for the check at the end.
            if (std::string(character).size() > 1) {
                accented.emplace_back(rasterX + sum, rasterX + sum + advance);
            }
            sum += advance;
        }
        api.Color3ub(255, 255, 255);
        // GL takes the colour for bitmaps when the raster position is set, so the colour call has
        // to come first.
        api.RasterPos2i(rasterX, rasterY);
        api.BitmapString(gl::kBitmapHelvetica12, text);
    }
    EXPECT_EQ(length, sum);
    EXPECT_GT(length, 40);
    const QImage image = Host().ReadImage();
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (PixelAt(image, x, y) == QColor(0, 0, 0)) {
                continue;
            }
            ++lit;
            // A lit pixel must be pure white: the glyphs are one-bit bitmaps without grey edges.
            EXPECT_EQ(PixelAt(image, x, y), QColor(255, 255, 255)) << x << "," << y;
            EXPECT_GE(x, rasterX) << y;
            EXPECT_LT(x, rasterX + length) << y;
            // 12-pixel Liberation Sans: ascent 11, descent 3, with a pixel of rounding.
            EXPECT_GE(y, rasterY - 4) << x;
            EXPECT_LE(y, rasterY + 12) << x;
        }
    }
    EXPECT_GT(lit, 40);
    ASSERT_EQ(accented.size(), 3u);
    for (const auto& [from, to] : accented) {
        SCOPED_TRACE(from);
        // Having an advance does not prove that a glyph was drawn, so each accented character must
        // also light pixels in its own columns.
        int litHere = 0;
        for (int x = from; x < to; ++x) {
            for (int y = rasterY - 4; y <= rasterY + 12; ++y) {
                litHere += PixelAt(image, x, y) != QColor(0, 0, 0) ? 1 : 0;
            }
        }
        EXPECT_GT(litHere, 3);
    }
}

TEST_F(CGLApiNativeTest, FontIdsGiveTheirSizesAndOthersTheFirst) {
    gl::CScopedHostCurrent current(Host());
    IGLApi& api = Host().Api();
    const std::string text = "Lap 12 1'02.345";
    const int small = api.BitmapLength(gl::kBitmapHelvetica10, text);
    EXPECT_LT(small, api.BitmapLength(gl::kBitmapHelvetica12, text));
    EXPECT_LT(api.BitmapLength(gl::kBitmapHelvetica12, text),
              api.BitmapLength(gl::kBitmapHelvetica18, text));
    // An id outside the three fonts measures like the 10-pixel one.
    EXPECT_EQ(api.BitmapLength(3, text), small);
    // A character no installed face has is neither drawn nor measured.
    EXPECT_EQ(api.BitmapLength(gl::kBitmapHelvetica10, "Lap\U0010FFFD"),
              api.BitmapLength(gl::kBitmapHelvetica10, "Lap"));
    // A malformed byte draws and measures nothing.
    EXPECT_EQ(api.BitmapLength(gl::kBitmapHelvetica10, "Lap\xFF"),
              api.BitmapLength(gl::kBitmapHelvetica10, "Lap"));
}

TEST(CGLBitmapFonts, TheFontIdsAreLiberationSansAtTenTwelveAndEighteenPixels) {
    CGLBitmapFonts fonts;
    const struct {
        int font;
        int pixels;
    } cases[] = {{gl::kBitmapHelvetica10, 10},
                 {gl::kBitmapHelvetica12, 12},
                 {gl::kBitmapHelvetica18, 18},
                 {0, 10},
                 {42, 10}};
    // The ids 0 and 42 stand for unknown ones and must fall back to 10 pixels.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        EXPECT_EQ(CGLBitmapFonts::PixelSize(c.font), c.pixels);
        EXPECT_EQ(fonts.Family(c.font), "Liberation Sans");
    }
    // Measuring needs no GL context; the length is the sum of the advances.
    EXPECT_EQ(fonts.Length(gl::kBitmapHelvetica18, "ä°"),
              fonts.Advance(gl::kBitmapHelvetica18, U'ä') +
                  fonts.Advance(gl::kBitmapHelvetica18, U'°'));
    // Shows that the face is proportional, not one width for all characters.
    EXPECT_GT(fonts.Advance(gl::kBitmapHelvetica18, U'W'),
              fonts.Advance(gl::kBitmapHelvetica18, U'i'));
}

TEST_F(CGLApiNativeTest, LightingWithColourMaterialShadesAPlaneFacingTheLight) {
    {
        gl::CScopedHostCurrent current(Host());
        IGLApi& api = Host().Api();
        PixelProjection(api);
        api.PushAttrib(gl::kLightingBit | gl::kEnableBit);
        const float position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // With w = 0 this is a direction, not a place: the light shines from +z. GL transforms it
        // by the modelview matrix at this call, which PixelProjection has left as identity.
        api.Lightfv(gl::kLight0, gl::kPosition, position);
        api.Lightfv(gl::kLight0, gl::kDiffuse, white);
        api.LightModeli(gl::kLightModelTwoSide, 0);
        api.Enable(gl::kLighting);
        api.Enable(gl::kLight0);
        // Choose what the colour drives before enabling it: once enabled, the current colour is
        // copied into the material at once.
        api.ColorMaterial(gl::kFrontAndBack, gl::kAmbientAndDiffuse);
        api.Enable(gl::kColorMaterial);
        api.Color3ub(0, 0, 200);
        api.Begin(gl::kQuads);
        // The normal points straight at the light, so the diffuse factor is 1.
        api.Normal3d(0, 0, 1);
        api.Vertex2d(10, 10);
        api.Vertex2d(90, 10);
        api.Vertex2d(90, 90);
        api.Vertex2d(10, 90);
        api.End();
        api.PopAttrib();
    }
    const QColor lit = Host().ReadImage().pixelColor(50, 50);
    // Diffuse: the plane's colour times the light's, facing it straight on (plus GL's default
    // ambient light of 0.2 on the colour-material ambient term).
    EXPECT_EQ(lit.red(), 0);
    // Diffuse alone gives 200 and the ambient term can add 0.2 * 200 = 40; the bound of 199
    // accepts either, less one step of rounding.
    EXPECT_GE(lit.blue(), 199);
}

} // namespace
