/*
 * Exercises a recorder that stands in for the OpenGL and GLUT calls and keeps what drawing code
 * did: the calls, the vertices with their state, the texts and the errors. It tracks current
 * state, matrices and stacks as the calls arrive and stores a snapshot with each vertex or text,
 * so results can be read after the state has been popped. The tests also check GL's own rules on
 * the order of calls. Selection hits are not computed from the drawing; a test sets them
 * beforehand.
 */
#include "platform/gl/CGLApiRecorder.h"
#include "platform/gl/GluFunctions.h"

#include <gtest/gtest.h>

namespace {

TEST(CGLApiRecorder, RecordsEveryCallWithItsArgumentsInOrder) {
    CGLApiRecorder recorder;
    recorder.PushAttrib(gl::kLineBit | gl::kDepthBufferBit);
    recorder.LineWidth(4.3f);
    recorder.Disable(gl::kDepthTest);
    recorder.Begin(gl::kLineStrip);
    recorder.Color3ub(255, 0, 0);
    recorder.Vertex3d(1.0, 2.0, 3.0);
    recorder.End();
    recorder.PopAttrib();
    const std::vector<SGLCall> expected = {
        {"PushAttrib", {double(0x104)}, ""},
        {"LineWidth", {4.3f}, ""},
        {"Disable", {double(0x0B71)}, ""},
        {"Begin", {3}, ""},
        {"Color3ub", {255, 0, 0}, ""},
        {"Vertex3d", {1, 2, 3}, ""},
        {"End", {}, ""},
        {"PopAttrib", {}, ""},
    };
    EXPECT_EQ(recorder.Calls(), expected);
    EXPECT_TRUE(recorder.StacksBalanced());
    EXPECT_EQ(recorder.GetError(), gl::kNoError);
}

TEST(CGLApiRecorder, EachVertexCarriesTheStateInEffectWhenItWasGiven) {
    CGLApiRecorder recorder;
    recorder.Viewport(0, 0, 200, 100);
    recorder.MatrixMode(gl::kProjection);
    // Multiplies the current matrix, so projection mode must be chosen first. With the 200 × 100
    // viewport, one unit is one pixel.
    gl::Ortho2D(recorder, 0, 200, 0, 100);
    recorder.MatrixMode(gl::kModelview);
    recorder.Enable(gl::kLineSmooth);
    recorder.LineWidth(7.6f);
    recorder.PushMatrix();
    recorder.Translated(10.0, 20.0, 0.0);
    recorder.Begin(gl::kLineStrip);
    recorder.Color3ub(255, 0, 0);
    recorder.Vertex2d(0.0, 0.0);
    recorder.Vertex2d(50.0, 0.0);
    recorder.Color3ub(0, 255, 0);
    recorder.Vertex2d(50.0, 50.0);
    recorder.End();
    // The matrix is popped before any check, so the positions below must have been computed when
    // each vertex was given.
    recorder.PopMatrix();

    ASSERT_EQ(recorder.Primitives().size(), 1u);
    const auto& strip = recorder.Primitives()[0];
    EXPECT_EQ(strip.mode, gl::kLineStrip);
    ASSERT_EQ(strip.vertices.size(), 3u);
    const SGLColour red{1, 0, 0, 1};
    const SGLColour green{0, 1, 0, 1};
    EXPECT_EQ(strip.vertices[0].colour, red);
    EXPECT_EQ(strip.vertices[1].colour, red);
    EXPECT_EQ(strip.vertices[2].colour, green);
    for (const SRecordedVertex& v : strip.vertices) {
        EXPECT_FLOAT_EQ(v.lineWidth, 7.6f);
        EXPECT_TRUE(v.IsEnabled(gl::kLineSmooth));
        EXPECT_FALSE(v.IsEnabled(gl::kDepthTest));
        EXPECT_TRUE(v.projected);
    }
    // The translation is in effect: (50, 50) lands on window pixel (60, 70).
    EXPECT_DOUBLE_EQ(strip.vertices[2].eye[0], 60.0);
    EXPECT_NEAR(strip.vertices[2].windowX, 60.0, 1e-9);
    EXPECT_NEAR(strip.vertices[2].windowY, 70.0, 1e-9);
    // The depth counts pushes still open, so it is 0 when balanced, whereas GL's own stack depth
    // starts at 1.
    EXPECT_EQ(recorder.MatrixStackDepth(gl::kModelview), 0);
}

TEST(CGLApiRecorder, PopAttribRestoresTheGroupsOfItsMask) {
    CGLApiRecorder recorder;
    recorder.Enable(gl::kDepthTest);
    recorder.Enable(gl::kLighting);
    recorder.Color3f(0.5f, 0.5f, 0.5f);
    // The depth group holds the depth test switch and the line group the line width. Lighting and
    // colour belong to neither, so their changes below outlive PopAttrib.
    recorder.PushAttrib(gl::kDepthBufferBit | gl::kLineBit);
    recorder.Disable(gl::kDepthTest);
    recorder.Disable(gl::kLighting);
    recorder.LineWidth(2.5f);
    recorder.Color3f(1.0f, 0.0f, 0.0f);
    recorder.PopAttrib();
    EXPECT_TRUE(recorder.IsEnabled(gl::kDepthTest));
    EXPECT_FLOAT_EQ(recorder.CurrentLineWidth(), 1.0f);
    // Neither the lighting nor the current colour was saved.
    EXPECT_FALSE(recorder.IsEnabled(gl::kLighting));
    EXPECT_EQ(recorder.CurrentColour(), (SGLColour{1, 0, 0, 1}));

    // The enable group covers the switches of all capabilities, lighting and depth test included,
    // and the current group covers the colour.
    recorder.PushAttrib(gl::kEnableBit | gl::kCurrentBit);
    recorder.Enable(gl::kLighting);
    recorder.Disable(gl::kDepthTest);
    recorder.Color3f(0, 0, 1);
    recorder.PopAttrib();
    EXPECT_FALSE(recorder.IsEnabled(gl::kLighting));
    EXPECT_TRUE(recorder.IsEnabled(gl::kDepthTest));
    EXPECT_EQ(recorder.CurrentColour(), (SGLColour{1, 0, 0, 1}));
}

TEST(CGLApiRecorder, UnbalancedStacksAreReported) {
    CGLApiRecorder pushedTwice;
    pushedTwice.PushAttrib(gl::kLineBit);
    pushedTwice.PushAttrib(gl::kLineBit);
    pushedTwice.PopAttrib();
    EXPECT_FALSE(pushedTwice.StacksBalanced());
    EXPECT_EQ(pushedTwice.AttribStackDepth(), 1);

    CGLApiRecorder matrixLeft;
    // Each matrix mode has its own stack: the push on projection stays open, and the pop on
    // modelview finds nothing to remove.
    matrixLeft.MatrixMode(gl::kProjection);
    matrixLeft.PushMatrix();
    matrixLeft.MatrixMode(gl::kModelview);
    matrixLeft.PopMatrix(); // the modelview stack was empty
    EXPECT_FALSE(matrixLeft.StacksBalanced());
    EXPECT_EQ(matrixLeft.MatrixStackDepth(gl::kProjection), 1);
    EXPECT_EQ(matrixLeft.Underflows(), 1);
    EXPECT_EQ(matrixLeft.GetError(), gl::kStackUnderflow);
    // Reading the error clears it, so the second call reports none.
    EXPECT_EQ(matrixLeft.GetError(), gl::kNoError);
}

TEST(CGLApiRecorder, CallsGLRefusesBetweenBeginAndEndRaiseAnError) {
    CGLApiRecorder recorder;
    recorder.Begin(gl::kLines);
    recorder.Vertex3d(0, 0, 0);
    // GL allows vertex data between Begin and End but not state or matrix changes. This call and
    // PushMatrix are refused: each adds an error and leaves its state alone, while the primitive
    // goes on collecting vertices.
    recorder.LineWidth(3.0f);
    recorder.PushMatrix();
    recorder.Vertex3d(1, 0, 0);
    recorder.End();
    EXPECT_EQ(recorder.Errors(),
              (std::vector<gl::Enum>{gl::kInvalidOperation, gl::kInvalidOperation}));
    EXPECT_FLOAT_EQ(recorder.CurrentLineWidth(), 1.0f);
    EXPECT_EQ(recorder.MatrixStackDepth(gl::kModelview), 0);
    EXPECT_EQ(recorder.Primitives().at(0).vertices.size(), 2u);
}

TEST(CGLApiRecorder, TextsAreKeptAtTheirRasterPositionsWithTheFontsAdvances) {
    CGLApiRecorder recorder;
    // Twenty characters of 6 pixels each, trailing spaces included. The dash counts once although
    // it takes three bytes in UTF-8.
    EXPECT_EQ(recorder.BitmapLength(gl::kBitmapHelvetica10, "Lap 12 — 1'02.345\"  "), 120);
    EXPECT_EQ(recorder.BitmapLength(gl::kBitmapHelvetica12, "abc"), 21);
    EXPECT_EQ(recorder.BitmapLength(gl::kBitmapHelvetica18, "abc"), 30);
    // A font number without a width of its own falls back to 6 pixels per character.
    EXPECT_EQ(recorder.BitmapLength(99, "abc"), 18);
    recorder.SetFontAdvance(gl::kBitmapHelvetica12, 9);
    // Two characters of 9 pixels; counting their four bytes would give 36.
    EXPECT_EQ(recorder.BitmapLength(gl::kBitmapHelvetica12, "ä°"), 18);

    recorder.Viewport(0, 0, 100, 100);
    recorder.MatrixMode(gl::kProjection);
    gl::Ortho2D(recorder, 0, 100, 0, 100);
    recorder.MatrixMode(gl::kModelview);
    recorder.Color3ub(0, 0, 255);
    recorder.RasterPos2i(10, 20);
    recorder.Color3ub(255, 0, 0); // after the position: not the raster colour
    recorder.BitmapString(gl::kBitmapHelvetica12, "Lap ");
    // Continues the text begun at the same raster position, so both calls end up in one entry,
    // "Lap é". Its advance is 5 characters × 9 = 45, using the width set above.
    recorder.BitmapCharacter(gl::kBitmapHelvetica12, U'é');
    recorder.RasterPos3f(50.0f, 60.0f, 0.0f);
    recorder.BitmapString(gl::kBitmapHelvetica10, "°C");

    ASSERT_EQ(recorder.Texts().size(), 2u);
    const SRecordedText& first = recorder.Texts()[0];
    EXPECT_EQ(first.text, "Lap é");
    EXPECT_EQ(first.font, gl::kBitmapHelvetica12);
    EXPECT_EQ(first.x, 10.0);
    EXPECT_NEAR(first.windowY, 20.0, 1e-9);
    EXPECT_EQ(first.advance, 45);
    EXPECT_EQ(first.colour, (SGLColour{0, 0, 1, 1}));
    EXPECT_EQ(recorder.Texts()[1].text, "°C");
    EXPECT_NEAR(recorder.Texts()[1].windowX, 50.0, 1e-9);
}

TEST(CGLApiRecorder, SelectionAnswersWhatTheTestSetAndKeepsTheNames) {
    CGLApiRecorder recorder;
    unsigned int buffer[16] = {};
    // The words to be written into the selection buffer, then the hit count. In GL's hit record
    // they are the number of names, the nearest and farthest depth, and the name 42.
    recorder.SetSelectionAnswer({1, 100, 200, 42}, 1);
    // GL requires the buffer before selection mode is entered.
    recorder.SelectBuffer(16, buffer);
    EXPECT_EQ(recorder.RenderMode(gl::kSelect), 0);
    recorder.LoadName(5); // the stack is still empty: refused, as GL does
    EXPECT_EQ(recorder.GetError(), gl::kInvalidOperation);
    recorder.InitNames();
    // LoadName replaces the top of the name stack, so one entry has to be pushed first; the depth
    // therefore stays 1 after the load.
    recorder.PushName(0);
    recorder.LoadName(42);
    EXPECT_EQ(recorder.NameStackDepth(), 1);
    // Leaving selection mode returns the hit count, and by then the answer is in the buffer.
    EXPECT_EQ(recorder.RenderMode(gl::kRender), 1);
    EXPECT_EQ(buffer[3], 42u);
    // The refused 5 is listed too, while the 0 given to PushName is not.
    EXPECT_EQ(recorder.LoadedNames(), (std::vector<unsigned int>{5, 42}));

    // A buffer too small for the answer overflows.
    unsigned int small[2] = {};
    // The answer needs four words and this buffer holds two, so leaving selection mode returns −1,
    // GL's sign of overflow.
    recorder.SelectBuffer(2, small);
    recorder.RenderMode(gl::kSelect);
    EXPECT_EQ(recorder.RenderMode(gl::kRender), -1);
}

} // namespace
