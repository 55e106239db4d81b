// Layouts and their windows: construction, opening and closing windows, options with their
// clamps, colours, copies, and the Layout and Window elements.

#include "profile/CLayout.h"
#include "profile/CProfile.h"
#include "profile/ISalvaDatiMisTimeDist.h"
#include "profile/ISalvaDatiMisXY.h"

#include "base/IMarkup.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace {

// Wraps the children in an L element and steps into it, so that a Load called next reads them as
// its own elements. The check is non-fatal because gtest's ASSERT macros need a function returning
// void; a malformed text is reported here and the test goes on with the document.
std::unique_ptr<IMarkup> Inside(const std::string& children) {
    std::unique_ptr<IMarkup> doc(CreateMarkupFromText(("<L>" + children + "</L>").c_str()));
    EXPECT_TRUE(doc->FindElement("L") && doc->EnterElement());
    return doc;
}

// The cast is unchecked, so it relies on the profile's current layout really being a CLayout. The
// reference points at the profile's own object, not a copy, so it must not be used after the
// profile is gone.
CLayout& Current(CProfile& profile) {
    return *static_cast<CLayout*>(profile.GetCurrentLayout());
}

} // namespace

TEST(CLayout, ANewLayoutHoldsOneShownDatabaseWindowAndTheDefaultColours) {
    CProfile profile(nullptr, nullptr);
    CLayout& layout = Current(profile);
    std::vector<IFinestra*> windows;
    layout.GetWindows(windows);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->GetWindowType(), 0);
    EXPECT_TRUE(windows[0]->IsShown());
    EXPECT_EQ(layout.GetCurrentWindow(), windows[0]);
    EXPECT_EQ(layout.GetDatabaseWindow(), windows[0]);
    EXPECT_EQ(layout.GetName(), "Profile");
    EXPECT_EQ(layout.GetPlotBase(), 1);
    EXPECT_TRUE(layout.GetChildWndMaximized());
    EXPECT_EQ(layout.GetColoreSfondoV(), 0xFFFFFFu);
    EXPECT_EQ(layout.GetColoreExtInfoP(), 0x0000FFu);
    EXPECT_EQ(layout.GetColoreMappaSfondoV(), 0xC8C8C8u);
    EXPECT_EQ(layout.GetColoreMappaSfondoP(), 0xFFFFFFu);
    EXPECT_EQ(layout.GetColoreBeaconP(), 0x000000u);
    EXPECT_EQ(layout.GetColore_1000_1320V(), 0xCCD0D8u);
    // Segment colours start from the default table and are kept.
    EXPECT_EQ(layout.GetTrattoColour(2), 0x0000FFu);
    EXPECT_EQ(layout.GetTrattoColour(76), 0x00FF00u);
    // The setter answers with the colour it stored, and the next getter call proves that the
    // default of segment 2 was replaced.
    EXPECT_EQ(layout.SetSegmentColour(0x123456, 2), 0x123456u);
    EXPECT_EQ(layout.GetTrattoColour(2), 0x123456u);
}

TEST(CLayout, OptionSettersClampAndFlagsKeepTheirBytes) {
    CProfile profile(nullptr, nullptr);
    CLayout& layout = Current(profile);
    const struct {
        int value;
        int snap;
        int plot;
    } cases[] = {{-1, 0, 1}, {7, 0, 1}, {0, 0, 0}, {1, 1, 1}};
    // The setters do not clamp to the nearest limit. Both -1 and 7 fall back to a fixed value, 0
    // for the snap mode and 1 for the plot base, while 0 and 1 are kept.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.value);
        EXPECT_EQ(layout.SetSnapMode(tc.value), tc.snap);
        EXPECT_EQ(layout.SetPlotBase(tc.value), tc.plot);
        EXPECT_EQ(layout.GetSnapMode(), tc.snap);
        EXPECT_EQ(layout.GetPlotBase(), tc.plot);
    }
    // The getter is not a plain test for nonzero: 2 reads back as false and 1 as true.
    layout.SetCanUpdateListMainWindows(2);
    EXPECT_FALSE(layout.GetCanUpdateListMainWindows());
    layout.SetCanUpdateListMainWindows(1);
    EXPECT_TRUE(layout.GetCanUpdateListMainWindows());
    // The product is the count times the real factor, turned into an int: 12000 * 0.5 = 6000.
    EXPECT_EQ(layout.GetSpareCount(), 12000);
    layout.SetSpareReal(0.5f);
    EXPECT_EQ(layout.GetSpareProduct(), 6000);
    // 4294967295 * 0.5 is about 2147483647.5, just past the largest int, so the product stops at
    // that limit. Converting an out-of-range float to int is undefined in C++, which is why the
    // limits have to be applied before the conversion.
    layout.SetSpareCount(-1); // 4294967295 as unsigned
    EXPECT_EQ(layout.GetSpareProduct(), std::numeric_limits<int>::max());
    layout.SetSpareReal(-1e30f);
    EXPECT_EQ(layout.GetSpareProduct(), std::numeric_limits<int>::min());
    // NaN compares false with both limits, so limit checks alone would let it through; it has to
    // come out as 0.
    layout.SetSpareReal(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(layout.GetSpareProduct(), 0);
}

