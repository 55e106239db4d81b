// The scale bar: the step search over one sequence of view changes (values worked out by hand
// from the window rule W / 20 < L < W / 8), the ticks, the labels and the draw.

#include "view3d/CGLRuler.h"

#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// One view change and what the ruler must show after it. The shorter side of the viewport spans 2e
// metres. The label reads twice stepM, because the bar reaches one step to each side of its
// origin.
struct SStep {
    double w, h, e;
    double stepM;
    double pixels;
    const char* label;
};

// Sends one ruler through the steps in order, so each search starts from the step the previous row
// left behind. That is why the order of the rows matters and why a zoom can be repeated.
void Walk(CGLRuler& ruler, const std::vector<SStep>& steps) {
    for (const SStep& s : steps) {
        SCOPED_TRACE(testing::Message() << s.w << " × " << s.h << ", " << s.e << " m");
        ruler.SetViewport(s.w, s.h, s.e);
        // The tolerance scales with the step, because the steps run from 0.005 to 2e6 metres. The
        // pixel length is a whole number and is compared exactly.
        EXPECT_NEAR(ruler.GetStepInMetres(), s.stepM, s.stepM * 1e-12);
        EXPECT_EQ(ruler.GetStepInPixels(), s.pixels);
        EXPECT_EQ(ruler.GetLengthLabel().GetText(), s.label);
        EXPECT_EQ(ruler.GetOrigin().x, s.w - (s.pixels + 16));
        EXPECT_EQ(ruler.GetOrigin().y, 20.0);
    }
}

TEST(CGLRuler, MetricStepsFollowTheZoom) {
    CGLRuler ruler(1.0F);
    EXPECT_EQ(ruler.GetLengthLabel().GetText(), "200 m");
    EXPECT_EQ(ruler.GetStepInMetres(), 100.0);
    // A new ruler already has a step and a label, but no ticks until a viewport gives it a pixel
    // scale.
    EXPECT_TRUE(ruler.GetMajorTicks().empty());
    // First row: 600 pixels show 2000 m, so a metre is 0.3 pixels and 200 m make 60, inside the
    // window 40 … 100. Second row: a metre is about 17647 pixels, so 0.005 m make 88.2, truncated
    // to 88.
    Walk(ruler,
         {
             {800, 600, 1000, 200, 60, "400 m"},
             // Zoomed far in: the step drops below a metre.
             {800, 600, 0.017, 0.005, 88, "0.01 m"},
             {800, 600, 1000, 200, 60, "400 m"},
             // A small zoom change keeps a step that still fits (60 → 66 pixels).
             {800, 600, 900, 200, 66, "400 m"},
             // p = 800 / (2e7 × 4 / 3) lies just under 3e-5 in binary: 2e6 m truncates to 59 px.
             {800, 600, 1e7, 2e6, 59, "4e+06 m"},
         });
    CGLRuler tall(1.0F);
    // Here the width is the shorter side: 400 pixels show 100 m, so 10 m make 40 pixels, inside
    // the window 20 … 50.
    Walk(tall, {{400, 900, 50, 10, 40, "20 m"}});
}

TEST(CGLRuler, FeetStepsAreWholeFeet) {
    const float u = static_cast<float>(1.0 / 0.3048);
    CGLRuler ruler(u);
    EXPECT_EQ(ruler.GetLengthLabel().GetText(), "600 ft");
    EXPECT_EQ(ruler.GetStepInUnits(), 300.0);
    ruler.SetViewport(800, 600, 1000);
    EXPECT_EQ(ruler.GetStepInUnits(), 500.0);
    // 500 ft are 152.4 m, which at 0.3 pixels per metre make 45.72, truncated to 45.
    EXPECT_EQ(ruler.GetStepInPixels(), 45.0);
    EXPECT_EQ(ruler.GetLengthLabel().GetText(), "1000 ft");
}

TEST(CGLRuler, LabelsIgnoreTheUsersDecimalComma) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    }
    CGLRuler ruler(1.0F);
    ruler.SetViewport(800, 600, 0.017);
    const std::string label = ruler.GetLengthLabel().GetText();
    // The locale belongs to the whole process, so it is put back before the check. The label was
    // copied while the comma locale was still in effect.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(label, "0.01 m");
}

