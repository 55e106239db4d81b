#pragma once
// Pen and brush slots of the chart objects: each object owns its drawing objects and makes them
// again only when a colour or a width changes, the old one going first. Also the one straight
// line that the chart's parts draw.

#include "platform/ColorRef.h"

#include <memory>

class CBrush;
class CDC;
class CPen;

// Deletes the pen held in the slot, then stores a new solid pen of that colour and width.
void ReplacePen(std::unique_ptr<CPen>& slot, COLORREF colour, int width);
// Deletes the brush held in the slot, then stores a new solid brush of that colour.
void ReplaceBrush(std::unique_ptr<CBrush>& slot, COLORREF colour);

namespace charts {

// A line from (x0, y0) to (x1, y1) in the context's pen, by MoveTo and LineTo (the end pixel
// left out, as GDI does).
void Line(CDC& dc, int x0, int y0, int x1, int y1);

} // namespace charts
