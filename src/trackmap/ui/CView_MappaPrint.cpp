// The track-map view on paper: one page with the map page header, the map in the framed body
// with its corner numbers and no crosses, and the framed footer.

#include "trackmap/ui/CView_Mappa.h"

#include "app/core/IAnalysisViewDocument.h"
#include "charts/CVEKUtilityStampa.h"
#include "charts/PageFrameParts.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/PrintInfo.h"

#include <algorithm>
#include <utility>

void CView_Mappa::OnPrint(CDC* dc, PrintInfo* info) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (dc == nullptr || info == nullptr || document == nullptr) {
        return;
    }
    const charts::CSavedDC saved(*dc);
    const CRect page = CVEKUtilityStampa::SetPageMapping(*dc, info->drawRect);
    CVEKUtilityStampa& print = document->PreparePrintHeader(page, nullptr, m_window, this);
    print.DrawMapPageHeader(*dc, CVEKUtilityStampa::Direction::YUp);
    // The header and the body meet where the higher of the two ends (y up).
    const int meet = std::min(print.m_headerRect.bottom, print.m_bodyRect.top);
    print.m_headerRect.bottom = meet;
    print.m_bodyRect.top = meet;
    print.DrawFrame(*dc, print.m_headerRect, CVEKUtilityStampa::FrameKind::Closed);
    // The page's map is fitted apart from the window's, which the screen keeps.
    const CRect screenRect = std::exchange(m_drawRect, print.m_bodyRect);
    STrackMapData screenMap = std::exchange(m_fitted, STrackMapData{});
    const std::vector<int> screenCrosses = m_crosses;
    OnDraw(dc);
    m_drawRect = screenRect;
    m_fitted = std::move(screenMap);
    m_crosses = screenCrosses;
    print.DrawFrame(*dc, print.m_bodyRect, CVEKUtilityStampa::FrameKind::Closed);
    print.DrawPageFooter(*dc, CVEKUtilityStampa::Direction::YUp);
    print.DrawFrame(*dc, print.m_footerRect, CVEKUtilityStampa::FrameKind::Closed);
}
