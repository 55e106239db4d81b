// The process-wide plot state and segment settings: start values, reset, and segment ids.

#include "data/PlotState.h"

#include <gtest/gtest.h>

namespace {

class PlotStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        data::ResetPlotState();
        data::ResetSegmentSettings();
    }
    void TearDown() override {
        data::ResetPlotState();
        data::ResetSegmentSettings();
    }
};

TEST_F(PlotStateTest, StartsOnDistanceWithSnapOffAndResetsToThat) {
    data::SPlotState& s = data::PlotState();
    EXPECT_EQ(s.PlotBase, 1);
    EXPECT_EQ(s.SnapMode, 0);
    EXPECT_EQ(s.CommonTimeSpan, 0.0F);
    EXPECT_EQ(s.CommonDistance, 0.0F);
    EXPECT_EQ(s.LoadedRunCount, 0);
    EXPECT_EQ(s.CursorAnimationFlag, 0);
    EXPECT_TRUE(s.ShownSegments.empty());

    s.PlotBase = 0;
    s.SnapMode = 1;
    s.CommonTimeSpan = 90000.0F;
    s.CommonDistance = 1200.0F;
    s.LoadedRunCount = 3;
    s.CursorAnimationFlag = 1;
    s.ShownSegments.push_back(nullptr);
    EXPECT_EQ(&data::PlotState(), &s) << "one state for the process";
    data::ResetPlotState();
    EXPECT_EQ(s.PlotBase, 1);
    EXPECT_EQ(s.SnapMode, 0);
    EXPECT_EQ(s.CommonTimeSpan, 0.0F);
    EXPECT_EQ(s.CommonDistance, 0.0F);
    EXPECT_EQ(s.LoadedRunCount, 0);
    EXPECT_EQ(s.CursorAnimationFlag, 0);
    EXPECT_TRUE(s.ShownSegments.empty());
}

TEST_F(PlotStateTest, SegmentIdsTakeTheSmallestFreeNumber) {
    EXPECT_EQ(data::AllocateSegmentId(), 0);
    EXPECT_EQ(data::AllocateSegmentId(), 1);
    EXPECT_EQ(data::AllocateSegmentId(), 2);
    EXPECT_EQ(data::AllocateSegmentId(), 3);
    data::ReleaseSegmentId(2);
    // 0, 1 and 3 live: the hole is filled first, then the list grows again.
    EXPECT_EQ(data::AllocateSegmentId(), 2);
    EXPECT_EQ(data::AllocateSegmentId(), 4);
    data::ReleaseSegmentId(0);
    data::ReleaseSegmentId(17); // not live: nothing happens
    EXPECT_EQ(data::SegmentSettings().SegmentIdList, (std::vector<int>{1, 3, 2, 4}));
    EXPECT_EQ(data::AllocateSegmentId(), 0);
}

TEST_F(PlotStateTest, SegmentSettingsResetToZero) {
    data::SSegmentSettings& s = data::SegmentSettings();
    EXPECT_EQ(s.spectrumPeaksWanted, 0);
    EXPECT_EQ(s.histogramPeaksWanted, 0);
    EXPECT_EQ(s.histogramMode, 0);
    s.spectrumPeaksWanted = 1;
    s.histogramPeaksWanted = 1;
    s.histogramMode = 2;
    (void)data::AllocateSegmentId();
    data::ResetSegmentSettings();
    EXPECT_EQ(s.spectrumPeaksWanted, 0);
    EXPECT_EQ(s.histogramPeaksWanted, 0);
    EXPECT_EQ(s.histogramMode, 0);
    EXPECT_TRUE(s.SegmentIdList.empty());
}

} // namespace
