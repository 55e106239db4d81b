// The cursor overlay of a strip chart over a layout filled by hand: graph (20, 30, 420, 230),
// readout strip (20, 5, 420, 25), texts 7 units a character and 13 high (h = 13, box rows 18
// apart). Positions round by adding 0.5 and truncating toward zero, so y(v) on a scale 0..100 is
// 230 + trunc(-2 v + 0.5): 131 for 50.

#include "charts/CPlot.h"
#include "charts/CPlotLayout.h"

#include "PlotTestSupport.h"
#include "base/FormatValue.h"
#include "platform/gdi/GdiTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace plotcursortest {

using chartstest::CFixedTextDC;
using chartstest::ScaleTrace;
using chartstest::SText;

// The overlay colours differ from one another and from the white background, so a single pixel
// tells which part was drawn there. kGridColour is not set by SOverlay: it is the grid colour that
// a new CPlot is expected to have.
constexpr COLORREF kCursor = 0x0000FF;
constexpr COLORREF kBoxFill = 0xE0F0FF;
constexpr COLORREF kGridColour = 0xD2D2D2;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The graph is 400 wide and 200 high, so a cursor fraction f stands at x = 20 + 400 f, and f =
// 0.25 gives 120. Only the graph and the readout are filled; the rest of the layout stays as
// constructed.
CPlotLayout HandLayout() {
    CPlotLayout layout;
    layout.m_rcGraph = CRect(20, 30, 420, 230);
    layout.m_rcReadout = CRect(20, 5, 420, 25);
    return layout;
}

// One plot with its recording device and layout, made anew for each case because the plot
// remembers the box side and the last cursor between draws. Tests add traces, draw through Cursor
// or Range, then check the recorded operations or the pixels of the image.
struct SOverlay {
    SOverlay() : dc(CSize(520, 300), 7, 13), layout(HandLayout()) {
        plot.SetCursorColor(kCursor);
        plot.SetBackColors(kBoxFill, kBoxFill);
    }
    // A shown trace with a scale lo..hi and, when value is given, a live value.
    CChan& Add(const char* name, float lo, float hi, const float* value,
               const char* format = "%.1f", COLORREF colour = 0x00A000) {
        auto trace = ScaleTrace(lo, hi, format, false);
        trace->m_strName = name;
        // Only the address is kept, so the variable behind value has to outlive the draws.
        trace->m_pCursorValue = value;
        trace->m_crColor = colour;
        return *plot.AddChannelToAxis(std::move(trace), CPlot::AxisSide::None);
    }
    void Cursor(float f) { plot.DrawCursor(dc, f, false, 0, "", "", 0xFFFFFF, layout); }
    void Range(float f, float end) { plot.DrawCursor(dc, f, true, end, "", "", 0xFFFFFF, layout); }
    COLORREF At(int x, int y) const { return PixelAt(dc.Image(), x, y); }
    std::vector<CRect> Boxes() const {
        std::vector<CRect> out;
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Rectangle)) {
            out.push_back(r.rect);
        }
        return out;
    }
    // Lines in the cursor colour that are not vertical.
    std::vector<std::vector<CPoint>> SlantedLines() const {
        std::vector<std::vector<CPoint>> out;
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Line)) {
            // Horizontal marks pass this test too, as their ends differ in x; the cursor and
            // range-end lines do not.
            if (r.pen.lopnColor == kCursor && r.points[0].x != r.points[1].x) {
                out.push_back(r.points);
            }
        }
        return out;
    }

    CFixedTextDC dc;
    CPlot plot;
    CPlotLayout layout;
};

// The value box's texts in drawing order, each at its top-left corner.
std::vector<SText> BoxTexts(const CRecordingDC& dc) {
    // The box writes with TextOut and the readout strip with DrawText, so the strip's texts do not
    // mix in here.
    std::vector<SText> out;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::TextOut)) {
        out.push_back({r.points.at(0), r.text});
    }
    return out;
}

std::vector<std::string> BoxTextsOnly(const CRecordingDC& dc) {
    return chartstest::TextsOnly(BoxTexts(dc));
}

