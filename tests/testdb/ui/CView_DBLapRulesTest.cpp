#include "testdb/ui/CView_DBLapRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testdb::EnableButtonMode;
using testdb::HideButtonMode;
using testdb::LapImage;
using testdb::LapMenuCommand;
using testdb::SLapButtons;
using testdb::SLapSelection;

// n, S, H, D, G and the row's image as the lap page counts them.
SLapSelection Selection(int n, int shown, int notShown, int disabled, int segments,
                        LapImage image = LapImage::None) {
    SLapSelection s;
    s.selected = n;
    s.shown = shown;
    s.notShown = notShown;
    s.disabled = disabled;
    s.testSegments = segments;
    s.image = image;
    return s;
}

SLapSelection LastRow(SLapSelection s) {
    s.lastRow = true;
    return s;
}

SLapSelection LastLap(SLapSelection s) {
    s.lastLap = true;
    return s;
}

TEST(CView_DBLapRules, ImagesTellEnabledAndShown) {
    EXPECT_EQ(testdb::LapImageFor(true, true), LapImage::EnabledShown);
    EXPECT_EQ(testdb::LapImageFor(true, false), LapImage::EnabledHidden);
    EXPECT_EQ(testdb::LapImageFor(false, true), LapImage::DisabledShown);
    EXPECT_EQ(testdb::LapImageFor(false, false), LapImage::DisabledHidden);
}

