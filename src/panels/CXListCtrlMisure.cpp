/*
 * Lists a window's measures as channel rows under captions, keeps their values at the cursor
 * current, and turns clicks into document and profile calls. Rebuild fetches the window, writes
 * captions and groups over the existing rows, trims the surplus and then sets the column widths.
 * Channel records hold unowned pointers to segment, channel and measure, so the mouse handlers and
 * RefreshValues first check that the document still has the segment, and rebuild if not. A click
 * goes through ClickCell to a document call whose hint can rebuild the list and destroy the record
 * in hand; code after it needs copies or freshly fetched records.
 */
#include "panels/CXListCtrlMisure.h"

#include "app/core/IPanelDocument.h"
#include "controls/CellNumberFormat.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "panels/CXListCtrlMisureRecord.h"
#include "panels/MeasureFlags.h"
#include "platform/gdi/CFont.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/WindowEnvironment.h"
#include "platform/ui/WindowFont.h"
#include "platform/ui/WindowStyles.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDati.h"

#include <QFontMetrics>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Marks a column whose width SetColumnWidths leaves as it is. It has to differ from every real
// width and from kAuto, which is negative too.
constexpr int kUnchanged = -100;
constexpr int kAuto = LVSCW_AUTOSIZE;
// Once this many rows have an own scale in the window's arrangement, ShowMeasure gives no further
// one.
constexpr int kMaxOwnScales = 4;
// Room beside a unit text in its column: the grid line and the space either side.
constexpr int kUnitMargin = 8;
// Sensor functions a logger "41" test keeps out of the list, beside its channel "Speed".
constexpr int kHiddenFunction41a = 95;
constexpr int kHiddenFunction41b = 97;

using Widths = std::array<int, CXListCtrlMisure::kColumnCount>;

// Columns 1 to 8 as given, the flags 9 to 20 at 0; column 0 stays.
Widths Row(std::initializer_list<int> first8) {
    // Entry c is the width of column c. The values land from index 1 on, so the eight given here
    // fill 1 to 8; more than 20 would run past the array.
    Widths w;
    w.fill(0);
    w[0] = kUnchanged;
    int c = 1;
    for (const int width : first8) {
        w[static_cast<std::size_t>(c++)] = width;
    }
    return w;
}

// The widths of the columns for the window's type, arrangement (0 tiled, 1 overlapped, else
// mixed) and check-box selection.
Widths ColumnWidths(int type, int arrangement, int selection) {
    // Column 1 gets room only in the overlapped arrangement, columns 2 and 3 only in a mixed one.
    // For type 1, arrangement 1 gives 15, 0, 0, arrangement 2 gives 0, 15, 15, and arrangement 0
    // gives three zeros.
    const int overlapped = arrangement == 1 ? 15 : 0;
    const int mixed = arrangement != 0 && arrangement != 1 ? 15 : 0;
    // Selections 0 and 2 leave the flag columns at 0 even for the window types that have them, 9
    // and 10.
    const bool flagsWanted = selection != 0 && selection != 2;
    switch (type) {
    case 0:
    case 8:
    case 11:
        return Row({0, 0, 0, kAuto, 15, 0, 42, 20});
    case 1:
    case 3:
        return Row({overlapped, mixed, mixed, kAuto, 15, 60, 42, 20});
    case 4:
        return Row({overlapped, mixed, mixed, kAuto, 15, 0, 42, 20});
    case 2:
        return Row({0, 0, mixed, kAuto, 15, 60, 42, 20});
    case 5:
        return Row({0, 0, 0, kAuto, 0, 60, 42, 20});
    case 6:
    case 7:
    case 13:
    case 14:
    case 15:
        return Row({0, 0, 0, kAuto, 0, 0, 42, 20});
    case 9: {
        Widths w = Row({0, 0, 0, kAuto, 15, 60, 42, 20});
        if (flagsWanted) {
            // This type shows four of the twelve flags; the others keep the 0 from Row.
            for (const int c : {9, 13, 19, 20}) {
                w[static_cast<std::size_t>(c)] = 15;
            }
        }
        return w;
    }
    case 10: {
        Widths w = Row({0, 0, 0, kAuto, 0, 0, 42, 20});
        // Columns 9 to 18 open together; 19 and 20 stay closed for this type.
        for (int c = 9; flagsWanted && c <= 18; ++c) {
            w[static_cast<std::size_t>(c)] = 15;
        }
        return w;
    }
    case 12:
        return Row({0, 0, 0, kAuto, 15, 60, 42, 0});
    case 17:
    case 18:
        return Row({0, 0, 0, kAuto, 15, 60, 42, 20});
    default:
        // An unlisted type closes columns 1 to 3, 5, 6 and the flags, while the name, unit and
        // edit columns keep the width they had.
        return Row({0, 0, 0, kUnchanged, 0, 0, kUnchanged, kUnchanged});
    }
}

} // namespace

