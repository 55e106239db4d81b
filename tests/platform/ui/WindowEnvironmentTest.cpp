// The window environment: the default's answers from Qt, and environments of the program's or
// a test's own set for a while and given back.

#include "platform/ui/WindowEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A chosen resolution and recorded cursor requests.
class CChosenEnvironment : public platform::IWindowEnvironment {
public:
    explicit CChosenEnvironment(int dpi) : m_dpi(dpi) {}
    [[nodiscard]] int GetDisplayDpi() const override { return m_dpi; }
    [[nodiscard]] bool IsCtrlKeyDown() const override { return true; }
    [[nodiscard]] std::optional<QCursor> LoadCursor(unsigned id) const override {
        requests.push_back(id);
        return id == 251 ? std::optional<QCursor>(QCursor(Qt::CrossCursor)) : std::nullopt;
    }
    mutable std::vector<unsigned> requests;

private:
    int m_dpi;
};

TEST(WindowEnvironment, TheDefaultAnswersTheScreensResolutionNoCtrlAndNoCursor) {
    platform::IWindowEnvironment& environment = platform::WindowEnvironment();
    // The offscreen platform's one screen has 96 dots per inch in both directions.
    EXPECT_EQ(environment.GetDisplayDpi(), 96);
    EXPECT_FALSE(environment.IsCtrlKeyDown());
    for (const unsigned id : {0U, 251U, 299U}) {
        EXPECT_FALSE(environment.LoadCursor(id)) << id;
    }
}

TEST(WindowEnvironment, ScopedEnvironmentsNestAndGiveBackTheOneBefore) {
    CChosenEnvironment outer(120);
    CChosenEnvironment inner(144);
    {
        platform::ScopedWindowEnvironment first(outer);
        EXPECT_EQ(platform::WindowEnvironment().GetDisplayDpi(), 120);
        {
            platform::ScopedWindowEnvironment second(inner);
            EXPECT_EQ(platform::WindowEnvironment().GetDisplayDpi(), 144);
            EXPECT_TRUE(platform::WindowEnvironment().IsCtrlKeyDown());
            ASSERT_TRUE(platform::WindowEnvironment().LoadCursor(251));
            EXPECT_FALSE(platform::WindowEnvironment().LoadCursor(7));
        }
        EXPECT_EQ(&platform::WindowEnvironment(), &outer);
    }
    EXPECT_EQ(platform::WindowEnvironment().GetDisplayDpi(), 96);
    EXPECT_EQ(inner.requests, (std::vector<unsigned>{251, 7}));
    EXPECT_TRUE(outer.requests.empty());

    platform::SetWindowEnvironment(&outer);
    EXPECT_EQ(&platform::WindowEnvironment(), &outer);
    platform::SetWindowEnvironment(nullptr);
    EXPECT_EQ(platform::WindowEnvironment().GetDisplayDpi(), 96);
}

} // namespace
