/*
 * Tests the life of a CGLOffscreenHost: being built or refused, made current, drawn into through a
 * frame callback or a scope, and read back as a QImage. A host that cannot get a context must say
 * so through IsAvailable and Reason, and its other calls must then do nothing. The environment
 * variable ANALYSIS_GL_OFFSCREEN selects the backend or switches it off, so the tests set it
 * before they build a host.
 */
#include "platform/gl/GLCurrent.h"
#include "platform/gl/IGLApi.h"
#include "platform/gl/native/CGLOffscreenHost.h"
#include "support/ScopedEnvironment.h"
#include "support/gl/GLFixture.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using CGLOffscreenHostTest = testsupport::GLTest;

TEST_F(CGLOffscreenHostTest, GivesACompatibilityContextAndReadsItsPixelsTopRowFirst) {
    EXPECT_EQ(Host().ClientWidth(), 200);
    EXPECT_EQ(Host().ClientHeight(), 100);
    // Only this backend's version text is checked for the profile; the drawing below uses matrices
    // and Begin/End, which need a compatibility context on any backend.
    if (Host().Backend() == "EGL surfaceless") {
        EXPECT_NE(Host().Version().find("Compatibility Profile"), std::string::npos)
            << Host().Version();
    }
    // The callback opens no scope itself: RenderNow has to make the host current around it, and
    // must release it again afterwards.
    Host().SetFrameCallback([this] {
        IGLApi& api = gl::Api();
        EXPECT_EQ(&api, &Host().Api());
        api.ClearColor(0, 0, 1, 1);
        api.Clear(gl::kColorBufferBit);
        // A red band over the top quarter (GL's y runs upwards).
        api.MatrixMode(gl::kProjection);
        api.LoadIdentity();
        api.Ortho(0, 200, 0, 100, -1, 1);
        api.MatrixMode(gl::kModelview);
        api.LoadIdentity();
        api.Color3ub(255, 0, 0);
        api.Begin(gl::kQuads);
        api.Vertex2d(0, 75);
        api.Vertex2d(200, 75);
        api.Vertex2d(200, 100);
        api.Vertex2d(0, 100);
        api.End();
    });
    Host().RenderNow();
    EXPECT_FALSE(gl::HasCurrentApi());
    const QImage image = Host().ReadImage();
    // Image row 5 is GL row 94, inside the band from 75 to 100; row 95 is GL row 4, where the blue
    // clear colour remains.
    EXPECT_EQ(image.pixelColor(10, 5), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(10, 95), QColor(0, 0, 255));
    EXPECT_EQ(Host().FramesRendered(), 1);
}

TEST_F(CGLOffscreenHostTest, RequestedFramesRunOnceWhenProcessed) {
    int frames = 0;
    Host().SetFrameCallback([&frames] { ++frames; });
    EXPECT_EQ(Host().ProcessPendingFrames(), 0);
    // Requests only mark a frame as wanted: two of them before processing give one frame, and none
    // runs until ProcessPendingFrames is called.
    Host().RequestFrame();
    Host().RequestFrame();
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(Host().ProcessPendingFrames(), 1);
    EXPECT_EQ(Host().ProcessPendingFrames(), 0);
    EXPECT_EQ(frames, 1);
}