CXListCtrlMisure::CXListCtrlMisure(std::uint8_t characterSet, QWidget* parent)
    : CListCtrl(parent), m_characterSet(characterSet) {
    (void)ModifyStyle(0, LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER);
}

CXListCtrlMisure::~CXListCtrlMisure() {
    // The records count themselves here, so they go before the list's members.
    (void)DeleteAllItems();
}

// Fails only without a parent, and then changes nothing. If the font cannot be created the list
// keeps its present one and the call still succeeds.
bool CXListCtrlMisure::Create(UINT style, const CRect& rect, QWidget* parent, UINT id) {
    if (parent == nullptr) {
        return false;
    }
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    SetDlgCtrlID(this, static_cast<int>(id));
    CFont font;
    if (font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                        "MS Shell Dlg 2")) {
        SetFont(&font);
    }
    // Qt hides a widget when its parent is set, so visibility is decided last, from the style.
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

// The rows go first because their records point into the old document. The list then stays empty
// until Rebuild runs, which also fetches the window.
void CXListCtrlMisure::SetContext(IPanelDocument* document, IProfile* profile, ILayout* layout) {
    (void)DeleteAllItems();
    m_document = document;
    m_profile = profile;
    m_layout = layout;
}

// --- Rows ---------------------------------------------------------------------------------------

CXListCtrlMisure::RIGA* CXListCtrlMisure::Record(int row) const {
    // The cast gives null for a row without a record of this class, and the callers rely on that
    // instead of checking the index themselves.
    return dynamic_cast<RIGA*>(GetItemExtra(row));
}

// A row without a record also answers Caption, so this answer does not prove that the row exists;
// GetSpan returns 0 in that case.
CXListCtrlMisure::RowKind CXListCtrlMisure::GetRowKind(int row) const {
    const RIGA* record = Record(row);
    return record != nullptr ? record->kind : RowKind::Caption;
}

std::string CXListCtrlMisure::GetCaption(int row) const {
    const RIGA* record = Record(row);
    return record != nullptr && record->kind == RowKind::Caption ? record->caption : std::string();
}

const CXListCtrlMisure::DATIRIGA* CXListCtrlMisure::GetRowData(int row) const {
    const RIGA* record = Record(row);
    return record != nullptr ? record->data.get() : nullptr;
}

int CXListCtrlMisure::GetSpan(int row) const {
    const RIGA* record = Record(row);
    return record != nullptr ? record->span : 0;
}

bool CXListCtrlMisure::IsContinuation(int row) const {
    const RIGA* record = Record(row);
    return record != nullptr && record->continuation;
}

// Turns the record pointers of the group into row numbers by comparing addresses. The search
// starts below the row because a group is written top to bottom, so the result is in ascending
// order.
std::vector<int> CXListCtrlMisure::GetFollowingRows(int row) const {
    std::vector<int> rows;
    const RIGA* record = Record(row);
    if (record == nullptr) {
        return rows;
    }
    for (const RIGA* next : record->following) {
        for (int r = row + 1; r < GetItemCount(); ++r) {
            if (Record(r) == next) {
                rows.push_back(r);
                break;
            }
        }
    }
    return rows;
}

