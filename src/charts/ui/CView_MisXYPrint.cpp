// The X-Y view on paper: the listing of the plotted pairs spread over as many pages as it needs,
// every page framed in 0.1 mm as on every view, and the chart, laid out in printer pixels, in
// the body of the last page.

#include "charts/ui/CView_MisXY.h"

#include "platform/gdi/CDC.h"
#include "profile/IProfile.h"

int CView_MisXY::CountListingLines() const {
    return CountShownChannelLines(m_pProfile, m_pWindow) + CountTestHeaderLines();
}

void CView_MisXY::PrintBody(CDC& dc, const CRect& body) {
    const ILayout* layout = m_pProfile != nullptr ? m_pProfile->GetCurrentLayout() : nullptr;
    PrintChartOnPaper(dc, body, layout, m_chartRect, [this](CDC& d) { PrintChart(d); });
}
