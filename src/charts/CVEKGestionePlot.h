#pragma once
// The chart-frame painter's module: the splitters with which a printed page is divided into
// header, body and footer and its header into title, information and map areas, and the test
// whether the chosen printer page stands upright.

#include "platform/Rect.h"

class CDC;

// Each fills the destination from the source with integer divisions truncating toward zero, so
// that a page whose y grows upwards (bottom below top in numbers) divides the same way.
// h = bottom - top, w = right - left of the source.

// The top eighth: left, top, right, top + h / 8.
void SplitRectHeader(const CRect& source, CRect& destination);
// Between header and footer: left, top + h / 8, right, bottom - h / 7.
void SplitRectBody(const CRect& source, CRect& destination);
// The bottom seventh: left, bottom - h / 7, right, bottom.
void SplitRectFooter(const CRect& source, CRect& destination);
// The top quarter, without the right fifth unless the whole width is asked for.
void SplitHeaderTitle(const CRect& source, CRect& destination, bool wholeWidth);
// The right fifth, full height (the map area).
void SplitHeaderLogo(const CRect& source, CRect& destination);
// Below the top quarter, without the right fifth unless the whole width is asked for.
void SplitHeaderInfo(const CRect& source, CRect& destination, bool wholeWidth);

// True without a printer device context; otherwise whether the page is not wider than high in
// device pixels.
[[nodiscard]] bool IsPortraitPrinter(const CDC* printerDC);
