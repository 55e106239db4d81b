#include "charts/GdiSlots.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"

void ReplacePen(std::unique_ptr<CPen>& slot, COLORREF colour, int width) {
    slot.reset();
    slot = std::make_unique<CPen>(PS_SOLID, width, colour);
}

void ReplaceBrush(std::unique_ptr<CBrush>& slot, COLORREF colour) {
    slot.reset();
    slot = std::make_unique<CBrush>(colour);
}
