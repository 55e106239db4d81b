// The page frame's other pieces: the track-map outline in the header, the track-map view's
// header and the page footer.

#include "charts/CVEKUtilityStampa.h"

#include "base/CVEKGestioneUtility.h"
#include "charts/CVEKGestionePlot.h"
#include "charts/PageFrameParts.h"
#include "platform/gdi/COlePictureFile.h"
#include "platform/gdi/CPen.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kMapPenWidth = 4;
constexpr int kMapInset = 20;
constexpr int kMapInsetYDown = 60;
constexpr int kFooterTextHeight = 20;
constexpr int kFooterNameHeight = 40;

// Positions are rounded by adding 0.5 and truncating.
int Round(double v) {
    return static_cast<int>(v + 0.5);
}

} // namespace

bool CVEKUtilityStampa::HasDrawableMap() const {
    return m_trackMap != nullptr && m_trackMap->IsValid();
}

void CVEKUtilityStampa::DrawMapOutline(CDC& dc, const CRect& area, Direction direction) {
    const int inset = direction == Direction::YDown ? kMapInsetYDown : kMapInset;
    const int down = direction == Direction::YUp ? -1 : 1;
    const int left = area.left + inset;
    const int top = area.top + down * inset;
    const int width = area.Width() - 2 * inset;
    const int height = std::abs(area.Height()) - 2 * inset;
    // The stored points span 0..width and 0..height of the record.
    const CVEKGestioneMappa::SCircuitoFile& record = m_trackMap->GetRecord();
    const double extentX = record.GetWidth();
    const double extentY = record.GetHeight();
    const bool byWidth = extentY <= extentX;
    // A map file without extent, or an area inset to nothing, has no scale.
    if ((byWidth ? extentX : extentY) <= 0.0 || width <= 0 || height <= 0) {
        return;
    }
    const double scale = byWidth ? width / extentX : height / extentY;
    const int offsetX = (width - Round(scale * extentX)) / 2;
    const int offsetY = (height - Round(scale * extentY)) / 2;
    const auto at = [&](const CVEKGestioneMappa::SMapPoint& p) {
        return CPoint(left + offsetX + Round(scale * p.x),
                      top + down * (offsetY + Round(scale * p.y)));
    };

    std::array<CPen, 3> pens;
    for (std::size_t i = 0; i < pens.size(); ++i) {
        pens[i].CreatePen(PS_SOLID, kMapPenWidth, m_sectorColours[i]);
    }
    const charts::CSavedDC saved(dc);
    const std::vector<CVEKGestioneMappa::SMapPoint>& points = m_trackMap->GetPoints();
    for (const CVEKGestioneMappa::SMapSegment& sector : m_trackMap->GetSegments()) {
        if (sector.kind < pens.size()) {
            dc.SelectObject(&pens[sector.kind]);
        }
        // The indices come from the map file: only those of existing points are drawn.
        if (sector.start >= points.size()) {
            continue;
        }
        const std::size_t last = std::min<std::size_t>(sector.end, points.size() - 1);
        dc.MoveTo(at(points[sector.start]));
        for (std::size_t i = sector.start + 1U; i <= last; ++i) {
            dc.LineTo(at(points[i]));
        }
    }
}

void CVEKUtilityStampa::DrawMapPageHeader(CDC& dc, Direction direction) {
    CRect title;
    CRect info;
    SplitHeaderTitle(m_headerRect, title, true);
    SplitHeaderInfo(m_headerRect, info, true);
    DrawTitleBox(dc, title, CVEKGestioneUtility::MakeExeFolderPath(m_headerLogoName), HeaderTitle(),
                 direction);
    DrawFrame(dc, title, FrameKind::Closed);

    CFont font;
    charts::MakeArialFont(font, kLineFontHeight, FW_NORMAL, m_charSet);
    const charts::CSavedDC saved(dc);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    const int lineHeight = dc.GetTextExtent("PROVA_PER_ALTEZZA_FONT").cy;
    const int step = direction == Direction::YUp ? -lineHeight : lineHeight;
    const int x = info.left + info.Width() / 20;
    int y = info.top + info.Height() / 10;
    for (const std::string& line : m_mapHeaderLines) {
        dc.TextOut(x, y, line);
        y += step;
    }
    if (!m_mapHeaderLines.empty()) {
        m_headerRect.bottom = y;
    }
}

void CVEKUtilityStampa::DrawPageFooter(CDC& dc, Direction direction) {
    const CRect& r = m_footerRect;
    const int w = r.right - r.left;
    const int third = (r.bottom - r.top) / 3;
    const int m = w / 40;
    // Inward from the top and bottom edges on either kind of y axis.
    const int v = direction == Direction::YDown ? 10 : -3;
    CFont textFont;
    CFont nameFont;
    charts::MakeArialFont(textFont, kFooterTextHeight, FW_NORMAL, m_charSet);
    charts::MakeArialFont(nameFont, kFooterNameHeight, FW_SEMIBOLD, m_charSet);
    const charts::CSavedDC saved(dc);
    dc.SetTextColor(m_footerTextColour);
    dc.SetBkColor(m_footerBackColour);
    dc.SetBkMode(OPAQUE);
    dc.SelectObject(&nameFont);
    (void)dc.DrawText(m_footerTeamName,
                      CRect(r.left + w / 3 + m, r.top + v, r.right - m, r.top + third - v),
                      DT_CENTER | DT_TOP | DT_NOPREFIX);
    dc.SelectObject(&textFont);
    (void)dc.DrawText(m_footerInfo,
                      CRect(r.left + w / 3 + m, r.top + third + v, r.right - m, r.bottom - v),
                      DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    if (!m_footerLogoPath.empty() && (dc.GetDeviceCaps(RASTERCAPS) & RC_BITBLT) != 0) {
        COlePictureFile logo;
        if (logo.LoadFromFile(m_footerLogoPath) != 0) {
            (void)logo.Draw(&dc, r.left + m, r.top + v, r.left + w / 3, r.bottom - v);
        }
    }
}
