// The histogram view on paper: the header listing spread over as many pages as it needs, every
// page framed, and the chart in the body of the last page, all in printer pixels.

#include "charts/ui/CView_MisIstogramma.h"

#include "app/core/IAnalysisViewDocument.h"
#include "charts/CVEKUtilityStampa.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/PrintInfo.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"

#include <algorithm>
#include <vector>

int CView_MisIstogramma::CountListingLines() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return 0;
    }
    int lines = 0;
    if (m_profile != nullptr && m_window != nullptr) {
        std::vector<IMisura*> measures;
        m_profile->GetWindowMeasures(m_window, measures, false);
        for (IMisura* measure : measures) {
            lines += static_cast<int>(HistogramsOfMeasure(measure).size());
        }
    }
    const bool firstTab = m_tabs == nullptr || m_tabs->GetCurSel() == 0;
    lines += 8 * (firstTab ? document->GetTestCount() : 1);
    return lines;
}

bool CView_MisIstogramma::OnPreparePrinting(PrintInfo* info) {
    if (info == nullptr) {
        return false;
    }
    // Chosen again for every job: a landscape job leaves no trace on the next one.
    m_linesPerPageH = IsPortraitPrinter(info->printerDC) ? kPortraitLines : kLandscapeLines;
    const int lines = CountListingLines();
    const int perPage = m_linesPerPageH;
    m_pageCountH = lines / perPage + 1;
    // The chart needs the last 35 lines of its page.
    if (lines % perPage > perPage - kChartLines) {
        ++m_pageCountH;
    }
    m_pageCount = m_pageCountH;
    info->SetMaxPage(static_cast<UINT>(m_pageCountH));
    return DoPreparePrinting(info);
}

void CView_MisIstogramma::OnPrint(CDC* dc, PrintInfo* info) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (dc == nullptr || info == nullptr || document == nullptr) {
        return;
    }
    const int page = static_cast<int>(info->currentPage);
    const bool last = page >= m_pageCountH;
    const int perPage = m_linesPerPageH;
    CVEKUtilityStampa& print =
        document->PreparePrintHeader(info->drawRect, nullptr, m_window, this);
    (void)print.DrawPageHeader(*dc, 0, (page - 1) * perPage, page * perPage,
                               CVEKUtilityStampa::Direction::YDown);
    const CRect saved = m_drawArea;
    const int meet = std::min(print.m_headerRect.bottom, print.m_bodyRect.top);
    print.m_headerRect.bottom = meet;
    print.m_bodyRect.top = meet;
    m_drawArea = print.m_bodyRect;
    using Frame = CVEKUtilityStampa::FrameKind;
    print.DrawFrame(*dc, print.m_headerRect, last ? Frame::Closed : Frame::OpenBottom);
    if (last) {
        DrawChart(*dc);
    }
    print.DrawFrame(*dc, print.m_bodyRect, last ? Frame::Closed : Frame::OpenTop);
    print.DrawPageFooter(*dc, CVEKUtilityStampa::Direction::YDown);
    print.DrawFrame(*dc, print.m_footerRect, Frame::Closed);
    m_drawArea = saved;
}

void CView_MisIstogramma::PrintBody(CDC& /*dc*/, const CRect& /*body*/) {}