// Cursor-coloured pixels of row y as runs: "210-229".
std::string CursorRuns(const QImage& image, int y, int x0, int x1) {
    // Scans x0 up to but not including x1. The loop takes one step further, where on is false
    // without reading a pixel, so that a run reaching the edge is closed as well. With pixels 210
    // to 229 set, the run opens at 210 and is written at x = 230.
    std::string out;
    int start = -1;
    for (int x = x0; x <= x1; ++x) {
        const bool on = x < x1 && PixelAt(image, x, y) == kCursor;
        if (on && start < 0) {
            start = x;
        } else if (!on && start >= 0) {
            out += (out.empty() ? "" : " ") + std::to_string(start) + "-" + std::to_string(x - 1);
            start = -1;
        }
    }
    return out;
}

TEST(CPlotCursor, TheCursorLineStandsWhereItsFractionMaps) {
    // x = 20 + 400 f, rounded and not held to the graph: 1.2 gives 500, and -0.1 gives -20 + 0.5 =
    // -19.5, truncated to -19. A fraction that is not a number falls back to the left edge, 20.
    const std::pair<float, int> cases[] = {{0.0f, 20},  {0.5f, 220},  {1.0f, 420},
                                           {1.2f, 500}, {-0.1f, -19}, {kNaN, 20}};
    for (const auto& [fraction, x] : cases) {
        SCOPED_TRACE(fraction);
        SOverlay o;
        o.Cursor(fraction);
        const std::vector<SDrawRecord> lines = o.dc.RecordsOf(SDrawRecord::Op::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].points, (std::vector<CPoint>{{x, 30}, {x, 230}}));
        EXPECT_EQ(lines[0].pen.lopnColor, kCursor);
    }
}

TEST(CPlotCursor, MarkModesDrawTheValueAcrossTheirExtent) {
    // The cursor stands at x 220. Short reaches 10 to either side and Long 30, while Line spans
    // the graph. A GDI line leaves out its last pixel, so Short from 210 to 230 fills 210-229.
    const std::pair<CPlot::CursorMarkMode, const char*> cases[] = {
        {CPlot::CursorMarkMode::None, "220-220"},
        {CPlot::CursorMarkMode::Short, "210-229"},
        {CPlot::CursorMarkMode::Long, "190-249"},
        {CPlot::CursorMarkMode::Line, "20-419"}};
    const float value = 50;
    for (const auto& [mode, runs] : cases) {
        SCOPED_TRACE(static_cast<int>(mode));
        SOverlay o;
        o.plot.SetCursorMarkMode(mode);
        o.Add("Speed", 0, 100, &value);
        o.Cursor(0.5f);
        EXPECT_EQ(CursorRuns(o.dc.Image(), 131, 0, 520), runs);
        EXPECT_EQ(CursorRuns(o.dc.Image(), 130, 0, 520), "220-220");
        EXPECT_EQ(CursorRuns(o.dc.Image(), 132, 0, 520), "220-220");
    }
}

TEST(CPlotCursor, MarksOffTheScaleSitOnTheGraphEdgesAndMissingValuesHaveNone) {
    // On the scale 0..100 these give the top edge 30, the bottom edge 230, again 30 and 230 for
    // the infinities, no mark for the missing value, and 131 for 50.
    const float values[] = {150, -20, kInf, -kInf, kNaN, 50};
    SOverlay o;
    o.plot.SetCursorMarkMode(CPlot::CursorMarkMode::Short);
    o.plot.m_bShowValueBox = true;
    // v must be a reference: the trace keeps its address, and a copy made per round would be gone
    // before the draw.
    for (const float& v : values) {
        o.Add("T", 0, 100, &v);
    }
    // Both ends are 7, so the scale has no extent to place a value on, and the trace adds no mark
    // although its value is valid.
    o.Add("No scale", 7, 7, &values[5]);
    o.Cursor(0.5f);
    std::vector<int> rows;
    for (const auto& line : o.SlantedLines()) {
        EXPECT_EQ(line[0].x, 210);
        EXPECT_EQ(line[1].x, 230);
        rows.push_back(line[0].y);
    }
    EXPECT_EQ(rows, (std::vector<int>{30, 230, 30, 230, 131}));
    // The texts come from the number format, whatever the value.
    std::vector<std::string> texts = BoxTextsOnly(o.dc);
    // Each trace writes its name and then its value, so trace i, counted from 0, has its value at
    // 2 i + 1: index 9 is the fifth trace, index 5 the third.
    EXPECT_EQ(texts.at(9), base::FormatValue("%.1f", kNaN));
    EXPECT_EQ(texts.at(5), base::FormatValue("%.1f", kInf));
}

