// The views start-up registers: each window kind's view class is found by the name its kind
// command carries, so the document offers the kind and the main frame can make its view.

#include "app/CAnalyzerDoc.h"
#include "app/ui/ProgramParts.h"
#include "platform/ui/CCreateContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class ViewClasses : public ::testing::Test {
protected:
    void SetUp() override { platform::ClearRuntimeClassesForTests(); }
    void TearDown() override { platform::ClearRuntimeClassesForTests(); }
};

TEST_F(ViewClasses, StartUpRegistersEachKindsViewUnderTheNameItsCommandCarries) {
    EXPECT_EQ(platform::FindRuntimeClass("CView_MisTimeDist"), nullptr);
    app::RegisterViewClasses();
    // The analysis views built so far, by window kind.
    const struct {
        WindowKind kind;
        const char* viewClass;
    } kRegistered[] = {
        {WindowKind::MeasuresGraph, "CView_MisTimeDist"},
        {WindowKind::XYPlot, "CView_MisXY"},
        {WindowKind::Frequency, "CView_Frequency"},
        {WindowKind::Histogram, "CView_MisIstogramma"},
        {WindowKind::LapTimes, "CView_SplitFisici"},
    };
    const auto& commands = WindowKindCommands();
    for (const auto& row : kRegistered) {
        SCOPED_TRACE(row.viewClass);
        const auto command =
            std::find_if(commands.begin(), commands.end(),
                         [&row](const SWindowKindCommand& c) { return c.kind == row.kind; });
        ASSERT_NE(command, commands.end());
        EXPECT_EQ(std::string(command->viewClass), row.viewClass);
        const CRuntimeClass* found = platform::FindRuntimeClass(row.viewClass);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(std::string(found->m_lpszClassName), row.viewClass);
    }
}

} // namespace
