// 3D channel colours: bands, legends, the hue scale, band modes and the XML form.

#include "profile/CCanale3D.h"

#include "base/IMarkup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

// Checks how a value range is cut into coloured, labelled bands, or coloured on a continuous hue
// scale, and how those settings are saved and loaded. Objects start out continuous, where ten
// bands are reported and band edits are refused, so the tests switch that off before they look at
// or change bands. Expected colours come as separate channels in this struct or as a COLORREF,
// whose lowest byte is red. Bounds such as 0 to 100 keep the expected widths and legends easy to
// work out by hand.
struct Bytes {
    int r;
    int g;
    int b;
    int a;
};

void ExpectBytes(const SColourBytes& got, Bytes want) {
    EXPECT_EQ(got.m_red, want.r);
    EXPECT_EQ(got.m_green, want.g);
    EXPECT_EQ(got.m_blue, want.b);
    EXPECT_EQ(got.m_alpha, want.a);
}

std::unique_ptr<IMarkup> Document(const char* text) {
    // The caller owns the document that the factory returns, so it goes straight into a smart
    // pointer.
    return std::unique_ptr<IMarkup>(CreateMarkupFromText(text));
}

} // namespace

TEST(CCanale3D, ConstructionMakesFourBandsTheirLegendsAndHueColours) {
    // The third argument is the number of decimals in the legends, here 1.
    CCanale3D c(0.0f, 100.0f, 1);
    EXPECT_TRUE(c.IsContinuous());
    EXPECT_EQ(c.GetBandCount(), 10);
    c.SetContinuous(false);
    ASSERT_EQ(c.GetBandCount(), 4);
    EXPECT_FLOAT_EQ(c.GetBandWidth(), 25.0f);
    // A band takes the hue of its middle. The first runs from 0 to 25, so its middle 12.5 lies
    // halfway from blue to cyan: green is 127.5, cut to 127. As a COLORREF, (0, 127, 255) reads
    // 0x00FF7F00. The outer legends name just one bound, because values beyond the range count as
    // part of those bands.
    const struct {
        float low;
        float high;
        const char* legend;
        Bytes bytes;
        COLORREF colour;
    } bands[] = {
        {0, 25, "< 25.0", {0, 127, 255, 255}, 0x00FF7F00},
        {25, 50, "25.0  -/-  50.0", {0, 255, 127, 255}, 0x007FFF00},
        {50, 75, "50.0  -/-  75.0", {127, 255, 0, 255}, 0x0000FF7F},
        {75, 100, "> 75.0", {255, 127, 0, 255}, 0x00007FFF},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& want = bands[i];
        EXPECT_FLOAT_EQ(c.GetBandLow(i), want.low);
        EXPECT_FLOAT_EQ(c.GetBandHigh(i), want.high);
        EXPECT_EQ(c.GetBandLabel(i), want.legend);
        ExpectBytes(c.GetBandColourBytes(i), want.bytes);
        EXPECT_EQ(c.GetBandColour(i), want.colour);
    }
    c.SetContinuous(true);
    // Ten equal steps of the range, with both bounds given even at the two ends.
    const char* continuous[] = {"0.0  -/-  10.0",  "10.0  -/-  20.0", "20.0  -/-  30.0",
                                "30.0  -/-  40.0", "40.0  -/-  50.0", "50.0  -/-  60.0",
                                "60.0  -/-  70.0", "70.0  -/-  80.0", "80.0  -/-  90.0",
                                "90.0  -/-  100.0"};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.GetBandLabel(i), continuous[i]);
    }
}