TEST(CPlotCursor, APaceIsMarkedInMinutesAndSecondsAndPrintedAsStored) {
    const float pace = 5.5f;
    SOverlay o;
    o.plot.SetCursorMarkMode(CPlot::CursorMarkMode::Short);
    o.plot.m_bShowValueBox = true;
    CChan& trace = o.Add("Pace", 0, 10, &pace, "%.2f");
    trace.m_strUnit = "min/km";
    o.Cursor(0.5f);
    // 5.5 is 5 min 30 s, marked at 5.3: 230 + trunc(5.3 x -20 + 0.5) = 125 (5.5 would be 121).
    ASSERT_EQ(o.SlantedLines().size(), 1u);
    EXPECT_EQ(o.SlantedLines()[0][0].y, 125);
    EXPECT_EQ(BoxTextsOnly(o.dc), (std::vector<std::string>{"Pace", "5.50"}));
}

TEST(CPlotCursor, TheValueBoxListsEveryShownTraceInItsSlot) {
    const float speed = 88.5f;
    const float rpm = 7000;
    const float one = 1;
    SOverlay o;
    o.plot.m_bShowValueBox = true;
    o.Add("Speed", 0, 100, &speed, "%.1f", 0x0000FE);
    o.Add("Gear", 0, 6, nullptr);                   // no live value: its name twice
    o.Add("Throttle position", 5, 5, &one, "%.0f"); // no scale: an empty slot
    o.Add("Rpm", 0, 10000, &rpm, "%.0f", 0xA00000);
    o.Cursor(0.1f);
    // N = 17 x 7 (the skipped trace's name counts), V = 4 x 7, B = 28 + 13 + 119 + 8 = 168; on
    // the right: E = 420 - 168 - 4 = 248, values end at 414; rows at 30 + 18 i.
    EXPECT_EQ(o.plot.m_nValueBoxSide, CPlot::ValueBoxSide::Right);
    // Row i runs from 34 + 18 i to 50 + 18 i. The third trace has no box but still uses up its
    // place, which is why the third rectangle starts at 88 and not at 70.
    EXPECT_EQ(o.Boxes(),
              (std::vector<CRect>{{248, 34, 416, 50}, {248, 52, 416, 68}, {248, 88, 416, 104}}));
    // Names begin 13 right of the box's left edge, 248 + 13 = 261. Each value here is 28 wide and
    // ends at 414, hence 386.
    EXPECT_EQ(BoxTexts(o.dc), (std::vector<SText>{{{261, 36}, "Speed"},
                                                  {{386, 36}, "88.5"},
                                                  {{261, 54}, "Gear"},
                                                  {{386, 54}, "Gear"},
                                                  {{261, 90}, "Rpm"},
                                                  {{386, 90}, "7000"}}));
    std::vector<CRect> circles;
    for (const SDrawRecord& r : o.dc.RecordsOf(SDrawRecord::Op::Ellipse)) {
        circles.push_back(r.rect);
    }
    EXPECT_EQ(circles,
              (std::vector<CRect>{{250, 37, 259, 47}, {250, 55, 259, 65}, {250, 91, 259, 101}}));
    // In pixels: the circles in their traces' colours, the frame in the grid colour, the box
    // filled, the skipped slot untouched.
    EXPECT_EQ(o.At(254, 42), 0x0000FEu);
    EXPECT_EQ(o.At(254, 96), 0xA00000u);
    EXPECT_EQ(o.At(248, 40), kGridColour);
    EXPECT_EQ(o.At(300, 35), kBoxFill);
    EXPECT_EQ(o.At(300, 78), 0xFFFFFFu);
}

