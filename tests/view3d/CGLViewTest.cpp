// The GL views without a context, through the recorder: projections by aspect, the resize
// shortcut, the render pass and its stacks, wheel zoom with its limits, the fit's worked example,
// pan and drag, keeping the cursor in view, trackball presets seen through projected points,
// and the pick's hit records.

#include "view3d/CGLView.h"
#include "view3d/CGLView_Analysis.h"

#include "SceneFixture.h"
#include "view3d/CData3DCurve.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLTrajectory.h"
#include "view3d/IGLOverlayContext.h"
#include "view3d/IGLSceneDataSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the owner of the curtain setting. The flag is public so that a test can set it and
// see whether a view toggled it.
class FakeSource : public IGLSceneDataSource {
public:
    bool GetCurtain() const override { return curtain; }
    void ToggleCurtain() override { curtain = !curtain; }
    std::string GetTrackNameText() const override { return "Track"; }
    void GetCursorPointTexts(std::string& a, std::string& b, std::string& c) const override {
        a = "1 m";
        b = "2 m";
        c = "3 m";
    }
    bool curtain = false;
};

// Records the layout calls and counts the draws instead of drawing. Its one button, number 1,
// covers the region x > 700, y < 20.
class FakeOverlay : public IGLOverlayContext {
public:
    void SetSize(int w, int h) override { sizes.push_back({w, h}); }
    void Draw(int) override { ++draws; }
    int SelectButtonAt(int x, int y) override { return x > 700 && y < 20 ? 1 : 0; }
    std::vector<std::pair<int, int>> sizes;
    int draws = 0;
};

// A track through the given points (east, north), one sample each, as one lap.
struct SLap {
    // The points must not be empty, because the boundaries are taken from the first and the last
    // sample.
    explicit SLap(const std::vector<std::pair<double, double>>& points) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            SGpsSample s;
            s.timeMs = static_cast<std::uint32_t>(100 * i);
            s.posEast = points[i].first;
            s.posNorth = points[i].second;
            samples.push_back(s);
            colours.push_back(0xFFFFFFFF);
        }
        // Built only after both vectors are filled. The boundaries are then made equal to the end
        // samples, so they add no length to the lap.
        range = std::make_unique<CGPSTrackRange>(samples, colours, 3);
        range->SetRangeWithEnds(0, static_cast<std::int32_t>(samples.size()));
        range->startSample = samples.front();
        range->endSample = samples.back();
    }
    std::vector<SGpsSample> samples;
    std::vector<std::uint32_t> colours;
    std::unique_ptr<CGPSTrackRange> range;
};

class GLView : public ::testing::Test {
protected:
    // One lap from (−100, 0) to (300, 200): its box is 400 m by 200 m around (100, 100), which the
    // fit and corner scale tests count on. The same trajectory is entered both as a lap object and
    // as the track.
    GLView() : m_lap({{-100.0, 0.0}, {300.0, 200.0}}) {
        CGLTrajectory trajectory(CData3DCurve(m_lap.range.get()), 0.0, 1.0, false);
        m_display.AddLapObject(&trajectory);
        m_display.AddTrackTrajectory(&trajectory);
    }
    // The setup points at the fixture's members, so a view made from it must not outlive the test.
    // Some tests replace the display context before making the view.
    SGLViewSetup ViewSetup() {
        SGLViewSetup s;
        s.dataSource = &m_source;
        s.displayContext = &m_display;
        s.overlay = &m_overlay;
        return s;
    }
    SLap m_lap;
    CGLDisplayContext m_display;
    FakeSource m_source;
    FakeOverlay m_overlay;
};

// The extents an orthographic projection matrix maps to −1 … 1.
struct SOrthoExtents {
    double left, right, bottom, top, nearZ, farZ;
};
// Inverts an orthographic matrix stored by columns: clip x = m[0] x + m[12], solved for −1 and 1.
// With m[0] = 0.00075 and m[12] = 0 that gives ∓1333.3. The depth signs are turned round because
// the near and far distances count along −z.
SOrthoExtents ExtentsOf(const gl::Matrix4& m) {
    return {(-1 - m[12]) / m[0], (1 - m[12]) / m[0],  (-1 - m[13]) / m[5],
            (1 - m[13]) / m[5],  (1 + m[14]) / m[10], (-1 + m[14]) / m[10]};
}

