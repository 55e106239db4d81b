/*
 * Shows the document's tests and their segments as rows that the list paints itself, and turns
 * clicks into calls on the document. Rebuild walks the tests and gives each row a record with
 * pointers to its test and segment. Drawing reads these records and writes back where the button
 * and swatch were put, and OnLButtonDown compares the click with those rectangles, so a row has to
 * be drawn before its buttons react. The records do not own tests or segments, so a click first
 * checks through IsCurrent that the document still has them.
 */
#include "panels/CXListCtrlTratti.h"

#include "app/core/IPanelDocument.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "panels/PanelListStyle.h"
#include "platform/FontRecord.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/SystemLook.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/WindowEnvironment.h"
#include "platform/ui/WindowFont.h"
#include "platform/ui/WindowStyles.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"

#include <QWheelEvent>

namespace {

using panels::kCaptionBand;
constexpr COLORREF kTestRowBack = RGB(30, 30, 30);
using panels::kBlack;
using panels::kWhite;
// DT_VCENTER takes effect only together with DT_SINGLELINE.
constexpr UINT kCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

} // namespace

// One row's record, owned by the row through the list's item extra. It counts itself in its
// list while it lives.
class CXListCtrlTratti::CRowRecord : public platform::listview::CListItemExtra {
public:
    // The counter belongs to the list and is held by reference, so the list must outlive its
    // records.
    CRowRecord(RowKind kind, int& live) : kind(kind), m_live(live) { ++m_live; }
    ~CRowRecord() override { --m_live; }
    // A copy would lower the counter when destroyed without having raised it, so copying is ruled
    // out.
    CRowRecord(const CRowRecord&) = delete;
    CRowRecord& operator=(const CRowRecord&) = delete;

    RowKind kind;
    std::string text; // caption, test name or segment label
    CTLX* test = nullptr;
    CTLXTratto* segment = nullptr;
    // Kept by value next to the pointer, so that IsCurrent can tell this segment from another one
    // later found at the same address.
    int segmentId = -1;
    // Stays red when there is no layout to ask for the segment's colour.
    COLORREF colour = RGB(255, 0, 0);
    // Filled in while drawing: the unload or hide button, and the swatch.
    CRect button;
    CRect swatch;
    // Segment rows: the test, only while it shows more than one segment.
    CTLX* hideFrom = nullptr;

private:
    int& m_live;
};

CXListCtrlTratti::CXListCtrlTratti(std::uint8_t characterSet, QWidget* parent)
    : CListCtrl(parent), m_characterSet(characterSet) {
    (void)ModifyStyle(0, LVS_SINGLESEL | LVS_NOCOLUMNHEADER);
    m_rowHeight = platform::WindowEnvironment().GetDisplayDpi() == 96 ? 14 : 20;
    SetItemHeight(m_rowHeight);
}

CXListCtrlTratti::~CXListCtrlTratti() {
    // The records count themselves here, so they go before the list's members.
    (void)DeleteAllItems();
}

bool CXListCtrlTratti::Create(UINT style, const CRect& rect, QWidget* parent, UINT id) {
    if (parent == nullptr) {
        return false;
    }
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    SetDlgCtrlID(this, static_cast<int>(id));
    CFont font;
    // If the font cannot be made, the list keeps the one it has and creation still succeeds.
    if (font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                        "MS Shell Dlg 2")) {
        SetFont(&font);
    }
    // The row height stays the panel's, whatever the font.
    SetItemHeight(m_rowHeight);
    // WS_VISIBLE is the only bit of style that is read here.
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

// The old rows go first, since their records point to tests and segments of the previous document.
// The list stays empty until Rebuild is called.
void CXListCtrlTratti::SetContext(IPanelDocument* document, IProfile* profile, ILayout* layout) {
    (void)DeleteAllItems();
    m_document = document;
    m_profile = profile;
    m_layout = layout;
}

// --- Rows --------------------------------------------------------------------------------------

CXListCtrlTratti::CRowRecord* CXListCtrlTratti::Record(int row) const {
    // Gives null when the row has no extra or one of another type; the callers rely on that test.
    return dynamic_cast<CRowRecord*>(GetItemExtra(row));
}