TEST(CLayout, OpeningAndClosingWindowsReusesThemByTheirFlags) {
    CProfile profile(nullptr, nullptr);
    CLayout& layout = Current(profile);
    IFinestra* first = profile.OpenWindow(1);
    EXPECT_EQ(first->GetIndex(), 1);
    // The first graph window is still open, so there is nothing to reuse and a second one is made
    // with the next index.
    IFinestra* second = profile.OpenWindow(1);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetIndex(), 2);

    // With forgetting off, a closed window keeps its to-be-shown flag and so stays in the set to
    // reopen. With it on, as further down, closing clears that flag too.
    profile.SetForgetClosedWindows(false);
    // Makes the window about to be closed the current one, so that the close has to pick a
    // successor.
    layout.SetCurrentWindow(second);
    // Closing the current window: the first window both to be shown and shown becomes current.
    EXPECT_EQ(profile.CloseWindow(second), layout.GetDatabaseWindow());
    EXPECT_FALSE(second->IsShown());
    EXPECT_TRUE(second->IsToBeShown());
    EXPECT_EQ(profile.OpenWindow(1), second); // the closed window of the reopen set

    profile.SetForgetClosedWindows(true);
    EXPECT_EQ(profile.CloseWindow(first), layout.GetCurrentWindow());
    EXPECT_FALSE(first->IsToBeShown());
    // Getting the same pointer back shows that closing only hides a window: it stays in the
    // layout, and pointers to it remain usable.
    EXPECT_EQ(profile.OpenWindow(1), first); // a window outside the reopen set

    // A window of another layout changes nothing.
    ILayout* other = profile.CreateLayout(nullptr);
    std::vector<IFinestra*> foreign;
    other->GetWindows(foreign);
    // Taken before the calls below, which must each leave it unchanged: closing a foreign window,
    // closing null, and making a foreign window current.
    const IFinestra* current = layout.GetCurrentWindow();
    EXPECT_EQ(profile.CloseWindow(foreign[0]), current);
    EXPECT_TRUE(foreign[0]->IsShown());
    EXPECT_EQ(profile.CloseWindow(nullptr), current);
    layout.SetCurrentWindow(foreign[0]);
    EXPECT_EQ(layout.GetCurrentWindow(), current);

    // Without any window both to be shown and shown, the first window becomes current.
    layout.SetCurrentWindow(layout.GetDatabaseWindow());
    (void)profile.CloseWindow(first);
    (void)profile.CloseWindow(second);
    // Forgetting is still on, so by now both graph windows have lost both flags. Closing the
    // database window leaves no candidate, and the fallback is the first window in the list, which
    // is the one just closed.
    EXPECT_EQ(profile.CloseWindow(layout.GetDatabaseWindow()), layout.GetDatabaseWindow());
}