// Runs its body once per list. Columns already present are removed first so that the indices 0 to
// 20 match the column constants; the widths set here last until SetColumnWidths replaces them.
void CXListCtrlMisure::MakeColumns() {
    if (m_columnsMade) {
        return;
    }
    m_columnsMade = true;
    while (GetColumnCount() > 0) {
        (void)DeleteColumn(0);
    }
    for (int c = 0; c < kColumnCount; ++c) {
        int width = 15;
        if (c <= 3) {
            width = 1;
        } else if (c == 4) {
            width = 75;
        } else if (c == 6) {
            width = 60;
        } else if (c == 7) {
            width = 42;
        } else if (c == 8) {
            width = 20;
        }
        (void)InsertColumn(c, QString(), LVCFMT_CENTER, width);
    }
}

// Writes over an existing row or appends a new one, so callers must go through the rows in order
// from 0. The record must not be null: its kind decides which column takes the text.
void CXListCtrlMisure::SetRow(int row, std::unique_ptr<RIGA> record, const std::string& text) {
    if (row < GetItemCount()) {
        // An overwritten row may have been of the other kind, with its text in another column, so
        // the cells are emptied before the new text is set.
        for (int c = 0; c < kColumnCount; ++c) {
            (void)SetItemText(row, c, QString());
        }
    } else {
        (void)InsertItem(row, QString());
    }
    if (record->kind == RowKind::Caption) {
        (void)SetItemText(row, 0, QString::fromStdString(text));
    } else {
        (void)SetItemText(row, kNameColumn, QString::fromStdString(text));
    }
    // The record is handed over last, since its kind is read above.
    SetItemExtra(row, std::move(record));
}

// Returns the index of the next free row, as AddMeasureRows does, so that Rebuild can chain the
// two.
int CXListCtrlMisure::AddCaptionRow(int row, const std::string& caption) {
    auto record = std::make_unique<RIGA>(RowKind::Caption, m_liveRecords);
    record->caption = caption;
    SetRow(row, std::move(record), caption);
    return row + 1;
}

void CXListCtrlMisure::Rebuild() {
    MakeColumns();
    // Without a test even the heading row goes, and the list is left empty.
    if (m_document == nullptr || m_document->GetTestCount() < 1) {
        (void)DeleteAllItems();
        return;
    }
    // With a profile, its current layout replaces the one given to SetLayout; without one, the
    // given layout is used.
    if (m_profile != nullptr) {
        m_layout = m_profile->GetCurrentLayout();
    }
    m_window = m_layout != nullptr ? m_layout->GetCurrentWindow() : nullptr;
    // Stays empty without a profile or window. MakeChannelRow relies on this, as it uses m_window
    // unchecked and runs only for a measure in this vector.
    std::vector<IMisura*> measures;
    if (m_profile != nullptr && m_window != nullptr) {
        m_profile->GetWindowMeasures(m_window, measures, true);
    }

    int row = AddCaptionRow(0, lang::Text("Measures", "IDD_DLGBAR_MISURE", "MSG_MISURE") + ": ");
    const bool grouped =
        m_profile != nullptr && m_profile->GetShowMainMeasuresListGroupedByTLX() != 0;
    // Grouped, each test gets a caption and then its own rows, so a measure found in two tests
    // forms two groups. A test without matching channels still keeps its caption.
    if (grouped) {
        for (int t = 0; t < m_document->GetTestCount(); ++t) {
            const CTLX* test = m_document->GetTest(t);
            if (test == nullptr) {
                continue;
            }
            row = AddCaptionRow(row, test->GetTestName());
            row = AddMeasureRows(row, measures, test);
        }
    } else {
        row = AddMeasureRows(row, measures, nullptr);
    }
    // Rows left from a longer earlier list are cut from the end: if 10 rows existed and 7 were
    // written, rows 9, 8 and 7 go.
    while (GetItemCount() > row) {
        (void)DeleteItem(GetItemCount() - 1);
    }
    // Has to follow the rows, because the name and unit columns are sized from their texts.
    SetColumnWidths();
    InvalidateRect(nullptr, true);
}

