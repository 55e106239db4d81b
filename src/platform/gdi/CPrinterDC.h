#pragma once
// A device context on a printer or PDF writer (any paged device): IsPrinting() holds, EndPage
// and StartPage move to a new sheet, and the device's resolution gives the logical inch.

#include "platform/gdi/CDC.h"

class QPagedPaintDevice;

class CPrinterDC : public CDC {
public:
    // The device must outlive the context; drawing ends with EndDoc or the destructor.
    explicit CPrinterDC(QPagedPaintDevice* device);
};
