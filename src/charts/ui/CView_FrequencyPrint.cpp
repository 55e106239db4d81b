// The frequency view on paper: the header listing spread over as many pages as it needs, every
// page framed in 0.1 mm as on every view, and the chart, laid out in printer pixels, straight
// into the body of the last page without the cursor.

#include "charts/ui/CView_Frequency.h"

#include "app/core/IAnalysisViewDocument.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/PrintInfo.h"
#include "profile/IProfile.h"

bool CView_Frequency::OnPreparePrinting(PrintInfo* info) {
    if (GetViewDocument() == nullptr) {
        return false;
    }
    return CPlotViewBase::OnPreparePrinting(info);
}

int CView_Frequency::CountListingLines() const {
    return CountDrawnSpectra() + CountTestHeaderLines();
}

void CView_Frequency::PrintBody(CDC& dc, const CRect& body) {
    const ILayout* layout = m_pProfile != nullptr ? m_pProfile->GetCurrentLayout() : m_pLayout;
    PrintChartOnPaper(dc, body, layout, m_chartRect, [this](CDC& d) { PrintChart(d); });
}