TEST(CCanale3D, HueScaleRunsFromBlueToRedAndNanIsBlue) {
    CCanale3D c(0.0f, 100.0f, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The scale passes blue, cyan, green, yellow and red at 0, 25, 50, 75 and 100. Values outside
    // are held at the nearer end, and NaN takes the blue end.
    const struct {
        float value;
        Bytes bytes;
    } cases[] = {
        {-5.0f, {0, 0, 255, 255}}, {12.5f, {0, 127, 255, 255}}, {25.0f, {0, 255, 255, 255}},
        {50.0f, {0, 255, 0, 255}}, {75.0f, {255, 255, 0, 255}}, {100.0f, {255, 0, 0, 255}},
        {nan, {0, 0, 255, 255}},   {1e9f, {255, 0, 0, 255}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.value);
        ExpectBytes(c.HueColour(tc.value, 0.0f, 100.0f), tc.bytes);
        ExpectBytes(c.GetColourBytes(tc.value), tc.bytes);
        // While continuous, out-of-range values and NaN count as drawn too.
        EXPECT_TRUE(c.IsValueDrawn(tc.value));
    }
    // Equal bounds and infinite bounds divide nothing by zero.
    ExpectBytes(CCanale3D::Hue(5.0f, 5.0f, 5.0f), {255, 0, 0, 255});
    // With equal bounds the scale becomes a step: a value below the bound is blue, one that
    // reaches it is red.
    ExpectBytes(CCanale3D::Hue(4.0f, 5.0f, 5.0f), {0, 0, 255, 255});
    const float inf = std::numeric_limits<float>::infinity();
    // No position can be worked out in an infinite range, so the answer is blue, as it is for NaN.
    ExpectBytes(CCanale3D::Hue(1.0f, -inf, inf), {0, 0, 255, 255});
    EXPECT_EQ(c.GetColourAt(12.5f), 0x00FF7F00u);
}

TEST(CCanale3D, BandSettersRecomputeTheOtherValueBandsAndLegends) {
    struct Case {
        const char* what;
        int mode;
        int setter; // 0 band minimum, 1 band maximum, 2 width
        float value;
        float wantMin;
        float wantMax;
        float wantWidth;
        const char* wantSecondLegend;
    };
    // All cases start with four bands of 25 over 0 to 100. Mode 1 derives the width from the
    // bounds: a minimum of 20 gives (100 - 20) / 4 = 20, and a width set by hand has no effect.
    // Mode 0 derives the maximum from the width: a minimum of 20 gives 20 + 4 * 25 = 120, a width
    // of 10 gives 40, and a maximum set by hand has no effect.
    const Case cases[] = {
        {"mode 1, minimum", 1, 0, 20.0f, 20.0f, 100.0f, 20.0f, "40.0  -/-  60.0"},
        {"mode 1, maximum", 1, 1, 200.0f, 0.0f, 200.0f, 50.0f, "50.0  -/-  100.0"},
        {"mode 1, width", 1, 2, 10.0f, 0.0f, 100.0f, 25.0f, "25.0  -/-  50.0"},
        {"mode 0, minimum", 0, 0, 20.0f, 20.0f, 120.0f, 25.0f, "45.0  -/-  70.0"},
        {"mode 0, maximum", 0, 1, 60.0f, 0.0f, 100.0f, 25.0f, "25.0  -/-  50.0"},
        {"mode 0, width", 0, 2, 10.0f, 0.0f, 40.0f, 10.0f, "10.0  -/-  20.0"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        CCanale3D c(0.0f, 100.0f, 1);
        c.SetContinuous(false);
        c.SetBandMode(tc.mode);
        const float answered = tc.setter == 0   ? c.SetBandMin(tc.value)
                               : tc.setter == 1 ? c.SetBandMax(tc.value)
                                                : c.SetBandWidth(tc.value);
        // The setter hands back its argument even when the mode ignores it, so the result doesn't
        // tell whether the value was kept; the getters do.
        EXPECT_FLOAT_EQ(answered, tc.value);
        EXPECT_FLOAT_EQ(c.GetBandMin(), tc.wantMin);
        EXPECT_FLOAT_EQ(c.GetBandMax(), tc.wantMax);
        EXPECT_FLOAT_EQ(c.GetBandWidth(), tc.wantWidth);
        EXPECT_FLOAT_EQ(c.GetBandLow(1), tc.wantMin + tc.wantWidth);
        EXPECT_EQ(c.GetBandLabel(1), tc.wantSecondLegend);
        // The first band's expected colour is the hue at its middle, worked out from the new
        // bounds; this shows that the colours are computed anew along with the limits.
        ExpectBytes(c.GetBandColourBytes(0), [&] {
            const SColourBytes h =
                CCanale3D::Hue(tc.wantMin + tc.wantWidth / 2, tc.wantMin, tc.wantMax);
            return Bytes{h.m_red, h.m_green, h.m_blue, 255};
        }());
    }
}

TEST(CCanale3D, BandCountIsLimitedAndFixedWhileContinuous) {
    CCanale3D c(0.0f, 100.0f, 0);
    // While continuous the request is dropped, not stored for later: the count is 4 again after
    // the switch.
    EXPECT_EQ(c.SetBandCount(6), 10);
    c.SetContinuous(false);
    EXPECT_EQ(c.GetBandCount(), 4);
    // Counts are held between 3 and 10, and the setter answers the count really in force.
    EXPECT_EQ(c.SetBandCount(12), 10);
    EXPECT_EQ(c.SetBandCount(1), 3);
    EXPECT_FLOAT_EQ(c.GetBandHigh(2), 100.0f);
    // The last of three bands starts at 66.67, which is rounded to 67 with no decimals.
    EXPECT_EQ(c.GetBandLabel(2), "> 67");
    EXPECT_EQ(c.SetBandCount(5), 5);
    EXPECT_FLOAT_EQ(c.GetBandWidth(), 20.0f);
}

TEST(CCanale3D, UseLowerAndGreaterDecideValuesOutsideTheBands) {
    const struct {
        bool useLower;
        bool useGreater;
        bool lowDrawn;
        bool highDrawn;
    } cases[] = {{true, true, true, true},
                 {false, true, false, true},
                 {true, false, true, false},
                 {false, false, false, false}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.useLower << tc.useGreater);
        CCanale3D c(0.0f, 100.0f, 1);
        c.SetContinuous(false);
        c.SetUseLower(tc.useLower);
        c.SetUseGreater(tc.useGreater);
        EXPECT_EQ(c.IsValueDrawn(-1000.0f), tc.lowDrawn);
        EXPECT_EQ(c.IsValueDrawn(1000.0f), tc.highDrawn);
        // Both values lie far outside 0 to 100, so only the two flags decide whether the end bands
        // take them in.
        const SColourBytes low = c.GetColourBytes(-1000.0f);
        const SColourBytes high = c.GetColourBytes(1000.0f);
        // A value that isn't drawn gets default-constructed bytes, not the colour of the nearest
        // band.
        EXPECT_EQ(low, tc.lowDrawn ? c.GetBandColourBytes(0) : SColourBytes{});
        EXPECT_EQ(high, tc.highDrawn ? c.GetBandColourBytes(3) : SColourBytes{});
        // Once an end band no longer takes outside values, its legend gives both bounds.
        EXPECT_EQ(c.GetBandLabel(0), tc.useLower ? "< 25.0" : "0.0  -/-  25.0");
        EXPECT_EQ(c.GetBandLabel(3), tc.useGreater ? "> 75.0" : "75.0  -/-  100.0");
    }
    CCanale3D c(0.0f, 100.0f, 1);
    c.SetContinuous(false);
    // The setter answers the state now in force, so false means that the band was switched off.
    EXPECT_TRUE(c.SetBandUsed(1, false) == false);
    // 30 lies in band 1 (25 to 50), which is off; 60 lies in band 2, which is still on.
    EXPECT_FALSE(c.IsValueDrawn(30.0f));
    EXPECT_TRUE(c.IsValueDrawn(60.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN falls into no band, unlike in continuous mode, where it is drawn blue.
    EXPECT_FALSE(c.IsValueDrawn(nan));
    EXPECT_EQ(c.GetColourBytes(nan), SColourBytes{});
    c.SetContinuous(true);
    EXPECT_TRUE(c.IsBandUsed(1));
    // In continuous mode bands report as used and can't be switched off. The refused change leaves
    // no trace, as band 2 shows after the switch back.
    EXPECT_TRUE(c.SetBandUsed(2, false));
    c.SetContinuous(false);
    EXPECT_TRUE(c.IsBandUsed(2));
}

// The one-search call answers what the two separate calls answer, and leaves the bytes alone
// for a value that is not drawn.
TEST(CCanale3D, DrawnColourBytesAgreeWithTheSeparateCalls) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values on, just below and beyond the band limits, where two separate searches could most
    // easily disagree.
    const float values[] = {-1000.0f, 0.0f,  24.9f,  25.0f,   30.0f,
                            60.0f,    99.9f, 100.0f, 1000.0f, nan};
    const struct {
        bool continuous;
        bool useLower;
        bool useGreater;
        int unusedBand;
    } cases[] = {{false, true, true, -1},
                 {false, false, false, 1},
                 {false, true, false, 3},
                 {true, false, false, 2}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message()
                     << tc.continuous << tc.useLower << tc.useGreater << tc.unusedBand);
        CCanale3D c(0.0f, 100.0f, 1);
        c.SetContinuous(false);
        c.SetUseLower(tc.useLower);
        c.SetUseGreater(tc.useGreater);
        // A colour set by hand has alpha 0, so this band's bytes are all zero; whether a value is
        // drawn has to be told by the returned flag, not by the bytes.
        c.SetBandColour(0, 0x00000000);
        // -1 stands for no unused band. It must be left out here, because as an index it would
        // wrap round to band 9.
        if (tc.unusedBand >= 0) {
            (void)c.SetBandUsed(tc.unusedBand, false);
        }
        // The mode comes last, since band changes made while continuous would be refused.
        c.SetContinuous(tc.continuous);
        for (const float v : values) {
            SCOPED_TRACE(v);
            // Recognisable bytes, so that a write for a value that isn't drawn would show.
            const SColourBytes untouched{1, 2, 3, 4};
            SColourBytes bytes = untouched;
            const bool drawn = c.GetDrawnColourBytes(v, bytes);
            EXPECT_EQ(drawn, c.IsValueDrawn(v));
            EXPECT_EQ(bytes, drawn ? c.GetColourBytes(v) : untouched);
        }
    }
}

TEST(CCanale3D, BandIndexesWrapIntoTheTenRecords) {
    CCanale3D c(0.0f, 100.0f, 1);
    c.SetContinuous(false);
    // Indexes are taken modulo ten and negative ones count from the end: -1 and -11 both reach
    // record 9, 13 and -7 reach record 3, and -10 reaches record 0.
    EXPECT_EQ(c.SetBandColour(-1, 0x00123456), 0x00123456u);
    EXPECT_EQ(c.GetBandColour(9), 0x00123456u);
    ExpectBytes(c.GetBandColourBytes(-11), {0x56, 0x34, 0x12, 0});
    c.SetBandColourBytes(13, 0xAA00FF80u);
    // Red is in the lowest byte, so 0xAA00FF80 gives 0x80, 0xFF, 0x00. The top byte 0xAA is
    // dropped and alpha becomes 0.
    ExpectBytes(c.GetBandColourBytes(3), {0x80, 0xFF, 0x00, 0});
    EXPECT_FLOAT_EQ(c.GetBandLow(13), 75.0f);
    EXPECT_EQ(c.GetBandLabel(-7), "> 75.0");
    (void)c.SetBandUsed(-10, false);
    EXPECT_FALSE(c.IsBandUsed(0));
}

TEST(CCanale3D, SaveWritesTheHandWrittenFormAndLoadReadsItBack) {
    CCanale3D saved(0.0f, 100.0f, 1);
    saved.SetContinuous(false);
    (void)saved.SetBandCount(3);
    (void)saved.SetBandColour(1, 0x000000FF);
    (void)saved.SetBandUsed(2, false);
    std::unique_ptr<IMarkup> doc(CreateMarkup());
    // Save writes at the document's current position, so the outer element has to be entered
    // first.
    ASSERT_TRUE(doc->AddElement("W", nullptr) && doc->EnterElement());
    saved.Save(*doc);
    std::string expected = "<W>\r\n<CCanale3D>\r\n<Minimo>0.000000</Minimo>\r\n"
                           "<Massimo>100.000000</Massimo>\r\n<Smooth>0</Smooth>\r\n"
                           "<NBande>3</NBande>\r\n<TipoBande>1</TipoBande>\r\n"
                           "<BMinimo>0.000000</BMinimo>\r\n<BMassimo>100.000000</BMassimo>\r\n"
                           "<BWidth>33.333332</BWidth>\r\n<UsaLower>1</UsaLower>\r\n"
                           "<UsaGreater>1</UsaGreater>\r\n";
    // All ten records are written, whatever the band count. The fourth still holds 00007FFF from
    // the four bands made at construction, though only three are in use now; the second is the red
    // set by hand.
    const char* colours[] = {"00FFA900", "000000FF", "0000AAFF", "00007FFF", "00000000",
                             "00000000", "00000000", "00000000", "00000000", "00000000"};
    for (int i = 0; i < 10; ++i) {
        expected += std::string("<Banda3D>\r\n<ColoreBanda>") + colours[i] +
                    "</ColoreBanda>\r\n<UsataBanda>" + (i == 2 ? "0" : "1") +
                    "</UsataBanda>\r\n</Banda3D>\r\n";
    }
    expected += "</CCanale3D>\r\n</W>\r\n";
    EXPECT_EQ(doc->GetDocText(), expected);

    // Other bounds than the saved ones, so that a value Load failed to read would show. The
    // decimals must match, because the XML doesn't hold them and the legends are compared below.
    CCanale3D loaded(-50.0f, 7.0f, 1);
    // Writing has moved the position, so the search starts again from the top.
    doc->ResetPosition();
    ASSERT_TRUE(doc->FindElement("W") && doc->EnterElement());
    loaded.Load(*doc);
    EXPECT_FALSE(loaded.IsContinuous());
    EXPECT_EQ(loaded.GetBandCount(), 3);
    EXPECT_FLOAT_EQ(loaded.GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(loaded.GetMax(), 100.0f);
    // Compared exactly: 33.333332 has enough digits to give the same float back.
    EXPECT_EQ(loaded.GetBandWidth(), saved.GetBandWidth());
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded.GetBandColour(i), saved.GetBandColour(i));
        // The text holds no alpha, so loaded colours have 0 even where the saved object's computed
        // ones had 255.
        EXPECT_EQ(loaded.GetBandColourBytes(i).m_alpha, 0);
        EXPECT_EQ(loaded.IsBandUsed(i), saved.IsBandUsed(i));
        if (i < 3) {
            EXPECT_EQ(loaded.GetBandLabel(i), saved.GetBandLabel(i));
        }
    }
}

