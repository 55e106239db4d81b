// The track-map view's input: a click or a drag on the map moves the cursor there, the context
// menu creates, modifies or prints the map. The navigation keys are the base's.

#include "trackmap/ui/CView_Mappa.h"

#include "app/core/CommandIds.h"
#include "app/core/IAnalysisViewDocument.h"
#include "platform/gdi/CImageDC.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/MousePoint.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>
#include <limits>

const std::vector<SMenuEntry>& CView_Mappa::MenuEntries() {
    static const std::vector<SMenuEntry> entries = {
        {static_cast<int>(cmd::kNewMap), "&New \tShift+F4"},
        {static_cast<int>(cmd::kMapManager), "&Modify \tShift+F2"},
        {static_cast<int>(cmd::kPrint), "&Print \tShift+F12"},
    };
    return entries;
}

void CView_Mappa::MoveCursorTo(CPoint devicePoint) {
    IAnalysisViewDocument* document = GetViewDocument();
    const std::vector<CPoint>& points = m_fitted.points;
    if (document == nullptr || points.empty()) {
        return;
    }
    CPoint p = devicePoint;
    MakeLogicalDC()->DPtoLP(&p);
    CRect area = m_drawRect;
    area.NormalizeRect();
    if (!area.PtInRect(p)) {
        return;
    }
    // The record's points only: a map read from a file may hold fewer fitted ones.
    const std::size_t n =
        std::min<std::size_t>(points.size(), document->GetMapManager().GetPointCount());
    std::size_t nearest = 0;
    long long best = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = static_cast<double>(points[i].x) - p.x;
        const double dy = static_cast<double>(points[i].y) - p.y;
        const auto d = static_cast<long long>(std::sqrt(dx * dx + dy * dy));
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    if (n > 0) {
        document->SetCursorAtDistance(static_cast<float>(nearest));
    }
}

void CView_Mappa::ShowContextMenu(QPoint screenPoint) {
    CPopupMenu menu(MenuEntries());
    (void)__LANG_FillMenuI(1, menu.GetMenu(), kMenuTable, 10);
    // Shown over the top-level window; the two map commands are the document's.
    const int chosen = menu.TrackPopupMenu(CPoint(screenPoint.x(), screenPoint.y()), window());
    IAnalysisViewDocument* document = GetViewDocument();
    if (chosen == static_cast<int>(cmd::kPrint)) {
        OnFilePrint();
    } else if (chosen != 0 && document != nullptr) {
        (void)document->RunDocumentCommand(static_cast<unsigned>(chosen));
    }
}

void CView_Mappa::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        MoveCursorTo(platform::PointOf(*event));
    } else if (event->button() == Qt::RightButton) {
        const CPoint p = platform::PointOf(*event);
        ShowContextMenu(mapToGlobal(QPoint(p.x, p.y)));
    }
    event->accept();
}

void CView_Mappa::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) != 0) {
        MoveCursorTo(platform::PointOf(*event));
    }
    event->accept();
}

void CView_Mappa::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // From the keyboard: just inside the client area's corner.
        ShowContextMenu(mapToGlobal(QPoint(5, 5)));
    }
    event->accept();
}
