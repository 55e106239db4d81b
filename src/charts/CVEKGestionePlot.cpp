#include "charts/CVEKGestionePlot.h"

#include "platform/gdi/CDC.h"

void SplitRectHeader(const CRect& source, CRect& destination) {
    const int h = source.bottom - source.top;
    destination = CRect(source.left, source.top, source.right, source.top + h / 8);
}

void SplitRectBody(const CRect& source, CRect& destination) {
    const int h = source.bottom - source.top;
    destination = CRect(source.left, source.top + h / 8, source.right, source.bottom - h / 7);
}

void SplitRectFooter(const CRect& source, CRect& destination) {
    const int h = source.bottom - source.top;
    destination = CRect(source.left, source.bottom - h / 7, source.right, source.bottom);
}

void SplitHeaderTitle(const CRect& source, CRect& destination, bool wholeWidth) {
    const int w = source.right - source.left;
    const int h = source.bottom - source.top;
    destination = CRect(source.left, source.top, wholeWidth ? source.right : source.right - w / 5,
                        source.top + h / 4);
}

void SplitHeaderLogo(const CRect& source, CRect& destination) {
    const int w = source.right - source.left;
    destination = CRect(source.right - w / 5, source.top, source.right, source.bottom);
}

void SplitHeaderInfo(const CRect& source, CRect& destination, bool wholeWidth) {
    const int w = source.right - source.left;
    const int h = source.bottom - source.top;
    destination = CRect(source.left, source.top + h / 4,
                        wholeWidth ? source.right : source.right - w / 5, source.bottom);
}

bool IsPortraitPrinter(const CDC* printerDC) {
    if (printerDC == nullptr || printerDC->GetSafeHdc() == nullptr) {
        return true;
    }
    return printerDC->GetDeviceCaps(HORZRES) <= printerDC->GetDeviceCaps(VERTRES);
}
