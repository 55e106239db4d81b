// The histogram view on paper: the header listing spread over as many pages as it needs, every
// page framed in 0.1 mm as on every view, and the chart, laid out in printer pixels, in the body
// of the last page.

#include "charts/ui/CView_MisIstogramma.h"

#include "app/core/IAnalysisViewDocument.h"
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
    const int perPage = m_linesPerPageH;
    // The page frame in 0.1 mm as every view prints it; only the chart is laid out in pixels.
    const charts::CSavedDC saved(*dc);
    const CRect area = CVEKUtilityStampa::SetPageMapping(*dc, info->drawRect);
    CVEKUtilityStampa& print = document->PreparePrintHeader(area, nullptr, m_window, this);
    print.DrawFramedPage(*dc, (page - 1) * perPage, page * perPage, page >= m_pageCountH,
                         [this](CDC& d, const CRect& body) { PrintBody(d, body); });
}

void CView_MisIstogramma::PrintBody(CDC& dc, const CRect& body) {
    CVEKUtilityStampa::DrawInDevicePixels(dc, body, [this](CDC& d, const CRect& pixels) {
        const CRect saved = m_drawArea;
        m_drawArea = pixels;
        DrawChart(d);
        m_drawArea = saved;
    });
}