TEST(CView_DBLapRules, LapCausesFollowTheKindTable) {
    struct SCase {
        int kind;
        std::string key;
        std::string text;
    };
    const std::vector<SCase> cases{
        {0, "MSGAPP_LAPMARKER2", "(Lap marker)"},
        {1, "MSGAPP_LAPMARKER2", "(Lap marker)"},
        {2, "MSGAPP_VEHICLESTOP2", "(Vehicle stop)"},
        {4, "MSGAPP_LOGGEROFF2", "(Logger off)"},
        {5, "MSGAPP_MEMORYFULL2", "(Memory full)"},
        {9, "MSGAPP_1MINUTECONTSAMPLLAP2", "(3 minutes 'continuous sampling')"},
        {12, "MSGAPP_SPLITCOMPUTEDLAP", "(Computed splitting a lap)"},
        {13, "MSGAPP_MERGECOMPUTEDLAP", "(Computed merging two laps)"},
        {16, "MSG_SPLIT33", "Split"},
        {18, "MSGAPP_TQ8_LAPMAGN", "(MAG Lap marker)"},
        {19, "MSGAPP_GENERICLAP2", "(Generic lap)"},
        {32, "MSG_LAP_GPS", "GPS Lap Time"},
        {128, "MSG_CHECKSUM", "CheckSum"},
        {129, "MSGAPP_TQ8_LAPOTT", "(IR Lap marker)"},
        {132, "MSGAPP_GENERICLAP2", "(Generic lap)"},
        {134, "MSGAPP_FIRSTLAP2", "(First lap)"},
        {136, "MSGAPP_GENERICLAP2", "(Generic lap)"},
        {138, "MSG_SPLIT33", "Split"},
        {139, "MSGAPP_LOGGEROFF2", "(Logger off)"},
        {255, "MSGAPP_GENERICLAP2", "(Generic lap)"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const testdb::SLapCause cause = testdb::LapCauseFor(static_cast<std::uint8_t>(c.kind));
        EXPECT_EQ(cause.key, c.key);
        EXPECT_EQ(cause.text, c.text);
    }
}

TEST(CView_DBLapRules, RunsAndLapsAreNumberedFromOne) {
    struct SCase {
        const char* what;
        std::vector<testdb::SLapNumber> laps;
        bool singleRun;
        std::vector<std::string> texts;
    };
    const std::vector<SCase> cases{
        {"one run as stored", {{1, 1}, {2, 1}, {3, 1}}, true, {"1", "2", "3"}},
        {"run 0 stored from lap 0", {{0, 0}, {1, 0}, {2, 0}}, true, {"1", "2", "3"}},
        {"negative first lap", {{-2, 1}, {-1, 1}}, true, {"1", "2"}},
        {"two runs", {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, false, {"1/1", "1/2", "2/1", "2/2"}},
        {"run 0, second run from lap 0",
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
         false,
         {"1/1", "1/2", "2/1", "2/2"}},
        {"second run keeps its own numbers",
         {{0, 1}, {1, 1}, {5, 2}},
         false,
         {"1/1", "1/2", "2/5"}},
        {"no laps", {}, true, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const testdb::SLapNumbering numbering = testdb::NumberLaps(c.laps);
        EXPECT_EQ(numbering.singleRun, c.singleRun);
        EXPECT_EQ(numbering.texts, c.texts);
    }
}

TEST(CView_DBLapRules, TheMenuKeepsTheEntriesOfTheSelection) {
    using C = LapMenuCommand;
    struct SCase {
        const char* what;
        SLapSelection selection;
        std::vector<LapMenuCommand> kept;
    };
    const std::vector<SCase> cases{
        {"nothing selected", Selection(0, 0, 0, 0, 1), {}},
        {"several, all disabled", Selection(3, 1, 2, 3, 2), {C::Enable}},
        {"several, all shown, fewer than shown",
         Selection(2, 2, 0, 0, 3),
         {C::Disable, C::HideLap}},
        {"several, all shown, every shown one", Selection(2, 2, 0, 0, 2), {}},
        {"several, none shown", Selection(2, 0, 2, 0, 1), {C::Disable, C::ShowLap}},
        {"several, mixed shown", Selection(2, 1, 1, 0, 2), {}},
        {"several, some disabled", Selection(2, 0, 2, 1, 1), {}},
        {"one shown lap of one",
         Selection(1, 1, 0, 0, 1, LapImage::EnabledShown),
         {C::MergeWithNext, C::InsertLap}},
        {"one shown lap of two",
         Selection(1, 1, 0, 0, 2, LapImage::EnabledShown),
         {C::Disable, C::HideLap, C::MergeWithNext, C::InsertLap}},
        {"one shown lap of two, last row",
         LastRow(Selection(1, 1, 0, 0, 2, LapImage::EnabledShown)),
         {C::Disable, C::HideLap, C::InsertLap}},
        {"one hidden lap",
         Selection(1, 0, 1, 0, 1, LapImage::EnabledHidden),
         {C::Disable, C::ShowLap, C::MergeWithNext, C::InsertLap}},
        {"one hidden lap, last row",
         LastRow(Selection(1, 0, 1, 0, 1, LapImage::EnabledHidden)),
         {C::Disable, C::ShowLap, C::InsertLap}},
        {"one hidden lap, the last lap sorted first",
         LastLap(Selection(1, 0, 1, 0, 1, LapImage::EnabledHidden)),
         {C::Disable, C::ShowLap, C::InsertLap}},
        {"one disabled hidden lap",
         Selection(1, 0, 1, 1, 1, LapImage::DisabledHidden),
         {C::Enable}},
        {"one disabled hidden lap, last row",
         LastRow(Selection(1, 0, 1, 1, 1, LapImage::DisabledHidden)),
         {C::Enable}},
        {"one disabled shown lap", Selection(1, 1, 0, 1, 2, LapImage::DisabledShown), {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(testdb::LapMenuEntriesFor(c.selection), c.kept);
    }
}

TEST(CView_DBLapRules, TheButtonsFollowTheSelection) {
    const auto buttons = [](bool insert, bool merge, bool enable, bool hide,
                            std::optional<EnableButtonMode> enableMode,
                            std::optional<HideButtonMode> hideMode) {
        SLapButtons b;
        b.insertLap = insert;
        b.mergeLap = merge;
        b.enableButton = enable;
        b.hideButton = hide;
        b.enableMode = enableMode;
        b.hideMode = hideMode;
        return b;
    };
    const auto E = EnableButtonMode::Enable;
    const auto D = EnableButtonMode::Disable;
    const auto H = HideButtonMode::Hide;
    const auto S = HideButtonMode::Show;
    struct SCase {
        const char* what;
        SLapSelection selection;
        SLapButtons expected;
    };
    const std::vector<SCase> cases{
        {"nothing selected", Selection(0, 0, 0, 0, 1), buttons(false, false, false, false, {}, {})},
        {"one shown lap of two", Selection(1, 1, 0, 0, 2, LapImage::EnabledShown),
         buttons(true, true, true, true, D, H)},
        {"the only shown lap", Selection(1, 1, 0, 0, 1, LapImage::EnabledShown),
         buttons(true, true, false, false, D, H)},
        {"one hidden lap", Selection(1, 0, 1, 0, 1, LapImage::EnabledHidden),
         buttons(true, true, true, true, D, S)},
        {"one hidden lap, last row", LastRow(Selection(1, 0, 1, 0, 1, LapImage::EnabledHidden)),
         buttons(true, false, true, true, D, S)},
        {"one hidden lap, the last lap", LastLap(Selection(1, 0, 1, 0, 1, LapImage::EnabledHidden)),
         buttons(true, false, true, true, D, S)},
        {"one disabled hidden lap", Selection(1, 0, 1, 1, 1, LapImage::DisabledHidden),
         buttons(false, false, true, false, E, {})},
        {"one disabled shown lap", Selection(1, 1, 0, 1, 2, LapImage::DisabledShown),
         buttons(false, false, true, false, E, {})},
        {"several disabled", Selection(2, 0, 2, 2, 1), buttons(false, false, true, true, E, {})},
        {"several shown, every shown one", Selection(2, 2, 0, 0, 2),
         buttons(false, false, false, false, D, H)},
        {"several shown of more", Selection(2, 2, 0, 0, 3),
         buttons(false, false, true, true, D, H)},
        {"several hidden", Selection(3, 0, 3, 0, 1), buttons(false, false, true, true, D, S)},
        {"several mixed: modes kept", Selection(2, 1, 1, 1, 2),
         buttons(false, false, true, true, {}, {})},
        {"several disabled and shown", Selection(2, 2, 0, 2, 2),
         buttons(false, false, false, false, E, {})},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(testdb::LapButtonsFor(c.selection), c.expected);
        // "Manage Lap-Split" follows the GPS flag alone.
        SLapSelection gps = c.selection;
        gps.gpsValid = true;
        SLapButtons withGps = c.expected;
        withGps.manageLapSplit = true;
        EXPECT_EQ(testdb::LapButtonsFor(gps), withGps);
    }
}

} // namespace
