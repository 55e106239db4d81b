// The X-Y view on paper: the listing of the plotted pairs spread over as many pages as it needs,
// every page framed in 0.1 mm as on every view, and the chart, laid out in printer pixels, in
// the body of the last page.

#include "charts/ui/CView_MisXY.h"

#include "app/core/IAnalysisViewDocument.h"
#include "charts/CVEKUtilityStampa.h"
#include "charts/PageFrameParts.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/PrintInfo.h"
#include "profile/ILayout.h"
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
    const int perPage = m_linesPerPageXY;
    // The page frame in 0.1 mm as every view prints it; only the chart is laid out in pixels.
    const charts::CSavedDC saved(*dc);
    const CRect area = CVEKUtilityStampa::SetPageMapping(*dc, info->drawRect);
    CVEKUtilityStampa& print = document->PreparePrintHeader(area, nullptr, m_pWindow, this);
    print.DrawFramedPage(*dc, (page - 1) * perPage, page * perPage, page >= m_pageCountXY,
                         [this](CDC& d, const CRect& body) { PrintBody(d, body); });
}

void CView_MisXY::PrintBody(CDC& dc, const CRect& body) {
    const ILayout* layout = m_pProfile != nullptr ? m_pProfile->GetCurrentLayout() : nullptr;
    const COLORREF paper = layout != nullptr ? layout->GetColoreSfondoP() : RGB(255, 255, 255);
    CVEKUtilityStampa::DrawInDevicePixels(dc, body, [this, paper](CDC& d, const CRect& pixels) {
        // The chart on the layout's paper, not on the window's face colour.
        const CRect savedRect = m_chartRect;
        const COLORREF savedBack = m_backColour;
        m_chartRect = pixels;
        m_backColour = paper;
        PrintChart(d);
        m_chartRect = savedRect;
        m_backColour = savedBack;
    });
}
