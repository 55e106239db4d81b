/*
 * Fills and paints a list of colour bands for the layout's current window. Refill works out
 * window, measure and channel, writes a header and band rows through SetRow, and drops surplus
 * rows; painting and clicks then work from the RIGA record attached to each row. Drawing also
 * writes state: the swatch rectangle that OnLButtonDown tests, and the painted flags that let one
 * row draw the gradient for its whole group. After a change of context or current window, Refill
 * has to run before the rows match it.
 */
#include "panels/CXListCtrlLegenda.h"

#include "app/core/IPanelDocument.h"
#include "panels/PanelListStyle.h"
#include "platform/FontRecord.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/SystemLook.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/WindowEnvironment.h"
#include "platform/ui/WindowFont.h"
#include "platform/ui/WindowStyles.h"
#include "profile/ICanale3D.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDati.h"
#include "profile/LayoutWindowType.h"

#include <QWheelEvent>

namespace {

// COLORREF holds blue in its high byte, so this is a dark blue: red 0, green 0, blue 150.
constexpr COLORREF kHeaderBand = 0x960000;
using panels::kBlack;
using panels::kCentred;
using panels::kWhite;
constexpr int kInitialWidths[CXListCtrlLegenda::kColumnCount] = {150, 1, 1, 1, 75, 15, 60, 42, 20};

bool IsTrackReport(const IFinestra* window) {
    return window != nullptr && window->GetLayoutWindowType() == LayoutWindowType::TrackReport;
}

} // namespace

// One row's record, owned by the row through the list's item extra.
class CXListCtrlLegenda::RIGA : public platform::listview::CListItemExtra {
public:
    explicit RIGA(RowKind kind) : kind(kind) {}

    // A later row of a gradient group.
    bool covered = false;
    // Rows its swatch covers.
    int span = 1;
    // Set during a paint when an earlier row of its group painted the group's gradient.
    bool painted = false;
    // The later rows of its gradient group (owned by their rows).
    std::vector<RIGA*> following;
    RowKind kind;
    // A Band row sets band and a Header row sets header, never both; DrawHeader dereferences
    // header on the strength of kind alone.
    std::unique_ptr<SBandEntry> band;
    std::unique_ptr<std::string> header;
};

CXListCtrlLegenda::CXListCtrlLegenda(IPanelDocument* document, IProfile* profile, ILayout* layout,
                                     QWidget* parent)
    : CListCtrl(parent), m_document(document), m_profile(profile), m_layout(layout) {
    (void)ModifyStyle(0, LVS_SINGLESEL | LVS_NOCOLUMNHEADER);
    m_rowHeight = platform::WindowEnvironment().GetDisplayDpi() == 96 ? 14 : 20;
    SetItemHeight(m_rowHeight);
}

CXListCtrlLegenda::~CXListCtrlLegenda() = default;

bool CXListCtrlLegenda::Create(UINT style, const CRect& rect, QWidget* parent, UINT id) {
    if (parent == nullptr) {
        return false;
    }
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    SetDlgCtrlID(this, static_cast<int>(id));
    CFont font;
    if (font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                        "MS Shell Dlg 2")) {
        SetFont(&font);
    }
    // The row height stays the legend's, whatever the font.
    SetItemHeight(m_rowHeight);
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

void CXListCtrlLegenda::SetContext(IPanelDocument* document, IProfile* profile, ILayout* layout) {
    DeleteAllRows();
    m_document = document;
    m_profile = profile;
    m_layout = layout;
}

void CXListCtrlLegenda::DeleteAllRows() {
    (void)DeleteAllItems();
}

// --- Rows -----------------------------------------------------------------------------------------

CXListCtrlLegenda::RIGA* CXListCtrlLegenda::Record(int row) const {
    return dynamic_cast<RIGA*>(GetItemExtra(row));
}

// A row without a record also reports Band; GetBandEntry tells the two apart, being null for such
// a row.
CXListCtrlLegenda::RowKind CXListCtrlLegenda::GetRowKind(int row) const {
    const RIGA* record = Record(row);
    return record != nullptr ? record->kind : RowKind::Band;
}

std::string CXListCtrlLegenda::GetHeaderText(int row) const {
    const RIGA* record = Record(row);
    return record != nullptr && record->header != nullptr ? *record->header : std::string();
}

