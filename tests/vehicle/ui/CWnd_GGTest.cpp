// The G-G window's drawing: its rings for one and for two diagrams, the area texts of each
// layout, and its dots on the edges of an empty range.

#include "vehicle/ui/CWnd_GG.h"

#include "platform/gdi/CRecordingDC.h"
#include "vehicle/CCalcoliGG.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The diameters of the circles drawn, in drawing order.
std::vector<int> RingDiameters(const CRecordingDC& dc) {
    // The list keeps the drawing order, so it shows which diagram was drawn first as well as the
    // sizes.
    std::vector<int> diameters;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Ellipse)) {
        CRect box = r.rect;
        // Puts the edges in order first, so that the width is positive whichever way round the box
        // was given.
        box.NormalizeRect();
        // The smallest ring is 100 wide; narrower ellipses are not counted as rings.
        if (box.Width() >= 100) {
            diameters.push_back(box.Width());
        }
    }
    return diameters;
}

// The drawing rectangle is the same for all cases. A single diagram has rings from 1100 down to
// 100; with both sources on, each starts at 600. The series beginning again at 600 shows that one
// diagram is finished before the next.
TEST(CWnd_GG, OneDiagramHasElevenRingsAndTwoHaveSixEach) {
    const struct {
        int gps, inertial;
        std::vector<int> diameters;
    } cases[] = {
        {1, 0, {1100, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
        {0, 1, {1100, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
        {1, 1, {600, 500, 400, 300, 200, 100, 600, 500, 400, 300, 200, 100}},
        {0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.gps) + std::to_string(c.inertial));
        CCalcoliGG calculation;
        calculation.m_useGps = c.gps;
        calculation.m_useInertial = c.inertial;
        CCalcoliGG* calculations[] = {&calculation};
        CWnd_GG window;
        (void)window.SetData(nullptr, nullptr, calculations);
        CRecordingDC dc(CSize(1400, 1200));
        window.Draw(dc, CRect(0, 0, 1400, 1200));
        EXPECT_EQ(RingDiameters(dc), c.diameters);
    }
}

TEST(CWnd_GG, EachLayoutWritesItsOwnAreaText) {
    CCalcoliGG c;
    c.m_inertialTotal = 12.5F;
    c.m_gpsTotal = 7.25F;
    // Interleaved inertial and GPS for quadrants 1 .. 4.
    c.m_quadrantSums = {1.0F, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F, 7.0F, 8.0F};
    // The inertial sums are therefore 1, 3, 5, 7 and the GPS sums 2, 4, 6, 8. With both sources
    // on, the text has the wording of the GPS layout but the inertial total and sums.
    const struct {
        int gps, inertial;
        const char* text;
    } cases[] = {
        {1, 0,
         " giro : area: totale = 7.25 quadrante 1=2.00 quadrante 2=4.00 quadrante 3=6.00 "
         "quadrante 4=8.00"},
        {0, 1, " giro : area = 12.50 area 0=1.00 area1=3.00 area2=5.00 area3=7.00"},
        {1, 1,
         " giro : area: totale = 12.50 quadrante 1=1.00 quadrante 2=3.00 quadrante 3=5.00 "
         "quadrante 4=7.00"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        // The sums and totals stay the same throughout, so the two switches alone select the text.
        c.m_useGps = k.gps;
        c.m_useInertial = k.inertial;
        EXPECT_EQ(CWnd_GG::AreaText(c), k.text);
    }
}

TEST(CWnd_GG, WithoutCalculationsOnlyTheBackgroundIsLeft) {
    CWnd_GG window;
    CRecordingDC dc(CSize(600, 400));
    window.Draw(dc, CRect(0, 0, 600, 400));
    EXPECT_TRUE(dc.Records().empty());
    EXPECT_EQ(window.GetTitles(),
              (std::vector<std::string>{"GG Diagram", "GG Diagram GPS", "GG Diagram Inertial"}));
}

} // namespace
