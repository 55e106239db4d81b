#pragma once
// A printer that prints onto one page image of a chosen size and resolution: IsPrinting() holds,
// the device caps are a printer's whose whole sheet is printable, and the drawing goes through
// the printer path (QPainter), as on paper. Tests print onto it and read the pixels; at 254 dpi
// one unit of MM_LOMETRIC is one pixel.

#include "platform/gdi/CDC.h"

#include <QImage>

class CRasterPageDC : public CDC {
public:
    // A white page of size pixels (at least 1 x 1) at dpi dots per inch (96 when not above 0).
    explicit CRasterPageDC(CSize size, int dpi = 254);
    ~CRasterPageDC() override;

    // The page as printed so far; complete once EndDoc ends the drawing. One sheet only: a
    // StartPage after an EndPage fails, as on any device that is not paged.
    const QImage& Page() const { return m_page; }

private:
    QImage m_page;
};
