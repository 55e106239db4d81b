// The engine window's drawing as a user reads it: where its three diagrams go, the steps of its
// time axis, the x of the line curve's bins and the dots of the point cloud at hand-computed
// pixels, the grid cell of the shared drawing functions, and NaN-safe pixels.

#include "vehicle/ui/CWnd_Motore.h"

#include "platform/gdi/CRecordingDC.h"
#include "vehicle/CCalcoliMotore.h"
#include "vehicle/ui/VehicleWindowParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kPowerColour = RGB(200, 10, 10);

std::vector<SDrawRecord> LinesOfColour(const CRecordingDC& dc, COLORREF colour) {
    std::vector<SDrawRecord> lines;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Line)) {
        if (r.pen.lopnColor == colour) {
            lines.push_back(r);
        }
    }
    return lines;
}

// A record of power over 0 .. 6000 rpm and 0 .. 100 power units, in its own colour.
void MakePowerRecord(CCalcoliMotore& c) {
    c.m_rpmRange = {0.0F, 6000.0F};
    c.m_powerAxisMin = 0.0F;
    c.m_powerAxisMax = 100.0F;
    c.m_powerColour = kPowerColour;
    c.m_showLine = 0;
    c.m_showPoints = 0;
}

TEST(CWnd_Motore, TheSevenCombinationsShareTheRectangleAsTheTableSays) {
    const CRect r(0, 0, 900, 600);
    const CRect none;
    const struct {
        bool timeBased, power, torque;
        CRect t, q, p;
    } cases[] = {
        {true, true, true, {0, 0, 450, 600}, {450, 0, 900, 300}, {450, 300, 900, 600}},
        {true, true, false, {0, 0, 450, 600}, none, {450, 0, 900, 600}},
        {true, false, true, {0, 0, 450, 600}, {450, 0, 900, 600}, none},
        {true, false, false, r, none, none},
        {false, true, true, none, {0, 0, 900, 300}, {0, 300, 900, 600}},
        {false, true, false, none, none, r},
        {false, false, true, none, r, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.timeBased) + std::to_string(c.power) +
                     std::to_string(c.torque));
        const CWnd_Motore::SAreas a = CWnd_Motore::LayoutAreas(r, c.timeBased, c.power, c.torque);
        EXPECT_EQ(a.timeBased, c.t);
        EXPECT_EQ(a.torque, c.q);
        EXPECT_EQ(a.power, c.p);
    }
    // Power alone: its plot fills the window but for the margins.
    const CWnd_Motore::SBands b = CWnd_Motore::BandsOf(r);
    EXPECT_EQ(b.plot, CRect(20, 20, 880, 580));
    EXPECT_EQ(b.vertical, CRect(0, 20, 20, 580));
    EXPECT_EQ(b.horizontal, CRect(20, 580, 880, 600));
    EXPECT_EQ(b.title, CRect(20, 0, 880, 20));
    // On paper (y up) the vertical margins are -40.
    const CWnd_Motore::SBands paper = CWnd_Motore::BandsOf(CRect(0, 0, 1000, -800));
    EXPECT_EQ(paper.plot, CRect(20, -40, 980, -760));
}

