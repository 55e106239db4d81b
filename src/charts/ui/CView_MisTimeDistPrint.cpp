// The time/distance view on paper: the listing of the plotted channels spread over as many
// pages as it needs, every page framed, and the chart set in the body of the last page.

#include "charts/ui/CView_MisTimeDist.h"

#include "app/core/IAnalysisViewDocument.h"
#include "charts/CVEKGestionePlot.h"
#include "charts/CVEKUtilityStampa.h"
#include "charts/PageFrameParts.h"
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
    const int perPage = m_printLinesPerPage;
    const charts::CSavedDC saved(*dc);
    const CRect area = CVEKUtilityStampa::SetPageMapping(*dc, info->drawRect);
    CVEKUtilityStampa& print = document->PreparePrintHeader(area, nullptr, m_pWindow, this);
    print.DrawFramedPage(*dc, (page - 1) * perPage, page * perPage, page >= m_printPages,
                         [this](CDC& d, const CRect& body) { PrintBody(d, body); });
}

void CView_MisTimeDist::PrintBody(CDC& dc, const CRect& body) {
    m_plotSet.Print(dc, body, CPlot::PrintDirection::YUp);
}
