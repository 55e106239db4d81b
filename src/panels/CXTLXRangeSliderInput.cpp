// The range slider's mouse, wheel and timer: the thumbs, the range button and the arrows change
// the window; the pan arrows, the bands, their close boxes, double clicks and the popup go to the
// document.
#include "panels/CXTLXRangeSlider.h"

#include "app/core/CommandIds.h"
#include "app/core/IPanelDocument.h"
#include "data/CTLXGiro.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "panels/PanelLapCommands.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/MousePoint.h"
#include "platform/ui/WindowEnvironment.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace {

// The drag formulas below count in multiples of this width: the centres of the left thumb, the
// range button and the right thumb stand for the axis minimum at 1.5, 2 and 2.5 times a.
constexpr int a = panels::kRangeArrowWidth;
// One notch zooms in to 80/121 of the width, or out to 121/80 of it.
constexpr double kNotchIn = 80.0 / 121.0;
// The reciprocal of kNotchIn, so a notch in and a notch out cancel: a width of 121 becomes 80 and
// then 121 again, unless a limit of the range steps in.
constexpr double kNotchOut = 121.0 / 80.0;

// Registered once, at the first call. Windows gives the same number for the same string, so a
// receiver that registers the string can recognise the message.
UINT RangeRightClickMessage() {
    static const UINT message = RegisterWindowMessage(gdi::kMsgRangeRightClick);
    return message;
}

using panels::LapEntry;

using platform::PointOf;

CPoint Centre(const CRect& r) {
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

} // namespace

// An id of 0, or a cursor that can't be loaded, gives the plain arrow.
void CXTLXRangeSlider::SetHandCursor(unsigned id) {
    const std::optional<QCursor> cursor =
        id != 0 ? platform::WindowEnvironment().LoadCursor(id) : std::nullopt;
    setCursor(cursor.has_value() ? *cursor : QCursor(Qt::ArrowCursor));
}

bool CXTLXRangeSlider::OpenHandAt(CPoint point) const {
    return BandAt(point) >= 0;
}

// Converts pixels to axis units by the whole extent over the track length: with an extent of 200
// on a track of 400 pixels, n = 1 shifts the window by 0.5. The geometry check comes before the
// division.
void CXTLXRangeSlider::ScrollRange(int n) {
    const panels::SRangeSliderGeometry g = CurrentGeometry();
    if (m_range == nullptr || !g.usable) {
        return;
    }
    m_range->Shift(n * m_range->extent / g.trackLength);
    InvalidateBackground();
}

// The flag and the arrow are stored before the first step, because StepHeldArrow reads m_heldArrow
// and OnTimer repeats only while m_arrowHeld is set.
void CXTLXRangeSlider::HoldArrow(Arrow arrow) {
    m_arrowHeld = true;
    m_heldArrow = arrow;
    StepHeldArrow();
    // The step may have detached the slider (the document's hint); the timer then does nothing.
    m_repeatPeriodMs = kFirstRepeatMs;
    (void)SetTimer(this, kRepeatTimer, kFirstRepeatMs);
}

// The range arrows move the window by one track pixel. The pan arrows leave the window alone and
// ask the document to pan by one step.
void CXTLXRangeSlider::StepHeldArrow() {
    switch (m_heldArrow) {
    case Arrow::RangeLeft:
    case Arrow::RangeRight:
        ScrollRange(m_heldArrow == Arrow::RangeLeft ? -1 : 1);
        break;
    case Arrow::PanLeft:
    case Arrow::PanRight:
        if (m_document != nullptr) {
            m_document->PanSegments(m_heldArrow == Arrow::PanLeft ? -1 : 1);
        }
        break;
    }
}

// The timer is killed at each tick and set again after the step, which is how the period changes
// from 200 to 100 ms: steps come at about 0, 200, 300 and 400 ms.
void CXTLXRangeSlider::OnTimer(UINT id) {
    if (id != kRepeatTimer) {
        return;
    }
    (void)KillTimer(this, kRepeatTimer);
    // Returning here leaves the timer killed, so a tick that was still queued when the button went
    // up, or when the test was detached, ends the repeat.
    if (!m_arrowHeld || !Attached()) {
        return;
    }
    StepHeldArrow();
    m_repeatPeriodMs = kRepeatMs;
    (void)SetTimer(this, kRepeatTimer, kRepeatMs);
}

