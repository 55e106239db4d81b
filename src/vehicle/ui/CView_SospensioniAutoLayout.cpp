// Where the suspension views put their windows: by overimposing mode and displacement, stacked
// windows sharing the bands in the common layout display, and the display flags of each place.

#include "vehicle/ui/CView_SospensioniAuto.h"

namespace {

using SPlacement = CView_SospensioniAuto::SPlacement;
using SInput = CView_SospensioniAuto::SPlacementInput;

// Wheel windows of the car's mode 3.
constexpr int kFL = 0;
constexpr int kFR = 1;
constexpr int kRL = 2;
constexpr int kRR = 3;

// Beside gets the same flags as Whole, since neither shares an edge band with a window above or
// below. Middle occurs only in the four-row layout.
enum class Place { Whole, Beside, Upper, Middle, Lower };

// Outside the common layout the flags stay unset, which tells the user of the placement to leave
// the window's own flags alone. In the common layout stacked windows share the bands: the top one
// carries the read-out box and the names, the bottom one the axis labels. With advanced on and
// allMethods off, Upper becomes labels off, box on, names on, and Lower labels on, box off, names
// off. With allMethods on, every window carries its own labels and box. Names need advanced in
// each case.
void SetFlags(SPlacement& p, int window, Place place, const SInput& in) {
    if (!in.commonLayout) {
        return;
    }
    SPlacement::SFlags& f = p.flags[static_cast<std::size_t>(window)];
    f.set = true;
    const bool all = in.allMethods;
    switch (place) {
    case Place::Whole:
    case Place::Beside:
        f = {true, true, true, in.advanced};
        break;
    case Place::Upper:
        f = {true, all, true, in.advanced};
        break;
    case Place::Middle:
        f = {true, all, all, all && in.advanced};
        break;
    case Place::Lower:
        f = {true, true, all, all && in.advanced};
        break;
    }
}

// Cuts an area at one column and one row. Neighbouring cells use the same mx or split value as
// their common edge, so they leave no gap.
struct SGrid {
    CRect area;
    int mx = 0;
    int split = 0; // where the upper row ends
    [[nodiscard]] CRect Top() const { return {area.left, area.top, area.right, split}; }
    [[nodiscard]] CRect Bottom() const { return {area.left, split, area.right, area.bottom}; }
    [[nodiscard]] CRect Left() const { return {area.left, area.top, mx, area.bottom}; }
    [[nodiscard]] CRect Right() const { return {mx, area.top, area.right, area.bottom}; }
    [[nodiscard]] CRect TopLeft() const { return {area.left, area.top, mx, split}; }
    [[nodiscard]] CRect TopRight() const { return {mx, area.top, area.right, split}; }
    [[nodiscard]] CRect BottomLeft() const { return {area.left, split, mx, area.bottom}; }
    [[nodiscard]] CRect BottomRight() const { return {mx, split, area.right, area.bottom}; }
};

// Extra height for the upper row, which alone carries the read-out box when the bands are shared.
// With allMethods each window has its own box, so no row needs more than another.
int UpperAllowance(const SInput& in) {
    if (in.allMethods) {
        return 0;
    }
    return in.advanced ? 2 * in.upperBand : in.upperBand;
}

void PlaceStacked(SPlacement& p, const SGrid& g, int upper, int lower, const SInput& in) {
    p.rects[static_cast<std::size_t>(upper)] = g.Top();
    p.rects[static_cast<std::size_t>(lower)] = g.Bottom();
    SetFlags(p, upper, Place::Upper, in);
    SetFlags(p, lower, Place::Lower, in);
}

void PlaceBeside(SPlacement& p, const SGrid& g, int left, int right, const SInput& in) {
    p.rects[static_cast<std::size_t>(left)] = g.Left();
    p.rects[static_cast<std::size_t>(right)] = g.Right();
    SetFlags(p, left, Place::Beside, in);
    SetFlags(p, right, Place::Beside, in);
}

// Stacks four windows from top to bottom in the given order. With a height of 500, a = 40 and a
// lower band of 20, q is 110 and the rows are 150, 110, 110 and 130 high.
void PlaceRows(SPlacement& p, const CRect& area, const std::array<int, 4>& order, int a, int q,
               const SInput& in) {
    int top = area.top;
    const std::array<int, 4> heights = {a + q, q, q, 0};
    for (std::size_t r = 0; r < order.size(); ++r) {
        // The last row runs to the area's bottom instead of using its height entry, so it takes in
        // the lower band and the remainder of the division by 4.
        const int bottom = r + 1 < order.size() ? top + heights[r] : area.bottom;
        p.rects[static_cast<std::size_t>(order[r])] = CRect(area.left, top, area.right, bottom);
        SetFlags(p, order[r], r == 0 ? Place::Upper : (r == 3 ? Place::Lower : Place::Middle), in);
        top = bottom;
    }
}

} // namespace