TEST(CPlotCursor, TheValueBoxKeepsItsSideUntilTheCursorPassesTheThresholds) {
    struct Case {
        const char* what;
        bool range;
        std::vector<float> cursors;
        std::string sides; // R or L after each draw
    };
    // A first draw puts the box right for a cursor below 0.5, otherwise left. Afterwards it
    // changes over only beyond a threshold: in cursor mode to the left above 0.75 and to the right
    // below 0.25, in range mode above 0.7 and below 0.3. Reaching a threshold exactly is not
    // enough, as 0.75 and 0.25 in the first sweep show. The gap keeps the box from jumping while
    // the cursor moves about the middle.
    const Case cases[] = {
        {"cursor sweep",
         false,
         {0.1f, 0.3f, 0.5f, 0.7f, 0.75f, 0.8f, 0.9f, 0.5f, 0.25f, 0.2f, 0.1f},
         "RRRRRLLLLRR"},
        {"cursor, between the pairs", false, {0.1f, 0.72f, 0.76f, 0.28f, 0.24f}, "RRLLR"},
        {"range, between the pairs", true, {0.1f, 0.72f, 0.76f, 0.28f, 0.24f}, "RLLRR"},
        {"range sweep", true, {0.1f, 0.7f, 0.71f, 0.5f, 0.3f, 0.29f}, "RRLLLR"},
        {"first draw at one half", false, {0.5f, 0.3f}, "LL"},
        {"first draw just below", true, {0.49f, 0.6f}, "RR"},
    };
    const float value = 10;
    const float delta = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOverlay o;
        o.plot.m_bShowValueBox = true;
        CChan& trace = o.Add("Speed", 0, 100, &value, "%.0f");
        trace.m_pRangeDelta = &delta;
        trace.m_bRangeLine = true;
        std::string sides;
        for (const float f : c.cursors) {
            // Drops the records of the previous draw so that one box is left to check; the plot
            // keeps its side.
            o.dc.Clear();
            if (c.range) {
                o.Range(f, 0.5f);
            } else {
                o.Cursor(f);
            }
            const bool right = o.plot.m_nValueBoxSide == CPlot::ValueBoxSide::Right;
            sides += right ? 'R' : 'L';
            EXPECT_EQ(o.plot.m_fLastCursor, f);
            // B = V + 13 + N + 8 with N = 35 and V = 14 ("10") or 42 ("10   1").
            const int b = (c.range ? 42 : 14) + 13 + 35 + 8;
            ASSERT_EQ(o.Boxes().size(), 1u);
            EXPECT_EQ(o.Boxes()[0].left, right ? 420 - b - 4 : 24);
            EXPECT_EQ(o.Boxes()[0].right, right ? 416 : 24 + b);
        }
        EXPECT_EQ(sides, c.sides);
    }
}

