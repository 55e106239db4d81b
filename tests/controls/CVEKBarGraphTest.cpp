// The bar graph, checked by the pixels it leaves in its owner's window: horizontal and vertical
// bars, the zero line, clearing to light grey, the text and the values that draw no bar.

#include "controls/CVEKBarGraph.h"

#include "ShownPixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using controltest::Settle;
using controltest::Shown;

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = CVEKBarGraph::kClearColour;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A view painted white with one placeholder child at (10, 10).
class COwner : public QWidget {
public:
    COwner(int w, int h) : place(this) {
        resize(300, 120);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        place.setGeometry(10, 10, w, h);
        place.setAttribute(Qt::WA_TransparentForMouseEvents);
        // The placeholder shows what is drawn over it in the owner.
        place.setAttribute(Qt::WA_NoSystemBackground);
        place.hide();
        show();
        Settle();
    }
    QWidget place;
};

// Where the colour runs on row y of the owner, as [first, end).
std::pair<int, int> ColourRun(const Shown& shown, int y, COLORREF colour) {
    int first = -1;
    int end = -1;
    for (int x = 0; x < 300; ++x) {
        if (shown.At(x, y) == colour) {
            if (first < 0) {
                first = x;
            }
            end = x + 1;
        }
    }
    return {first, end};
}

TEST(BarGraph, HorizontalAroundAZeroLine) {
    COwner owner(102, 20);
    CVEKBarGraph bar(&owner, &owner.place, kBlue, RGB(255, 0, 0), -50.0f, 100.0f, false);
    EXPECT_FALSE(bar.IsVertical());
    EXPECT_FLOAT_EQ(bar.GetScale(), 2.0f); // 2 x 100 over 100 pixels
    EXPECT_EQ(bar.GetOuterRect(), CRect(10, 10, 112, 30));

    struct SCase {
        float value;
        int first; // in the owner; the zero line is at 10 + 51
        int end;
    };
    const SCase cases[] = {
        {-30.0f, 61 - 15, 61},
        {100.0f, 61, 111},
        {-80.0f, 61 - 25, 61}, // below the minimum: drawn as -50
        {20.0f, 61, 71},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.value);
        bar.DrawValue(c.value, CVEKBarGraph::kNoText, 0);
        Settle();
        const Shown shown(owner);
        EXPECT_EQ(ColourRun(shown, 20, kBlue), std::make_pair(c.first, c.end));
        // Everything else inside the frame is light grey, the frame itself untouched.
        EXPECT_EQ(shown.Count(11, 11, 111, 29, kGrey) + shown.Count(11, 11, 111, 29, kBlue),
                  100 * 18);
        EXPECT_EQ(shown.At(10, 20), kWhite);
        EXPECT_EQ(shown.At(111, 20), kWhite);
        EXPECT_EQ(shown.At(50, 10), kWhite);
        EXPECT_EQ(bar.GetLastDrawnRect(), CRect(c.first, 11, c.end, 29));
    }
}

TEST(BarGraph, VerticalFromTheMinimum) {
    COwner owner(12, 52);
    CVEKBarGraph bar(&owner, &owner.place, kBlue, 0, 0.0f, 10.0f, false);
    EXPECT_TRUE(bar.IsVertical());
    EXPECT_FLOAT_EQ(bar.GetScale(), 0.2f);
    bar.DrawValue(5.0f, CVEKBarGraph::kNoText, 1);
    Settle();
    const Shown shown(owner);
    // 25 pixels up from the bottom edge at 10 + 52 - 1.
    int blueRows = 0;
    for (int y = 10; y < 62; ++y) {
        blueRows += shown.At(16, y) == kBlue ? 1 : 0;
    }
    EXPECT_EQ(blueRows, 25);
    EXPECT_EQ(shown.At(16, 61 - 25), kBlue);
    EXPECT_EQ(shown.At(16, 61 - 26), kGrey);
    EXPECT_EQ(shown.At(16, 61), kWhite);
}

