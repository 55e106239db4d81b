#pragma once
// A pen: style (solid, dash, dot, dash-dot, dash-dot-dot, null, inside-frame), width in logical
// units (0 and 1 draw one device pixel) and colour.

#include "platform/gdi/CGdiObject.h"
#include "platform/gdi/GdiTypes.h"

#include <memory>

class CPen : public CGdiObject {
public:
    CPen() = default;
    // Shares data that another object (or a context) holds.
    explicit CPen(std::shared_ptr<const LOGPEN> data) : m_data(std::move(data)) {}
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }

    bool CreatePen(int style, int width, COLORREF colour);
    bool CreatePenIndirect(const LOGPEN* logPen);
    // False without data.
    bool GetLogPen(LOGPEN* logPen) const;

    Kind GetKind() const override { return Kind::Pen; }
    const void* GetSafeHandle() const override { return m_data.get(); }
    bool DeleteObject() override;

    const std::shared_ptr<const LOGPEN>& Data() const { return m_data; }

private:
    std::shared_ptr<const LOGPEN> m_data;
};