TEST(CLayout, ReadingALayoutTakesDefaultsClampsAndSkipsBadSegmentColours) {
    CProfile profile(nullptr, nullptr);
    CLayout& layout = Current(profile);
    // Reading treats bad numbers differently from the setters: it takes the nearest limit, so a
    // snap mode of 4 becomes 1 and a plot base of -3 becomes 0, where SetPlotBase would give 1.
    auto doc = Inside("<SnapMode>4</SnapMode><PlotBase>-3</PlotBase>"
                      "<ColoreSfondoV>00ABCDEF</ColoreSfondoV>"
                      "<Window><WindowType>25</WindowType><Index>0</Index></Window>"
                      "<ColorePerTratto><TrattoPerColore>-1</TrattoPerColore>"
                      "<ColoreDiTratto>00000001</ColoreDiTratto></ColorePerTratto>"
                      "<ColorePerTratto><TrattoPerColore>3</TrattoPerColore>"
                      "<ColoreDiTratto>00000002</ColoreDiTratto></ColorePerTratto>"
                      "<ColorePerTratto><TrattoPerColore>3</TrattoPerColore>"
                      "<ColoreDiTratto>00000003</ColoreDiTratto></ColorePerTratto>");
    // Starts as true so that the false below proves Load writes the flag even when the element is
    // absent.
    bool used = true;
    layout.Load(*doc, used);
    EXPECT_FALSE(used);
    // A layout read without a name gets this one, not the "Profile" of a newly made layout.
    EXPECT_EQ(layout.GetName(), "VEK Layout");
    EXPECT_EQ(layout.GetSnapMode(), 1);
    EXPECT_EQ(layout.GetPlotBase(), 0);
    // Colours are stored as hexadecimal text, here with eight digits.
    EXPECT_EQ(layout.GetColoreSfondoV(), 0x00ABCDEFu);
    EXPECT_EQ(layout.GetColoreExtInfoV(), 0x0000FFu);
    std::vector<IFinestra*> windows;
    layout.GetWindows(windows);
    ASSERT_EQ(windows.size(), 2u); // the G-G window read, and a database window made
    // The stored type 25 lies above the last known type and is read as 18. SetWindowType, in
    // contrast, keeps 25 and leaves the window without settings.
    EXPECT_EQ(windows[0]->GetWindowType(), 18);
    EXPECT_NE(windows[0]->GetSettings(), nullptr);
    EXPECT_EQ(windows[1]->GetWindowType(), 0);
    EXPECT_EQ(layout.GetCurrentWindow(), windows[1]);
    // Segment 3 is given twice, first as 2 and then as 3; the later pair wins.
    EXPECT_EQ(layout.GetTrattoColour(3), 0x3u);
    EXPECT_EQ(layout.GetTrattoColour(0), 0xFF0000u); // the default, not the skipped pair
}

TEST(CLayout, SavedLayoutsReadBackWithTheirWindowsAndSettings) {
    CProfile profile(nullptr, nullptr);
    CLayout& layout = Current(profile);
    layout.SetName("Race");
    layout.SetColoreCursoreP(0x00112233);
    (void)layout.SetTrattoColour(0x00445566, 4);
    IFinestra* graph = profile.OpenWindow(1);
    // The tiny Y tests the number format. With six decimals it would be written as 0.000006 and
    // read back as 6e-06, so the exact comparison below needs more digits than that. The height of
    // 298 shows that values above 1 are kept as well.
    graph->GetPosition()->SetRect(0.25f, 6.48e-06f, 0.62f, 298.0f);
    graph->SetWindowName("Graph");
    graph->GetSettingsMisTimeDist()->SetShowTimeCompare(false);
    graph->GetSettingsMisTimeDist()->SetNIntervalli(44);
    std::unique_ptr<IMarkup> doc(CreateMarkup());
    ASSERT_TRUE(doc->AddElement("Layout", nullptr) && doc->EnterElement());
    layout.Save(*doc, true);
    const std::string text = doc->GetDocText();
    EXPECT_NE(text.find("<CX>0.620000</CX>\r\n<CY>298.000000</CY>"), std::string::npos) << text;

    CProfile other(nullptr, nullptr);
    CLayout& read = Current(other);
    // Saving left the position inside the Layout element, so the search has to start again from
    // the top of the document.
    doc->ResetPosition();
    ASSERT_TRUE(doc->FindElement("Layout") && doc->EnterElement());
    // The opposite of the value passed to Save, so the check below cannot pass by accident.
    bool used = false;
    read.Load(*doc, used);
    EXPECT_TRUE(used);
    EXPECT_EQ(read.GetName(), "Race");
    EXPECT_EQ(read.GetColoreCursoreP(), 0x00112233u);
    EXPECT_EQ(read.GetTrattoColour(4), 0x00445566u);
    IFinestra* g = read.GetTimeDistanceWindow();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetWindowName(), "Graph");
    EXPECT_EQ(g->GetIndex(), 1);
    EXPECT_EQ(g->GetPosition()->GetY(), 6.48e-06f);
    EXPECT_EQ(g->GetPosition()->GetCY(), 298.0f);
    EXPECT_EQ(g->GetSettingsMisTimeDist()->GetNIntervalli(), 44);
    // The layout has no setter call for this in the test; the answer comes from the graph window's
    // settings, where it was switched off before saving.
    EXPECT_FALSE(read.GetShowTimeCompare());
    EXPECT_FALSE(read.GetShowTimeCompareFlag());
    EXPECT_TRUE(layout.GetShowTimeCompare() == false);
}