TEST(CPlotCursor, RangeRowsShowValueDifferenceAndRateWithTheirLines) {
    const float twelve = 12;
    const float delta = 1.5f;
    const float rate = 0.3f;
    const float three = 3;
    const float one = 1;
    const float up = -30;
    SOverlay o;
    o.plot.m_bShowValueBox = true;
    o.plot.SetCursorMarkMode(CPlot::CursorMarkMode::Line); // no marks in range mode
    auto add = [&](const char* name, float hi, const float* value, const float* d, const float* r,
                   bool showRate, bool rangeLine) {
        CChan& t = o.Add(name, 0, hi, value);
        t.m_pRangeDelta = d;
        t.m_pRangeRate = r;
        t.m_bShowRate = showRate;
        t.m_bRangeLine = rangeLine;
    };
    // The value, the difference and the bracketed rate are joined by three spaces. The rate needs
    // both the flag and a pointer; the next two traces each lack one of them.
    add("Speed", 20, &twelve, &delta, &rate, true, true);
    add("Rpm", 20, &twelve, &delta, nullptr, true, true);  // the rate flag without a rate
    add("Gear", 10, &three, &one, &rate, false, true);     // a rate not asked for
    add("Temp", 20, &twelve, &delta, &rate, true, false);  // no range line: no row
    add("Lambda", 20, nullptr, &delta, &rate, true, true); // no value: its name, no line
    // 12 - (-30) = 42 lies above the scale's 20, so the far end of the line is held at the top
    // edge, y 30.
    add("Clamp", 20, &twelve, &up, nullptr, false, true);  // reference above the scale
    o.Range(0.25f, 0.75f);
    EXPECT_EQ(BoxTextsOnly(o.dc),
              (std::vector<std::string>{"Speed", "12.0   1.5   (0.3)", "Rpm", "12.0   1.5", "Gear",
                                        "3.0   1.0", "Lambda", "Lambda", "Clamp", "12.0   -30.0"}));
    std::vector<int> rowTops;
    for (const CRect& r : o.Boxes()) {
        rowTops.push_back(r.top);
    }
    // The jump from 70 to 106 is the slot at 88 of Temp, which has no row but keeps its place.
    EXPECT_EQ(rowTops, (std::vector<int>{34, 52, 70, 106, 124}));
    // From the value at the cursor (x 120) to value - difference at the range end (x 320):
    // y(12) = 230 + trunc(-120 + 0.5) = 111, y(10.5) = 126; on 0..10 y(3) = 171, y(2) = 191.
    EXPECT_EQ(o.SlantedLines(), (std::vector<std::vector<CPoint>>{{{120, 111}, {320, 126}},
                                                                  {{120, 111}, {320, 126}},
                                                                  {{120, 171}, {320, 191}},
                                                                  {{120, 111}, {320, 30}}}));
    // The cursor and range-end lines.
    int verticals = 0;
    for (const SDrawRecord& r : o.dc.RecordsOf(SDrawRecord::Op::Line)) {
        if (r.points[0].x == r.points[1].x) {
            EXPECT_TRUE(r.points[0].x == 120 || r.points[0].x == 320);
            ++verticals;
        }
    }
    EXPECT_EQ(verticals, 2);

    // Without the value box range mode draws only the two lines.
    o.dc.Clear();
    // The lines from value to reference belong to the value box, so they vanish with it.
    o.plot.m_bShowValueBox = false;
    o.Range(0.25f, 0.75f);
    EXPECT_EQ(o.dc.RecordsOf(SDrawRecord::Op::Line).size(), 2u);
    EXPECT_TRUE(o.dc.RecordsOf(SDrawRecord::Op::TextOut).empty());
}

TEST(CPlotCursor, ARangeBoxIsAsWideAsTheConvertedPaceWhileItsRowPrintsTheStoredOne) {
    // 5.1 min/km is 5 min 6 s: "%g" gives "5.1" stored and "5.06" converted.
    const float pace = 5.1f;
    struct Case {
        bool range;
        int valueWidth;
    };
    // The name and the fixed parts take 28 + 13 + 8 = 49, so the box is 70 wide for the three
    // characters of 5.1 and 77 wide for the four of 5.06.
    for (const Case c : {Case{false, 21}, Case{true, 28}}) {
        SCOPED_TRACE(c.range);
        SOverlay o;
        o.plot.m_bShowValueBox = true;
        CChan& trace = o.Add("Pace", 0, 10, &pace, "%g");
        trace.m_strUnit = "min/km";
        trace.m_bRangeLine = true;
        if (c.range) {
            o.Range(0.1f, 0.5f);
        } else {
            o.Cursor(0.1f);
        }
        ASSERT_EQ(o.Boxes().size(), 1u);
        EXPECT_EQ(o.Boxes()[0].Width(), c.valueWidth + 13 + 28 + 8);
        EXPECT_EQ(BoxTextsOnly(o.dc), (std::vector<std::string>{"Pace", "5.1"}));
    }
}

