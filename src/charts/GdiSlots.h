#pragma once
// Pen and brush slots of the chart objects: each object owns its drawing objects and makes them
// again only when a colour or a width changes, the old one going first.

#include "platform/ColorRef.h"

#include <memory>

class CBrush;
class CPen;

// Deletes the pen held in the slot, then stores a new solid pen of that colour and width.
void ReplacePen(std::unique_ptr<CPen>& slot, COLORREF colour, int width);
// Deletes the brush held in the slot, then stores a new solid brush of that colour.
void ReplaceBrush(std::unique_ptr<CBrush>& slot, COLORREF colour);
