#pragma once
// Where the analysis frames stand: a layout window's four stored fractions against a reference
// rectangle (the MDI area, or the screen's work area for the track map), the tile slices of the
// MDI area and the track map's clamps. Plain arithmetic, in the reference's pixel coordinates.

#include "platform/Rect.h"

#include <optional>

namespace app {

// The fractions as a layout window keeps them: X = (left - ref.left) / W, Y likewise,
// CX = (right - 2 left) / W, CY = (bottom - 2 top) / H.
struct SStoredPosition {
    float x = 0.0F;
    float y = 0.0F;
    float cx = 0.0F;
    float cy = 0.0F;
};

// None while the reference has no width or height (a minimised main window).
[[nodiscard]] std::optional<SStoredPosition> StorePosition(const CRect& frame,
                                                           const CRect& reference);

// The rectangle of the stored fractions, rounded to the nearest pixel, so that a stored
// rectangle comes back exactly. Fractions that are not finite or would give a size below
// minimumSize, or one larger than the reference, are brought back: the size into
// minimumSize..reference size, the origin onto the reference.
[[nodiscard]] CRect RestorePosition(const SStoredPosition& stored, const CRect& reference,
                                    CSize minimumSize);

// Moves the rectangle back inside the area: right edge first, then the left, then the bottom,
// then the top; the size is kept.
[[nodiscard]] CRect MoveInside(const CRect& frame, const CRect& area);

// The slice index of count equal horizontal slices of the free area (client rectangle less the
// docked bars' widths and 8, less their heights and 53); none unless 0 <= index < count.
[[nodiscard]] std::optional<CRect> TileSlice(const CRect& client, int verticalBarsWidth,
                                             int horizontalBarsHeight, int index, int count);

// The track map's size between 150 x 100 and 0.7 of the work area, its left between the work
// area's left and 0.9 of its width, its top between its top and 0.9 of its height.
inline constexpr CSize kTrackMapMinimumSize{150, 100};
[[nodiscard]] CRect ClampTrackMapFrame(const CRect& frame, const CRect& workArea);
[[nodiscard]] CSize TrackMapMaximumSize(const CRect& workArea);

} // namespace app
