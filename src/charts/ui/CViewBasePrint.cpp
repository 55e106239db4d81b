// The analysis-view base's printed page and its settings road.

#include "charts/ui/CViewBase.h"

#include "app/core/IAnalysisViewDocument.h"
#include "charts/CVEKUtilityStampa.h"
#include "charts/PageFrameParts.h"
#include "charts/ui/IViewMainFrame.h"
#include "charts/ui/ViewDialogFactory.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/PrintInfo.h"
#include "settings/ui/ITestPagesHost.h"

#include <algorithm>
#include <memory>

// Logical units become tenths of a millimetre with y growing upwards. The mode is set before the
// base class runs, so the base's preparation starts from it.
void CViewBase::OnPrepareDC(CDC* dc, PrintInfo* info) {
    if (dc != nullptr) {
        dc->SetMapMode(MM_LOMETRIC);
    }
    CView::OnPrepareDC(dc, info);
}

bool CViewBase::OnPreparePrinting(PrintInfo* info) {
    if (info == nullptr) {
        return false;
    }
    // The job is one page long. The limit is set before DoPreparePrinting, which receives the same
    // info.
    info->SetMaxPage(1);
    return DoPreparePrinting(info);
}

void CViewBase::OnPrint(CDC* dc, PrintInfo* info) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (dc == nullptr || info == nullptr || document == nullptr) {
        return;
    }
    const charts::CSavedDC saved(*dc);
    // The page mapping comes first because the header is prepared from the rectangle it returns.
    // PrintBody then draws through the callback, inside the body rectangle that DrawFramedPage
    // hands it.
    const CRect page = CVEKUtilityStampa::SetPageMapping(*dc, info->drawRect);
    CVEKUtilityStampa& print =
        document->PreparePrintHeader(page, GetSelectedTabTest(), m_window, this);
    print.DrawFramedPage(*dc, 0, 1000, true,
                         [this](CDC& d, const CRect& body) { PrintBody(d, body); });
}

void CViewBase::OnBeginPrintPreview(PrintInfo* info) {
    CView::OnBeginPrintPreview(info);
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        // A count, not a flag: if previews of two views on one document overlap, it goes 0, 1, 2,
        // and ending one leaves 1. Each begin therefore needs its matching end.
        document->SetPrintPreviewCount(document->GetPrintPreviewCount() + 1);
    }
}

void CViewBase::OnEndPrintPreview(PrintInfo* info) {
    CView::OnEndPrintPreview(info);
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        document->SetPrintPreviewCount(document->GetPrintPreviewCount() - 1);
    }
}

void CViewBase::OnSettings() {
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    const charts::CViewDialogFactory& factory = charts::ViewDialogFactory();
    std::vector<std::unique_ptr<ITestPagesHost>> owned;
    std::vector<ITestPagesHost*> hosts;
    for (int i = 0; i < document->GetTestCount(); ++i) {
        std::unique_ptr<ITestPagesHost> host = factory.MakeTestPagesHost();
        if (host == nullptr) {
            // Stopping, not skipping, keeps hosts[i] matched to test i.
            break;
        }
        host->SetTest(document->GetTest(i));
        hosts.push_back(host.get());
        owned.push_back(std::move(host));
    }
    std::vector<CDialogBasePreferences*> pages;
    AddGeneralPages(pages);
    AddTestPages(hosts);
    const bool ran = RunSettingsDialog(pages, hosts);
    // The raw pointers go before the hosts they point to, and both are gone before the window is
    // reopened.
    hosts.clear();
    owned.clear();
    if (ran && m_reopen) {
        ReopenWindow();
    }
}

bool CViewBase::RunSettingsDialog(std::vector<CDialogBasePreferences*>& pages,
                                  std::vector<ITestPagesHost*>& hosts) {
    charts::SSettingsDialogRun run;
    run.document = GetDocument();
    run.generalPages = pages;
    run.hosts = hosts;
    run.view = this;
    run.parent = this;
    run.announceApplied = [this] {
        // The document is fetched again at each call, not captured when the dialog opens.
        if (IAnalysisViewDocument* document = GetViewDocument()) {
            document->SendViewHint(this, ViewHint::SettingsApplied);
        }
    };
    std::optional<int> result;
    RunWithBarToggleOff([&] { result = charts::ViewDialogFactory().RunSettingsDialog(run); });
    // Whatever number the dialog answers, even 0, counts as having run; only an empty result gives
    // false.
    return result.has_value();
}

bool CViewBase::ZoomByWheel(UINT flags, short delta, CPoint point) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return false;
    }
    if (*document->GetZoomModeFlag() != 0) {
        return CView::OnMouseWheel(flags, delta, point);
    }
    // Only the sign of delta counts: 120 and 240 both zoom in by one step.
    if (delta > 0) {
        document->ZoomIn();
    } else {
        document->ZoomOut();
    }
    return true;
}
