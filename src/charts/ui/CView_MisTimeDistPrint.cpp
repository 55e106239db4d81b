// The time/distance view on paper: the listing of the plotted channels spread over as many
// pages as it needs, every page framed, and the chart set in the body of the last page.

#include "charts/ui/CView_MisTimeDist.h"

#include "app/core/IAnalysisViewDocument.h"
#include "charts/CVEKGestionePlot.h"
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

int CView_MisTimeDist::CountListingLines() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return 0;
    }
    int lines = 0;
    if (m_profile != nullptr && m_pWindow != nullptr) {
        std::vector<IMisura*> measures;
        m_profile->GetWindowMeasures(m_pWindow, measures, false);
        for (IMisura* measure : measures) {
            if (measure == nullptr || !measure->IsShown(m_pWindow)) {
                continue;
            }
            for (int i = 0; i < document->GetSegmentCount(); ++i) {
                const CTLXTratto* segment = document->GetSegment(i);
                if (segment != nullptr && IsTestShown(&segment->GetTest(), measure, nullptr) &&
                    segment->GetTest().FindChannelByName(measure->GetName()) >= 0) {
                    ++lines;
                }
            }
        }
    }
    const bool compareTab = m_tabs != nullptr && m_tabs->GetCurSel() == 0;
    lines += 8 * (compareTab ? document->GetTestCount() : 1);
    return lines;
}

bool CView_MisTimeDist::OnPreparePrinting(PrintInfo* info) {
    if (info == nullptr) {
        return false;
    }
    m_printLinesPerPage = IsPortraitPrinter(info->printerDC) ? kPortraitLines : kLandscapeLines;
    const int lines = CountListingLines();
    const int perPage = m_printLinesPerPage;
    m_printPages = lines / perPage + 1;
    // The chart needs the last 35 lines of the last page.
    if (lines % perPage > perPage - kChartLines) {
        ++m_printPages;
    }
    info->SetMaxPage(static_cast<UINT>(m_printPages));
    return DoPreparePrinting(info);
}

void CView_MisTimeDist::OnPrint(CDC* dc, PrintInfo* info) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (dc == nullptr || info == nullptr || document == nullptr) {
        return;
    }
    const int page = static_cast<int>(info->currentPage);
    const bool last = page >= m_printPages;
    const int perPage = m_printLinesPerPage;
    CVEKUtilityStampa& print =
        document->PreparePrintHeader(info->drawRect, nullptr, m_pWindow, this);
    (void)print.DrawPageHeader(*dc, 0, (page - 1) * perPage, page * perPage,
                               CVEKUtilityStampa::Direction::YUp);
    const int meet = std::min(print.m_headerRect.bottom, print.m_bodyRect.top);
    print.m_headerRect.bottom = meet;
    print.m_bodyRect.top = meet;
    using Frame = CVEKUtilityStampa::FrameKind;
    print.DrawFrame(*dc, print.m_headerRect, last ? Frame::Closed : Frame::OpenBottom);
    if (last) {
        PrintBody(*dc, print.m_bodyRect);
    }
    print.DrawFrame(*dc, print.m_bodyRect, last ? Frame::Closed : Frame::OpenTop);
    print.DrawPageFooter(*dc, CVEKUtilityStampa::Direction::YUp);
    print.DrawFrame(*dc, print.m_footerRect, Frame::Closed);
}

void CView_MisTimeDist::PrintBody(CDC& dc, const CRect& body) {
    m_plotSet.Print(dc, body, CPlot::PrintDirection::YUp);
}