const CXListCtrlTratti::CRowRecord* CXListCtrlTratti::GetRowRecord(int row) const {
    return Record(row);
}

CXListCtrlTratti::RowKind CXListCtrlTratti::GetRowKind(int row) const {
    const CRowRecord* record = Record(row);
    // A row without a record counts as a caption, which is the kind that takes no clicks.
    return record != nullptr ? record->kind : RowKind::Caption;
}

CRect CXListCtrlTratti::GetButtonRect(int row) const {
    const CRowRecord* record = Record(row);
    return record != nullptr ? record->button : CRect();
}

CRect CXListCtrlTratti::GetSwatchRect(int row) const {
    const CRowRecord* record = Record(row);
    return record != nullptr ? record->swatch : CRect();
}

bool CXListCtrlTratti::OffersHide(int row) const {
    const CRowRecord* record = Record(row);
    return record != nullptr && record->kind == RowKind::Segment && record->hideFrom != nullptr;
}

// Rewrites an existing row or appends a new one, then hands the record over to the row. Rows must
// be written in order from 0, so that row is at most the current count. The text is passed on its
// own because the record is given away in the same call.
void CXListCtrlTratti::SetRow(int row, std::unique_ptr<CRowRecord> record,
                              const std::string& text) {
    if (row < GetItemCount()) {
        (void)SetItemText(row, 0, QString::fromStdString(text));
    } else {
        (void)InsertItem(row, QString::fromStdString(text));
    }
    SetItemExtra(row, std::move(record));
}

// Writes the rows over the existing ones instead of clearing the list first, and removes what is
// left over at the end. A test with two segments and a test with one give 1 + (1 + 2) + (1 + 1) =
// 6 rows.
int CXListCtrlTratti::Rebuild() {
    if (GetColumnCount() == 0) {
        (void)InsertColumn(0, QString(), LVCFMT_CENTER, 100);
    }
    if (m_document == nullptr || m_document->GetTestCount() == 0) {
        (void)DeleteAllItems();
        return 0;
    }
    // The profile's current layout replaces the stored one at each rebuild; without a profile the
    // layout set from outside stays in use.
    m_layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : m_layout;
    int row = 0;
    auto caption = std::make_unique<CRowRecord>(RowKind::Caption, m_liveRecords);
    caption->text = lang::Text("Tests Loaded", "IDD_DLGBAR_MISURE", "MSG_TESTS_LOADED") + ": ";
    // Copied before the call because the order in which arguments are evaluated is not fixed: the
    // pointer could already be moved from when its text is read.
    const std::string captionText = caption->text;
    SetRow(row++, std::move(caption), captionText);
    for (int t = 0; t < m_document->GetTestCount(); ++t) {
        CTLX* test = m_document->GetTest(t);
        if (test == nullptr) {
            continue;
        }
        auto testRow = std::make_unique<CRowRecord>(RowKind::Test, m_liveRecords);
        testRow->text = test->GetTestName();
        testRow->test = test;
        const std::string name = testRow->text;
        SetRow(row++, std::move(testRow), name);
        const CTLXTrattoList* segments = test->GetSegmentList();
        // A test without a segment list still gets its own row, with none below it.
        const int count = segments != nullptr ? segments->GetCount() : 0;
        for (int s = 0; s < count; ++s) {
            CTLXTratto* segment = segments->GetAt(s);
            if (segment == nullptr) {
                continue;
            }
            auto segmentRow = std::make_unique<CRowRecord>(RowKind::Segment, m_liveRecords);
            segmentRow->segment = segment;
            segmentRow->segmentId = segment->GetId();
            segmentRow->test = test;
            if (m_layout != nullptr) {
                segmentRow->colour = m_layout->GetTrattoColour(segment->GetId());
            }
            segmentRow->text = segment->GetLongLabel();
            segmentRow->hideFrom = count > 1 ? test : nullptr;
            const std::string label = segmentRow->text;
            SetRow(row++, std::move(segmentRow), label);
        }
    }
    // If the list had 9 rows and 6 were written, the last three are deleted here, from the end, so
    // the rows already written keep their places.
    while (GetItemCount() > row) {
        (void)DeleteItem(GetItemCount() - 1);
    }
    InvalidateRect(nullptr, true);
    return row;
}

