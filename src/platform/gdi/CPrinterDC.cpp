// Printer contexts over Qt's paged devices (printers, PDF writers).

#include "platform/gdi/CPrinterDC.h"

#include <QPagedPaintDevice>

CPrinterDC::CPrinterDC(QPagedPaintDevice* device) {
    AttachDevice(device, true);
}
