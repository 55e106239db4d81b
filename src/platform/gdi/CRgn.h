#pragma once
// A region: a set of pixels built from rectangles, rounded rectangles, ellipses and polygons and
// combined with and, or, xor and difference. Like the shapes, a region holds its left and top
// edges but not its right and bottom ones.

#include "platform/gdi/CGdiObject.h"
#include "platform/gdi/GdiTypes.h"

#include <QRegion>

class CRgn : public CGdiObject {
public:
    CRgn() = default;

    bool CreateRectRgn(int left, int top, int right, int bottom);
    bool CreateRectRgnIndirect(const CRect* rect);
    // ellipseWidth and ellipseHeight: the size of the ellipse that rounds the corners.
    bool CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                            int ellipseHeight);
    bool CreateEllipticRgn(int left, int top, int right, int bottom);
    bool CreateEllipticRgnIndirect(const CRect* rect);
    bool CreatePolygonRgn(const CPoint* points, int count, int fillMode);
    // Replaces this region (which must exist) by a op b (b unused for RGN_COPY); gives
    // NULLREGION, SIMPLEREGION, COMPLEXREGION, or RGN_ERROR when a region is missing.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* source);
    void SetRectRgn(int left, int top, int right, int bottom);
    int OffsetRgn(int dx, int dy);
    bool PtInRegion(int x, int y) const;
    bool PtInRegion(CPoint p) const { return PtInRegion(p.x, p.y); }
    bool RectInRegion(const CRect* rect) const;
    bool EqualRgn(const CRgn* other) const;
    int GetRgnBox(CRect* box) const;

    Kind GetKind() const override { return Kind::Region; }
    const void* GetSafeHandle() const override { return m_created ? this : nullptr; }
    bool DeleteObject() override;

    const QRegion& Region() const { return m_region; }
    void SetRegion(const QRegion& region);

private:
    int TypeOf() const;

    QRegion m_region;
    bool m_created = false;
};
