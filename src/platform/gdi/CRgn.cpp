// Regions over QRegion with the framework's creation, combination and query calls.

#include "platform/gdi/CRgn.h"

#include "platform/gdi/ShapeRegions.h"

#include <QPolygon>

namespace {

QRegion RectRegion(int left, int top, int right, int bottom) {
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    if (r.IsRectEmpty()) {
        return {};
    }
    return QRegion(r.left, r.top, r.Width(), r.Height());
}

} // namespace

bool CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    if (m_created) {
        return false;
    }
    m_region = RectRegion(left, top, right, bottom);
    m_created = true;
    return true;
}

bool CRgn::CreateRectRgnIndirect(const CRect* rect) {
    return rect != nullptr && CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

bool CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                              int ellipseHeight) {
    if (m_created) {
        return false;
    }
    m_region = gdi::RoundRectRegion(left, top, right, bottom, ellipseWidth, ellipseHeight);
    m_created = true;
    return true;
}

bool CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
    if (m_created) {
        return false;
    }
    m_region = gdi::EllipseRegion(left, top, right, bottom);
    m_created = true;
    return true;
}

bool CRgn::CreateEllipticRgnIndirect(const CRect* rect) {
    return rect != nullptr && CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

bool CRgn::CreatePolygonRgn(const CPoint* points, int count, int fillMode) {
    if (m_created || points == nullptr || count < 3) {
        return false;
    }
    QPolygon polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i) {
        polygon << QPoint(points[i].x, points[i].y);
    }
    m_region = QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    m_created = true;
    return true;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    if (!m_created || a == nullptr || !a->m_created) {
        return RGN_ERROR;
    }
    if (mode == RGN_COPY) {
        m_region = a->m_region;
        return TypeOf();
    }
    if (b == nullptr || !b->m_created) {
        return RGN_ERROR;
    }
    switch (mode) {
    case RGN_AND:
        m_region = a->m_region.intersected(b->m_region);
        break;
    case RGN_OR:
        m_region = a->m_region.united(b->m_region);
        break;
    case RGN_XOR:
        m_region = a->m_region.xored(b->m_region);
        break;
    case RGN_DIFF:
        m_region = a->m_region.subtracted(b->m_region);
        break;
    default:
        return RGN_ERROR;
    }
    return TypeOf();
}

int CRgn::CopyRgn(const CRgn* source) {
    return CombineRgn(source, nullptr, RGN_COPY);
}

void CRgn::SetRectRgn(int left, int top, int right, int bottom) {
    m_region = RectRegion(left, top, right, bottom);
    m_created = true;
}

int CRgn::OffsetRgn(int dx, int dy) {
    if (!m_created) {
        return RGN_ERROR;
    }
    m_region.translate(dx, dy);
    return TypeOf();
}

bool CRgn::PtInRegion(int x, int y) const {
    return m_created && m_region.contains(QPoint(x, y));
}

bool CRgn::RectInRegion(const CRect* rect) const {
    if (!m_created || rect == nullptr) {
        return false;
    }
    CRect r = *rect;
    r.NormalizeRect();
    return !r.IsRectEmpty() && m_region.intersects(QRect(r.left, r.top, r.Width(), r.Height()));
}

bool CRgn::EqualRgn(const CRgn* other) const {
    return m_created && other != nullptr && other->m_created && m_region == other->m_region;
}

int CRgn::GetRgnBox(CRect* box) const {
    if (!m_created) {
        return RGN_ERROR;
    }
    if (box != nullptr) {
        const QRect b = m_region.boundingRect();
        *box =
            m_region.isEmpty() ? CRect() : CRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
    }
    return TypeOf();
}

bool CRgn::DeleteObject() {
    const bool had = m_created;
    m_region = QRegion();
    m_created = false;
    return had;
}

void CRgn::SetRegion(const QRegion& region) {
    m_region = region;
    m_created = true;
}

int CRgn::TypeOf() const {
    if (m_region.isEmpty()) {
        return NULLREGION;
    }
    return m_region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
