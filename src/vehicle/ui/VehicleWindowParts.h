#pragma once
// What the engine, G-G and carburation windows share besides their window base: the cell of a
// grid, the whole-window invalidation of the cursor-moved hint, the clamped pixel conversion, the
// locale-free number texts and the fonts of their axes.

#include "platform/Rect.h"

#include <string>
#include <string_view>

class CDC;
class CFont;
class QWidget;

// The cell (column, row) of a grid of columns x rows over the rectangle: counts below 1 count as
// 1, the indexes are clamped into the grid, the cell sizes are integer divisions of the
// rectangle's width and height.
[[nodiscard]] CRect GridCell(int columns, int rows, const CRect& rectangle, int column, int row);
// The whole window invalidated with erase; nothing for none.
void InvalidateWindow(QWidget* window);

namespace vehicleui {

// origin + trunc(offset + 0.5) in floating point, kept between the two ends before it becomes an
// integer; a NaN offset gives the origin.
[[nodiscard]] int OffsetPixel(int origin, double offset, int end0, int end1);
// Fixed-point text of the value with the decimals, independent of the user's locale ("nan",
// "inf" for those).
[[nodiscard]] std::string FormatFixed(double value, int decimals);
// The first "%s" of a fixed format replaced by text (the format is the program's own).
[[nodiscard]] std::string FillText(std::string_view format, std::string_view text);

// Whether a rectangle is laid out for paper (MM_LOMETRIC, y up: bottom not below top).
[[nodiscard]] inline bool IsPrintRect(const CRect& r) {
    return r.bottom <= r.top;
}

// Arial of the height and weight, rotated by escapement (tenths of a degree).
void MakeArial(CFont& font, int height, int weight, int escapement = 0);

// The labels of a vertical axis in a band: a font turned by 90 degrees on screen, by -90 on
// paper, each label written at the band's left edge reading along the band.
enum class AlongAxis { FromBottom, Centred, ToTop };
void DrawRotatedLabel(CDC& dc, const CRect& band, int y, std::string_view text, AlongAxis along,
                      bool print);

} // namespace vehicleui
