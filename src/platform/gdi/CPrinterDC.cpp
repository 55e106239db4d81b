#include "platform/gdi/CPrinterDC.h"

#include <QPagedPaintDevice>

CPrinterDC::CPrinterDC(QPagedPaintDevice* device) { AttachDevice(device, true); }
