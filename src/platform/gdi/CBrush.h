#pragma once
// A brush: solid colour, one of the six 8x8 hatches, a bitmap pattern, or null (paints nothing).

#include "platform/gdi/CGdiObject.h"
#include "platform/gdi/GdiTypes.h"

#include <QImage>

#include <memory>

class CBitmap;

struct SBrushData {
    LOGBRUSH logBrush;
    QImage pattern; // BS_PATTERN only
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Shares data that another object (or a context) holds.
    explicit CBrush(std::shared_ptr<const SBrushData> data) : m_data(std::move(data)) {}
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    CBrush(int hatch, COLORREF colour) { CreateHatchBrush(hatch, colour); }

    bool CreateSolidBrush(COLORREF colour);
    // Fails for a hatch index outside HS_HORIZONTAL..HS_DIAGCROSS.
    bool CreateHatchBrush(int hatch, COLORREF colour);
    bool CreatePatternBrush(const CBitmap* bitmap);
    bool CreateBrushIndirect(const LOGBRUSH* logBrush);
    // A solid brush of the current system colour with that index.
    bool CreateSysColorBrush(int index);
    bool GetLogBrush(LOGBRUSH* logBrush) const;

    Kind GetKind() const override { return Kind::Brush; }
    const void* GetSafeHandle() const override { return m_data.get(); }
    bool DeleteObject() override;

    const std::shared_ptr<const SBrushData>& Data() const { return m_data; }

private:
    std::shared_ptr<const SBrushData> m_data;
};