TEST(CGLRuler, BadViewportsChangeNothingAndTinyViewsEnd) {
    CGLRuler ruler(1.0F);
    ruler.SetViewport(800, 600, 1000);
    // Only the first three fields matter here. Each row spoils one of them, and the ruler must
    // keep the 200 m step and 60 pixels it had before.
    for (const SStep& bad : std::vector<SStep>{{0.5, 600, 1000, 0, 0, ""},
                                               {800, 0, 1000, 0, 0, ""},
                                               {800, 600, 0, 0, 0, ""},
                                               {800, 600, -5, 0, 0, ""},
                                               {800, 600, std::nan(""), 0, 0, ""},
                                               {800, 600, HUGE_VAL, 0, 0, ""}}) {
        ruler.SetViewport(bad.w, bad.h, bad.e);
        EXPECT_EQ(ruler.GetStepInMetres(), 200.0);
        EXPECT_EQ(ruler.GetStepInPixels(), 60.0);
    }
    // No whole number lies strictly between W / 20 and W / 8: the search gives up and keeps a
    // step.
    for (double w : {8.0, 3.0, 1.0}) {
        SCOPED_TRACE(w);
        CGLRuler tiny(1.0F);
        tiny.SetViewport(w, 600, 1000);
        EXPECT_GT(tiny.GetStepInMetres(), 0.0);
        EXPECT_TRUE(std::isfinite(tiny.GetStepInMetres()));
    }
}

TEST(CGLRuler, TicksLabelsAndDraw) {
    CGLRuler ruler(1.0F);
    ruler.SetViewport(800, 600, 1000); // L = 60, origin (724, 20)
    const double o = 724.0;
    const auto& major = ruler.GetMajorTicks();
    ASSERT_EQ(major.size(), 12u);
    // Two vertices per tick: the two ends of the bar first, then a run from o − 30 to o + 60 in
    // half steps of 30 pixels. The right end therefore occurs twice.
    const double majorX[6] = {o - 60, o + 60, o - 30, o, o + 30, o + 60};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(major[2 * i].x, majorX[i]);
        EXPECT_EQ(major[2 * i + 1].x, majorX[i]);
        EXPECT_EQ(major[2 * i].y, 20.0);
        EXPECT_EQ(major[2 * i + 1].y, 12.0);
    }
    const auto& minor = ruler.GetMinorTicks();
    ASSERT_EQ(minor.size(), 8u);
    // Minor ticks sit halfway between the half steps, at odd multiples of 60 / 4 = 15 pixels, and
    // are 4 pixels long against 8 for the major ones.
    const double minorX[4] = {o - 45, o - 15, o + 15, o + 45};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(minor[2 * i].x, minorX[i]);
        EXPECT_EQ(minor[2 * i + 1].y, 16.0);
    }
    EXPECT_EQ(ruler.GetZeroLabel().GetPosition(), CPoint3D(o - 62, 2, 0));
    EXPECT_EQ(ruler.GetLengthLabel().GetPosition(), CPoint3D(o + 36, 2, 0));

    scenetest::SRecording rec;
    // Depth testing is switched on first, so that the test can tell restoring it from merely
    // leaving it off.
    rec.gl.Enable(gl::kDepthTest);
    const int one = 1;
    ruler.Display(&one);
    ASSERT_EQ(rec.gl.Primitives().size(), 1u);
    const auto& lines = rec.gl.Primitives()[0];
    EXPECT_EQ(lines.mode, gl::kLines);
    // The base line, the major and the minor ticks go out in one line primitive: 2 + 12 + 8
    // vertices.
    ASSERT_EQ(lines.vertices.size(), 2u + 12u + 8u);
    EXPECT_EQ(lines.vertices[0].x, o - 60);
    EXPECT_EQ(lines.vertices[1].x, o + 60);
    EXPECT_EQ(lines.vertices[0].colour, (SGLColour{1, 1, 0, 1}));
    EXPECT_FALSE(lines.vertices[0].IsEnabled(gl::kDepthTest));
    ASSERT_EQ(rec.gl.Texts().size(), 2u);
    EXPECT_EQ(rec.gl.Texts()[0].text, "0");
    EXPECT_EQ(rec.gl.Texts()[1].text, "400 m");
    EXPECT_EQ(rec.gl.Texts()[1].font, 6);
    EXPECT_EQ(rec.gl.Texts()[1].x, o + 36);
    EXPECT_TRUE(rec.gl.StacksBalanced());
    EXPECT_TRUE(rec.gl.IsEnabled(gl::kDepthTest));
    auto clone = ruler.Clone();
    EXPECT_EQ(clone->GetPickName(), ruler.GetPickName());
    EXPECT_EQ(clone->GetObjectType(), 543210);
}

} // namespace