const CXListCtrlLegenda::SBandEntry* CXListCtrlLegenda::GetBandEntry(int row) const {
    const RIGA* record = Record(row);
    return record != nullptr ? record->band.get() : nullptr;
}

int CXListCtrlLegenda::GetSpan(int row) const {
    const RIGA* record = Record(row);
    return record != nullptr ? record->span : 0;
}

bool CXListCtrlLegenda::IsCovered(int row) const {
    const RIGA* record = Record(row);
    return record != nullptr && record->covered;
}

// Runs once per list: the flag keeps later refills from rebuilding the columns. Columns already
// there are removed first, so that the indexes are exactly 0 to 8.
void CXListCtrlLegenda::MakeColumns() {
    if (m_columnsMade) {
        return;
    }
    m_columnsMade = true;
    while (GetColumnCount() > 0) {
        (void)DeleteColumn(0);
    }
    for (int c = 0; c < kColumnCount; ++c) {
        (void)InsertColumn(c, QString(), LVCFMT_CENTER, kInitialWidths[c]);
    }
}

// Has to follow the writing of the rows, because columns 0 and 4 are fitted to their contents. A
// track-report window closes columns 1 to 3 completely.
void CXListCtrlLegenda::SetColumnWidths() {
    (void)SetColumnWidth(0, LVSCW_AUTOSIZE);
    if (IsTrackReport(m_window)) {
        for (int c = 1; c <= 3; ++c) {
            (void)SetColumnWidth(c, 0);
        }
    }
    (void)SetColumnWidth(4, LVSCW_AUTOSIZE);
    for (int c = 5; c < kColumnCount; ++c) {
        (void)SetColumnWidth(c, kInitialWidths[c]);
    }
}

// Overwrites an existing row in place and inserts only past the end, so a refill need not empty
// the list. The text is read before the record moves into the row.
void CXListCtrlLegenda::SetRow(int row, std::unique_ptr<RIGA> record) {
    const QString text = QString::fromStdString(
        record->header != nullptr ? *record->header
                                  : (record->band != nullptr ? record->band->text : std::string()));
    if (row < GetItemCount()) {
        (void)SetItemText(row, 0, text);
    } else {
        (void)InsertItem(row, text);
    }
    SetItemExtra(row, std::move(record));
}

// m_window is tested for null first, so a null report or GPS window can never match it in the
// comparison.
ISalvaDati* CXListCtrlLegenda::ColourSettings() const {
    if (m_layout == nullptr || m_window == nullptr) {
        return nullptr;
    }
    IFinestra* report = m_layout->GetTrackReportWindow();
    IFinestra* gps = m_layout->GetGPSWindow();
    if (m_window == report || m_window == gps) {
        return m_window->GetSettings();
    }
    return nullptr;
}

// Starts from no measure and no channel, so a condition that fails leaves no rows, or the header
// alone when the measure has no ICanale3D for this window. With 5 bands the header is row 0, bands
// 4 to 0 are rows 1 to 5, and the result is 5, not 6.
int CXListCtrlLegenda::Refill() {
    MakeColumns();
    m_measure = nullptr;
    m_channel = nullptr;
    if (m_document == nullptr || m_document->GetTestCount() < 1) {
        DeleteAllRows();
        return 0;
    }
    if (m_profile != nullptr) {
        m_layout = m_profile->GetCurrentLayout();
    }
    // ColourSettings compares against m_window, so it has to be set before that call.
    m_window = m_layout != nullptr ? m_layout->GetCurrentWindow() : nullptr;
    int row = 0;
    int bands = 0;
    ISalvaDati* settings = ColourSettings();
    if (settings != nullptr && settings->SupportsColourChannel() &&
        settings->IsColourChannelUsed()) {
        m_measure = settings->Get3DChannel();
        m_channel = m_measure != nullptr ? m_measure->GetCanale3D(m_window) : nullptr;
    }
    if (m_measure != nullptr) {
        auto header = std::make_unique<RIGA>(RowKind::Header);
        header->header = std::make_unique<std::string>(
            lang::Text("Color Channel", "IDD_DLGBAR_MISURE", "MSG_3D_COLOR") + ": " +
            m_measure->GetName());
        SetRow(row++, std::move(header));
        if (m_channel != nullptr) {
            bands = m_channel->GetBandCount();
            row = AddBandRows(row);
        }
    }
    // Rows left from a longer earlier fill go from the end, which keeps the indexes just written.
    // Without a header, row is still 0 and the list is emptied.
    while (GetItemCount() > row) {
        (void)DeleteItem(GetItemCount() - 1);
    }
    SetColumnWidths();
    InvalidateRect(nullptr, true);
    return bands;
}

