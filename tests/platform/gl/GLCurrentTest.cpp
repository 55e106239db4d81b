/*
 * Checks which IGLApi gl::Api() hands out: a fallback that draws nothing and answers zeros while
 * no scope is open, the innermost gl::CScopedCurrentApi when scopes nest, and a separate answer
 * for each thread. CGLApiRecorder takes the place of a real context, so its call log shows which
 * object received a call.
 */
#include "platform/gl/CGLApiRecorder.h"
#include "platform/gl/GLCurrent.h"
#include "platform/gl/WireCone.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(GLCurrent, DrawingWithNoCurrentApiDoesNothing) {
    ASSERT_FALSE(gl::HasCurrentApi());
    IGLApi& api = gl::Api();
    gl::WireCone(api, 1, 1, 8, 4);
    api.PopMatrix();
    api.PopAttrib();
    api.BitmapString(gl::kBitmapHelvetica12, "text");
    EXPECT_EQ(api.BitmapLength(gl::kBitmapHelvetica12, "text"), 0);
    EXPECT_EQ(api.RenderMode(gl::kRender), 0);
    EXPECT_EQ(api.GetError(), gl::kNoError);
    // The array starts non-zero, so the zero found below proves that the call writes it.
    int viewport[4] = {1, 2, 3, 4};
    api.GetIntegerv(gl::kViewport, viewport);
    EXPECT_EQ(viewport[3], 0);
}

TEST(GLCurrent, ScopesNestAndRestoreThePreviousApi) {
    CGLApiRecorder outer;
    CGLApiRecorder inner;
    {
        gl::CScopedCurrentApi outerScope(outer);
        EXPECT_EQ(&gl::Api(), &outer);
        {
            gl::CScopedCurrentApi innerScope(inner);
            gl::Api().Finish();
            EXPECT_EQ(&gl::Api(), &inner);
        }
        EXPECT_EQ(&gl::Api(), &outer);
        gl::Api().LoadIdentity();
    }
    EXPECT_FALSE(gl::HasCurrentApi());
    EXPECT_EQ(inner.CallNames(), std::vector<std::string>{"Finish"});
    EXPECT_EQ(outer.CallNames(), std::vector<std::string>{"LoadIdentity"});
}

TEST(GLCurrent, TheCurrentApiBelongsToOneThread) {
    CGLApiRecorder recorder;
    gl::CScopedCurrentApi scope(recorder);
    // Starts true, so only a false written by the thread lets the test pass.
    bool otherHasOne = true;
    std::thread other([&otherHasOne] {
        otherHasOne = gl::HasCurrentApi();
        gl::Api().Finish();
    });
    other.join();
    EXPECT_FALSE(otherHasOne);
    EXPECT_TRUE(recorder.Calls().empty());
}

} // namespace
