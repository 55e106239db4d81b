// Pens as the framework creates them; wide styled pens draw solid, as there.

#include "platform/gdi/CPen.h"

#include <algorithm>

bool CPen::CreatePen(int style, int width, COLORREF colour) {
    LOGPEN lp;
    lp.lopnStyle = static_cast<UINT>(style);
    lp.lopnWidth = CPoint(width, 0);
    lp.lopnColor = colour;
    return CreatePenIndirect(&lp);
}

bool CPen::CreatePenIndirect(const LOGPEN* logPen) {
    if (logPen == nullptr || m_data) {
        return false;
    }
    const UINT style = logPen->lopnStyle & PS_STYLE_MASK;
    if (style > static_cast<UINT>(PS_INSIDEFRAME)) {
        return false;
    }
    auto data = std::make_shared<LOGPEN>(*logPen);
    data->lopnStyle = style;
    data->lopnWidth.x = std::max(0, data->lopnWidth.x);
    // Styled pens wider than one unit draw solid.
    if (data->lopnWidth.x > 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) {
        data->lopnStyle = PS_SOLID;
    }
    m_data = std::move(data);
    return true;
}

bool CPen::GetLogPen(LOGPEN* logPen) const {
    if (!m_data || logPen == nullptr) {
        return false;
    }
    *logPen = *m_data;
    return true;
}

bool CPen::DeleteObject() {
    const bool had = m_data != nullptr;
    m_data.reset();
    return had;
}