// Builds all the records before any goes into the list, because the rows of a gradient group point
// at one another. Three continuous bands give bands 2, 1 and 0 with spans 3, 2 and 1, all but the
// first covered; three discrete bands keep span 1 and a colour each.
int CXListCtrlLegenda::AddBandRows(int row) {
    const int n = m_channel->GetBandCount();
    const bool continuous = m_channel->IsContinuous();
    std::vector<std::unique_ptr<RIGA>> rows;
    for (int k = n - 1; k >= 0; --k) {
        auto record = std::make_unique<RIGA>(RowKind::Band);
        record->band = std::make_unique<SBandEntry>();
        SBandEntry& band = *record->band;
        band.continuous = continuous;
        band.bandIndex = k;
        band.text = m_channel->GetBandLabel(k);
        if (!continuous) {
            band.colour = m_channel->GetBandColour(k);
        }
        rows.push_back(std::move(record));
    }
    // A continuous channel's rows form one group: each lists the rows after it, so that the
    // first visible one can paint the rest of the gradient.
    if (continuous) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            RIGA& r = *rows[i];
            r.covered = i > 0;
            for (std::size_t k = i + 1; k < rows.size(); ++k) {
                // The plain pointers survive the move into the list, since moving a unique_ptr
                // leaves its object where it is. They hold only while the later rows keep their
                // records, so a group has to be replaced as a whole before the next paint.
                r.following.push_back(rows[k].get());
            }
            r.span = static_cast<int>(r.following.size()) + 1;
        }
    }
    for (std::unique_ptr<RIGA>& r : rows) {
        SetRow(row++, std::move(r));
    }
    return row;
}

// --- Drawing ----------------------------------------------------------------------------------------

void CXListCtrlLegenda::OnPaint(CDC* dc) {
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
    // The font is a local object and must leave the device context before it is destroyed.
    dc->SelectObject(old);
}

LRESULT CXListCtrlLegenda::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        // Each paint starts afresh, so that the first visible row of a gradient group paints
        // the rest of the group also after scrolling.
        for (int row = 0; row < GetItemCount(); ++row) {
            if (RIGA* record = Record(row)) {
                record->painted = false;
            }
        }
        return CDRF_NOTIFYITEMDRAW;
    }
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) {
        return CDRF_DODEFAULT;
    }
    RIGA* record = Record(static_cast<int>(draw->nmcd.dwItemSpec));
    if (record == nullptr) {
        return CDRF_SKIPDEFAULT;
    }
    // Marks the rest of the group, so that those rows draw only their text. With four continuous
    // bands scrolled until the second is on top, that row is covered but not painted: it fills its
    // span of 3 and marks the two rows below.
    for (RIGA* next : record->following) {
        next->painted = true;
    }
    CDC& dc = *draw->nmcd.hdc;
    const int saved = dc.SaveDC();
    (void)dc.SetBkMode(TRANSPARENT);
    if (record->kind == RowKind::Header) {
        CRect band = draw->nmcd.rc;
        band.right = GetClientRect().right;
        DrawHeader(dc, *record, band);
    } else if (m_measure != nullptr && m_channel != nullptr && record->band != nullptr) {
        DrawBand(dc, *record, draw->nmcd.rc);
    }
    (void)dc.RestoreDC(saved);
    return CDRF_SKIPDEFAULT;
}

void CXListCtrlLegenda::DrawHeader(CDC& dc, const RIGA& record, const CRect& row) {
    dc.FillSolidRect(row, kHeaderBand);
    dc.SetTextColor(kWhite);
    dc.DrawText(*record.header, row, kCentred);
}