// --- Drawing -----------------------------------------------------------------------------------

void CXListCtrlTratti::OnPaint(CDC* dc) {
    // Only the Japanese character set takes the path below; the others use the base class's
    // painting with the list's own font.
    if (m_characterSet != SHIFTJIS_CHARSET) {
        CListCtrl::OnPaint(dc);
        return;
    }
    // The Japanese texts need a font of their character set, made for this paint alone.
    CFont japanese;
    if (!japanese.CreateFont(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "")) {
        CListCtrl::OnPaint(dc);
        return;
    }
    CRect clip;
    dc->GetClipBox(&clip);
    dc->FillSolidRect(clip, GetSysColor(COLOR_WINDOW));
    CFont* old = dc->SelectObject(&japanese);
    DrawItems(dc, clip);
    // The old font goes back before the temporary one is destroyed on return.
    dc->SelectObject(old);
}

LRESULT CXListCtrlTratti::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        return CDRF_NOTIFYITEMDRAW;
    }
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        const CRect client = GetClientRect();
        CRect bounds = draw->nmcd.rc;
        // The row is painted to the right edge of the client area, whatever the width of the
        // column. RowAt accepts clicks over the same width.
        bounds.right = client.right;
        DrawRow(*draw->nmcd.hdc, static_cast<int>(draw->nmcd.dwItemSpec), bounds);
        return CDRF_SKIPDEFAULT;
    }
    return CDRF_DODEFAULT;
}

void CXListCtrlTratti::DrawRow(CDC& dc, int row, const CRect& bounds) {
    CRowRecord* record = Record(row);
    if (record == nullptr) {
        return;
    }
    // Mode and text colour are saved here once for all three kinds of row, so the functions below
    // may set the text colour freely.
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.GetTextColor();
    switch (record->kind) {
    case RowKind::Caption:
        DrawCaption(dc, *record, bounds);
        break;
    case RowKind::Test:
        DrawTestRow(dc, *record, bounds);
        break;
    case RowKind::Segment:
        DrawSegmentRow(dc, *record, bounds);
        break;
    }
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
}

void CXListCtrlTratti::DrawCaption(CDC& dc, const CRowRecord& record, const CRect& row) {
    // Takes over the height really drawn. It changes only when the caption is painted, so it keeps
    // its last value while the caption is scrolled out of view.
    m_rowHeight = row.Height();
    dc.FillSolidRect(row, kCaptionBand);
    dc.SetTextColor(kWhite);
    dc.DrawText(record.text, row, kCentredLine);
}

// The button is a square as wide as the row is high. In a row from (0, 40) to (200, 60) it spans x
// 0 to 20, and the dark name field spans 20 to 200. The rectangle is stored in the record for the
// click test.
void CXListCtrlTratti::DrawTestRow(CDC& dc, CRowRecord& record, const CRect& row) {
    const int h = row.Height();
    CRect button(row.left, row.top, row.left + h, row.bottom);
    record.button = button;
    dc.FillSolidRect(button, GetSysColor(COLOR_BTNFACE));
    CRect edge = button;
    dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT);
    dc.SetTextColor(kBlack);
    dc.DrawText("X", button, kCentredLine);
    const CRect rest(row.left + h, row.top, row.right, row.bottom);
    dc.FillSolidRect(rest, kTestRowBack);
    dc.SetTextColor(kWhite);
    dc.DrawText(record.text, rest, kCentredLine);
}

