// The frequency view's input: the cursor by click and drag, the zoom drag, the cursor keys and
// the context menu.

#include "charts/ui/CView_Frequency.h"

#include "app/core/IAnalysisViewDocument.h"
#include "app/core/CommandIds.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CPopupMenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include <algorithm>

namespace {

// The context menu (menu 248 "Freqvw").
const std::vector<SMenuEntry>& ContextMenuEntries() {
    // The list is a function-local static, built at the first call, so the returned reference
    // stays valid for every later menu.
    static const std::vector<SMenuEntry> entries = {
        {static_cast<int>(cmd::kMeasuresToolbar), "Measures toolbar \tAlt+F11"},
        {static_cast<int>(cmd::kLapsToolbar), "Laps toolbar"},
        kMenuSeparator,
        {static_cast<int>(cmd::kMathChannels), "&Math channels \tAlt+F8"},
        {static_cast<int>(cmd::kModifyTestChannels), "Modify test channels \tAlt+F10"},
        kMenuSeparator,
        {static_cast<int>(cmd::kPrint), "&Print \tShift+F12"},
        {static_cast<int>(cmd::kPrintPreview), "Print Pre&view \tShift+F11"},
        kMenuSeparator,
        {static_cast<int>(cmd::kOverlappedGraphs), "Overlapped graphs"},
        {static_cast<int>(cmd::kMixedGraphs), "Mixed graphs"},
        {static_cast<int>(cmd::kTiledGraphs), "Tiled graphs"},
        kMenuSeparator,
        {static_cast<int>(cmd::kPlotSettings), "Plot settings \tAlt+F9"},
        {static_cast<int>(cmd::kSettings), "Settings"},
        kMenuSeparator,
        {static_cast<int>(cmd::kZoomEnable), "Zoom &Enable \tShift+F9"},
        {static_cast<int>(cmd::kZoomToOneLap), "Zoom &Disable \tShift+F10"},
        kMenuSeparator,
        {static_cast<int>(cmd::kLoadTest), "Load test"},
        {static_cast<int>(cmd::kUnloadTest), "&Unload test \tAlt+F3"},
    };
    return entries;
}

} // namespace

// FractionAt divides by the frame's width, so the mouse handlers ask this first; a frame without
// width refuses tracking.
bool CView_Frequency::CanTrack() const {
    return HasShownSegment() && m_frameRect.right != m_frameRect.left;
}

// Maps a pixel to a fraction inside the zoomed range. With a frame from 100 to 500 and a zoom of
// 0.2 to 0.6, x = 200 gives 0.2 + 100/400 * 0.4 = 0.3, and x = 50 is clamped to 100 and gives 0.2.
// A frame whose left exceeds its right works too, because both signs cancel in the quotient.
float CView_Frequency::FractionAt(int x) const {
    const int clamped = std::clamp(x, std::min(m_frameRect.left, m_frameRect.right),
                                   std::max(m_frameRect.left, m_frameRect.right));
    return m_zoomStart + static_cast<float>(clamped - m_frameRect.left) /
                             static_cast<float>(m_frameRect.right - m_frameRect.left) *
                             (m_zoomEnd - m_zoomStart);
}

void CView_Frequency::SetCursorFraction(float u) {
    m_cursorFraction = std::clamp(u, m_zoomStart, m_zoomEnd);
    RedrawChart();
}

// Wraps round inside the zoom, unlike SetCursorFraction, which stops at the ends. Landing exactly
// on the start already jumps to the end, while landing exactly on the end stays there.
void CView_Frequency::StepCursor(float step) {
    const float v = m_cursorFraction + step;
    if (v <= m_zoomStart) {
        m_cursorFraction = m_zoomEnd;
    } else if (v > m_zoomEnd) {
        m_cursorFraction = m_zoomStart;
    } else {
        m_cursorFraction = v;
    }
    RedrawChart();
}

// Paints at once through a client DC, so the cursor follows the mouse without waiting for a paint
// event.
void CView_Frequency::RedrawChart() {
    CClientDC dc(this);
    OnPrepareDC(&dc, nullptr);
    (void)dc.SetBkMode(TRANSPARENT);
    DrawBuffered(dc);
}

void CView_Frequency::OnPlotLButtonDown(UINT /*flags*/, CPoint point) {
    if (!CanTrack()) {
        return;
    }
    m_buttonDown = true;
    m_dragStartX = std::clamp(point.x, std::min(m_frameRect.left, m_frameRect.right),
                              std::max(m_frameRect.left, m_frameRect.right));
    const float u = FractionAt(point.x);
    // An armed zoom remembers where the drag began and grabs the mouse, so the release arrives
    // even when the button goes up outside the widget.
    if (m_zoomArmed != 0) {
        m_dragStart = u;
        grabMouse();
    }
    SetCursorFraction(u);
}

void CView_Frequency::OnPlotMouseMove(UINT flags, CPoint point) {
    // A move counts only after a press accepted by this view; the frame is tested again because it
    // may have changed since that press.
    if ((flags & MK_LBUTTON) == 0 || !m_buttonDown || !CanTrack()) {
        return;
    }
    SetCursorFraction(FractionAt(point.x));
}

void CView_Frequency::OnPlotLButtonUp(UINT /*flags*/, CPoint point) {
    if (!m_buttonDown) {
        return;
    }
    // The drag state and the grab are dropped before the next test, so no early return can leave
    // the view dragging.
    m_buttonDown = false;
    releaseMouse();
    m_arrowCursor = true;
    setCursor(Qt::ArrowCursor);
    if (!CanTrack()) {
        m_zoomArmed = 0;
        return;
    }
    if (m_zoomArmed != 0) {
        m_dragEnd = FractionAt(point.x);
        // The ends are compared in sorted order, so a drag to the left zooms as well. From 0.50 to
        // 0.30 applies the zoom; from 0.300 to 0.305 is within 0.01 and counts as a plain click.
        if (std::min(m_dragStart, m_dragEnd) + 0.01f < std::max(m_dragStart, m_dragEnd)) {
            m_zoomed = 1;
            ApplyZoom();
        }
    }
    // Arming lasts for one drag, even one too short to zoom.
    m_zoomArmed = 0;
}

void CView_Frequency::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageUp:
        // The steps are absolute fractions, not shares of the zoom: in a zoom of 0.2 to 0.3, one
        // page step crosses a tenth of the visible range.
        StepCursor(-0.01f);
        break;
    case Qt::Key_PageDown:
        StepCursor(0.01f);
        break;
    case Qt::Key_End:
        SetCursorFraction(m_zoomEnd);
        break;
    case Qt::Key_Home:
        SetCursorFraction(m_zoomStart);
        break;
    case Qt::Key_Left:
        StepCursor(-0.001f);
        break;
    case Qt::Key_Right:
        StepCursor(0.001f);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        CViewBase::keyPressEvent(event); // the document's laps
        return;
    default:
        CView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CView_Frequency::OnPlotRButtonDown(CPoint point) {
    // PtInRect needs ordered sides, so a normalised copy is tested and the member keeps its
    // orientation.
    CRect frame = m_frameRect;
    frame.NormalizeRect();
    if (frame.PtInRect(point)) {
        ShowContextMenu(point);
    }
}

void CView_Frequency::ShowContextMenu(CPoint client) {
    CPopupMenu menu(ContextMenuEntries());
    TrackContextMenu(menu, client);
}

void CView_Frequency::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // A right click has opened the menu in OnPlotRButtonDown already; answering the mouse here as
    // well would show it twice.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        ShowContextMenu(CPoint(5, 5)); // at the client area's corner
    }
}