// The mouse stays with the slider while the button is down (Qt's own capture).
void CXTLXRangeSlider::OnLButtonDown(CPoint point) {
    setFocus(Qt::MouseFocusReason);
    m_draggedBand = -1;
    if (m_dragging) {
        return;
    }
    (void)LayoutLapCells();
    const panels::SRangeSliderGeometry g = CurrentGeometry();
    if (!g.usable) {
        return;
    }
    // The first match wins, in this order: thumbs, range button, arrows, close boxes, check
    // buttons, bands. Where the thumbs overlap, the left one is taken.
    const std::pair<const CRect*, DragPart> parts[] = {{&g.leftThumb, DragPart::LeftThumb},
                                                       {&g.rightThumb, DragPart::RightThumb},
                                                       {&g.rangeButton, DragPart::RangeButton}};
    for (const auto& [rect, part] : parts) {
        if (rect->PtInRect(point)) {
            m_dragging = true;
            m_dragPart = part;
            // The offset keeps the part from jumping to the pointer. A press at 105 on a thumb
            // centred at 100 stores 5, so a move to 125 drags the centre to 120.
            m_dragOffset = CPoint(point.x - Centre(*rect).x, point.y - Centre(*rect).y);
            return;
        }
    }
    const std::pair<const CRect*, Arrow> arrows[] = {{&g.topLeftArrow, Arrow::RangeLeft},
                                                     {&g.topRightArrow, Arrow::RangeRight},
                                                     {&g.panLeft, Arrow::PanLeft},
                                                     {&g.panRight, Arrow::PanRight}};
    for (const auto& [rect, arrow] : arrows) {
        if (rect->PtInRect(point)) {
            HoldArrow(arrow);
            return;
        }
    }
    // Close boxes are tried before the bands, so a click on a box lying over a band hides the lap
    // and starts no drag.
    if (HasCloseBoxes()) {
        for (const SSegmentBand& band : m_bands) {
            if (band.segment != nullptr && band.closeBox.PtInRect(point)) {
                m_document->HideLap(m_test, band.segmentId, Notify::Yes);
                // Leave at once: the document's hints may rebuild m_bands during HideLap, and the
                // loop must not go on over the old elements.
                return;
            }
        }
    }
    if (ClickCheckButton(point)) {
        return;
    }
    if (const int band = BandAt(point); band >= 0) {
        m_dragging = true;
        m_dragPart = DragPart::Band;
        m_draggedBand = band;
        const CPoint centre = Centre(m_bands[static_cast<std::size_t>(band)].band);
        m_dragOffset = CPoint(point.x - centre.x, point.y - centre.y);
    }
}

// Ends a drag as well as a held arrow. A release that ends neither leaves the cached background in
// place.
void CXTLXRangeSlider::OnLButtonUp() {
    m_draggedBand = -1;
    if (m_dragging) {
        m_dragging = false;
        InvalidateBackground();
    }
    if (m_arrowHeld) {
        m_arrowHeld = false;
        (void)KillTimer(this, kRepeatTimer);
        InvalidateBackground();
    }
}

// Turns the x of a part's centre into an axis value. With a = 10, a track of 400, an extent of 200
// and a minimum of 0, a pixel is 0.5, so the left thumb at 115, the range button at 120 and the
// right thumb at 125 all give 50.
void CXTLXRangeSlider::DragPartTo(int x) {
    const panels::SRangeSliderGeometry g = CurrentGeometry();
    if (m_range == nullptr || !g.usable) {
        return;
    }
    const double perPixel = m_range->extent / g.trackLength;
    switch (m_dragPart) {
    case DragPart::LeftThumb:
        m_range->SetLeft((x - 3.0 * a / 2.0) * perPixel + m_range->minimum);
        break;
    case DragPart::RightThumb:
        m_range->SetRight((x - 5.0 * a / 2.0) * perPixel + m_range->minimum);
        break;
    case DragPart::RangeButton:
        m_range->MoveCentreTo((x - 2.0 * a) * perPixel + m_range->minimum);
        break;
    case DragPart::Band:
        DragBand(x);
        // A band drag goes to the document instead of changing the window, so the background is
        // not dropped here.
        return;
    }
    InvalidateBackground();
}