TEST(CCanale3D, LoadTakesDefaultsAndRangesAndAMissingElementChangesNothing) {
    // Numbers out of range are pulled to the nearest limit: 25 bands become 10, 1 becomes 3, type
    // 7 becomes 1 and -3 becomes 0. Text that is no number, or a missing entry, gives four bands,
    // type 1 and continuous colours.
    const struct {
        const char* xml;
        int count;
        int mode;
        bool continuous;
    } cases[] = {
        {"<W><CCanale3D><Smooth>0</Smooth><NBande>25</NBande><TipoBande>7</TipoBande>"
         "</CCanale3D></W>",
         10, 1, false},
        {"<W><CCanale3D><Smooth>0</Smooth><NBande>1</NBande><TipoBande>-3</TipoBande>"
         "</CCanale3D></W>",
         3, 0, false},
        {"<W><CCanale3D><Smooth>x</Smooth><NBande>abc</NBande></CCanale3D></W>", 4, 1, true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.xml);
        auto doc = Document(tc.xml);
        ASSERT_TRUE(doc->FindElement("W") && doc->EnterElement());
        CCanale3D c(0.0f, 50.0f, 2);
        c.Load(*doc);
        EXPECT_EQ(c.IsContinuous(), tc.continuous);
        // While continuous the count would read 10 in each case and hide the loaded one.
        c.SetContinuous(false);
        EXPECT_EQ(c.GetBandCount(), tc.count);
        EXPECT_EQ(c.GetBandMode(), tc.mode);
        // The XML names no maximum, so the one from construction stays.
        EXPECT_FLOAT_EQ(c.GetMax(), 50.0f);
        // Without "Banda3D" groups the colours stay computed.
        EXPECT_EQ(c.GetBandColourBytes(0).m_alpha, 255);
    }
    auto doc = Document("<W><Other/></W>");
    ASSERT_TRUE(doc->FindElement("W") && doc->EnterElement());
    CCanale3D c(0.0f, 100.0f, 1);
    // Moved away from the state after construction, so that a Load falling back to defaults would
    // be noticed.
    c.SetContinuous(false);
    (void)c.SetBandColour(0, 0x00ABCDEF);
    c.Load(*doc);
    EXPECT_FALSE(c.IsContinuous());
    EXPECT_EQ(c.GetBandColour(0), 0x00ABCDEFu);
}

TEST(CCanale3D, CopyFromTakesEveryFieldAndBand) {
    // The two objects differ in bounds and decimals, and the source's bands, flags and count are
    // changed too, so a field left out of the copy would show.
    CCanale3D source(10.0f, 20.0f, 3);
    source.SetContinuous(false);
    (void)source.SetBandCount(7);
    (void)source.SetBandColour(6, 0x00010203);
    (void)source.SetBandUsed(5, false);
    source.SetUseLower(false);
    CCanale3D copy(0.0f, 1.0f, 0);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetDecimals(), 3);
    EXPECT_EQ(copy.GetBandCount(), 7);
    EXPECT_FALSE(copy.GetUseLower());
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copy.GetBandColour(i), source.GetBandColour(i));
        EXPECT_EQ(copy.IsBandUsed(i), source.IsBandUsed(i));
        EXPECT_EQ(copy.GetBandLabel(i), source.GetBandLabel(i));
    }
    copy.SetContinuous(true);
    // The continuous legends are built from the copied bounds and decimals: 10 to 20 in ten steps
    // of 1, with three decimals.
    EXPECT_EQ(copy.GetBandLabel(0), "10.000  -/-  11.000");
}
