/*
 * Turns rectangles, offsets and numbers into grid cells, pixels and texts that stay within bounds
 * for odd input, and draws the rotated labels of an axis. The functions share no state. The one
 * tie is through the device context: DrawRotatedLabel measures and writes with the font currently
 * selected there, so the turned font has to be in place before the call.
 */
#include "vehicle/ui/VehicleWindowParts.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CClientDC.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

CRect GridCell(int columns, int rows, const CRect& rectangle, int column, int row) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    // The counts are raised to at least 1 first, because std::clamp needs an upper bound that is
    // not below the lower one.
    column = std::clamp(column, 0, columns - 1);
    row = std::clamp(row, 0, rows - 1);
    // The division drops the remainder: 100 pixels over 3 columns give cells of 33, and the last
    // pixel belongs to no cell. On a y-up rectangle the height is negative, so row 0 is still the
    // one at the top.
    const int width = (rectangle.right - rectangle.left) / columns;
    const int height = (rectangle.bottom - rectangle.top) / rows;
    const int left = rectangle.left + column * width;
    const int top = rectangle.top + row * height;
    return {left, top, left + width, top + height};
}

void InvalidateWindow(QWidget* window) {
    if (window != nullptr) {
        Invalidate(window, true);
    }
}

namespace vehicleui {

int OffsetPixel(int origin, double offset, int end0, int end1) {
    const int lo = std::min(end0, end1);
    const int hi = std::max(end0, end1);
    // NaN has to be caught here, as it would pass through the clamp below and its conversion to
    // int is undefined.
    if (std::isnan(offset)) {
        return std::clamp(origin, lo, hi);
    }
    // Halves move towards positive infinity: an offset of 2.5 shifts by 3, one of -2.5 by -2.
    const double pixel = std::trunc(static_cast<double>(origin) + std::trunc(offset + 0.5));
    // Clamping while still in floating point keeps huge or infinite offsets out of the int
    // conversion, which is undefined outside the range of int.
    return static_cast<int>(std::clamp(pixel, static_cast<double>(lo), static_cast<double>(hi)));
}

std::string FormatFixed(double value, int decimals) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    std::array<char, 512> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, std::max(decimals, 0));
    // The largest double has 309 digits before the point, so only a request for some 200 decimals
    // or more can overflow the buffer and end here.
    if (error != std::errc()) {
        return "0";
    }
    std::string text(buffer.data(), end);
    // "-0" and "-0.0" read as the zero they are.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        // For example, -0.04 with one decimal is formatted as "-0.0" and leaves as "0.0".
        text.erase(0, 1);
    }
    return text;
}

std::string FillText(std::string_view format, std::string_view text) {
    std::string out(format);
    const std::size_t at = out.find("%s");
    if (at != std::string::npos) {
        // The inserted text is not scanned again, so a percent sign inside it stays literal.
        out.replace(at, 2, text);
    }
    return out;
}

// The angle is passed both as escapement and as orientation, so the glyphs turn together with
// their baseline.
void MakeArial(CFont& font, int height, int weight, int escapement) {
    (void)font.CreateFont(height, 0, escapement, escapement, weight, 0, 0, 0, 0, 0, 0, 0, 0,
                          "Arial");
}

void DrawRotatedLabel(CDC& dc, const CRect& band, int y, std::string_view text, AlongAxis along,
                      bool print) {
    const CSize extent = dc.GetTextExtent(text);
    const int width = std::abs(extent.cx);
    const int height = std::abs(extent.cy);
    // On screen the text reads upwards from its point, its glyphs to the right of it; on paper
    // (y up) it reads downwards, its glyphs to the left, so the point moves by the height.
    const int x = print ? band.left + height : band.left;
    int start = y;
    // y is the lower end of the text for FromBottom, its middle for Centred and its upper end for
    // ToTop. With y 100 and a width of 40 the text runs on screen from 100 to 60, 120 to 80 or 140
    // to 100; on paper, where it reads downwards, from 140 to 100, 120 to 80 or 100 to 60.
    switch (along) {
    case AlongAxis::FromBottom:
        start = print ? y + width : y;
        break;
    case AlongAxis::Centred:
        start = y + width / 2;
        break;
    case AlongAxis::ToTop:
        start = print ? y : y + width;
        break;
    }
    (void)dc.TextOut(x, start, text);
}

} // namespace vehicleui
