#pragma once
// The update hints the document broadcasts to its views, and the records they carry. A payload
// is a pointer to the sender's record, valid only while the broadcast runs; views copy what they
// keep.

#include <cstddef>
#include <string>
#include <variant>

class CTLX;
class IFinestra;
class IMisura;

// The numbers are the hint argument of the broadcast; 22, 27, 30 and 37 are never sent.
enum class ViewHint : int {
    Redraw = 0,
    CursorMoved = 1,
    TrackMapChanged = 2,
    ReferenceSpeedChanged = 3,
    VisibleRangeChanged = 4,
    DeltaModeChanged = 5,
    ZoomAnchorSet = 6,
    DeltaCurvesRecomputed = 7,
    ShownSegmentsChanged = 8,
    PlotCursorShape = 9,
    TestLapsChanged = 10,
    LapShown = 11,
    LapHidden = 12,
    SegmentsPanned = 13,
    SegmentMoved = 14,
    TestLoaded = 15,
    TestUnloaded = 16,
    ArrangementChanged = 17,
    PlotBaseChanged = 18,
    SettingsApplied = 19,
    SegmentColoursChanged = 20,
    ChannelIdReplaced = 21,
    Unused22 = 22,
    ShowTestLoader = 23,
    ChannelOwnScaleChanged = 24,
    ChannelMixedPositionChanged = 25,
    ChannelAttributesChanged = 26,
    Unused27 = 27,
    MathChannelsChanged = 28,
    ApplicationActivated = 29,
    Unused30 = 30,
    LayoutWindowsOpened = 31,
    LayoutListChanged = 32,
    SideBarsToggled = 33,
    ViewActivated = 34,
    LayoutWindowsOpening = 35,
    ChannelScaleChanged = 36,
    Unused37 = 37,
    ChannelRangeChanged = 38,
};

// The cursor-moved record: the cursor fraction, the time and distance readout with units, and
// the "time base" or "distance base" title of the current plot base.
struct SCursorInfo {
    float position = 0.0F;
    std::string readout;
    std::string title;
};

// A channel renamed: the measure of its old name and the measure of its new one, both the
// profile's.
struct SChannelIdChange {
    IMisura* oldMeasure = nullptr;
    IMisura* newMeasure = nullptr;
};

// None, or one of the records above: the cursor, the test loaded, the layout window whose
// arrangement changed, an int (tests still loaded, plot-cursor id), the renamed channel's two
// measures, a float (a fraction). Nothing is owned.
using HintPayload = std::variant<std::monostate, const SCursorInfo*, CTLX*, IFinestra*, const int*,
                                 const SChannelIdChange*, const float*>;

// The payload's record of type T (held as const T*), none when the payload holds another.
template <typename T> [[nodiscard]] const T* PayloadOf(const HintPayload& payload) {
    const auto* value = std::get_if<const T*>(&payload);
    return value != nullptr ? *value : nullptr;
}

// Whether the hint is one of the set (a constexpr array of names).
template <std::size_t N>
[[nodiscard]] constexpr bool IsHintIn(ViewHint hint, const ViewHint (&set)[N]) {
    for (const ViewHint member : set) {
        if (member == hint) {
            return true;
        }
    }
    return false;
}