CView_SospensioniAuto::SPlacement
CView_SospensioniAuto::PlaceCarWindows(const SPlacementInput& in) {
    SPlacement p;
    const CRect& area = in.area;
    const int a = UpperAllowance(in);
    // The height left for plotting in each of four rows, once the shared bands are taken off.
    const int q = (area.bottom - area.top - a - in.lowerBand) / 4;
    SGrid g{area, (area.left + area.right) / 2, (area.top + area.bottom) / 2};
    if (in.commonLayout) {
        // Gives both rows the same plotting height although their bands differ. With a height of
        // 500, a = 40 and q = 110, the split lies 260 below the top, leaving 240 for the lower
        // row: two times 110 plus the lower band of 20.
        g.split = area.top + a + 2 * q;
    }
    const int d = in.displacement;
    switch (in.mode) {
    case 0:
        p.rects[0] = area;
        SetFlags(p, 0, Place::Whole, in);
        break;
    case 1: // window 0 the front pair, window 2 the rear pair
        if (d == 0) {
            PlaceStacked(p, g, 0, 2, in);
        } else if (d == 1) {
            PlaceStacked(p, g, 2, 0, in);
        } else if (d == 2) {
            PlaceBeside(p, g, 2, 0, in);
        } else {
            PlaceBeside(p, g, 0, 2, in);
        }
        break;
    case 2: // window 0 the left side, window 1 the right side
        if (d == 0) {
            PlaceBeside(p, g, 0, 1, in);
        } else if (d == 1) {
            PlaceBeside(p, g, 1, 0, in);
        } else if (d == 2) {
            PlaceStacked(p, g, 0, 1, in);
        } else {
            PlaceStacked(p, g, 1, 0, in);
        }
        break;
    // Mode 3, and also the fallback for an unknown mode.
    default: {
        // Top left, top right, bottom left, bottom right by displacement.
        static constexpr std::array<std::array<int, 4>, 4> kQuadrants = {{
            {kFL, kFR, kRL, kRR},
            {kRR, kRL, kFR, kFL},
            {kRL, kFL, kRR, kFR},
            {kFR, kRR, kFL, kRL},
        }};
        // The mask keeps the index inside the table for any displacement value. For d = 2 the
        // order is RL, FL, RR, FR, which puts both front wheels in the right column.
        const std::array<int, 4>& order = kQuadrants[static_cast<std::size_t>(d & 3)];
        if (in.commonLayout && in.separatedLines) {
            PlaceRows(p, area, order, a, q, in);
            break;
        }
        const std::array<CRect, 4> places = {g.TopLeft(), g.TopRight(), g.BottomLeft(),
                                             g.BottomRight()};
        for (std::size_t k = 0; k < 4; ++k) {
            p.rects[static_cast<std::size_t>(order[k])] = places[k];
            SetFlags(p, order[k], k < 2 ? Place::Upper : Place::Lower, in);
        }
        break;
    }
    }
    return p;
}

CView_SospensioniAuto::SPlacement
CView_SospensioniAuto::PlaceBikeWindows(const SPlacementInput& in) {
    SPlacement p;
    const CRect& area = in.area;
    const int a = UpperAllowance(in);
    // The plotting height of one of two rows. With a height of 500, a = 40 and a lower band of 20
    // it is 220, so the split used below falls at 260.
    const int h = (area.bottom - area.top - a - in.lowerBand) / 2;
    SGrid g{area, (area.left + area.right) / 2, (area.top + area.bottom) / 2};
    const int d = in.displacement;
    if (in.mode == 0) {
        p.rects[0] = area;
        SetFlags(p, 0, Place::Whole, in);
        return p;
    }
    // Window 0 the fork, window 1 the shock.
    if (!in.commonLayout) {
        if (d == 0) {
            PlaceStacked(p, g, 0, 1, in);
        } else if (d == 1) {
            PlaceStacked(p, g, 1, 0, in);
        } else if (d == 2) {
            PlaceBeside(p, g, 1, 0, in);
        } else {
            PlaceBeside(p, g, 0, 1, in);
        }
        return p;
    }
    // In the common layout only backward changes the order. The other displacements put the fork
    // first, and separatedLines decides between stacked and side by side.
    const bool backward = d == 1;
    if (in.separatedLines) {
        g.split = area.top + a + h;
        PlaceStacked(p, g, backward ? 1 : 0, backward ? 0 : 1, in);
    } else {
        PlaceBeside(p, g, backward ? 1 : 0, backward ? 0 : 1, in);
    }
    return p;
}
