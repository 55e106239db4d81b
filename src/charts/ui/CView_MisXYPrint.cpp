// The X-Y view on paper: the listing of the plotted pairs spread over as many pages as it needs,
// every page framed, and the chart in the body of the last page, all in printer pixels.

#include "charts/ui/CView_MisXY.h"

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

int CView_MisXY::CountListingLines() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return 0;
    }
    int lines = 0;
    if (m_pProfile != nullptr && m_pWindow != nullptr) {
        std::vector<IMisura*> measures;
        m_pProfile->GetWindowMeasures(m_pWindow, measures, false);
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
    const bool firstTab = m_tabs == nullptr || m_tabs->GetCurSel() == 0;
    lines += 8 * (firstTab ? document->GetTestCount() : 1);
    return lines;
}

bool CView_MisXY::OnPreparePrinting(PrintInfo* info) {
    if (info == nullptr) {
        return false;
    }
    // Chosen again for every job: a landscape job leaves no trace on the next one.
    m_linesPerPageXY = IsPortraitPrinter(info->printerDC) ? kPortraitLines : kLandscapeLines;
    const int lines = CountListingLines();
    const int perPage = m_linesPerPageXY;
    m_pageCountXY = lines / perPage + 1;
    // The chart needs the last 35 lines of its page.
    if (lines % perPage > perPage - kChartLines) {
        ++m_pageCountXY;
    }
    info->SetMaxPage(static_cast<UINT>(m_pageCountXY));
    return DoPreparePrinting(info);
}

void CView_MisXY::OnPrint(CDC* dc, PrintInfo* info) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (dc == nullptr || info == nullptr || document == nullptr) {
        return;
    }
    const int page = static_cast<int>(info->currentPage);
    const bool last = page >= m_pageCountXY;
    const int perPage = m_linesPerPageXY;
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

void CView_MisXY::PrintBody(CDC& dc, const CRect& body) {
    const CRect saved = m_chartRect;
    m_chartRect = body;
    PrintChart(dc);
    m_chartRect = saved;
}