TEST_F(GLView, ProjectsByTheAspectAndShortcutsAnUnchangedResize) {
    CGLView_Analysis view(ViewSetup());
    struct SCase {
        int w, h;
        double x0, y0;
    };
    // The zoom of 1000 is the half extent of the shorter side, and the longer side grows with the
    // aspect: 1000 × 800 / 600 = 1333.3. The depth range is 5000 times the zoom either way.
    for (const SCase c :
         {SCase{800, 600, 1333.3333333, 1000.0}, SCase{600, 800, 1000.0, 1333.3333333}}) {
        SCOPED_TRACE(c.w);
        scenetest::SRecording rec;
        view.Resize(c.w, c.h);
        const SOrthoExtents e = ExtentsOf(rec.gl.CurrentMatrix(gl::kProjection));
        EXPECT_NEAR(e.left, -c.x0, 1e-6);
        EXPECT_NEAR(e.right, c.x0, 1e-6);
        EXPECT_NEAR(e.bottom, -c.y0, 1e-6);
        EXPECT_NEAR(e.top, c.y0, 1e-6);
        EXPECT_NEAR(e.nearZ, -5e6, 1e-3);
        EXPECT_NEAR(e.farZ, 5e6, 1e-3);
        EXPECT_EQ(view.GetProjection(), rec.gl.CurrentMatrix(gl::kProjection))
            << "the view's copy is what GL holds";
    }
    ASSERT_EQ(m_overlay.sizes.size(), 2U);
    view.Resize(600, 800);
    EXPECT_EQ(m_overlay.sizes.size(), 2U) << "same size and zoom: the overlay is not laid out";
    // A size of zero is ignored, and the view keeps its last usable size.
    view.Resize(0, 800);
    view.Resize(600, 0);
    EXPECT_EQ(view.GetClientWidth(), 600);
    EXPECT_EQ(view.GetClientHeight(), 800);
    // Corner scale: 1.4 × the larger half extent of the track box (200 m in x).
    EXPECT_NEAR(view.GetCornerScale(), 280.0, 1e-9);
}