TEST(CWnd_Motore, TheTimeStepIsDividedByFiveUntilFiveStepsFitBelowTheSpan) {
    const struct {
        double span;
        double step;
    } cases[] = {{45.0, 4.0}, {2.5, 0.16}, {0.0, 0.0}, {-1.0, 0.0}, {100.0, 20.0}, {600.0, 100.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        EXPECT_NEAR(CWnd_Motore::TimeAxisStep(c.span), c.step, 1e-12);
    }
    // A span below any step the loop reaches still ends.
    EXPECT_GT(CWnd_Motore::TimeAxisStep(1e-300), 0.0);
}

TEST(CWnd_Motore, TheLineCurveStandsOnTheBinsOffsetByThreeQuartersThenOneQuarter) {
    CCalcoliMotore c;
    MakePowerRecord(c);
    c.m_showLine = 1;
    CWnd_Motore window;
    CCalcoliMotore* records[] = {&c};
    (void)window.SetData(nullptr, nullptr, records, false, true, false, nullptr);
    CRecordingDC dc(CSize(900, 600));
    window.Draw(dc, CRect(0, 0, 900, 600));
    const std::vector<SDrawRecord> lines = LinesOfColour(dc, kPowerColour);
    ASSERT_EQ(lines.size(), 60U);
    // The plot spans 20 .. 880: 860 pixels for 6000 rpm; the empty histograms put y on the
    // bottom edge.
    const auto x = [](double fraction) {
        return 20 + static_cast<int>(std::floor(860.0 * fraction + 0.5));
    };
    EXPECT_EQ(lines[0].points[0], CPoint(x(0.25 / 60.0), 580));
    EXPECT_EQ(lines[10].points[1], CPoint(x(10.75 / 60.0), 580));
    EXPECT_EQ(lines[30].points[1], CPoint(x(30.75 / 60.0), 580));
    EXPECT_EQ(lines[31].points[1], CPoint(x(31.25 / 60.0), 580));
    EXPECT_EQ(lines[45].points[1], CPoint(x(45.25 / 60.0), 580));
    // The last bin's x is kept inside the plot.
    EXPECT_LE(lines[59].points[1].x, 879);
}

TEST(CWnd_Motore, PointCloudDotsStandAtTheirHandComputedPixels) {
    CCalcoliMotore c;
    MakePowerRecord(c);
    c.m_showPoints = 1;
    c.m_rpm.assign({1500.0F, 3000.0F, std::numeric_limits<float>::quiet_NaN(), 9000.0F});
    c.m_power.assign({25.0F, 50.0F, 10.0F, 200.0F});
    CWnd_Motore window;
    CCalcoliMotore* records[] = {&c};
    (void)window.SetData(nullptr, nullptr, records, false, true, false, nullptr);
    CRecordingDC dc(CSize(900, 600));
    window.Draw(dc, CRect(0, 0, 900, 600));
    std::vector<CPoint> centres;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Ellipse)) {
        CRect box = r.rect;
        box.NormalizeRect();
        EXPECT_EQ(box.Width(), 4); // radius: line width 1 + 1
        centres.push_back(box.CenterPoint());
    }
    // x = 20 + trunc(rpm x 860 / 6000 + 0.5); y = 580 + trunc(power x -560 / 100 + 0.5), both
    // kept in the plot; a NaN engine speed stands on the left edge.
    const std::vector<CPoint> expected = {{235, 441}, {450, 301}, {20, 525}, {879, 20}};
    EXPECT_EQ(centres, expected);
}

TEST(CWnd_Motore, NothingIsDrawnWithoutRecordsAndTheWindowHasNoData) {
    CWnd_Motore window;
    EXPECT_FALSE(window.HasData());
    CRecordingDC dc(CSize(900, 600));
    window.Draw(dc, CRect(0, 0, 900, 600));
    EXPECT_TRUE(dc.Records().empty());
    // A record without a segment is no data either.
    CCalcoliMotore c;
    CCalcoliMotore* records[] = {&c};
    (void)window.SetData(nullptr, nullptr, records, true, true, true, nullptr);
    EXPECT_FALSE(window.HasData());
}

TEST(VehicleWindowParts, GridCellClampsCountsAndIndexes) {
    const CRect r(0, 0, 100, 50);
    const struct {
        int columns, rows, column, row;
        CRect cell;
    } cases[] = {
        {3, 2, 2, 1, {66, 25, 99, 50}}, {0, 1, 0, 0, {0, 0, 100, 50}},
        {2, 1, 7, 0, {50, 0, 100, 50}}, {2, 1, -3, 0, {0, 0, 50, 50}},
        {1, 0, 0, 5, {0, 0, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " " + std::to_string(c.column));
        EXPECT_EQ(GridCell(c.columns, c.rows, r, c.column, c.row), c.cell);
    }
}

TEST(VehicleWindowParts, PixelsAreClampedBeforeTheyBecomeIntegers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        int origin;
        double offset;
        int pixel;
    } cases[] = {{100, -49.5, 51}, {0, 50.0, 50},  {100, nan, 100},
                 {100, inf, 100},  {100, -inf, 0}, {0, 1e30, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(vehicleui::OffsetPixel(c.origin, c.offset, 100, 0), c.pixel);
    }
    EXPECT_EQ(vehicleui::FormatFixed(1234.56, 1), "1234.6");
    EXPECT_EQ(vehicleui::FormatFixed(-0.04, 1), "0.0");
    EXPECT_EQ(vehicleui::FormatFixed(nan, 2), "nan");
}

} // namespace