// Takes a snapshot of one measure in one segment. All three pointers and m_window must be valid;
// the record stores the pointers without owning their targets.
std::unique_ptr<CXListCtrlMisure::RIGA>
CXListCtrlMisure::MakeChannelRow(IMisura* measure, CTLXTratto* segment, CTLXMisura* channel) {
    auto record = std::make_unique<RIGA>(RowKind::Channel, m_liveRecords);
    record->data = std::make_unique<DATIRIGA>();
    DATIRIGA& d = *record->data;
    d.segment = segment;
    // The id is kept beside the pointer so that a later check can tell this segment from another
    // one at the same address.
    d.segmentId = segment->GetId();
    d.channel = channel;
    d.measure = measure;
    d.unit = channel->GetUnitText();
    d.colour = measure->GetColour(d.segmentId);
    d.name = measure->GetName();
    d.tooltip = "Click to toggle visibility of this channel in the views";
    d.shown = measure->IsShown(m_window) ? 1 : 0;
    // A shown measure is On if it has its own scale, Off if the window still has room for one,
    // else NotAvailable. A hidden measure is NotAvailable in both arrangements, so ClickCell
    // ignores its boxes and ShowMeasure does not count it.
    if (d.shown == 1) {
        d.ownScaleOverlapped = measure->GetOwnScaleOverlapped(m_window) ? OwnScale::On
                               : m_window->CanAddOwnScaleOverlapped()   ? OwnScale::Off
                                                                        : OwnScale::NotAvailable;
        d.ownScaleMixed = measure->GetOwnScaleMixed(m_window) ? OwnScale::On
                          : m_window->CanAddOwnScaleMixed(measure->GetMixedPosition(m_window))
                              ? OwnScale::Off
                              : OwnScale::NotAvailable;
    } else {
        d.ownScaleOverlapped = OwnScale::NotAvailable;
        d.ownScaleMixed = OwnScale::NotAvailable;
    }
    d.value = channel->GetCurrentValue();
    d.valueText = channel->GetValueText();
    return record;
}

// Builds one group per measure, with a row for each segment whose test has a channel of that name.
// A measure without a match adds no row. Returns the index after the last row written.
int CXListCtrlMisure::AddMeasureRows(int row, const std::vector<IMisura*>& measures,
                                     const CTLX* onlyTest) {
    for (IMisura* measure : measures) {
        std::vector<std::unique_ptr<RIGA>> group;
        for (int s = 0; s < m_document->GetSegmentCount(); ++s) {
            CTLXTratto* segment = m_document->GetSegment(s);
            // Tests are told apart by address; a null onlyTest accepts the segments of every test.
            if (segment == nullptr || (onlyTest != nullptr && &segment->GetTest() != onlyTest)) {
                continue;
            }
            CTLX& test = segment->GetTest();
            // The index found in the test is used for the segment's own channel copies, so it is
            // also checked against their count, which may be smaller.
            const int n = test.FindChannelByName(measure->GetName());
            CTLXMisura* channel =
                n >= 0 && n < segment->GetChannelCopyCount() ? segment->GetMisura(n) : nullptr;
            if (channel == nullptr) {
                continue;
            }
            if (test.IsLoggerCode41()) {
                const int function = channel->GetSensorFunction();
                if (function == kHiddenFunction41a || function == kHiddenFunction41b ||
                    channel->GetName() == "Speed") {
                    continue;
                }
            }
            group.push_back(MakeChannelRow(measure, segment, channel));
        }
        // Each row of the group lists the rows after it, so that a merged cell can be drawn
        // from whichever row of the group is the first one visible.
        for (std::size_t i = 0; i < group.size(); ++i) {
            // With three rows the spans are 3, 2 and 1, and the second and third are
            // continuations. The plain pointers stay valid when the records are handed to the list
            // below, since moving a unique_ptr does not move its object.
            RIGA& r = *group[i];
            r.continuation = i > 0;
            r.data->indexInGroup = static_cast<int>(i);
            for (std::size_t k = i + 1; k < group.size(); ++k) {
                r.following.push_back(group[k].get());
            }
            r.span = static_cast<int>(r.following.size()) + 1;
        }
        for (std::unique_ptr<RIGA>& r : group) {
            // Copied because the record that holds the name is moved away in the same call.
            const std::string name = r->data->name;
            SetRow(row++, std::move(r), name);
        }
    }
    return row;
}

