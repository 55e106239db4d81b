/*
 * Shows the laps of one test as rows with check boxes beside a scroll bar it draws itself, and
 * turns clicks into requests to the document or messages to the parent. BuildRows fills
 * m_lapOfRow, which maps a row to a lap index, and m_scroll holds the window over those rows.
 * Painting and hit tests both derive their rectangles from these two, so what is drawn is what is
 * hit. Mouse, wheel and resize events pass an attachment check before they reach the Win32-style
 * handlers, several of which dereference the document or the test without testing it again.
 */
#include "panels/CXTLXLapSlider.h"

#include "app/core/CommandIds.h"
#include "app/core/IPanelDocument.h"
#include "data/CTLX.h"
#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXTrattoList.h"
#include "panels/PanelLapCommands.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CMemDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/MousePoint.h"
#include "platform/ui/WindowStyles.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>

#include <algorithm>
#include <new>

namespace {

// The function-local static registers the message on the first call and keeps its number. Sender
// and receiver agree on it by registering the same string.
UINT LapRightClickMessage() {
    static const UINT message = RegisterWindowMessage(gdi::kMsgLapRightClick);
    return message;
}

using panels::LapEntry;

using platform::PointOf;

} // namespace

CXTLXLapSlider::CXTLXLapSlider(IProfile* profile) : m_profile(profile) {
    // OnPaint fills the whole client itself, so Qt need not erase the background first, which
    // would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is down, and the tooltip could not
    // follow a hovering mouse.
    setMouseTracking(true);
}

CXTLXLapSlider::~CXTLXLapSlider() {
    (void)KillTimer(this, kRepeatTimer);
    FreeRows();
}