// Lays the row out in multiples of its height h: a swatch 2h wide, a gap of h, then the text. At
// 14 pixels the swatch ends at 28 and the text starts at 42, counted from the row's left.
void CXListCtrlLegenda::DrawBand(CDC& dc, RIGA& record, const CRect& row) {
    const int h = row.Height();
    m_rowHeight = h;
    SBandEntry& band = *record.band;
    // The stored rectangle covers this row alone, even when the painted swatch spans several, and
    // is stored for covered rows too, so a click is matched to the row under it.
    band.swatch = CRect(row.left, row.top, row.left + 2 * h, row.bottom);
    if (!(record.covered && record.painted)) {
        CRect swatch = band.swatch;
        swatch.bottom = swatch.top + record.span * h;
        if (band.continuous) {
            DrawGradient(dc, swatch, band.bandIndex);
        } else {
            dc.FillSolidRect(swatch, band.colour);
        }
        (void)dc.DrawEdge(&swatch, EDGE_RAISED, BF_RECT);
    }
    const CRect text(row.left + 3 * h, row.top, row.right, row.bottom);
    dc.FillSolidRect(text, kWhite);
    dc.SetTextColor(kBlack);
    dc.DrawText(band.text, text, kCentred);
}

// The row of band k spans k + 1 rows, so ending the range at (k + 1) / count of the channel keeps
// the scale the same whichever row starts the gradient. With values 0 to 100, 5 bands and band 2,
// hi is 60; over 3 rows of 14 pixels each line adds 60 / 42, about 1.43.
void CXListCtrlLegenda::DrawGradient(CDC& dc, const CRect& swatch, int band) {
    const int height = swatch.bottom - swatch.top;
    const int count = m_channel->GetBandCount();
    if (height <= 0 || count <= 0) {
        return;
    }
    const float lo = m_channel->GetMin();
    const float hi =
        lo + (m_channel->GetMax() - lo) * static_cast<float>(band + 1) / static_cast<float>(count);
    const float step = (hi - lo) / static_cast<float>(height);
    for (int j = 0; j < height; ++j) {
        // The bottom edge lies outside the rectangle, so the lowest line is at bottom - 1 and
        // takes the value lo.
        const int y = swatch.bottom - 1 - j;
        CPen pen(PS_SOLID, 1, m_channel->GetColourAt(lo + static_cast<float>(j) * step));
        CPen* previous = dc.SelectObject(&pen);
        (void)dc.MoveTo(swatch.left, y);
        (void)dc.LineTo(swatch.right, y);
        dc.SelectObject(previous);
    }
}

// --- Input ------------------------------------------------------------------------------------------

int CXListCtrlLegenda::RowAt(CPoint point) const {
    // Only the height of the point counts, not its x. A row owns its top edge but not its bottom
    // one, so adjoining rows never both match.
    for (int row = 0; row < GetItemCount(); ++row) {
        CRect bounds;
        if (GetItemRect(row, &bounds, LVIR_BOUNDS) && point.y >= bounds.top &&
            point.y < bounds.bottom) {
            return row;
        }
    }
    return -1;
}

// Opens the editor only for a click on a swatch, and not at all in a track-report window, although
// the legend can have rows there.
void CXListCtrlLegenda::OnLButtonDown(UINT /*flags*/, CPoint point) {
    // Left clicks never reach the list, which therefore never selects a row.
    if (IsTrackReport(m_window) || GetItemCount() == 0 || m_document == nullptr) {
        return;
    }
    const RIGA* record = Record(RowAt(point));
    if (record == nullptr || record->band == nullptr || !record->band->swatch.PtInRect(point)) {
        return;
    }
    // Asks the layout again, because m_window dates from the last Refill and the editor should get
    // the window that is current now.
    IFinestra* window = m_layout != nullptr ? m_layout->GetCurrentWindow() : nullptr;
    ISalvaDati* settings = window != nullptr ? window->GetSettings() : nullptr;
    if (settings != nullptr && settings->SupportsColourChannel()) {
        m_document->EditChannelColors(window);
    }
}

void CXListCtrlLegenda::OnRButtonDown(UINT /*flags*/, CPoint /*point*/) {
    // Neither selects nor tells the owner.
}

// A scroll changes which row of a gradient group comes first and where the visible swatches lie.
// Repainting the whole list draws the gradient again from its new first row and stores the new
// rectangles.
void CXListCtrlLegenda::scrollContentsBy(int dx, int dy) {
    InvalidateRect(nullptr, true);
    CListCtrl::scrollContentsBy(dx, dy);
}

void CXListCtrlLegenda::wheelEvent(QWheelEvent* event) {
    InvalidateRect(nullptr, true);
    CListCtrl::wheelEvent(event);
}