// Falls back to 0, tiled, without a window or settings; HideMeasure and ShowMeasure then hand out
// no own scale.
int CXListCtrlMisure::Arrangement() const {
    ISalvaDati* settings = m_window != nullptr ? m_window->GetSettings() : nullptr;
    return settings != nullptr ? settings->GetArrangement() : 0;
}

void CXListCtrlMisure::SetColumnWidths() {
    if (m_window == nullptr) {
        return;
    }
    ISalvaDati* settings = m_window->GetSettings();
    const int arrangement = settings != nullptr ? settings->GetArrangement() : 0;
    const int selection = settings != nullptr ? settings->GetCmdCheckBoxSelection() : 0;
    Widths widths = ColumnWidths(m_window->GetWindowType(), arrangement, selection);
    int& unit = widths[static_cast<std::size_t>(kUnitColumn)];
    // Closed and unchanged columns are 0 or negative and are left alone. With a width of 42, a
    // widest text of 50 pixels gives 58, while one of 30 gives 38 and the column stays at 42.
    if (unit > 0) {
        unit = std::max(unit, WidestUnitText() + kUnitMargin);
    }
    // Starts at 1, so column 0 keeps the width from MakeColumns.
    for (int c = 1; c < kColumnCount; ++c) {
        const int width = widths[static_cast<std::size_t>(c)];
        if (width != kUnchanged) {
            (void)SetColumnWidth(c, width);
        }
    }
}

// Captions have no data and are skipped. Without channel rows the result is 0, and the unit column
// keeps its table width.
int CXListCtrlMisure::WidestUnitText() const {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int row = 0; row < GetItemCount(); ++row) {
        if (const DATIRIGA* d = GetRowData(row)) {
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(d->unit)));
        }
    }
    return widest;
}

// The stored segment pointer may be stale, so it is compared but not followed; the id is read
// through the document's own pointer. Comparing the id as well catches a new segment that took the
// address of an old one.
bool CXListCtrlMisure::IsCurrent(const DATIRIGA& data) const {
    if (m_document == nullptr) {
        return false;
    }
    for (int s = 0; s < m_document->GetSegmentCount(); ++s) {
        const CTLXTratto* shown = m_document->GetSegment(s);
        if (shown == data.segment && shown->GetId() == data.segmentId) {
            return true;
        }
    }
    return false;
}

// True for a channel without decimals whose range, cut to a whole number, is at most 10. A range
// of 0 to 10.9 passes, 0 to 11 does not. ClickCell uses it to decide whether the state-changes
// flag can be switched.
bool CXListCtrlMisure::IsStateChannel(const DATIRIGA& data) const {
    if (data.measure == nullptr) {
        return false;
    }
    const float range =
        std::fabs(data.measure->GetMaxValue(data.unit) - data.measure->GetMinValue(data.unit));
    return data.measure->GetDecimals(data.unit) <= 0 && std::trunc(range) <= 10.0F;
}

void CXListCtrlMisure::RefreshValues() {
    if (m_document == nullptr) {
        return;
    }
    // The shown segments once, not per row: this runs on every cursor move.
    std::vector<std::pair<const CTLXTratto*, int>> shown;
    shown.reserve(static_cast<std::size_t>(m_document->GetSegmentCount()));
    for (int s = 0; s < m_document->GetSegmentCount(); ++s) {
        if (const CTLXTratto* segment = m_document->GetSegment(s)) {
            shown.emplace_back(segment, segment->GetId());
        }
    }
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row) {
        RIGA* record = Record(row);
        if (record == nullptr || record->data == nullptr) {
            continue;
        }
        DATIRIGA& d = *record->data;
        // The document may have dropped the segment without a hint that rebuilds this list.
        const std::pair<const CTLXTratto*, int> key(d.segment, d.segmentId);
        // This check must come before the channel is used, since the channel was obtained from
        // that segment. The return after Rebuild matters too: the record behind d has been
        // replaced, and the new rows have already read their values.
        if (std::find(shown.begin(), shown.end(), key) == shown.end()) {
            Rebuild();
            return;
        }
        d.value = d.channel->GetCurrentValue();
        d.valueText = d.channel->GetValueText();
        // Rows out of view take the new value but ask for no repaint, which keeps a cursor move
        // cheap on a long list.
        if (IsItemInView(row)) {
            CRect cell;
            if (GetSubItemRect(row, kValueColumn, LVIR_BOUNDS, cell)) {
                InvalidateRect(&cell, false);
            }
        }
    }
}

