// The analysis GL view drawn into a real offscreen target and read back: a lap in mode 3 lights
// its colour at its samples' pixels, the corner overview shows the whole track, the ruler's
// yellow bar lies 20 pixels above the bottom, the legend's frame is drawn at the top right, and
// a pick at a sample's pixel finds the lap, its sample and a point near it, while a pick on the
// background or in the overview finds nothing.

#include "gps/CGPSTrackRange.h"
#include "platform/gl/GLCurrent.h"
#include "platform/gl/IGLApi.h"
#include "support/gl/GLFixture.h"
#include "view3d/CData3DCurve.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLGUIContext_Analysis.h"
#include "view3d/CGLRuler.h"
#include "view3d/CGLTrajectory.h"
#include "view3d/CGLView_Analysis.h"
#include "view3d/IGLSceneDataSource.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class CurtainSource : public IGLSceneDataSource {
public:
    bool GetCurtain() const override { return curtain; }
    void ToggleCurtain() override { curtain = !curtain; }
    std::string GetTrackNameText() const override { return {}; }
    void GetCursorPointTexts(std::string&, std::string&, std::string&) const override {}
    bool curtain = false;
};

class GLViewRender : public testsupport::GLTest {
protected:
    [[nodiscard]] int TargetWidth() const override { return 400; }
    [[nodiscard]] int TargetHeight() const override { return 300; }

    void SetUp() override {
        testsupport::GLTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // A lap of 41 samples round a square of 200 m: east, then north, ...
        for (int i = 0; i <= 40; ++i) {
            SGpsSample s;
            s.timeMs = static_cast<std::uint32_t>(100 * i);
            const int side = std::min(i / 10, 3);
            const double along = 20.0 * (i - 10 * side);
            const double x[4] = {along, 200.0, 200.0 - along, 0.0};
            const double y[4] = {0.0, along, 200.0, 200.0 - along};
            s.posEast = x[side];
            s.posNorth = y[side];
            s.posUp = 10.0;
            m_samples.push_back(s);
            m_colours.push_back(0xFFFFFFFF);
        }
        m_range = std::make_unique<CGPSTrackRange>(m_samples, m_colours, 3);
        m_range->trackCode = 4;
        m_range->SetRangeWithEnds(0, 41);
        m_range->startSample = m_samples.front();
        m_range->endSample = m_samples.back();
        CGLTrajectory trajectory(CData3DCurve(m_range.get()), 0.0, 6.0, false);
        const unsigned char r = 255;
        const unsigned char g = 0;
        const unsigned char b = 0;
        trajectory.SetColor(&r, &g, &b);
        m_display.AddTrackTrajectory(&trajectory);
        m_display.AddLapObject(&trajectory);
        m_legend.AddEntry(m_range.get(), nullptr, "Mugello");

        SGLViewSetup setup;
        setup.host = &Host();
        setup.dataSource = &m_source;
        setup.displayContext = &m_display;
        setup.overlay = &m_legend;
        setup.axisTexts = {"EAST", "NORTH", "UP"};
        m_view = std::make_unique<CGLView_Analysis>(setup);
        {
            const gl::CScopedHostCurrent current(Host());
            m_view->InitGLState();
        }
        m_view->Resize(TargetWidth(), TargetHeight());
        m_view->ResetZoom();
        m_view->SetRenderMode(3);
    }
    void TearDown() override {
        m_view.reset();
        testsupport::GLTest::TearDown();
    }

    // A frame with its pending follow-up, read back.
    QImage Frame() {
        m_view->Redraw();
        Host().ProcessPendingFrames();
        return Host().ReadImage();
    }
    // The image pixel of a scene point.
    QColor PixelOf(const QImage& image, const SGpsSample& s) const {
        int x = 0;
        int y = 0;
        m_view->ProjectPoint({s.posEast, s.posNorth, s.posUp}, x, y);
        return image.pixelColor(x, TargetHeight() - 1 - y);
    }

