#pragma once
// The fixture of every GL test: an offscreen GL target of its own (never shared between tests,
// as ctest runs a binary in shards), or the test skipped with the reason when GL is
// unavailable. After each test the GL state must be clean: attribute and matrix stacks empty
// and no GL error pending.

#include "platform/gl/native/CGLOffscreenHost.h"

#include <gtest/gtest.h>

#include <memory>

class IGLApi;

namespace testsupport {

class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The target's size; a fixture may choose its own.
    [[nodiscard]] virtual int TargetWidth() const { return 200; }
    [[nodiscard]] virtual int TargetHeight() const { return 100; }

    [[nodiscard]] CGLOffscreenHost& Host() { return *m_host; }
    // The host's API (current while the host is).
    [[nodiscard]] IGLApi& Api();

private:
    std::unique_ptr<CGLOffscreenHost> m_host;
};

// Checks the state a clean frame leaves: empty attribute, modelview and projection stacks and
// no pending error. The host must be current.
void ExpectCleanGLState(IGLApi& api);

} // namespace testsupport