// --- Input ----------------------------------------------------------------------------------------

void CXListCtrlMisure::OnLButtonDown(UINT flags, CPoint point) {
    CListCtrl::OnLButtonDown(flags, point);
    LVHITTESTINFO hit;
    hit.pt = point;
    if (SubItemHitTest(&hit) < 0 || m_document == nullptr) {
        return;
    }
    RIGA* record = Record(hit.iItem);
    if (record == nullptr || record->data == nullptr) {
        return;
    }
    // A click on an outdated row only refreshes the list; it is not carried out on the new row at
    // that place.
    if (!IsCurrent(*record->data)) {
        Rebuild();
        return;
    }
    ClickCell(*record->data, hit.iSubItem);
}

// Opens the channel editor for the row whichever column was hit, with the same row checks as the
// left button.
void CXListCtrlMisure::OnRButtonDown(UINT flags, CPoint point) {
    CListCtrl::OnRButtonDown(flags, point);
    LVHITTESTINFO hit;
    hit.pt = point;
    if (SubItemHitTest(&hit) < 0 || m_document == nullptr) {
        return;
    }
    RIGA* record = Record(hit.iItem);
    if (record == nullptr || record->data == nullptr) {
        return;
    }
    if (!IsCurrent(*record->data)) {
        Rebuild();
        return;
    }
    m_document->EditTestChannels(record->data->measure, m_window, record->data->channel);
}

// Each branch makes at most one document operation and then returns, because d may be gone once
// the hint has rebuilt the list.
void CXListCtrlMisure::ClickCell(DATIRIGA& d, int column) {
    switch (column) {
    case 1:
    case 2: {
        // Bound by reference so that the flip below reaches the record. The box reacts only while
        // the measure is shown and a scale is possible.
        OwnScale& state = column == 1 ? d.ownScaleOverlapped : d.ownScaleMixed;
        if (d.shown != 1 || state == OwnScale::NotAvailable) {
            return;
        }
        // Flipped before the call, so the new state goes along as its argument and nothing needs
        // to be read from the record afterwards.
        state = state == OwnScale::On ? OwnScale::Off : OwnScale::On;
        (void)m_document->ToggleMeasureScale(d.measure, m_window, state == OwnScale::On);
        return;
    }
    case 3:
        if (d.shown == 1) {
            // A plain click steps the mixed position forward, a click with Ctrl held steps it
            // backward.
            const bool backward = platform::WindowEnvironment().IsCtrlKeyDown();
            (void)m_document->StepMeasureMixedPosition(d.measure, m_window, !backward);
        }
        return;
    case kNameColumn:
        ToggleVisibility(d);
        return;
    case 5:
        (void)m_document->PickChannelColor(d.measure, d.segment, m_window);
        return;
    case 8:
        m_document->EditTestChannels(d.measure, m_window, d.channel);
        return;
    default:
        break;
    }
    // Columns not handled above are looked up in the flag table; one without a flag gives null and
    // the click does nothing.
    const panels::SMeasureFlag* flag = panels::MeasureFlagOf(column);
    if (flag == nullptr || (column == panels::kStateChangesColumn && !IsStateChannel(d))) {
        return;
    }
    // The table holds member pointers: the state is read from the measure, but its opposite is set
    // through the document.
    const bool current = (d.measure->*flag->get)(m_window);
    (m_document->*flag->set)(m_window, !current, d.measure);
}

void CXListCtrlMisure::ToggleVisibility(DATIRIGA& d) {
    if (d.shown == 1) {
        HideMeasure(d);
    } else {
        ShowMeasure(d);
    }
}