TEST_F(CGLOffscreenHostTest, MakeCurrentNestsAndTwoHostsKeepTheirOwnPixels) {
    CGLOffscreenHost other(20, 10);
    ASSERT_TRUE(other.IsAvailable()) << other.Reason();
    // Each host gets its own red, so pixels that ended up in the wrong host would show.
    for (auto [host, red] : {std::pair{&Host(), 255}, std::pair{&other, 128}}) {
        gl::CScopedHostCurrent outer(*host);
        {
            gl::CScopedHostCurrent inner(*host);
            EXPECT_TRUE(inner.IsCurrent());
        }
        // Still current after the inner pair.
        EXPECT_TRUE(gl::HasCurrentApi());
        gl::Api().ClearColor(red / 255.0f, 0, 0, 1);
        gl::Api().Clear(gl::kColorBufferBit);
    }
    // Read only after both hosts are drawn, so the first must have kept its pixels while the
    // second was current.
    EXPECT_EQ(Host().ReadImage().pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(other.ReadImage().pixelColor(19, 9), QColor(128, 0, 0));
    EXPECT_GT(Host().TextWidth("Lap 3"), 10);
}

TEST_F(CGLOffscreenHostTest, BuildingOrDestroyingAnotherHostKeepsTheCurrentOne) {
    gl::CScopedHostCurrent current(Host());
    ASSERT_TRUE(current.IsCurrent());
    {
        CGLOffscreenHost other(30, 30);
        ASSERT_TRUE(other.IsAvailable()) << other.Reason();
    }
    // A refused host must leave the current context alone too, not only one that is built and
    // destroyed.
    CGLOffscreenHost tooSmall(0, 0);
    // This host's context is still the one drawn into.
    gl::Api().ClearColor(0, 1, 0, 1);
    gl::Api().Clear(gl::kColorBufferBit);
    EXPECT_EQ(Host().ReadImage().pixelColor(100, 50), QColor(0, 255, 0));
}

TEST(CGLOffscreenHost, ASizeBelowOnePixelIsUnavailableWithAReason) {
    // Zero in either direction and negative sizes are each refused.
    for (auto [width, height] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-5, -5}}) {
        SCOPED_TRACE(width);
        CGLOffscreenHost host(width, height);
        EXPECT_FALSE(host.IsAvailable());
        EXPECT_NE(host.Reason().find("below 1 pixel"), std::string::npos) << host.Reason();
        EXPECT_FALSE(host.MakeCurrent());
        // Shows that RenderNow skips the callback altogether when there is no context to draw
        // into.
        bool ran = false;
        host.SetFrameCallback([&ran] { ran = true; });
        host.RenderNow();
        EXPECT_FALSE(ran);
        EXPECT_TRUE(host.ReadImage().isNull());
        // Called although MakeCurrent failed, since a caller may pair the two without looking at
        // the result.
        host.DoneCurrent();
    }
}

TEST(CGLOffscreenHost, SwitchedOffByTheEnvironmentIsUnavailable) {
    testsupport::ScopedEnvironment environment;
    // Set before the host is built, because the host decides on its backend during construction.
    environment.Set("ANALYSIS_GL_OFFSCREEN", "none");
    CGLOffscreenHost host(200, 100);
    EXPECT_FALSE(host.IsAvailable());
    EXPECT_NE(host.Reason().find("ANALYSIS_GL_OFFSCREEN"), std::string::npos);
    EXPECT_FALSE(gl::HasCurrentApi());
}

TEST(CGLOffscreenHost, TheQtWayDrawsOrSaysWhyNot) {
    // Qt's context needs a display (under xvfb-run with QT_QPA_PLATFORM=xcb it has one).
    testsupport::ScopedEnvironment environment;
    environment.Set("ANALYSIS_GL_OFFSCREEN", "qt");
    CGLOffscreenHost host(40, 20);
    // Both outcomes are accepted: without a display the reason must name Qt, and with one the
    // drawing is checked to the last pixel.
    if (!host.IsAvailable()) {
        EXPECT_NE(host.Reason().find("Qt"), std::string::npos) << host.Reason();
        return;
    }
    EXPECT_EQ(host.Backend(), "Qt offscreen");
    {
        gl::CScopedHostCurrent current(host);
        ASSERT_TRUE(current.IsCurrent());
        gl::Api().ClearColor(1, 1, 0, 1);
        gl::Api().Clear(gl::kColorBufferBit);
        testsupport::ExpectCleanGLState(gl::Api());
    }
    const QImage image = host.ReadImage();
    EXPECT_EQ(image.size(), QSize(40, 20));
    EXPECT_EQ(image.pixelColor(39, 19), QColor(255, 255, 0));
}

// The fixture skips, never fails, where GL is unavailable.
class GLSwitchedOff : public testsupport::GLTest {
protected:
    void SetUp() override {
        // Has to come before the base set-up, which is where the fixture finds GL unavailable and
        // skips.
        m_environment.Set("ANALYSIS_GL_OFFSCREEN", "none");
        GLTest::SetUp();
    }
    // A member and not a local of SetUp, so the setting lasts until the fixture is destroyed.
    testsupport::ScopedEnvironment m_environment;
};

TEST_F(GLSwitchedOff, TheFixtureSkipsTheTest) {
    // Reached only if the skip fails: gtest does not run a test body after a skip in SetUp.
    FAIL() << "the fixture ran a test without GL";
}

} // namespace
