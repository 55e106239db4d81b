#pragma once
// The stock pens, brushes and fonts, owned by the layer for the whole run.

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"

// WHITE_BRUSH .. NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN, the stock fonts; null otherwise.
CGdiObject* GetStockObject(int index);

namespace platform {

CPen* StockPen(int index);
CBrush* StockBrush(int index);
CFont* StockFont(int index);

} // namespace platform
