#include "charts/GdiSlots.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"

void ReplacePen(std::unique_ptr<CPen>& slot, COLORREF colour, int width) {
    slot.reset();
    slot = std::make_unique<CPen>(PS_SOLID, width, colour);
}

void ReplaceBrush(std::unique_ptr<CBrush>& slot, COLORREF colour) {
    slot.reset();
    slot = std::make_unique<CBrush>(colour);
}

void charts::Line(CDC& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}
