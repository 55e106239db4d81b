// The frequency view on paper: the header listing spread over as many pages as it needs, every
// page framed in 0.1 mm as on every view, and the chart, laid out in printer pixels, straight
// into the body of the last page without the cursor.

#include "charts/ui/CView_Frequency.h"

#include "app/core/IAnalysisViewDocument.h"
#include "charts/CVEKUtilityStampa.h"
#include "charts/PageFrameParts.h"
#include "controls/CXTabCtrl.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/PrintInfo.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"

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
    const int perPage = m_linesPerPageF;
    // The page frame in 0.1 mm as every view prints it; only the chart is laid out in pixels.
    const charts::CSavedDC saved(*dc);
    const CRect area = CVEKUtilityStampa::SetPageMapping(*dc, info->drawRect);
    CVEKUtilityStampa& print = document->PreparePrintHeader(area, nullptr, m_pWindow, this);
    const ILayout* layout = m_pProfile != nullptr ? m_pProfile->GetCurrentLayout() : m_pLayout;
    const COLORREF paper = layout != nullptr ? layout->GetColoreSfondoP() : RGB(255, 255, 255);
    const auto printChart = [this, paper](CDC& d, const CRect& pixels) {
        // The chart on the layout's paper, not on the window's face colour.
        const CRect savedRect = m_chartRect;
        const COLORREF savedBack = m_backColour;
        m_chartRect = pixels;
        m_backColour = paper;
        PrintChart(d);
        m_chartRect = savedRect;
        m_backColour = savedBack;
    };
    print.DrawFramedPage(*dc, (page - 1) * perPage, page * perPage, page >= m_pageCountF,
                         [&printChart](CDC& d, const CRect& body) {
                             CVEKUtilityStampa::DrawInDevicePixels(d, body, printChart);
                         });
}