TEST(CPlotCursor, TheReadoutStripShowsItsTextsOnlyWhenShown) {
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        SOverlay o;
        o.plot.m_bShowReadout = shown;
        o.plot.DrawCursor(o.dc, 0.5f, false, 0, "12.5 s", "Lap 3", 0x123456, o.layout);
        const std::vector<SDrawRecord> fills = o.dc.RecordsOf(SDrawRecord::Op::FillRect);
        const std::vector<SDrawRecord> edges = o.dc.RecordsOf(SDrawRecord::Op::DrawEdge);
        const std::vector<SDrawRecord> texts = o.dc.RecordsOf(SDrawRecord::Op::DrawText);
        if (!shown) {
            EXPECT_TRUE(fills.empty());
            EXPECT_TRUE(edges.empty());
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].rect, CRect(20, 5, 420, 25));
        EXPECT_EQ(fills[0].brush.lbColor, 0x123456u);
        ASSERT_EQ(edges.size(), 1u);
        EXPECT_EQ(edges[0].rect, CRect(20, 5, 420, 25));
        EXPECT_EQ(edges[0].flags, EDGE_SUNKEN);
        EXPECT_EQ(edges[0].extra, BF_RECT);
        ASSERT_EQ(texts.size(), 2u);
        // DT_VCENTER needs DT_SINGLELINE to take effect, and DT_NOPREFIX shows an ampersand as it
        // is, not as an underline for the next letter.
        constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        EXPECT_EQ(texts[0].text, "12.5 s");
        EXPECT_EQ(texts[0].flags, kLine | DT_RIGHT);
        EXPECT_EQ(texts[1].text, "Lap 3");
        EXPECT_EQ(texts[1].flags, kLine | DT_LEFT);
        for (const SDrawRecord& t : texts) {
            EXPECT_EQ(t.rect, CRect(24, 5, 416, 25));
            EXPECT_EQ(t.textColour, 0u) << "the frame colour";
            EXPECT_EQ(t.bkColour, 0x123456u);
        }
    }
}

TEST(CPlotCursor, TheOverlayLeavesEverySelectionAsItFoundIt) {
    const float value = 40;
    const float delta = 5;
    for (const bool range : {false, true}) {
        SCOPED_TRACE(range);
        SOverlay o;
        o.plot.m_bShowValueBox = true;
        o.plot.m_bShowReadout = true;
        // Line marks, value box and readout are all switched on so that each part of the overlay
        // gets its chance to disturb the state set below.
        o.plot.SetCursorMarkMode(CPlot::CursorMarkMode::Line);
        CChan& trace = o.Add("Speed", 0, 100, &value);
        trace.m_pRangeDelta = &delta;
        trace.m_bRangeLine = true;
        CPen pen(PS_SOLID, 3, 0x112233);
        CBrush brush(0x445566);
        CFont font;
        LOGFONT lf;
        lf.lfHeight = 21;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        (void)o.dc.SelectObject(&pen);
        (void)o.dc.SelectObject(&brush);
        (void)o.dc.SelectObject(&font);
        (void)o.dc.SetTextColor(0x010203);
        (void)o.dc.SetBkColor(0x040506);
        (void)o.dc.SetBkMode(OPAQUE);
        (void)o.dc.SetTextAlign(TA_BASELINE | TA_CENTER);
        // A line drawn with MoveTo and LineTo moves the current position, so it has to be put back
        // as well.
        o.dc.MoveTo(7, 8);
        o.plot.DrawCursor(o.dc, 0.4f, range, 0.6f, "right", "left", 0x123456, o.layout);
        EXPECT_EQ(o.dc.GetCurrentPosition(), CPoint(7, 8));
        EXPECT_EQ(o.dc.GetTextColor(), 0x010203u);
        EXPECT_EQ(o.dc.GetBkColor(), 0x040506u);
        EXPECT_EQ(o.dc.GetBkMode(), OPAQUE);
        EXPECT_EQ(o.dc.GetTextAlign(), TA_BASELINE | TA_CENTER);
        o.dc.Clear();
        // Pen, brush and font are checked through what they draw: a rectangle and a text made
        // after the overlay must be recorded with the selections from above.
        o.dc.Rectangle(0, 0, 5, 5);
        (void)o.dc.TextOut(0, 0, "x");
        const SDrawRecord box = o.dc.RecordsOf(SDrawRecord::Op::Rectangle).at(0);
        EXPECT_EQ(box.pen.lopnColor, 0x112233u);
        EXPECT_EQ(box.pen.lopnWidth.x, 3);
        EXPECT_EQ(box.brush.lbColor, 0x445566u);
        EXPECT_EQ(o.dc.RecordsOf(SDrawRecord::Op::TextOut).at(0).font.lfHeight, 21);
    }
}

} // namespace plotcursortest
