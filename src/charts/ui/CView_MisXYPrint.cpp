// The X-Y view on paper: the listing of the plotted pairs spread over as many pages as it needs,
// every page framed in 0.1 mm as on every view, and the chart, laid out in printer pixels, in
// the body of the last page.

#include "charts/ui/CView_MisXY.h"

#include "charts/CVEKUtilityStampa.h"
#include "platform/gdi/CDC.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"

int CView_MisXY::CountListingLines() const {
    return CountShownChannelLines(m_pProfile, m_pWindow) + CountTestHeaderLines();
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