TEST(BarGraph, SmallerValueClearsTheRestAndTheOldText) {
    COwner owner(102, 20);
    CVEKBarGraph bar(&owner, &owner.place, kBlue, 0, 0.0f, 100.0f, false);
    bar.DrawValue(100.0f, 3, 1); // the text at three quarters, over the bar
    Settle();
    EXPECT_LT(Shown(owner).Count(11, 11, 111, 29, kBlue), 100 * 18);

    bar.DrawValue(80.0f, CVEKBarGraph::kNoText, 1);
    Settle();
    const Shown shown(owner);
    EXPECT_EQ(ColourRun(shown, 20, kBlue), std::make_pair(11, 91));
    // The right-hand 20 pixels, text included, are light grey again.
    EXPECT_EQ(shown.Count(91, 11, 111, 29, kGrey), 20 * 18);
    EXPECT_EQ(shown.Count(11, 11, 91, 29, kBlue), 80 * 18);
}

TEST(BarGraph, TextPositionsAndTheNoTextPosition) {
    COwner owner(102, 20);
    CVEKBarGraph bar(&owner, &owner.place, RGB(255, 255, 0), 0, 0.0f, 100.0f, false);
    bar.DrawValue(100.0f, CVEKBarGraph::kNoText, 2);
    EXPECT_EQ(bar.GetLastDrawnRect(), CRect(11, 11, 111, 29));
    // With text at 1/6 of the width the last drawing reaches from 10 + 17 to the text's end.
    bar.DrawValue(100.0f, 0, 2);
    Settle();
    const CRect last = bar.GetLastDrawnRect();
    EXPECT_EQ(last.left, 11);
    EXPECT_GE(last.bottom, 29);
    const Shown shown(owner);
    int dark = 0;
    for (int y = 12; y < 28; ++y) {
        for (int x = 27; x < 70; ++x) {
            dark += GetRValue(shown.At(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 10); // "100.00" in black
    int left = 0;
    for (int y = 12; y < 28; ++y) {
        for (int x = 11; x < 27; ++x) {
            left += GetRValue(shown.At(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_EQ(left, 0);
}

TEST(BarGraph, ValuesWithoutABarAndAnEmptyRange) {
    COwner owner(102, 20);
    CVEKBarGraph bar(&owner, &owner.place, kBlue, 0, 0.0f, 100.0f, false);
    bar.DrawValue(50.0f, CVEKBarGraph::kNoText, 0);
    for (const float v :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(v);
        bar.DrawValue(v, 1, 2);
        Settle();
        EXPECT_EQ(Shown(owner).Count(11, 11, 111, 29, kBlue), 0);
    }

    // Minimum equal to maximum: a scale of 0 gives the full bar.
    CVEKBarGraph flat(&owner, &owner.place, kBlue, 0, 5.0f, 5.0f, false);
    EXPECT_EQ(flat.GetScale(), 0.0f);
    flat.DrawValue(1.0f, CVEKBarGraph::kNoText, 0);
    Settle();
    EXPECT_EQ(ColourRun(Shown(owner), 20, kBlue), std::make_pair(11, 111));
}

// A view scrolled by 30 pixels to the right: its placeholder moved with the content.
class CScrolledOwner : public COwner, public IBarGraphScrollOwner {
public:
    CScrolledOwner() : COwner(102, 20) {}
    CPoint GetScrollPosition() const override { return scroll; }
    CPoint scroll;
};

TEST(BarGraph, FollowsTheScrollPositionOfAScrollView) {
    CScrolledOwner owner;
    owner.scroll = CPoint(30, 0);
    CVEKBarGraph bar(&owner, &owner.place, kBlue, 0, 0.0f, 100.0f, true);
    // In content coordinates.
    EXPECT_EQ(bar.GetOuterRect(), CRect(40, 10, 142, 30));
    bar.DrawValue(50.0f, CVEKBarGraph::kNoText, 0);
    Settle();
    // Drawn over the placeholder where the window shows it.
    EXPECT_EQ(ColourRun(Shown(owner), 20, kBlue), std::make_pair(11, 61));
}

} // namespace
