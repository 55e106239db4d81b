#pragma once
// Where the tests browser puts its controls: a pure function of the client rectangle and the
// splitter position, in integer arithmetic, so the view and its tests agree to the pixel.

#include "platform/Rect.h"

#include <array>

namespace testdb {

inline constexpr int kSplitterMinPercent = 30;
inline constexpr int kSplitterMaxPercent = 70;

struct SBrowserLayout {
    CRect tabStrip;
    // Lap page: "Advanced info", "Close test", "Export to Excel", "View only enabled laps".
    std::array<CRect, 4> lapRow1;
    // "Enable/Disable lap", "Hide/Show lap", "Insert lap", "Merge lap", "Manage Lap-Split".
    std::array<CRect, 5> lapRow2;
    CRect lapList;
    CRect useCriteria;
    // Buttons in their row order: track, vehicle, driver, championship, test type.
    std::array<CRect, 5> criteriaButtons;
    // Trees under their buttons, same order.
    std::array<CRect, 5> criteriaTrees;
    CRect testList;
    // "Open test", "Close test", "Test properties", "Import test", "Remove test", "Export test".
    std::array<CRect, 6> bottomRow;
    CRect splitter;
};

// percent is used as given; limit it first with ClampSplitterPercent.
[[nodiscard]] SBrowserLayout LayoutBrowserControls(const CRect& client, int percent);

[[nodiscard]] constexpr int ClampSplitterPercent(int percent) {
    return percent < kSplitterMinPercent   ? kSplitterMinPercent
           : percent > kSplitterMaxPercent ? kSplitterMaxPercent
                                           : percent;
}

// Whether a drag to client y may move the splitter: more than 20 below the trees' top and
// more than 40 above the list's bottom for the splitter's lower edge (y + 4).
[[nodiscard]] constexpr bool SplitterMayMoveTo(int y, int treeTop, int listBottom) {
    return y > treeTop + 20 && y + 4 < listBottom - 40;
}

// The stored position after a drag: the trees' bottom in percent of the client height.
[[nodiscard]] constexpr int SplitterPercentFromTreeBottom(int treeBottom, int clientHeight) {
    return clientHeight > 0 ? treeBottom * 100 / clientHeight : kSplitterMinPercent;
}

} // namespace testdb