bool CXTLXLapSlider::Create(UINT style, const CRect& rect, QWidget* parent, UINT id) {
    if (parent == nullptr) {
        return false;
    }
    // Changing the parent hides a Qt widget, so visibility is set last, once geometry, id, focus
    // policy and tooltip are in place.
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    SetDlgCtrlID(this, static_cast<int>(id));
    setFocusPolicy((style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    (void)m_toolTip.Create(this);
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

// --- Rows --------------------------------------------------------------------------------------

void CXTLXLapSlider::AllocRows(int count) {
    FreeRows();
    try {
        // A negative count is taken as zero. The zeros are placeholders that BuildRows overwrites
        // with lap indices.
        m_lapOfRow.assign(static_cast<std::size_t>(std::max(0, count)), 0);
    } catch (const std::bad_alloc&) {
        FreeRows();
    }
}

void CXTLXLapSlider::FreeRows() {
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<int>().swap(m_lapOfRow);
}

int CXTLXLapSlider::GetLapOfRow(int row) const {
    // Callers may pass -1 or a row from before a rebuild. The -1 returned here is a lap index that
    // LapStillExists rejects.
    if (row < 0 || row >= GetRowCount()) {
        return -1;
    }
    return m_lapOfRow[static_cast<std::size_t>(row)];
}

// Collects the laps to list first and then copies them into rows of exactly that size. With five
// laps, lap 2 of zero duration and lap 3 disabled, the rows hold 0, 1, 4 when only enabled laps
// are wanted and 0, 1, 3, 4 otherwise. Row and lap index therefore differ as soon as one lap is
// left out.
void CXTLXLapSlider::BuildRows() {
    const CTLXGiroList* laps = m_test != nullptr ? m_test->GetLapList() : nullptr;
    if (laps == nullptr) {
        FreeRows();
        return;
    }
    // Without a profile the disabled laps are listed too.
    const bool enabledOnly = m_profile != nullptr && m_profile->GetMostraSoloAbilitati() != 0;
    const std::vector<LapDistanceEntry>& table = m_test->GetLapDistanceTable();
    std::vector<int> listed;
    for (int lap = 0; lap < laps->GetCount(); ++lap) {
        // The distance table can be shorter than the lap list; a lap past its end counts as
        // untimed and gets no row.
        const bool timed = static_cast<std::size_t>(lap) < table.size() &&
                           table[static_cast<std::size_t>(lap)].durationMs != 0;
        const CTLXGiro* giro = laps->GetAt(lap);
        if (timed && giro != nullptr && (giro->IsEnabled() || !enabledOnly)) {
            listed.push_back(lap);
        }
    }
    AllocRows(static_cast<int>(listed.size()));
    // The sizes differ when the allocation failed and left no rows. Copying then would write past
    // the end of an empty vector.
    if (m_lapOfRow.size() == listed.size()) {
        std::copy(listed.begin(), listed.end(), m_lapOfRow.begin());
    }
}

// The rows are a snapshot, and the test's lap list may have shrunk since BuildRows ran. This check
// keeps a stale row from being drawn or hit until the next refresh.
bool CXTLXLapSlider::LapStillExists(int row) const {
    const CTLXGiroList* laps = m_test != nullptr ? m_test->GetLapList() : nullptr;
    return laps != nullptr && GetLapOfRow(row) >= 0 && GetLapOfRow(row) < laps->GetCount();
}

std::vector<int> CXTLXLapSlider::VisibleRows() const {
    std::vector<int> rows;
    const int count = std::min(m_scroll.visible, GetRowCount());
    // The end is checked again inside the loop, because first + count can pass the last row. With
    // 6 rows, 5 visible and first 3, the loop tries 3 to 7 and keeps 3, 4 and 5.
    for (int row = m_scroll.first; row < m_scroll.first + count; ++row) {
        if (row >= 0 && row < GetRowCount() && LapStillExists(row)) {
            rows.push_back(row);
        }
    }
    return rows;
}

// --- Attaching and scrolling -------------------------------------------------------------------

void CXTLXLapSlider::SetTest(IPanelDocument* document, CTLX* test) {
    m_toolTip.Activate(false);
    // Remembered before m_test is overwritten, to tell a repeated attach from a change of test.
    const CTLX* previous = m_test;
    m_document = document;
    m_test = test;
    if (!Attached()) {
        Repaint();
        return;
    }
    m_toolTip.Activate(true);
    // Must come before the rows are rebuilt, since both paths below derive the scroll extent from
    // the visible count.
    m_scroll.visible = panels::LapSliderVisibleRows(ClientRect().Height());
    if (test == previous) {
        RefreshLaps(test);
        return;
    }
    BuildRows();
    m_scroll.minFirst = 0;
    // The extent is at least one full page, so total - visible cannot go negative. With 3 rows and
    // 8 visible it is 8, and the last possible first row is 0.
    m_scroll.total = std::max(GetRowCount(), m_scroll.visible);
    m_scroll.first = 0;
    ClampFirstRow();
    Repaint();
}

void CXTLXLapSlider::RefreshLaps(CTLX* test) {
    if (test == nullptr || test != m_test) {
        return;
    }
    BuildRows();
    m_scroll.minFirst = 0;
    m_scroll.total = std::max(GetRowCount(), m_scroll.visible);
    // First is kept from before the refresh and may now lie past the end if laps were dropped,
    // hence the clamp.
    ClampFirstRow();
    Repaint();
}

bool CXTLXLapSlider::ShiftHeld() {
    // Asks for the keys held at this moment instead of those of the last event. The auto-repeat
    // scrolls from a timer, so Shift takes effect even when it is pressed while an arrow is
    // already held.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

void CXTLXLapSlider::ScrollRows(int direction) {
    // A client too low for a row has nothing to scroll.
    if (m_scroll.visible <= 0) {
        return;
    }
    const int step = ShiftHeld() ? 10 : 1;
    if (direction <= 0) {
        m_scroll.first = std::max(m_scroll.first - step, m_scroll.minFirst);
    } else {
        // The last first row still fills the page. With total 30 and 8 visible it is 22, so a
        // Shift step from 15 stops at 22 and not at 25.
        m_scroll.first = std::min(m_scroll.first + step, m_scroll.total - m_scroll.visible);
    }
    Repaint();
}

// Every place that sets first by other means than ScrollRows calls this afterwards, so the limits
// live in one helper.
void CXTLXLapSlider::ClampFirstRow() {
    m_scroll.first = panels::ClampLapSliderFirstRow(m_scroll);
}

// Invalidates the whole client and then asks for the paint at once, so that a drag or a held arrow
// shows each step without waiting for the queue.
void CXTLXLapSlider::Repaint() {
    ::InvalidateRect(this, nullptr, true);
    ::UpdateWindow(this);
}

CRect CXTLXLapSlider::ClientRect() const {
    return CRect(0, 0, width(), height());
}

// Computed afresh on each call from the client and m_scroll. Nothing is cached, so a handler that
// changes m_scroll must not go on using a geometry it took earlier.
panels::SLapSliderGeometry CXTLXLapSlider::CurrentGeometry() const {
    return panels::ComputeLapSliderGeometry(ClientRect(), m_scroll);
}

// --- Painting ------------------------------------------------------------------------------------

void CXTLXLapSlider::paintEvent(QPaintEvent* event) {
    CPaintDC dc(this, event);
    const CRect client = ClientRect();
    // Declared after dc and so destroyed before it; the buffer's target is still alive when the
    // buffer ends.
    CMemDC buffer(&dc, &client);
    OnPaint(*buffer.GetDC());
}

void CXTLXLapSlider::OnPaint(CDC& dc) {
    const CRect client = ClientRect();
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    // The drawing phases below dereference the profile, its layout and the test unchecked; this
    // test is what lets them.
    if (!Attached() || layout == nullptr) {
        CPen pen(PS_SOLID, 1, GetSysColor(COLOR_APPWORKSPACE));
        CBrush brush(GetSysColor(COLOR_APPWORKSPACE));
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.Rectangle(client);
        // The old objects go back before pen and brush leave scope, because GDI must not delete an
        // object that is still selected.
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
        return;
    }
    CPen grid(PS_SOLID, 1, layout->GetColoreGrigliaV());
    CBrush background(layout->GetColoreSfondoV());
    CPen* oldPen = dc.SelectObject(&grid);
    CBrush* oldBrush = dc.SelectObject(&background);
    dc.Rectangle(client);
    // OnMouseMove measures the drag from this origin, so the value set here governs every drag
    // after the first paint of an attached control.
    m_trackOrigin = panels::kLapSliderArrowSize;
    // Too low for a row: the background alone.
    if (m_scroll.visible > 0) {
        const panels::SLapSliderGeometry g = CurrentGeometry();
        const std::vector<int> rows = VisibleRows();
        DrawScrollBar(dc, g);
        // The frames come before the boxes and labels, since the fill of a disabled row would
        // otherwise cover them.
        DrawRowFrames(dc, rows);
        DrawRowsAndHeader(dc, g, rows);
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CXTLXLapSlider::DrawScrollBar(CDC& dc, const panels::SLapSliderGeometry& g) {
    CBrush track(GetSysColor(COLOR_BTNHIGHLIGHT));
    CBrush* oldBrush = dc.SelectObject(&track);
    dc.Rectangle(g.track);
    dc.SelectObject(oldBrush);
    // An empty thumb is neither drawn nor, in OnLButtonDown, grabbed.
    if (!g.thumb.IsRectEmpty()) {
        CRect thumb = g.thumb;
        dc.DrawFrameControl(&thumb, DFC_BUTTON, DFCS_BUTTONPUSH | (m_dragging ? DFCS_PUSHED : 0));
    }
    CRect up = g.upArrow;
    CRect down = g.downArrow;
    const bool upHeld = m_arrowHeld && m_heldArrow == 0;
    const bool downHeld = m_arrowHeld && m_heldArrow == 1;
    dc.DrawFrameControl(&up, DFC_SCROLL, DFCS_SCROLLUP | (upHeld ? DFCS_PUSHED : 0));
    dc.DrawFrameControl(&down, DFC_SCROLL, DFCS_SCROLLDOWN | (downHeld ? DFCS_PUSHED : 0));
}

void CXTLXLapSlider::DrawRowFrames(CDC& dc, const std::vector<int>& rows) {
    ILayout* layout = m_profile->GetCurrentLayout();
    // May be null, but the loop is then not entered: VisibleRows yields no row without a lap list.
    const CTLXGiroList* laps = m_test->GetLapList();
    CBrush frame(layout->GetColoreGrigliaV());
    const CRect client = ClientRect();
    for (const int row : rows) {
        const CRect rect = panels::LapRowRect(client, row, m_scroll.first);
        const CTLXGiro* giro = laps->GetAt(GetLapOfRow(row));
        if (giro != nullptr && !giro->IsEnabled()) {
            dc.FillSolidRect(rect, layout->GetColoreSfondoGiriDisabV());
        }
        // Framed after the fill, which covers the same rectangle and would hide the grid line.
        dc.FrameRect(rect, &frame);
    }
}

void CXTLXLapSlider::DrawRowsAndHeader(CDC& dc, const panels::SLapSliderGeometry& g,
                                       const std::vector<int>& rows) {
    ILayout* layout = m_profile->GetCurrentLayout();
    const CTLXGiroList* laps = m_test->GetLapList();
    const CRect client = ClientRect();
    CGdiObject* oldFont = dc.SelectStockObject(ANSI_VAR_FONT);
    const COLORREF oldColour = dc.SetTextColor(layout->GetColoreCursoreV());
    // Transparent text lets the fill of a disabled row show behind the label.
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    // A test showing one segment cannot hide it: its box shows so.
    const bool lastSegment = ShownSegmentCount() <= 1;
    for (const int row : rows) {
        const int lap = GetLapOfRow(row);
        const CTLXGiro* giro = laps->GetAt(lap);
        if (giro == nullptr) {
            continue;
        }
        const bool shown = ShownSegmentOfLap(lap) >= 0;
        UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
        if (shown) {
            // With DFCS_CHECKED, the three-state style draws the mark greyed, which sets the last
            // shown lap apart from an ordinary checked one.
            state = (lastSegment ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK) | DFCS_FLAT | DFCS_CHECKED;
        }
        CRect check = panels::LapCheckRect(client, row, m_scroll.first);
        dc.DrawFrameControl(&check, DFC_BUTTON, state);
        dc.SetTextColor(giro->IsBestLap() ? layout->GetColoreGiroRiferimentoV()
                                          : layout->GetColoreCursoreV());
        CRect text = panels::LapTextRect(client, row, m_scroll.first);
        dc.DrawText(giro->GetPaddedLabel(), &text, DT_LEFT | DT_TOP | DT_SINGLELINE);
    }
    // The last row may have left the best-lap colour selected, so the header sets its own again.
    dc.SetTextColor(layout->GetColoreCursoreV());
    CRect header = g.header;
    // The header names the run column as soon as the test holds more than one run record.
    const bool severalRuns = m_test->GetRunRecords().size() > 1;
    dc.DrawText(severalRuns ? "run - lap - laptime" : "lap - laptime", &header,
                DT_LEFT | DT_TOP | DT_SINGLELINE);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    dc.SelectObject(oldFont);
}

// --- Laps and segments ---------------------------------------------------------------------------

int CXTLXLapSlider::ShownSegmentOfLap(int lap) const {
    const CTLXGiroList* laps = m_test != nullptr ? m_test->GetLapList() : nullptr;
    const CTLXGiro* giro = laps != nullptr ? laps->GetAt(lap) : nullptr;
    int id = -1;
    // A missing lap, a failed lookup and a negative id all become -1, so callers need to test one
    // value.
    if (giro == nullptr || !giro->FindSegmentId(id)) {
        return -1;
    }
    return id >= 0 ? id : -1;
}

int CXTLXLapSlider::ShownSegmentCount() const {
    const CTLXTrattoList* list = m_test != nullptr ? m_test->GetSegmentList() : nullptr;
    return list != nullptr ? list->GetCount() : 0;
}

// Looks through the visible rows alone, so rows scrolled out of view cannot be hit. The check
// button rectangle serves a single click; the whole row serves the tooltip, the double click and
// the popup.
int CXTLXLapSlider::RowAt(CPoint point, bool checkButtonOnly) const {
    const CRect client = ClientRect();
    for (const int row : VisibleRows()) {
        const CRect rect = checkButtonOnly ? panels::LapCheckRect(client, row, m_scroll.first)
                                           : panels::LapRowRect(client, row, m_scroll.first);
        if (rect.PtInRect(point)) {
            return row;
        }
    }
    return -1;
}

void CXTLXLapSlider::ToggleLap(int row) {
    // Lap and segment are read before the document is called, because its notification can rebuild
    // the rows and give this row number another lap. No member is used after the call for the same
    // reason.
    const int lap = GetLapOfRow(row);
    const int segmentId = ShownSegmentOfLap(lap);
    // The document's hint refreshes this control; it may also detach it meanwhile.
    if (segmentId >= 0) {
        m_document->HideLap(m_test, segmentId, Notify::Yes);
    } else {
        (void)m_document->ShowLap(m_test, lap, Notify::Yes);
    }
}

// --- Mouse and timer -----------------------------------------------------------------------------

// The mouse stays with the control while the button is down (Qt's own capture), so a drag or a
// held arrow ends at the release wherever it happens.
void CXTLXLapSlider::OnLButtonDown(CPoint point) {
    setFocus(Qt::MouseFocusReason);
    if (m_dragging) {
        return;
    }
    const panels::SLapSliderGeometry g = CurrentGeometry();
    if (!g.thumb.IsRectEmpty() && g.thumb.PtInRect(point)) {
        m_dragging = true;
        // The grab point is kept relative to the thumb's centre, so the thumb does not jump under
        // the mouse. A thumb from y 40 to 60 pressed at 55 gives an offset of 5.
        m_dragOffset = CPoint(point.x - (g.thumb.left + g.thumb.right) / 2,
                              point.y - (g.thumb.top + g.thumb.bottom) / 2);
        return;
    }
    const bool up = g.upArrow.PtInRect(point);
    if (up || g.downArrow.PtInRect(point)) {
        // The first step happens on the press itself; the timer supplies the later ones.
        ScrollRows(up ? -1 : 1);
        m_arrowHeld = true;
        m_heldArrow = up ? 0 : 1;
        (void)SetTimer(this, kRepeatTimer, kFirstRepeatMs);
        return;
    }
    // A single click counts on the check box alone. Elsewhere in the row it does nothing but take
    // the focus.
    if (const int row = RowAt(point, true); row >= 0) {
        ToggleLap(row);
    }
}

void CXTLXLapSlider::OnTimer(UINT id) {
    if (id != kRepeatTimer) {
        return;
    }
    (void)KillTimer(this, kRepeatTimer);
    // The timer has just been stopped, so returning here ends the repeat. While the arrow stays
    // held, it is set again with the shorter interval, after the scroll and its repaint. The
    // pointer is not consulted, so the repeat goes on even when the mouse leaves the arrow.
    if (!m_arrowHeld) {
        return;
    }
    ScrollRows(m_heldArrow == 0 ? -1 : 1);
    (void)SetTimer(this, kRepeatTimer, kRepeatMs);
}

void CXTLXLapSlider::OnLButtonUp() {
    if (m_dragging) {
        // Cleared before the repaint, which would otherwise still draw the thumb pushed.
        m_dragging = false;
        Repaint();
    } else if (m_arrowHeld) {
        m_arrowHeld = false;
        (void)KillTimer(this, kRepeatTimer);
        Repaint();
    }
}

void CXTLXLapSlider::OnMouseMove(CPoint point) {
    if (m_dragging) {
        const panels::SLapSliderGeometry g = CurrentGeometry();
        // The helper yields no value when the drag gives no row, and the list then stays where it
        // is. A row it does yield is still clamped.
        if (const auto first = panels::LapSliderDragFirstRow(point.y, m_dragOffset.y, m_trackOrigin,
                                                             g.trackLength, m_scroll)) {
            m_scroll.first = *first;
            ClampFirstRow();
            Repaint();
        }
    }
    UpdateToolTip(point);
}

void CXTLXLapSlider::UpdateToolTip(CPoint point) {
    const int row = RowAt(point, false);
    const CTLXGiroList* laps = m_test->GetLapList();
    const CTLXGiro* giro = row >= 0 && laps != nullptr ? laps->GetAt(GetLapOfRow(row)) : nullptr;
    // Off the rows, or over a row whose lap is gone, the tip is switched off so that no old text
    // lingers.
    if (giro == nullptr) {
        m_toolTip.Activate(false);
        return;
    }
    // The tool is registered on the first hover; later hovers just replace the text.
    if (m_toolTip.GetToolCount() == 0) {
        (void)m_toolTip.AddTool(this, "ToolTip");
    }
    m_toolTip.Activate(true);
    m_toolTipText = giro->GetLabelWithTime();
    m_toolTip.UpdateTipText(m_toolTipText, this);
}

void CXTLXLapSlider::OnLButtonDblClk(CPoint point) {
    const panels::SLapSliderGeometry g = CurrentGeometry();
    if (g.upArrow.PtInRect(point) || g.downArrow.PtInRect(point)) {
        // A double click on an arrow jumps to that end: with total 30 and 8 visible, first becomes
        // 0 or 22.
        m_scroll.first =
            g.upArrow.PtInRect(point) ? m_scroll.minFirst : m_scroll.total - m_scroll.visible;
        ClampFirstRow();
        Repaint();
        return;
    }
    // Qt sends the second of two quick presses as a double click. On the check box both presses
    // therefore toggle, and elsewhere in the row the double click alone does.
    if (const int row = RowAt(point, false); row >= 0) {
        ToggleLap(row);
    }
}

void CXTLXLapSlider::OnMouseWheel(int delta) {
    // The sign alone counts: a wheel turned towards the user gives a negative delta and scrolls
    // down one step, or ten with Shift.
    ScrollRows(delta < 0 ? 1 : -1);
}

void CXTLXLapSlider::OnRButtonDown(CPoint point) {
    if (const int row = RowAt(point, false); row >= 0) {
        TrackLapPopup(row, point);
    }
}

void CXTLXLapSlider::TrackLapPopup(int row, CPoint point) {
    const int lap = GetLapOfRow(row);
    const CTLXGiro* giro = m_test->GetLapList()->GetAt(lap);
    if (giro == nullptr) {
        return;
    }
    // This and the segment id are taken before the parent is told, so the menu describes the lap
    // as it was when clicked.
    const bool enabled = giro->IsEnabled();
    const int segmentId = ShownSegmentOfLap(lap);
    std::vector<SMenuEntry> entries;
    QWidget* parent = parentWidget();
    // The parent learns the lap, and its segment or -1, before the menu opens. The menu's commands
    // carry no lap, so the message has to come first.
    if (segmentId >= 0) {
        (void)SendMessage(parent, LapRightClickMessage(), static_cast<WPARAM>(lap), segmentId);
        // Hiding is offered only while another segment would remain shown.
        if (ShownSegmentCount() >= 2) {
            entries.push_back(LapEntry(cmd::kHideLap, "ID_HIDELAP", "Hide lap"));
        }
    } else {
        (void)SendMessage(parent, LapRightClickMessage(), static_cast<WPARAM>(lap), -1);
        entries.push_back(LapEntry(cmd::kShowLap, "ID_SHOWLAP", "Show lap"));
    }
    // Must be read before the general entries are added. The default is Hide or Show; for the one
    // lap still shown there is neither, and the menu gets no default.
    const int defaultId = entries.empty() ? 0 : entries.front().commandId;
    entries.push_back(LapEntry(cmd::kShowBestLap, "ID_SHOWBESTLAP", "Show best lap"));
    entries.push_back(LapEntry(cmd::kShowAllLaps, "ID_SHOWALLLAPS", "Show all laps"));
    entries.push_back(enabled ? LapEntry(cmd::kDisableLap, "ID_DISABLE", "Disable lap")
                              : LapEntry(cmd::kEnableLap, "ID_ENABLE", "Enable lap"));
    CPopupMenu menu(entries);
    if (defaultId != 0) {
        (void)menu.SetDefaultItem(defaultId);
    }
    // The popup is placed in screen coordinates, while the click came in client ones.
    const QPoint screen = mapToGlobal(QPoint(point.x, point.y));
    (void)menu.TrackPopupMenuToOwner(CPoint(screen.x(), screen.y()), parent);
}

void CXTLXLapSlider::OnSize() {
    m_scroll.visible = panels::LapSliderVisibleRows(ClientRect().Height());
    // The extent counts every listed row, so that disabled laps at the end stay reachable.
    m_scroll.total = m_document->GetTestCount() > 0 ? std::max(GetRowCount(), m_scroll.visible) : 0;
    // A resize goes back to the top instead of keeping the position.
    m_scroll.first = 0;
    ClampFirstRow();
    Repaint();
}

// --- Qt's side -----------------------------------------------------------------------------------

bool CXTLXLapSlider::event(QEvent* event) {
    // The Win32-style timer arrives as a window message event; everything else is left to QWidget.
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

void CXTLXLapSlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A detached control needs no update here, since SetTest measures the client again when it
    // attaches.
    if (Attached()) {
        OnSize();
    }
}

void CXTLXLapSlider::mousePressEvent(QMouseEvent* event) {
    if (!Attached()) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        OnLButtonDown(PointOf(*event));
    } else if (event->button() == Qt::RightButton) {
        OnRButtonDown(PointOf(*event));
    }
    // Accepted for other buttons too, so that an attached control does not pass presses on to its
    // parent.
    event->accept();
}

void CXTLXLapSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (Attached() && event->button() == Qt::LeftButton) {
        OnLButtonUp();
    }
    QWidget::mouseReleaseEvent(event);
}

void CXTLXLapSlider::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!Attached()) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // The second of two quick right presses comes as a double click, so it is handled like a
        // plain one and still opens the popup.
        OnLButtonDblClk(PointOf(*event));
    } else if (event->button() == Qt::RightButton) {
        OnRButtonDown(PointOf(*event));
    }
    event->accept();
}

void CXTLXLapSlider::mouseMoveEvent(QMouseEvent* event) {
    if (Attached()) {
        OnMouseMove(PointOf(*event));
    }
    QWidget::mouseMoveEvent(event);
}

void CXTLXLapSlider::wheelEvent(QWheelEvent* event) {
    if (!Attached()) {
        QWidget::wheelEvent(event);
        return;
    }
    // Add takes in every wheel event, but a zero result scrolls nothing.
    const int delta = m_wheel.Add(event->angleDelta());
    if (delta != 0) {
        OnMouseWheel(delta);
    }
    event->accept();
}