void CXListCtrlMisure::HideMeasure(DATIRIGA& d) {
    // Both states are read before the document call, after which the record may no longer exist.
    const bool hadOverlapped = d.ownScaleOverlapped == OwnScale::On;
    const bool hadMixed = d.ownScaleMixed == OwnScale::On;
    d.shown = 0;
    d.channel->ClearSpectrumReadout();
    // The hint rebuilds the list: d is not read after this call.
    (void)m_document->SetMeasureShown(d.measure, m_window, false);
    const int arrangement = Arrangement();
    // The own scale goes on to a row that has room for one.
    for (int row = 0; row < GetItemCount(); ++row) {
        // Fetched anew by row number, because the document call above may have replaced the
        // records.
        RIGA* record = Record(row);
        if (record == nullptr || record->data == nullptr) {
            continue;
        }
        DATIRIGA& other = *record->data;
        // Off means that the measure is shown, has no own scale and could take one. The first such
        // row gets the freed scale and the search ends.
        if (arrangement == 1 && hadOverlapped && other.ownScaleOverlapped == OwnScale::Off) {
            other.ownScaleOverlapped = OwnScale::On;
            (void)m_document->ToggleMeasureScale(other.measure, m_window, true);
            return;
        }
        if (arrangement == 2 && hadMixed && other.ownScaleMixed == OwnScale::Off) {
            other.ownScaleMixed = OwnScale::On;
            (void)m_document->ToggleMeasureScale(other.measure, m_window, true);
        }
    }
}

void CXListCtrlMisure::ShowMeasure(DATIRIGA& d) {
    d.shown = 1;
    const int arrangement = Arrangement();
    // Own scales are counted over the rows, one per segment, as the charts give them.
    int counted = 0;
    // Two measures with own scales over two segments count as four and use up the limit. Counting
    // stops there, as a higher number would change nothing.
    for (int row = 0; row < GetItemCount() && counted < kMaxOwnScales; ++row) {
        const DATIRIGA* other = GetRowData(row);
        if (other == nullptr) {
            continue;
        }
        if ((arrangement == 1 && other->ownScaleOverlapped == OwnScale::On) ||
            (arrangement == 2 && other->ownScaleMixed == OwnScale::On)) {
            ++counted;
        }
    }
    // In the tiled arrangement nothing is counted and no scale is given. Otherwise three counted
    // rows still allow one more, four do not.
    const bool given = (arrangement == 1 || arrangement == 2) && counted < kMaxOwnScales;
    // The document's hints rebuild the list, and d with it: what the later calls need is read
    // before the first.
    IMisura* measure = d.measure;
    IFinestra* window = m_window;
    if (given) {
        (arrangement == 1 ? d.ownScaleOverlapped : d.ownScaleMixed) = OwnScale::On;
        // The profile records the own scale before the measure is shown, and the document's scale
        // call follows once it is visible.
        if (m_profile != nullptr) {
            (void)m_profile->SetMeasureOwnScale(measure, window, true);
        }
    }
    (void)m_document->SetMeasureShown(measure, window, true);
    if (given) {
        (void)m_document->ToggleMeasureScale(measure, window, true);
    }
}

// Answers only for the name cell of a channel row; false means the request was not handled here,
// and its text is then left untouched.
bool CXListCtrlMisure::OnToolTipNeedText(NMHDR* header, LRESULT* result) {
    if (header == nullptr || header->code != TTN_NEEDTEXT) {
        return false;
    }
    auto* request = reinterpret_cast<TOOLTIPTEXT*>(header);
    LVHITTESTINFO hit;
    hit.pt = request->pt;
    if (SubItemHitTest(&hit) < 0 || hit.iSubItem != kNameColumn) {
        return false;
    }
    const DATIRIGA* d = GetRowData(hit.iItem);
    if (d == nullptr || d->tooltip.empty()) {
        return false;
    }
    request->text = controls::CutToCharacters(QString::fromStdString(d->tooltip), kToolTipLength);
    if (result != nullptr) {
        *result = 0;
    }
    return true;
}

void CXListCtrlMisure::scrollContentsBy(int dx, int dy) {
    // Scrolling can change which row of a group is the first visible and so draws the merged cell,
    // so the whole list is repainted instead of just the newly exposed strip.
    InvalidateRect(nullptr, true);
    CListCtrl::scrollContentsBy(dx, dy);
}

void CXListCtrlMisure::wheelEvent(QWheelEvent* event) {
    InvalidateRect(nullptr, true);
    CListCtrl::wheelEvent(event);
}
