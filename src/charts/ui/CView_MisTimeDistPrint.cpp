// The time/distance view on paper: the listing of the plotted channels spread over as many
// pages as it needs, every page framed, and the chart set in the body of the last page.

#include "charts/ui/CView_MisTimeDist.h"

#include "platform/gdi/CDC.h"

int CView_MisTimeDist::CountListingLines() const {
    return CountShownChannelLines(m_profile, m_pWindow) + CountTestHeaderLines();
}

void CView_MisTimeDist::PrintBody(CDC& dc, const CRect& body) {
    m_plotSet.Print(dc, body, CPlot::PrintDirection::YUp);
}
