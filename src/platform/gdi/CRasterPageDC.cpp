// The page image of a raster printer context.

#include "platform/gdi/CRasterPageDC.h"

#include <algorithm>
#include <cmath>

CRasterPageDC::CRasterPageDC(CSize size, int dpi)
    : m_page(std::max(1, size.cx), std::max(1, size.cy), QImage::Format_RGB32) {
    m_page.fill(0xFFFFFFFFu);
    const int dpm = static_cast<int>(std::lround((dpi > 0 ? dpi : 96) / 0.0254));
    m_page.setDotsPerMeterX(dpm);
    m_page.setDotsPerMeterY(dpm);
    AttachDevice(&m_page, true);
    // The whole sheet is printable: no unprintable margin.
    SetDeviceCaps(PHYSICALWIDTH, m_page.width());
    SetDeviceCaps(PHYSICALHEIGHT, m_page.height());
    SetDeviceCaps(PHYSICALOFFSETX, 0);
    SetDeviceCaps(PHYSICALOFFSETY, 0);
}

CRasterPageDC::~CRasterPageDC() {
    DeleteDC();
}
