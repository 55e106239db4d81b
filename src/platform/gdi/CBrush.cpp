// Brushes as the framework creates them: solid, hatched, pattern, null, system colour.

#include "platform/gdi/CBrush.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/SystemLook.h"

// Creates brushes as shared, constant data. Solid, hatched and system colour brushes all pass
// through CreateBrushIndirect, which checks the style and refuses an object that already has data;
// pattern brushes are built apart because they need an image.
bool CBrush::CreateSolidBrush(COLORREF colour) {
    LOGBRUSH lb;
    lb.lbStyle = BS_SOLID;
    // Keeps the three colour bytes and clears the top one.
    lb.lbColor = colour & 0x00FFFFFF;
    return CreateBrushIndirect(&lb);
}

bool CBrush::CreateHatchBrush(int hatch, COLORREF colour) {
    LOGBRUSH lb;
    lb.lbStyle = BS_HATCHED;
    lb.lbColor = colour & 0x00FFFFFF;
    lb.lbHatch = hatch;
    return CreateBrushIndirect(&lb);
}

bool CBrush::CreatePatternBrush(const CBitmap* bitmap) {
    if (m_data || bitmap == nullptr || bitmap->Image().isNull()) {
        return false;
    }
    auto data = std::make_shared<SBrushData>();
    data->logBrush.lbStyle = BS_PATTERN;
    // A deep copy, so later drawing into the bitmap doesn't change the brush.
    data->pattern = bitmap->Image().copy();
    m_data = std::move(data);
    return true;
}

bool CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush) {
    if (logBrush == nullptr || m_data) {
        return false;
    }
    if (logBrush->lbStyle == BS_HATCHED &&
        (logBrush->lbHatch < HS_HORIZONTAL || logBrush->lbHatch > HS_DIAGCROSS)) {
        return false;
    }
    // BS_PATTERN is refused too, as a LOGBRUSH brings no image here.
    if (logBrush->lbStyle != BS_SOLID && logBrush->lbStyle != BS_NULL &&
        logBrush->lbStyle != BS_HATCHED) {
        return false;
    }
    auto data = std::make_shared<SBrushData>();
    data->logBrush = *logBrush;
    m_data = std::move(data);
    return true;
}

bool CBrush::CreateSysColorBrush(int index) {
    // The colour is read once; an existing brush doesn't follow later changes.
    return CreateSolidBrush(GetSysColor(index));
}

bool CBrush::GetLogBrush(LOGBRUSH* logBrush) const {
    if (!m_data || logBrush == nullptr) {
        return false;
    }
    *logBrush = m_data->logBrush;
    return true;
}

bool CBrush::DeleteObject() {
    const bool had = m_data != nullptr;
    m_data.reset();
    return had;
}