// Lays out two squares and the label: in a row 20 high and 200 wide, the button spans x 0 to 20,
// the swatch 20 to 40 and the label 40 to 200.
void CXListCtrlTratti::DrawSegmentRow(CDC& dc, CRowRecord& record, const CRect& row) {
    const int h = row.Height();
    const CRect button(row.left, row.top, row.left + h, row.bottom);
    record.button = button;
    dc.FillSolidRect(button, GetSysColor(COLOR_BTNFACE));
    // Without a test to hide from, the square stays a plain field. Its rectangle is stored all the
    // same, and OnLButtonDown tests hideFrom again before it acts.
    if (record.hideFrom != nullptr) {
        CRect edge = button;
        dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT);
        dc.SetTextColor(kBlack);
        dc.DrawText("X", button, kCentredLine);
    }
    const CRect swatch(row.left + h, row.top, row.left + 2 * h, row.bottom);
    record.swatch = swatch;
    dc.FillSolidRect(swatch, record.colour);
    CRect edge = swatch;
    dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT);
    const CRect label(row.left + 2 * h, row.top, row.right, row.bottom);
    dc.FillSolidRect(label, GetSysColor(COLOR_WINDOW));
    dc.SetTextColor(kBlack);
    dc.DrawText(record.text, label, kCentredLine);
}

// --- Input -------------------------------------------------------------------------------------

int CXListCtrlTratti::RowAt(CPoint point) const {
    for (int row = 0; row < GetItemCount(); ++row) {
        CRect bounds;
        // The top belongs to the row and the bottom to the next one: with rows at 0 to 20 and 20
        // to 40, a click at y 20 hits the second row.
        if (GetItemRect(row, &bounds, LVIR_BOUNDS) && point.y >= bounds.top &&
            point.y < bounds.bottom) {
            return point.x >= 0 && point.x < GetClientRect().right ? row : -1;
        }
    }
    return -1;
}

bool CXListCtrlTratti::IsCurrent(const CRowRecord& record) const {
    if (m_document == nullptr) {
        return false;
    }
    bool testLoaded = false;
    // The record's pointers are only compared here and not followed, since the test or segment
    // behind them may already be gone.
    for (int t = 0; t < m_document->GetTestCount() && !testLoaded; ++t) {
        testLoaded = m_document->GetTest(t) == record.test;
    }
    if (!testLoaded || record.kind != RowKind::Segment) {
        return testLoaded;
    }
    for (int s = 0; s < m_document->GetSegmentCount(); ++s) {
        const CTLXTratto* shown = m_document->GetSegment(s);
        // The id is read from the document's own segment, and only after the addresses match. A
        // different segment at the same address fails on its id.
        if (shown == record.segment && shown->GetId() == record.segmentId) {
            return true;
        }
    }
    return false;
}

void CXListCtrlTratti::OnLButtonDown(UINT flags, CPoint point) {
    CListCtrl::OnLButtonDown(flags, point);
    // A click outside the rows gives -1, for which there is no record, so the test below ends the
    // handler.
    const int row = RowAt(point);
    const CRowRecord* record = Record(row);
    if (record == nullptr || record->kind == RowKind::Caption || m_document == nullptr) {
        return;
    }
    // The document may have dropped the row's segment without a hint that rebuilds this list.
    if (!IsCurrent(*record)) {
        (void)Rebuild();
        // Rebuild has replaced the records, so record must not be used any more. The click is
        // dropped rather than applied to whatever row now stands there.
        return;
    }
    if (record->kind == RowKind::Test) {
        if (record->button.PtInRect(point)) {
            (void)m_document->UnloadTest(record->test);
        }
        // Unloading can lead to a rebuild that destroys this record, so nothing reads it after the
        // call.
        return;
    }
    if (record->button.PtInRect(point)) {
        // A click on the square of a test's only segment falls in here and does nothing.
        if (record->hideFrom != nullptr) {
            m_document->HideLap(record->hideFrom, record->segmentId, Notify::Yes);
        }
    } else if (record->swatch.PtInRect(point)) {
        (void)m_document->PickSegmentColor(record->segment);
    }
}

void CXListCtrlTratti::scrollContentsBy(int dx, int dy) {
    // The stored button and swatch rectangles are in client coordinates and go stale when rows
    // move. Repainting the whole list, not just the strip scrolled into view, writes them anew.
    InvalidateRect(nullptr, true);
    CListCtrl::scrollContentsBy(dx, dy);
}

void CXListCtrlTratti::wheelEvent(QWheelEvent* event) {
    // The wheel moves rows as well, so the full repaint is requested here too.
    InvalidateRect(nullptr, true);
    CListCtrl::wheelEvent(event);
}