void CXTLXRangeSlider::DragBand(int x) {
    const panels::SRangeSliderGeometry g = CurrentGeometry();
    if (m_draggedBand < 0 || m_draggedBand >= static_cast<int>(m_bands.size()) || !g.usable) {
        return;
    }
    SSegmentBand& band = m_bands[static_cast<std::size_t>(m_draggedBand)];
    CTLXTratto* segment = band.segment;
    if (segment == nullptr) {
        return;
    }
    const double left = m_range->left;
    const double right = m_range->right;
    // The strip starts at x = a and shows only the window, so the scale is the window's width over
    // zoomWidth. For a window of 100 to 300, a = 10 and zoomWidth = 400, x = 210 gives 200.
    band.MoveCentreTo(left, right, (right - left) * (x - a) / g.zoomWidth + left);
    SetHandCursor(kClosedHandCursor);
    // The document's segment hint rebuilds the bands while this call runs: nothing of the band
    // is read after it.
    if (DistanceBase()) {
        // Narrowed to float before comparing with the segment's float values. A double would often
        // differ by rounding alone and send the document a move for an unchanged start.
        const auto start = static_cast<float>(band.start);
        const float windowStart =
            segment->GetZoomStart() * segment->GetLength() + segment->GetStartDistance();
        if (start != windowStart) {
            m_document->MoveSegmentStartToDistance(segment, start);
        }
        return;
    }
    // Clamped before the cast, since converting a negative double to an unsigned type is
    // undefined: -3.2 gives 0 and 1234.9 gives 1234. Moves smaller than one unit therefore don't
    // reach the document.
    const auto start = static_cast<std::uint32_t>(std::max(0.0, std::trunc(band.start)));
    if (start != segment->GetWindowStartTime()) {
        m_document->MoveSegmentStartToTime(segment, start);
    }
}

void CXTLXRangeSlider::OnMouseMove(CPoint point) {
    (void)LayoutLapCells();
    if (m_dragging) {
        DragPartTo(point.x - m_dragOffset.x);
    } else {
        // While a drag runs this is skipped, so the closed hand set by DragBand stays.
        SetHandCursor(OpenHandAt(point) ? kOpenHandCursor : 0);
    }
    UpdateToolTip(point);
}

void CXTLXRangeSlider::UpdateToolTip(CPoint point) {
    const int cell = CellAt(point);
    if (cell < 0) {
        m_toolTip.Activate(false);
        return;
    }
    if (m_toolTip.GetToolCount() == 0) {
        (void)m_toolTip.AddTool(this, "ToolTip");
    }
    m_toolTip.Activate(true);
    // Kept in a member because the cells, and their texts with them, can be rebuilt while the tip
    // is in use.
    m_toolTipText = m_cells[static_cast<std::size_t>(cell)].toolTip;
    m_toolTip.UpdateTipText(m_toolTipText, this);
}

// Qt delivers the second press of a double click as this event, so that press starts neither a
// drag nor an arrow's repeat.
void CXTLXRangeSlider::OnLButtonDblClk(CPoint point) {
    (void)LayoutLapCells();
    const panels::SRangeSliderGeometry g = CurrentGeometry();
    if (!g.usable) {
        return;
    }
    if (g.rangeButton.PtInRect(point)) {
        m_range->SelectAll();
    } else if (g.topLeftArrow.PtInRect(point)) {
        m_range->MoveToStart();
    } else if (g.topRightArrow.PtInRect(point)) {
        m_range->MoveToEnd();
    } else if (g.leftThumb.PtInRect(point)) {
        m_range->SetLeft(m_range->minimum);
    } else if (g.rightThumb.PtInRect(point)) {
        m_range->SetRight(m_range->maximum);
    } else if (const int band = BandAt(point); band >= 0) {
        // The last shown band can't be hidden this way, just as the popup offers no hide entry for
        // it.
        if (m_bands.size() >= 2) {
            m_document->HideLap(m_test, m_bands[static_cast<std::size_t>(band)].segmentId,
                                Notify::Yes);
        }
        return;
    } else {
        // A cell's index serves as the lap number, as there is one cell per lap.
        if (const int cell = CellAt(point); cell >= 0) {
            (void)m_document->ShowLap(m_test, cell, Notify::Yes);
        }
        return;
    }
    InvalidateBackground();
}

void CXTLXRangeSlider::OnMouseWheel(int delta, CPoint point) {
    if (m_range == nullptr || width() <= 0 || delta == 0) {
        return;
    }
    // The pointer's place across the widget, 200 of 800 giving 0.25, is passed to zooming in;
    // zooming out doesn't use it.
    const double fraction = static_cast<double>(point.x) / width();
    // Whole notches only: with a WHEEL_DELTA of 120, a delta of -240 zooms out twice and one of
    // 100 does nothing.
    const int notches = std::abs(delta) / WHEEL_DELTA;
    for (int n = 0; n < notches; ++n) {
        if (delta > 0) {
            m_range->ZoomIn(kNotchIn, fraction);
        } else {
            m_range->ZoomOut(kNotchOut);
        }
    }
    InvalidateBackground();
}

