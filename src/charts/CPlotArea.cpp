/*
 * Keeps the off-screen buffer and the plot layouts of a chart view and answers which plot, row or
 * swatch lies under a point. CreateBuffer refuses while a buffer exists, so a new size needs
 * ReleaseBuffer first, while the layouts live on independently. Each hit test converts the point
 * to logical units, walks the layouts in order and stops at the first whose area holds it. The
 * plot and item numbers found then select a segment in GetXAxisSegment.
 */
#include "charts/CPlotArea.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"

#include <cstdlib>

namespace {

CPoint ToLogical(const CDC& dc, CPoint point) {
    dc.DPtoLP(&point);
    return point;
}

// Writes the area into found before testing it, so after a failed search found holds the last area
// tried. Normalising comes first because PtInRect finds no point in a rectangle whose top exceeds
// its bottom.
bool Holds(const CRect& area, CPoint point, CRect& found) {
    found = area;
    found.NormalizeRect();
    return found.PtInRect(point);
}

} // namespace

CPlotArea::CPlotArea() = default;

CPlotArea::~CPlotArea() {
    ReleaseBuffer();
}

bool CPlotArea::CreateBuffer(CDC& target, const CRect& rect) {
    return CreateBuffer(target, rect, CRect());
}

bool CPlotArea::CreateBuffer(CDC& target, const CRect& rect, const CRect& painted) {
    if (m_pMemDC != nullptr) {
        return false;
    }
    const int width = std::abs(rect.Width());
    const int height = std::abs(rect.Height());
    if (width == 0 || height == 0) {
        return false;
    }
    auto memory = std::make_unique<CDC>();
    auto bitmap = std::make_unique<CBitmap>();
    if (!memory->CreateCompatibleDC(&target) ||
        !bitmap->CreateCompatibleBitmap(&target, width, height, painted) ||
        memory->SelectObject(bitmap.get()) == nullptr) {
        return false;
    }
    // The members are set only once every step has succeeded, so a failure leaves no half-made
    // buffer and a later call can try again.
    m_pBitmap = std::move(bitmap);
    m_pMemDC = std::move(memory);
    return true;
}

void CPlotArea::ReleaseBuffer() {
    // GDI does not delete a bitmap that is still selected into a context, so the context goes
    // first.
    m_pMemDC.reset();
    m_pBitmap.reset();
}

void CPlotArea::AllocLayouts(int n) {
    // Clearing first makes resize build every layout afresh instead of keeping old contents.
    // Pointers obtained from GetLayout are invalid afterwards.
    m_layouts.clear();
    if (n > 0) {
        m_layouts.resize(static_cast<std::size_t>(n));
    }
}

CPlotLayout* CPlotArea::GetLayout(int index) {
    if (index < 0 || index >= GetLayoutCount()) {
        return nullptr;
    }
    return &m_layouts[static_cast<std::size_t>(index)];
}

const CPlotLayout* CPlotArea::GetLayout(int index) const {
    if (index < 0 || index >= GetLayoutCount()) {
        return nullptr;
    }
    return &m_layouts[static_cast<std::size_t>(index)];
}

int CPlotArea::FindPlotAtPoint(const CDC& dc, CPoint point, CRect& graph) const {
    const CPoint p = ToLogical(dc, point);
    for (std::size_t i = 0; i < m_layouts.size(); ++i) {
        if (Holds(m_layouts[i].m_rcGraph, p, graph)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CPlotArea::FindXAxisAtPoint(const CDC& dc, CPoint point, int& item, CRect& strip,
                                CRect& row) const {
    const CPoint p = ToLogical(dc, point);
    item = -1;
    for (std::size_t i = 0; i < m_layouts.size(); ++i) {
        if (Holds(m_layouts[i].m_rcXScale, p, strip)) {
            item = m_layouts[i].FindXAxisRow(p, row);
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CPlotArea::FindXAxisSwatchAtPoint(const CDC& dc, CPoint point, int& item, CRect& plot,
                                      CRect& swatch) const {
    const CPoint p = ToLogical(dc, point);
    item = -1;
    for (std::size_t i = 0; i < m_layouts.size(); ++i) {
        if (Holds(m_layouts[i].m_rcPlot, p, plot)) {
            item = m_layouts[i].FindXAxisSwatch(p, swatch);
            return static_cast<int>(i);
        }
    }
    return -1;
}

SPlotItemHit CPlotArea::HitXAxis(const CDC& dc, CPoint point) const {
    SPlotItemHit hit;
    CRect row;
    // On a miss plot is -1 while area still holds the last strip tried, so test plot before
    // reading area.
    hit.plot = FindXAxisAtPoint(dc, point, hit.item, hit.area, row);
    return hit;
}

SPlotItemHit CPlotArea::HitXAxisSwatch(const CDC& dc, CPoint point) const {
    SPlotItemHit hit;
    CRect swatch;
    hit.plot = FindXAxisSwatchAtPoint(dc, point, hit.item, hit.area, swatch);
    return hit;
}

CTLXTratto* CPlotArea::GetXAxisSegment(int plot, int item, XAxisItem kind) const {
    const CPlotLayout* layout = GetLayout(plot);
    if (layout == nullptr) {
        return nullptr;
    }
    return kind == XAxisItem::Row ? layout->GetXAxisRowSegment(item)
                                  : layout->GetXAxisSwatchSegment(item);
}
