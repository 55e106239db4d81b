// The histogram view on paper: the header listing spread over as many pages as it needs, every
// page framed in 0.1 mm as on every view, and the chart, laid out in printer pixels, in the body
// of the last page.

#include "charts/ui/CView_MisIstogramma.h"

#include "app/core/IAnalysisViewDocument.h"
#include "charts/CVEKUtilityStampa.h"
#include "platform/gdi/CDC.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"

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
    return lines + CountTestHeaderLines();
}

void CView_MisIstogramma::PrintBody(CDC& dc, const CRect& body) {
    CVEKUtilityStampa::DrawInDevicePixels(dc, body, [this](CDC& d, const CRect& pixels) {
        const CRect saved = m_drawArea;
        m_drawArea = pixels;
        DrawChart(d);
        m_drawArea = saved;
    });
}