void CXTLXRangeSlider::OnRButtonDown(CPoint point) {
    (void)LayoutLapCells();
    const int cell = CellAt(point);
    if (cell >= 0) {
        TrackLapPopup(cell, BandAt(point), point);
    }
}

void CXTLXRangeSlider::TrackLapPopup(int cell, int band, CPoint point) {
    // The id, the enabled state and the band count are read before SendMessage, which runs the
    // parent's handler at once; cells and bands may be rebuilt there.
    const int segmentId = band >= 0 ? m_bands[static_cast<std::size_t>(band)].segmentId : -1;
    const bool enabled = m_cells[static_cast<std::size_t>(cell)].enabled;
    const bool severalBands = m_bands.size() >= 2;
    QWidget* parent = parentWidget();
    (void)SendMessage(parent, RangeRightClickMessage(), static_cast<WPARAM>(cell), segmentId);
    std::vector<SMenuEntry> entries;
    if (band < 0) {
        entries.push_back(LapEntry(cmd::kShowLap, "ID_SHOWLAP", "Show lap"));
    } else if (severalBands) {
        entries.push_back(LapEntry(cmd::kHideLap, "ID_HIDELAP", "Hide lap"));
    }
    // Taken before the enable or disable entry is added, so only showing or hiding can be the
    // default. On a sole band there is neither, and no default is set.
    const int defaultId = entries.empty() ? 0 : entries.front().commandId;
    entries.push_back(enabled ? LapEntry(cmd::kDisableLap, "ID_DISABLE", "Disable lap")
                              : LapEntry(cmd::kEnableLap, "ID_ENABLE", "Enable lap"));
    entries.push_back(kMenuSeparator);
    entries.push_back(LapEntry(cmd::kShowBestLap, "ID_SHOWBESTLAP", "Show best lap"));
    entries.push_back(LapEntry(cmd::kShowAllLaps, "ID_SHOWALLLAPS", "Show all laps"));
    CPopupMenu menu(entries);
    if (defaultId != 0) {
        (void)menu.SetDefaultItem(defaultId);
    }
    const QPoint screen = mapToGlobal(QPoint(point.x, point.y));
    (void)menu.TrackPopupMenuToOwner(CPoint(screen.x(), screen.y()), parent);
}

// --- Qt's side -----------------------------------------------------------------------------------

bool CXTLXRangeSlider::event(QEvent* event) {
    // Timer ticks arrive as window messages wrapped in a Qt event. WM_TIMER is consumed here
    // whatever its id, and OnTimer ignores ids other than its own.
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        if (message->message == WM_TIMER) {
            OnTimer(static_cast<UINT>(message->wParam));
            message->handled = true;
            return true;
        }
    }
    return QWidget::event(event);
}

void CXTLXRangeSlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    InvalidateBackground();
}

// This check is what lets the button handlers use the document, the test and the range without
// testing them again.
void CXTLXRangeSlider::mousePressEvent(QMouseEvent* event) {
    if (!Attached() || m_range == nullptr) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        OnLButtonDown(PointOf(*event));
    } else if (event->button() == Qt::RightButton) {
        OnRButtonDown(PointOf(*event));
    }
    event->accept();
}

void CXTLXRangeSlider::mouseReleaseEvent(QMouseEvent* event) {
    // The range isn't required here, since OnLButtonUp doesn't read it.
    if (Attached() && event->button() == Qt::LeftButton) {
        OnLButtonUp();
    }
    QWidget::mouseReleaseEvent(event);
}

void CXTLXRangeSlider::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!Attached() || m_range == nullptr) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        OnLButtonDblClk(PointOf(*event));
    } else if (event->button() == Qt::RightButton) {
        // A quick second right click opens the popup like a single one.
        OnRButtonDown(PointOf(*event));
    }
    event->accept();
}

void CXTLXRangeSlider::mouseMoveEvent(QMouseEvent* event) {
    if (Attached() && m_range != nullptr) {
        OnMouseMove(PointOf(*event));
    }
    QWidget::mouseMoveEvent(event);
}

void CXTLXRangeSlider::wheelEvent(QWheelEvent* event) {
    if (!Attached() || m_range == nullptr) {
        QWidget::wheelEvent(event);
        return;
    }
    // Add may give 0 for a movement; the event is still accepted, so the parent doesn't scroll
    // with it.
    const int delta = m_wheel.Add(event->angleDelta());
    const QPoint p = event->position().toPoint();
    if (delta != 0) {
        OnMouseWheel(delta, CPoint(p.x(), p.y()));
    }
    event->accept();
}
