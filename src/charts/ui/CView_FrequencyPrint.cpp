// The frequency view on paper: the header listing spread over as many pages as it needs, every
// page framed, and the chart straight into the body of the last page without the cursor.

#include "charts/ui/CView_Frequency.h"

#include "app/core/IAnalysisViewDocument.h"
#include "charts/CVEKUtilityStampa.h"
#include "controls/CXTabCtrl.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/PrintInfo.h"

#include <algorithm>

bool CView_Frequency::OnPreparePrinting(PrintInfo* info) {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (info == nullptr || document == nullptr) {
        return false;
    }
    // Chosen again for every job: a landscape job leaves no trace on the next one.
    m_linesPerPageF = IsPortraitPrinter(info->printerDC) ? kPortraitLines : kLandscapeLines;
    const bool firstTab = m_tabs == nullptr || m_tabs->GetCurSel() == 0;
    const int lines = CountDrawnSpectra() + 8 * (firstTab ? document->GetTestCount() : 1);
    const int perPage = m_linesPerPageF;
    m_pageCountF = lines / perPage + 1;
    // The chart needs the last 35 lines of its page.
    if (lines % perPage > perPage - kChartLines) {
        ++m_pageCountF;
    }
    info->SetMaxPage(static_cast<UINT>(m_pageCountF));
    return DoPreparePrinting(info);
}

void CView_Frequency::OnPrint(CDC* dc, PrintInfo* info) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (dc == nullptr || info == nullptr || document == nullptr) {
        return;
    }
    const int page = static_cast<int>(info->currentPage);
    const bool last = page >= m_pageCountF;
    const int perPage = m_linesPerPageF;
    CVEKUtilityStampa& print =
        document->PreparePrintHeader(info->drawRect, nullptr, m_pWindow, this);
    (void)print.DrawPageHeader(*dc, 0, (page - 1) * perPage, page * perPage,
                               CVEKUtilityStampa::Direction::YDown);
    const CRect saved = m_chartRect;
    const int meet = std::min(print.m_headerRect.bottom, print.m_bodyRect.top);
    print.m_headerRect.bottom = meet;
    print.m_bodyRect.top = meet;
    m_chartRect = print.m_bodyRect;
    using Frame = CVEKUtilityStampa::FrameKind;
    print.DrawFrame(*dc, print.m_headerRect, last ? Frame::Closed : Frame::OpenBottom);
    if (last) {
        PrintChart(*dc);
    }
    print.DrawFrame(*dc, print.m_bodyRect, last ? Frame::Closed : Frame::OpenTop);
    print.DrawPageFooter(*dc, CVEKUtilityStampa::Direction::YDown);
    print.DrawFrame(*dc, print.m_footerRect, Frame::Closed);
    m_chartRect = saved;
}
