/*
 * Gives a GL test an offscreen host of its own, or skips the test with the host's reason. Teardown
 * makes the host current, checks the GL state left behind and then destroys the host.
 */
#include "support/gl/GLFixture.h"

#include "platform/gl/IGLApi.h"

namespace testsupport {

void GLTest::SetUp() {
    m_host = std::make_unique<CGLOffscreenHost>(TargetWidth(), TargetHeight());
    if (!m_host->IsAvailable()) {
        GTEST_SKIP() << "offscreen GL unavailable: " << m_host->Reason();
    }
}

void GLTest::TearDown() {
    if (m_host && m_host->IsAvailable()) {
        gl::CScopedHostCurrent current(*m_host);
        ASSERT_TRUE(current.IsCurrent());
        ExpectCleanGLState(m_host->Api());
    }
    m_host.reset();
}

IGLApi& GLTest::Api() {
    return m_host->Api();
}

void ExpectCleanGLState(IGLApi& api) {
    // Starts at -1 so the first check fails if its query writes nothing. A matrix stack at rest
    // has depth 1, the attribute stack 0.
    int depth = -1;
    api.GetIntegerv(gl::kAttribStackDepth, &depth);
    EXPECT_EQ(depth, 0) << "attribute stack";
    api.GetIntegerv(gl::kModelviewStackDepth, &depth);
    EXPECT_EQ(depth, 1) << "modelview stack";
    api.GetIntegerv(gl::kProjectionStackDepth, &depth);
    EXPECT_EQ(depth, 1) << "projection stack";
    EXPECT_EQ(api.GetError(), gl::kNoError);
}

} // namespace testsupport