    std::vector<SGpsSample> m_samples;
    std::vector<std::uint32_t> m_colours;
    std::unique_ptr<CGPSTrackRange> m_range;
    CGLDisplayContext m_display;
    CurtainSource m_source;
    CGLGUIContext_Analysis m_legend{nullptr};
    std::unique_ptr<CGLView_Analysis> m_view;
};

bool IsRed(const QColor& c) {
    // Lit and smoothed: the red channel alone, clearly.
    return c.red() > 100 && c.green() < 40 && c.blue() < 40;
}

TEST_F(GLViewRender, ShowsTheLapTheOverviewTheRulerAndTheLegend) {
    const QImage image = Frame();
    ASSERT_FALSE(image.isNull());
    int lit = 0;
    for (int i = 2; i < 40; i += 3) {
        lit += IsRed(PixelOf(image, m_samples[static_cast<std::size_t>(i)])) ? 1 : 0;
    }
    EXPECT_EQ(lit, 13) << "the lap's colour at its samples";
    EXPECT_EQ(image.pixelColor(200, 150), QColor(0, 0, 0)) << "the square's middle stays black";

    // The overview: viewport (0, −8) … (80, 52) in window pixels from the bottom.
    int overview = 0;
    for (int x = 0; x < 80; ++x) {
        for (int y = 0; y < 52; ++y) {
            overview += image.pixelColor(x, TargetHeight() - 1 - y) != QColor(0, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(overview, 40);
    // The ruler's yellow bar on the row 20 pixels above the bottom.
    const CGLRuler& ruler = m_view->GetRuler();
    const double l = ruler.GetStepInPixels();
    const int row = TargetHeight() - 1 - 20;
    const int mid = static_cast<int>(ruler.GetOrigin().x);
    const QColor bar = image.pixelColor(mid, row);
    EXPECT_GT(bar.red(), 200);
    EXPECT_GT(bar.green(), 200);
    EXPECT_LT(bar.blue(), 60);
    EXPECT_EQ(image.pixelColor(static_cast<int>(ruler.GetOrigin().x + l) + 3, row - 10),
              QColor(0, 0, 0));

    // The legend's first line: 238 … 390 × 280 … 294 from the bottom, framed in white.
    const QColor frame = image.pixelColor(300, TargetHeight() - 1 - 281);
    EXPECT_GT(frame.red(), 200);
    EXPECT_GT(frame.green(), 200);
    EXPECT_GT(frame.blue(), 200);
}

TEST_F(GLViewRender, PickFindsTheLapAtASamplesPixelAndNothingElsewhere) {
    (void)Frame();
    const std::size_t k = 15;
    int x = 0;
    int y = 0;
    const SGpsSample& s = m_samples[k];
    m_view->ProjectPoint({s.posEast, s.posNorth, s.posUp}, x, y);
    for (const bool curtain : {false, true}) {
        SCOPED_TRACE(curtain ? "with curtain and ground plane" : "plain");
        m_source.curtain = curtain;
        CPoint3D point;
        const int name = m_view->PickObject(point, x, TargetHeight() - y, 5);
        ASSERT_NE(name, 0);
        std::uint32_t sample = 0;
        double fraction = 0.0;
        ASSERT_EQ(m_display.FindNearestSampleOnTrack(name, point, sample, fraction), m_range.get());
        EXPECT_LE(std::abs(static_cast<int>(sample) - static_cast<int>(k)), 1);
        EXPECT_LT(std::hypot(point.x - s.posEast, point.y - s.posNorth),
                  1.0 + 5 * m_view->GetZoom() / 150);
    }
    CPoint3D untouched(-1, -1, -1);
    EXPECT_EQ(m_view->PickObject(untouched, 200, 150, 5), 0) << "background";
    EXPECT_EQ(m_view->PickObject(untouched, 30, TargetHeight() - 20, 5), 0) << "the overview";
    EXPECT_EQ(untouched.x, -1);
}

} // namespace