TEST(CFinestra, TypeSettingsRangeAndCopy) {
    CProfile profile(nullptr, nullptr);
    CFinestra window(3, 0, &profile);
    ISalvaDati* settings = window.GetSettings();
    ASSERT_NE(window.GetSettingsMisXY(), nullptr);
    // The typed getters answer null unless the window's type matches, so callers must test the
    // result.
    EXPECT_EQ(window.GetSettingsMisTimeDist(), nullptr);
    window.GetSettingsMisXY()->SetDotSize(9);
    EXPECT_EQ(window.SetWindowType(3), 3);
    EXPECT_EQ(window.GetSettings(), settings); // same type: same object and contents
    EXPECT_EQ(window.GetSettingsMisXY()->GetDotSize(), 9);
    EXPECT_EQ(window.SetWindowType(25), 25);
    EXPECT_EQ(window.GetSettings(), nullptr);
    int arrangement = 1;
    // A type without an arrangement hands the argument back unchanged but stores nothing, so the
    // getter still says 0.
    EXPECT_EQ(window.SetArrangement(arrangement), 1);
    EXPECT_EQ(window.GetArrangement(), 0);
    (void)window.SetWindowType(4);
    arrangement = 7;
    // For a graph type, 7 is cut to 2. The argument is taken by reference and corrected too, so
    // the caller's variable changes.
    EXPECT_EQ(window.SetArrangement(arrangement), 2);
    EXPECT_EQ(arrangement, 2);
    EXPECT_FALSE(window.CanAddOwnScaleMixed(6));
    // A negative index is ignored when setting and answers false when asked.
    window.SetCanAddOwnScaleMixed(true, -1);
    EXPECT_FALSE(window.CanAddOwnScaleMixed(-1));

    // The 9s are markers: an empty range such as 3 to 3 answers false and must leave the caller's
    // variables alone.
    int first = 9;
    int last = 9;
    window.SetIndexRange(3, 3);
    EXPECT_FALSE(window.GetIndexRange(first, last));
    EXPECT_EQ(first, 9);
    window.SetIndexRange(2, 5);
    EXPECT_TRUE(window.GetIndexRange(first, last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 5);

    window.SetShown(true);
    window.SetToBeShown(true);
    window.SetWindowName("H");
    window.GetPosition()->SetOrigin(0.3f, 0.7f);
    // Built with another type and index than the source, so that matching values afterwards can
    // only come from the copy. The shown flag is the exception: it is not taken over, while the
    // to-be-shown flag is.
    CFinestra copy(0, 9, &profile);
    copy.CopyFrom(window);
    EXPECT_FALSE(copy.IsShown());
    EXPECT_TRUE(copy.IsToBeShown());
    EXPECT_EQ(copy.GetWindowType(), 4);
    EXPECT_EQ(copy.GetIndex(), 0);
    EXPECT_EQ(copy.GetWindowName(), "H");
    float x = 0;
    float y = 0;
    copy.GetPosition()->GetOrigin(x, y);
    EXPECT_EQ(x, 0.3f);
    EXPECT_EQ(y, 0.7f);
    EXPECT_NE(copy.GetSettingsMisIstogramma(), nullptr);
}

TEST(CFinestra, EachKindIsReadAndSavedAsItsWindowTypeNumber) {
    // The numbers are the ones profiles on disk hold.
    struct Case {
        int stored;
        LayoutWindowType kind;
        bool graph; // with an arrangement
    };
    const Case cases[] = {
        {0, LayoutWindowType::TestsBrowser, false},    {1, LayoutWindowType::MeasuresGraph, true},
        {2, LayoutWindowType::Frequency, true},        {3, LayoutWindowType::XYPlot, true},
        {4, LayoutWindowType::Histogram, true},        {5, LayoutWindowType::GpsData, false},
        {6, LayoutWindowType::LapTimes, false},        {7, LayoutWindowType::SplitTimes, false},
        {8, LayoutWindowType::EngineAnalysis, false},  {9, LayoutWindowType::TrackReport, false},
        {10, LayoutWindowType::ChannelsReport, false}, {11, LayoutWindowType::SetupAnalysis, false},
        {12, LayoutWindowType::Suspension, false},     {13, LayoutWindowType::Dashboard, false},
        {14, LayoutWindowType::LapReplay, false},      {15, LayoutWindowType::Movie, false},
        {16, LayoutWindowType::TrackMap, false},       {17, LayoutWindowType::Carburation, false},
        {18, LayoutWindowType::GGAcceleration, false},
    };
    CProfile profile(nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CFinestra window(0, 0, &profile);
        auto doc = Inside("<WindowType>" + std::to_string(c.stored) + "</WindowType>");
        window.Load(*doc);
        EXPECT_EQ(window.GetLayoutWindowType(), c.kind);
        EXPECT_EQ(IsGraphWindowType(window.GetLayoutWindowType()), c.graph);
        // Set again for each kind, because SetArrangement may write to its argument.
        int arrangement = 1;
        (void)window.SetArrangement(arrangement);
        EXPECT_EQ(window.GetArrangement(), c.graph ? 1 : 0);
        // Comparing two conditions checks both directions: the settings exist for the matching
        // kind and are null for the others.
        EXPECT_EQ(window.GetSettingsDB() != nullptr, c.kind == LayoutWindowType::TestsBrowser);
        EXPECT_EQ(window.GetSettingsGPS() != nullptr, c.kind == LayoutWindowType::GpsData);
        EXPECT_EQ(window.GetSettingsMisTimeDist() != nullptr,
                  c.kind == LayoutWindowType::MeasuresGraph);
        std::unique_ptr<IMarkup> out(CreateMarkup());
        window.Save(*out);
        // The search includes the closing tag, since "<WindowType>1" alone would also match 10 to
        // 18.
        EXPECT_NE(
            out->GetDocText().find("<WindowType>" + std::to_string(c.stored) + "</WindowType>"),
            std::string::npos);
    }
}

TEST(CFinestra, AWindowElementWithoutPositionKeepsTheDefaultPosition) {
    CProfile profile(nullptr, nullptr);
    CFinestra window(0, 0, &profile);
    auto doc = Inside("<WindowType>2</WindowType><WindowName></WindowName>");
    window.Load(*doc);
    float x = 0, y = 0, cx = 0, cy = 0;
    window.GetPosition()->GetRect(x, y, cx, cy);
    EXPECT_EQ(x, 0.1f);
    EXPECT_EQ(y, 0.1f);
    EXPECT_EQ(cx, 0.5f);
    EXPECT_EQ(cy, 0.4f);
    // The window was built with index 0, so -1 shows that Load resets a missing index instead of
    // keeping the old value.
    EXPECT_EQ(window.GetIndex(), -1);
    // An empty name element gets the placeholder name, not an empty string.
    EXPECT_EQ(window.GetWindowName(), "Unknown Window");
    EXPECT_TRUE(window.IsShown());
    EXPECT_FALSE(window.IsToBeShown());
    EXPECT_NE(window.GetSettingsMisFrequenza(), nullptr);
}