TEST_F(GLView, RenderPassDrawsInOrderWithBalancedStacks) {
    m_source.curtain = true;
    CGLView_Analysis view(ViewSetup());
    view.SetGridVisible(true);
    scenetest::SRecording rec;
    view.Resize(800, 600);
    // Drops the calls made by the resize, so that the positions found below belong to the render
    // pass alone.
    rec.gl.ClearLog();
    view.RenderScene();
    const std::vector<SGLCall>& calls = rec.gl.Calls();
    // Both searches give an index, or the size of the log if the call is missing. The chain of
    // comparisons below ends with the overlay lying before that size, which proves that every call
    // in the chain was found.
    const auto find = [&](const SGLCall& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    const auto firstNamed = [&](const char* name) {
        return std::find_if(calls.begin(), calls.end(),
                            [&](const SGLCall& c) { return c.name == name; }) -
               calls.begin();
    };
    const auto clear = firstNamed("Clear");
    const auto names = firstNamed("InitNames");
    // The corner overview has a viewport of its own, 160 × 120 pixels. Its projection uses the
    // corner scale of 280, so it reaches 280 × 160 / 120 = 373.3 sideways whatever the zoom is.
    const auto overview = find({"Viewport", {0, -8, 160, 120}, ""});
    const double s = view.GetCornerScale();
    const auto overviewOrtho =
        find({"Ortho", {-s * 160 / 120, s * 160 / 120, -s, s, -5000 * s, 5000 * s}, ""});
    const auto overlay = find({"Translatef", {0.375, 0.375, 0}, ""});
    EXPECT_LT(clear, names);
    EXPECT_LT(names, overview);
    EXPECT_LT(overview, overviewOrtho);
    EXPECT_LT(overviewOrtho, overlay);
    EXPECT_LT(overlay, static_cast<long>(calls.size()));
    EXPECT_EQ(calls.back().name, "Finish");
    EXPECT_EQ(m_overlay.draws, 1);
    EXPECT_TRUE(rec.gl.StacksBalanced());
    EXPECT_EQ(rec.gl.AttribStackDepth(), 0);
    // The grid's lines and the ground plane come before the lap objects' names.
    const auto primitivesBeforeNames = std::count_if(
        calls.begin(), calls.begin() + names, [](const SGLCall& c) { return c.name == "Begin"; });
    EXPECT_GE(primitivesBeforeNames, 2);
}

TEST_F(GLView, WheelZoomsByItsFactorWithinTheLimits) {
    struct SCase {
        short delta;
        double factor;
    };
    // The rows fit a factor of 1 + |delta| / 600, which divides the zoom for a positive delta and
    // multiplies it for a negative one: 120 gives 1.2 and 600 gives 2.
    for (const SCase c : {SCase{120, 1 / 1.2}, SCase{600, 0.5}, SCase{-600, 2.0}, SCase{0, 1.0}}) {
        SCOPED_TRACE(c.delta);
        CGLView_Analysis view(ViewSetup());
        view.Resize(800, 600);
        view.ZoomByWheel(c.delta);
        EXPECT_NEAR(view.GetZoom(), 1000.0 * c.factor, 1e-9);
    }
    CGLView_Analysis view(ViewSetup());
    view.Resize(800, 600);
    // Halving from 1000 stops after 16 steps at about 0.0153, because the next step would give
    // 0.0076. The refused steps leave the zoom alone instead of clamping it to the limit.
    for (int i = 0; i < 200; ++i) {
        view.ZoomByWheel(600);
    }
    EXPECT_GE(view.GetZoom(), 0.01);
    EXPECT_LT(view.GetZoom() / 2, 0.01) << "a step below 0.01 is refused";
    // From there 35 doublings lead to 1000 × 2^19, about 5.24e8; one more would pass 1e9. 200
    // turns are far more than either way needs.
    for (int i = 0; i < 200; ++i) {
        view.ZoomByWheel(-600);
    }
    EXPECT_LT(view.GetZoom(), 1e9);
    EXPECT_GE(view.GetZoom() * 2, 1e9) << "a step up to the maximum is refused";
}

TEST_F(GLView, ResetLimitsZoomingOutInTheAnalysisViewOnly) {
    CGLView_Analysis analysis(ViewSetup());
    analysis.Resize(800, 600);
    analysis.ResetZoom();
    const double fitted = analysis.GetZoom();
    EXPECT_NEAR(analysis.GetMaximumZoom(), 4.8 * fitted, 1e-9);
    // The zoom doubles to 2 and then 4 times the fitted value; 8 times would exceed 4.8, so it
    // stays at 4.
    for (int i = 0; i < 20; ++i) {
        analysis.ZoomByWheel(-600);
    }
    EXPECT_LT(analysis.GetZoom(), 4.8 * fitted);
    EXPECT_GE(analysis.GetZoom() * 2, 4.8 * fitted);

    CGLView other(ViewSetup());
    other.Resize(800, 600);
    other.ResetZoom();
    EXPECT_EQ(other.GetMaximumZoom(), 1e9);

    // Without scene objects there is nothing to fit, so both the zoom and its upper limit stay at
    // their initial values.
    CGLDisplayContext empty;
    SGLViewSetup s = ViewSetup();
    s.displayContext = &empty;
    CGLView_Analysis nothing(s);
    nothing.Resize(800, 600);
    nothing.ResetZoom();
    EXPECT_EQ(nothing.GetZoom(), 1000.0);
    EXPECT_EQ(nothing.GetMaximumZoom(), 1e9);
}

TEST_F(GLView, FitCentresTheLapBoxAndPanFollowsPixels) {
    CGLView_Analysis view(ViewSetup());
    view.Resize(800, 600);
    int x = 0;
    int y = 0;
    // At zoom 1000 a pixel is 2000 / 600 = 3.33 m. So −100 m lies 30 pixels left of the centre
    // 400, and 200 m north lies 60 pixels above 300: y counts upwards here.
    view.ProjectPoint({-100, 0, 0}, x, y);
    EXPECT_EQ(x, 370);
    EXPECT_EQ(y, 300);
    view.ProjectPoint({300, 200, 0}, x, y);
    EXPECT_EQ(x, 490);
    EXPECT_EQ(y, 360);
    view.FitToScene();
    // The pan is the negated centre of the box. It is checked to a metre only, while the zoom is
    // checked much more tightly.
    EXPECT_NEAR(-view.GetPanX(), 100.0, 1.0);
    EXPECT_NEAR(-view.GetPanY(), 100.0, 1.0);
    // The box takes 120 × 60 pixels, so the larger share is 120 / 800 = 0.15. Divided by 0.8 to
    // leave a margin, that gives 1000 × 0.15 / 0.8 = 187.5.
    EXPECT_DOUBLE_EQ(view.GetZoom(), 187.5);

    view.Resize(800, 600);
    const double panX = view.GetPanX();
    view.Pan(10, 0);
    // A pixel is now 2 × 187.5 / 600 = 0.625 m, so ten pixels lower the pan by 6.25 m.
    EXPECT_NEAR(view.GetPanX(), panX - 10 * 2 * 187.5 / 600, 1e-9);

    // A drag of (+20, 0) pixels moves the scene 20 pixels to the right.
    int before = 0;
    view.ProjectPoint({0, 0, 0}, before, y);
    // A first call without movement begins the drag; the second one carries the 20 pixels.
    view.DragByMouse(100, 100, 100, 100);
    view.DragByMouse(100, 100, 120, 100);
    int after = 0;
    view.ProjectPoint({0, 0, 0}, after, y);
    EXPECT_NEAR(after - before, 20, 1);
    EXPECT_EQ(view.EndMouseDrag(), 1);
    EXPECT_FALSE(view.IsDragging());

    // A scene that projects to a point zooms to a 10-pixel square.
    SLap dot({{5.0, 5.0}, {5.0, 5.0}});
    CGLDisplayContext single;
    CGLTrajectory trajectory(CData3DCurve(dot.range.get()), 0.0, 1.0, false);
    single.AddLapObject(&trajectory);
    SGLViewSetup s = ViewSetup();
    s.displayContext = &single;
    CGLView_Analysis point(s);
    point.Resize(800, 600);
    point.FitToScene();
    // A point has no extent to divide by, so ten pixels are assumed: the larger share is 10 / 600,
    // which gives a zoom of about 20.8.
    EXPECT_DOUBLE_EQ(point.GetZoom(), 1000.0 * (10.0 / 600) / 0.8);
}

TEST_F(GLView, KeepsTheCursorInViewHalfWay) {
    CGLView_Analysis view(ViewSetup());
    view.Resize(800, 600);
    // Zoom 1000 over 800 × 600: a pixel is 10/3 m; the point (1300, 0) projects to x 790.
    m_lap.range->currentPos = {1300.0, 0.0, 0.0};
    int x = 0;
    int y = 0;
    view.ProjectPoint({1300, 0, 0}, x, y);
    ASSERT_EQ(x, 790);
    view.KeepCursorInView();
    // The cursor is 790 − 400 = 390 pixels off the centre. The view moves by half of that, 195
    // pixels or 650 m, so the cursor comes nearer without jumping to the middle.
    EXPECT_NEAR(view.GetPanX(), -195 * 2 * 1000.0 / 600, 1e-9);
    const double panX = view.GetPanX();
    // Moves the cursor to the new centre, where it is already in view and the pan must not change.
    m_lap.range->currentPos = {-view.GetPanX(), 0.0, 0.0}; // the centre
    view.KeepCursorInView();
    EXPECT_EQ(view.GetPanX(), panX);

    struct SCase {
        int x, y;
        bool inside;
    };
    // The central area leaves out a sixth of the client on each side: 133 … 667 in x and 100 … 500
    // in y, with the limits themselves inside.
    for (const SCase c : {SCase{133, 300, true}, SCase{132, 300, false}, SCase{667, 300, true},
                          SCase{668, 300, false}, SCase{400, 100, true}, SCase{400, 99, false},
                          SCase{400, 500, true}, SCase{400, 501, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(view.IsInCentralArea(c.x, c.y), c.inside);
    }
}

TEST_F(GLView, PresetsFollowTheTrackballsConvention) {
    CGLView_Analysis view(ViewSetup());
    view.Resize(800, 600);
    int x = 0;
    int y = 0;
    view.SetTopView();
    // 300 m are 90 pixels at the initial zoom, so up on the screen is 390, down is 210, and a
    // direction along the line of sight stays at 300.
    view.ProjectPoint({0, 300, 0}, x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 390) << "north is up";
    view.SetFrontView();
    view.ProjectPoint({0, 0, 300}, x, y);
    EXPECT_EQ(y, 390) << "looking north: up is up";
    view.ProjectPoint({0, 300, 0}, x, y);
    EXPECT_EQ(y, 300) << "north goes into the screen";
    view.SetViewPreset(1);
    view.ProjectPoint({0, 300, 0}, x, y);
    EXPECT_EQ(y, 210) << "north downwards";
}

TEST_F(GLView, PickReadsHitRecordsByTheirNameCounts) {
    CGLView_Analysis view(ViewSetup());
    view.Resize(800, 600);
    struct SCase {
        const char* what;
        std::vector<unsigned int> records;
        int hits;
        int expected;
    };
    // About half of the full 32-bit depth range, so a hit lies in the middle of the scene's depth.
    const unsigned int mid = 0x7FFFFFFF;
    // A record is a name count, the nearest and farthest depth, then that many names. Records
    // differ in length, so the reader must step by the count: in the third case they start at
    // words 0, 3 and 7, and 42 is the second name of the last one.
    const SCase cases[] = {
        {"no hit", {}, 0, 0},
        {"a full buffer", {1, mid, mid, 9}, -1, 0},
        {"a record without names first", {0, mid, mid, 1, mid, mid, 0, 2, mid, mid, 0, 42}, 3, 42},
        {"a record past the hit count is not read", {1, mid, mid, 0, 1, mid, mid, 42}, 1, 0},
        {"a name count past the buffer", {600, mid, mid, 42}, 1, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        scenetest::SRecording rec;
        rec.gl.SetSelectionAnswer(c.records, c.hits);
        // A value no pick here would give, so that any write to the point shows.
        CPoint3D point(-7, -7, -7);
        EXPECT_EQ(view.PickObject(point, 400, 300, 5), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(point.x, -7) << "the point is left alone";
        } else {
            // The client centre at mid depth: the scene's (0, 0) within a pixel.
            EXPECT_NEAR(point.x, 0.0, 3.5);
            EXPECT_NEAR(point.y, 0.0, 3.5);
        }
        EXPECT_TRUE(rec.gl.StacksBalanced());
        // Picking switches GL to selection mode and must return to rendering in every case, even
        // when nothing is hit.
        EXPECT_EQ(rec.gl.CurrentRenderMode(), gl::kRender);
    }
}

TEST_F(GLView, RightDoubleClickTogglesTheCurtainOnlyInTheAnalysisView) {
    CGLView_Analysis analysis(ViewSetup());
    EXPECT_EQ(analysis.OnRightDoubleClick(), 1);
    EXPECT_TRUE(m_source.curtain);
    CGLView other(ViewSetup());
    EXPECT_EQ(other.OnRightDoubleClick(), 1);
    // The other view also reports the click as handled but leaves the curtain as the analysis view
    // set it; a second toggle would have turned it off.
    EXPECT_TRUE(m_source.curtain);
    EXPECT_EQ(other.OnLeftDoubleClick(), 0);
    // The answer comes from the overlay: (750, 10) is on the fake's button, (100, 10) is not.
    EXPECT_FALSE(analysis.IsOutsideGuiButtons(750, 10));
    EXPECT_TRUE(analysis.IsOutsideGuiButtons(100, 10));
}

TEST_F(GLView, GridPlaneGoesInAndOut) {
    CGLView_Analysis view(ViewSetup());
    CPlane plane;
    double size = 0;
    double step = 0;
    view.GetGridPlane(plane, size, step);
    EXPECT_EQ(size, 5000.0);
    EXPECT_EQ(step, 50.0);
    EXPECT_FALSE(view.IsGridVisible()) << "a new view starts without grid";
    // The size and step read above are the initial ones. New values that differ from both show
    // that the getter returns what was set.
    view.SetGridPlane(plane, 2000.0, 100.0);
    view.GetGridPlane(plane, size, step);
    EXPECT_EQ(size, 2000.0);
    EXPECT_EQ(step, 100.0);
}

} // namespace
