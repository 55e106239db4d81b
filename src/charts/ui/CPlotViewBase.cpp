// The plot views' shared mouse and paged printout.

#include "charts/ui/CPlotViewBase.h"

#include "app/core/IAnalysisViewDocument.h"
#include "charts/CVEKGestionePlot.h"
#include "charts/CVEKUtilityStampa.h"
#include "charts/PageFrameParts.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/MousePoint.h"
#include "platform/ui/PrintInfo.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"

#include <QMouseEvent>

#include <vector>

namespace {

UINT KeyFlags(const QMouseEvent& event) {
    UINT flags = 0;
    if (event.buttons().testFlag(Qt::LeftButton)) {
        flags |= MK_LBUTTON;
    }
    if (event.modifiers().testFlag(Qt::ControlModifier)) {
        flags |= MK_CONTROL;
    }
    return flags;
}

} // namespace

// --- Printing ------------------------------------------------------------------------------------

bool CPlotViewBase::OnPreparePrinting(PrintInfo* info) {
    if (info == nullptr) {
        return false;
    }
    m_linesPerPage = IsPortraitPrinter(info->printerDC) ? kPortraitLines : kLandscapeLines;
    const int lines = CountListingLines();
    const int perPage = m_linesPerPage;
    m_pageCount = lines / perPage + 1;
    if (lines % perPage > perPage - kChartLines) {
        ++m_pageCount;
    }
    info->SetMaxPage(static_cast<UINT>(m_pageCount));
    return DoPreparePrinting(info);
}

void CPlotViewBase::OnPrint(CDC* dc, PrintInfo* info) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (dc == nullptr || info == nullptr || document == nullptr) {
        return;
    }
    const int page = static_cast<int>(info->currentPage);
    const int perPage = m_linesPerPage;
    const charts::CSavedDC saved(*dc);
    const CRect area = CVEKUtilityStampa::SetPageMapping(*dc, info->drawRect);
    CVEKUtilityStampa& print =
        document->PreparePrintHeader(area, nullptr, GetPrintedWindow(), this);
    print.DrawFramedPage(*dc, (page - 1) * perPage, page * perPage, page >= m_pageCount,
                         [this](CDC& d, const CRect& body) { PrintBody(d, body); });
}

int CPlotViewBase::CountShownChannelLines(IProfile* profile, IFinestra* window) const {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr || profile == nullptr || window == nullptr) {
        return 0;
    }
    int lines = 0;
    std::vector<IMisura*> measures;
    profile->GetWindowMeasures(window, measures, false);
    for (IMisura* measure : measures) {
        if (measure == nullptr || !measure->IsShown(window)) {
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
    return lines;
}

int CPlotViewBase::CountTestHeaderLines() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return 0;
    }
    const bool firstTab = m_tabs == nullptr || m_tabs->GetCurSel() == 0;
    return 8 * (firstTab ? document->GetTestCount() : 1);
}

void CPlotViewBase::PrintChartOnPaper(CDC& dc, const CRect& body, const ILayout* layout,
                                      CRect& chartRect, const std::function<void(CDC&)>& print) {
    const COLORREF paper = layout != nullptr ? layout->GetColoreSfondoP() : RGB(255, 255, 255);
    CVEKUtilityStampa::DrawInDevicePixels(dc, body, [&](CDC& d, const CRect& pixels) {
        const CRect savedRect = chartRect;
        const COLORREF savedBack = m_backColour;
        chartRect = pixels;
        m_backColour = paper;
        print(d);
        chartRect = savedRect;
        m_backColour = savedBack;
    });
}

// --- Mouse ---------------------------------------------------------------------------------------

void CPlotViewBase::mousePressEvent(QMouseEvent* event) {
    m_strip.GetToolTip().RelayEvent(event);
    if (event->button() == Qt::LeftButton) {
        OnPlotLButtonDown(KeyFlags(*event), platform::PointOf(*event));
    } else if (event->button() == Qt::RightButton) {
        OnPlotRButtonDown(platform::PointOf(*event));
    }
    event->accept();
}

void CPlotViewBase::mouseReleaseEvent(QMouseEvent* event) {
    m_strip.GetToolTip().RelayEvent(event);
    if (event->button() == Qt::LeftButton) {
        OnPlotLButtonUp(KeyFlags(*event), platform::PointOf(*event));
    }
    event->accept();
}

void CPlotViewBase::mouseMoveEvent(QMouseEvent* event) {
    m_strip.GetToolTip().RelayEvent(event);
    OnPlotMouseMove(KeyFlags(*event), platform::PointOf(*event));
    event->accept();
}

void CPlotViewBase::OnPlotLButtonDown(UINT /*flags*/, CPoint /*point*/) {}

void CPlotViewBase::OnPlotLButtonUp(UINT /*flags*/, CPoint /*point*/) {}

void CPlotViewBase::OnPlotRButtonDown(CPoint /*point*/) {}

void CPlotViewBase::OnPlotMouseMove(UINT /*flags*/, CPoint /*point*/) {}

void CPlotViewBase::TrackContextMenu(CPopupMenu& menu, CPoint client) {
    const QPoint screen = mapToGlobal(QPoint(client.x, client.y));
    (void)menu.TrackPopupMenuToOwner(CPoint(screen.x(), screen.y()), window());
}
