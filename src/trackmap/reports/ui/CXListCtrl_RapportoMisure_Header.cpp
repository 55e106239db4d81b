// The channel report's header list: building through the model, the painters and the clicks.

#include "trackmap/reports/ui/CXListCtrl_RapportoMisure_Header.h"

#include "app/core/IAnalysisViewDocument.h"
#include "app/core/IDocumentView.h"
#include "data/CTLX.h"
#include "data/PlotState.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SystemLook.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ShiftJisFont.h"
#include "platform/listview/ListViewTypes.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiRapportoMisure.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "trackmap/reports/ui/CView_RapportoMisure.h"
#include "trackmap/reports/ui/CXListCtrlChanRepValues.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Lays out, paints and operates the two header rows over the report's values grid. Init stores the
// collaborators, then Build feeds the loaded tests, map state and settings to the model and copies
// the model's column widths into both lists, so the columns line up. Painting and clicking both
// turn a list column into a model entry and branch on it in the same order: Add / Remove,
// separator, lap column, statistic. Clicks change marks kept in the measures, in the settings or
// in one program-wide flag, and the following repaint reads them back, so no pressed state is
// cached here.
constexpr const char* kHeaderTable = "IDD_FORM_RAPPORTOMISURE";
constexpr COLORREF kHeaderBlack = 0x000000;
constexpr COLORREF kBulletGrey = 0xE3E3E3;
constexpr COLORREF kSeparatorGreyBack = 0xC8C8C8;
// Smallest gap, in the drawing context's units, between the sort triangle and the caption's right
// edge.
constexpr int kSortTriangleInset = 3;

// The program-wide mark of the lap group.
bool s_lapGroupMarked = false;

using StatisticFlag = bool (IMisura::*)(const IFinestra*) const;

// The bar flags of kinds 101 to 110.
constexpr StatisticFlag kHeaderBarFlags[] = {
    &IMisura::GetWantMinHeader,
    &IMisura::GetWantTimeMinHeader,
    &IMisura::GetWantDistMinHeader,
    &IMisura::GetWantMedHeader,
    &IMisura::GetWantMaxHeader,
    &IMisura::GetWantTimeMaxHeader,
    &IMisura::GetWantDistMaxHeader,
    &IMisura::GetWantIntegralHeader,
    &IMisura::GetWantModuleIntegralHeader,
    &IMisura::GetWantRangeHeader,
};

QString HeaderText(const char* text, const char* key) {
    return QString::fromStdString(lang::Text(text, kHeaderTable, key));
}

} // namespace

// Makes all drawing objects once, so that painting only selects them. The plain and bold fonts
// come from one record read from the list's font and differ only in weight.
CXListCtrl_RapportoMisure_Header::CXListCtrl_RapportoMisure_Header(std::uint8_t characterSet,
                                                                   QWidget* parent)
    : CListCtrl(parent), m_characterSet(characterSet) {
    (void)ModifyStyle(0, LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER);
    // Both scroll bars stay hidden. The horizontal one still holds the scroll position, which
    // FollowHorizontalScroll sets from outside.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetItemHeight(kRowHeight);
    // Half of this width is also the bar-toggling zone at the left of a statistic caption in
    // ClickAt: 50 pixels at 96 dpi, 53 (107 / 2) at other resolutions.
    m_addRemoveWidth = platform::WindowEnvironment().GetDisplayDpi() == 96 ? 100 : 107;
    m_addRemoveText = HeaderText("Add / Remove", "XBTN_ADD_REMOVE");
    ReadSystemColours();
    m_barPens[0].CreatePen(PS_SOLID, 1, kCyanPen);
    m_barPens[1].CreatePen(PS_SOLID, 1, kGreen);
    m_barPens[2].CreatePen(PS_SOLID, 1, kRed);
    m_barBrushes[0].CreateSolidBrush(kCyanBrush);
    m_barBrushes[1].CreateSolidBrush(kGreen);
    m_barBrushes[2].CreateSolidBrush(kRed);
    const CFont base = GetFont();
    LOGFONT record;
    (void)base.GetLogFont(&record);
    (void)m_plainFont.CreateFontIndirect(&record);
    record.lfWeight = FW_BOLD;
    (void)m_boldFont.CreateFontIndirect(&record);
    const LOGFONT japanese = lang::ShiftJisFontRecord(15);
    (void)m_japaneseFont.CreateFontIndirect(&japanese);
}

CXListCtrl_RapportoMisure_Header::~CXListCtrl_RapportoMisure_Header() = default;

// Caches the system colours for the painters. The grey pen keeps the colour it was created with,
// so it is deleted and made again whenever the colours are read.
void CXListCtrl_RapportoMisure_Header::ReadSystemColours() {
    m_btnFace = GetSysColor(COLOR_BTNFACE);
    m_grayText = GetSysColor(COLOR_GRAYTEXT);
    m_window_ = GetSysColor(COLOR_WINDOW);
    m_greyPen.DeleteObject();
    m_greyPen.CreatePen(PS_SOLID, 1, m_grayText);
}

// Without this the cached colours and the grey pen would keep the old scheme until the list is
// made again.
void CXListCtrl_RapportoMisure_Header::OnSysColorChange() {
    CListCtrl::OnSysColorChange();
    ReadSystemColours();
    InvalidateRect(nullptr);
}

// The repaint matters beyond the look: OnPaint is where the Japanese font is put in once the set
// is 128.
void CXListCtrl_RapportoMisure_Header::SetCharacterSet(std::uint8_t set) {
    m_characterSet = set;
    InvalidateRect(nullptr);
}

void CXListCtrl_RapportoMisure_Header::TakeOwnWindowFont() {
    LOGFONT record;
    record.lfHeight = 16;
    record.lfFaceName = "MS Shell Dlg 2";
    record.lfCharSet = m_characterSet;
    m_ownWindowFont.DeleteObject();
    (void)m_ownWindowFont.CreateFontIndirect(&record);
    // The row height is set again after the font, so the rows keep the 14 pixels that kTopRule and
    // the click rules in ClickAt count on.
    SetFont(&m_ownWindowFont);
    SetItemHeight(kRowHeight);
}

// The pointers are kept, not copied, so both fonts must outlive the painting done with them. Null
// for either one brings back the list's own font of that weight in DrawCellText.
void CXListCtrl_RapportoMisure_Header::SetPaintFonts(CFont* plain, CFont* bold) {
    m_paintPlain = plain;
    m_paintBold = bold;
}

// --- Building ------------------------------------------------------------------------------------

void CXListCtrl_RapportoMisure_Header::Init(IFinestra* window, IAnalysisViewDocument* document,
                                            IProfile* profile, ILayout* layout,
                                            CXListCtrlChanRepValues* values,
                                            CView_RapportoMisure* view) {
    (void)DeleteAllItems();
    // The grid's items go too, because they stand for rows built from the previous window and
    // settings.
    if (values != nullptr) {
        (void)values->DeleteAllItems();
    }
    m_window = window;
    m_document = document;
    m_profile = profile;
    m_layout = layout;
    m_values = values;
    m_view = view;
    m_settings = window != nullptr ? window->GetSettingsRapportoMisure() : nullptr;
}

// Replaces all columns of the list with those of the model. Running it on both lists after each
// model build keeps a column index meaning the same entry in either of them. The titles stay empty
// because the captions are painted as the second row.
void CXListCtrl_RapportoMisure_Header::MakeColumns(CListCtrl& list) {
    // Deleting the first column shifts the others down, so index 0 is deleted until the call
    // fails, which happens when no column is left.
    while (list.DeleteColumn(0)) {
    }
    const std::vector<int>& widths = m_model.GetColumnWidths();
    for (std::size_t c = 0; c < widths.size(); ++c) {
        (void)list.InsertColumn(static_cast<int>(c), QString(), LVCFMT_CENTER, widths[c]);
    }
}

// The order matters: items are removed first so that no old row is painted against new entries,
// then the model is built, then the columns are made from its widths, and the two rows come last.
// The grid is left with columns but no items, so its rows have to be filled afterwards.
int CXListCtrl_RapportoMisure_Header::Build(CTLX* test) {
    (void)DeleteAllItems();
    if (m_values != nullptr) {
        (void)m_values->DeleteAllItems();
    }
    if (m_profile != nullptr) {
        m_layout = m_profile->GetCurrentLayout();
    }
    // Read again on each build, so settings replaced in the window since Init are picked up.
    m_settings = m_window != nullptr ? m_window->GetSettingsRapportoMisure() : nullptr;
    SChanRepBuildInput input;
    input.test = test;
    if (m_document != nullptr) {
        for (int i = 0; i < m_document->GetTestCount(); ++i) {
            input.loadedTests.push_back(m_document->GetTest(i));
        }
        input.snapMode = m_document->GetPlotState().SnapMode != 0;
        const CVEKGestioneMappa& map = m_document->GetMapManager();
        input.mapLoaded = map.IsValid();
        // The segments are counted only for a valid map; otherwise the model is given 0 splits.
        input.mapSplitCount = map.IsValid() ? static_cast<int>(map.GetSegments().size()) : 0;
    }
    input.settings = m_settings;
    input.window = m_window;
    input.profile = m_profile;
    input.displayDpi = platform::WindowEnvironment().GetDisplayDpi();
    const int covered = m_model.Build(input);
    MakeColumns(*this);
    if (m_values != nullptr) {
        MakeColumns(*m_values);
    }
    // Starts at 0 and is advanced by AddRow, so the two items get the data 0 and 1, matching the
    // indexes of the model's header rows.
    int counter = 0;
    for (int r = 0; r < 2; ++r) {
        const int item = AddRow(counter, -1, std::string(), *this, ChanRepRowKind::Data);
        (void)item;
    }
    InvalidateRect(nullptr);
    return covered;
}

int CXListCtrl_RapportoMisure_Header::AddRow(int& counter, int /*testNumber*/,
                                             const std::string& text, CListCtrl& list,
                                             ChanRepRowKind /*kind*/) {
    const int item = list.InsertItem(counter, QString::fromStdString(text));
    // A failed insertion leaves counter alone, so the next row takes the same position and the
    // item data stays without gaps.
    if (item >= 0) {
        (void)list.SetItemData(item, static_cast<DWORD_PTR>(counter));
        ++counter;
    }
    return item;
}

// Painting, hit testing and group titles all measure cells through this method, so what is drawn
// and what is clicked agree.
bool CXListCtrl_RapportoMisure_Header::GetCellRect(int row, int column, CRect& rect) const {
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) {
        return false;
    }
    if (column > 0) {
        return GetSubItemRect(row, column, LVIR_BOUNDS, rect);
    }
    // The bounds of a list item span the whole row, so the right edge has to be cut back for
    // column 0. With a single column there is no neighbour to take the edge from and the column's
    // own width is used.
    if (!GetItemRect(row, &rect, LVIR_BOUNDS)) {
        return false;
    }
    CRect next;
    if (GetColumnCount() > 1 && GetSubItemRect(row, 1, LVIR_BOUNDS, next)) {
        rect.right = next.left;
    } else {
        rect.right = rect.left + GetColumnWidth(0);
    }
    return true;
}

// --- State ---------------------------------------------------------------------------------------

bool CXListCtrl_RapportoMisure_Header::IsLapGroupMarked() {
    return s_lapGroupMarked;
}

// Lap columns share one static flag, so marking them in one report shows in every other report at
// its next repaint. A statistic asks its measure for the mark stored for this window, and only a
// value above 0 counts; ClickAt stores -1 to unmark.
bool CXListCtrl_RapportoMisure_Header::IsGroupMarked(int entry) const {
    const auto& entries = m_model.GetEntries();
    if (entry < 0 || entry >= static_cast<int>(entries.size())) {
        return false;
    }
    if (IsLapColumn(entry)) {
        return s_lapGroupMarked;
    }
    IMisura* measure = entries[static_cast<std::size_t>(entry)].measure;
    int mark = 0;
    return measure != nullptr && measure->GetHeaderColumnClicked(m_window, mark) && mark > 0;
}

bool CXListCtrl_RapportoMisure_Header::IsBarShown(int entry) const {
    const auto& entries = m_model.GetEntries();
    if (entry < CChanRepModel::kLapEntries || entry >= static_cast<int>(entries.size())) {
        return false;
    }
    const ColumnMisuraShown& e = entries[static_cast<std::size_t>(entry)];
    // Turns the statistic kind into an index of kHeaderBarFlags. Counting from Minimum as 101,
    // kind 105 gives 4, the maximum's flag. Kinds outside the table give false instead of reading
    // past it, so the table must keep the order of the kinds.
    const int k = static_cast<int>(e.kind) - static_cast<int>(ChanRepStatisticKind::Minimum);
    if (e.measure == nullptr || k < 0 || k >= static_cast<int>(std::size(kHeaderBarFlags))) {
        return false;
    }
    return (e.measure->*kHeaderBarFlags[k])(m_window);
}

bool CXListCtrl_RapportoMisure_Header::IsCaptionPressed(int entry) const {
    if (IsLapColumn(entry)) {
        bool ordering = false;
        // The settings number lap columns from 1, so entry 0 is looked up as 1. The pressed look
        // follows the call's return value; the ordering it writes is not used.
        return m_settings != nullptr && m_settings->GetOrdering(ordering, nullptr, entry + 1);
    }
    return IsBarShown(entry);
}

// --- Painting ------------------------------------------------------------------------------------

void CXListCtrl_RapportoMisure_Header::DrawCellText(CDC& dc, const QString& text, const CRect& rect,
                                                    COLORREF colour, bool bold) {
    if (text.isEmpty()) {
        return;
    }
    // Fonts set through SetPaintFonts win over the list's own, which lets a printout reuse the
    // painters at its own size.
    CFont* font = bold ? (m_paintBold != nullptr ? m_paintBold : &m_boldFont)
                       : (m_paintPlain != nullptr ? m_paintPlain : &m_plainFont);
    CFont* previous = dc.SelectObject(font);
    dc.SetTextColor(colour);
    const int mode = dc.SetBkMode(TRANSPARENT);
    CRect r = rect;
    // DT_NOPREFIX keeps an ampersand in a channel name visible instead of turning it into an
    // underline.
    dc.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SetBkMode(mode);
    // The font is put back so the context does not keep a font that its owner may delete later,
    // such as one made for a printed page.
    if (previous != nullptr) {
        dc.SelectObject(previous);
    }
}

// The button is painted once, over both rows. Row 0 stretches the rectangle to twice its height,
// from 0..14 to 0..28, and row 1, whose top is then 14, returns without drawing over it.
void CXListCtrl_RapportoMisure_Header::PaintAddRemove(CDC& dc, int row, CRect rect) {
    if (row == 0) {
        rect.bottom = 2 * rect.bottom - rect.top;
    } else if (rect.top > 13) {
        return;
    }
    dc.FillSolidRect(rect, m_btnFace);
    CRect edge = rect;
    dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT);
    DrawCellText(dc, m_addRemoveText, rect, kBlue, false);
}

void CXListCtrl_RapportoMisure_Header::PaintSeparator(CDC& dc, int row, const CRect& rect) {
    if (row == 0) {
        dc.FillSolidRect(rect, kHeaderBlack);
        DrawCellText(dc, QString(QChar(0x2022)), rect, kBulletGrey, false);
        return;
    }
    dc.FillSolidRect(rect, kSeparatorGreyBack);
    // Outside row 0, odd rows get the section sign and even rows a dash. The header's own second
    // row is row 1 and so gets the section sign.
    DrawCellText(dc, row % 2 == 1 ? QString(QChar(0x00A7)) : QStringLiteral("-"), rect,
                 kHeaderBlack, false);
}

void CXListCtrl_RapportoMisure_Header::PaintGroupTitle(CDC& dc, int entry, const CRect& rect,
                                                       const QString& text) {
    dc.FillSolidRect(rect, m_btnFace);
    CRect edge = rect;
    dc.DrawEdge(&edge, IsGroupMarked(entry) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    DrawCellText(dc, text, rect, kHeaderBlack, false);
}

void CXListCtrl_RapportoMisure_Header::PaintCaption(CDC& dc, int entry, const CRect& rect,
                                                    const QString& text, bool printing) {
    dc.FillSolidRect(rect, m_btnFace);
    CRect edge = rect;
    dc.DrawEdge(&edge, IsCaptionPressed(entry) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    DrawCellText(dc, text, rect, kBlue, false);
    if (!IsLapColumn(entry) && !printing) {
        // The bar marker takes the left eighth of the caption: 10 pixels of a caption 80 wide. It
        // is filled after the caption's face, which would otherwise cover it.
        CRect marker(rect.left, rect.top, rect.left + rect.Width() / 8, rect.bottom);
        dc.FillSolidRect(marker, kMarkerGreen);
        dc.DrawEdge(&marker, IsBarShown(entry) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
    if (entry == m_model.GetSortColumn()) {
        // A small mark at the right edge, on screen and on paper alike.
        const int h = std::abs(rect.Height());
        // The triangle is a third of the smaller of the height and a third of the width, at least
        // 2. A caption 60 by 14 gives min(14, 20) / 3 = 4, so an inset of 3 and a half size of 2.
        // Absolute values are taken because a printed rectangle may run upwards, which makes its
        // height negative.
        const int size = std::max(2, std::min(h, std::abs(rect.Width()) / 3) / 3);
        const int inset = std::max(kSortTriangleInset, size / 2);
        const int right = rect.right - inset;
        const int midY = (rect.top + rect.bottom) / 2;
        const int half = size / 2;
        CPoint points[3];
        // Direction 1 puts the tip at the smaller y, so on screen the triangle points up; other
        // directions point it down.
        if (m_model.GetSortDirection() == 1) {
            points[0] = CPoint(right - size, midY + half);
            points[1] = CPoint(right, midY + half);
            points[2] = CPoint(right - half, midY - half);
        } else {
            points[0] = CPoint(right - size, midY - half);
            points[1] = CPoint(right, midY - half);
            points[2] = CPoint(right - half, midY + half);
        }
        // Pen and brush live only in this block, so the previous ones are selected back before
        // these two are destroyed.
        CPen pen(PS_SOLID, 1, kBlue);
        CBrush brush(kBlue);
        CPen* previousPen = dc.SelectObject(&pen);
        CBrush* previousBrush = dc.SelectObject(&brush);
        (void)dc.Polygon(points, 3);
        dc.SelectObject(previousBrush);
        dc.SelectObject(previousPen);
    }
}

// Widens a cell to the title of its whole group. Lap columns start at column 0 and take the
// model's group width. A statistic counts from its position in the group, starting at 1: column 12
// at position 2 of a span of 3 reaches from column 11 to column 13. If an end column does not
// exist, that side keeps the cell's own edge.
CRect CXListCtrl_RapportoMisure_Header::GroupRect(int row, int column, int entry) const {
    CRect rect;
    (void)GetCellRect(row, column, rect);
    if (IsLapColumn(entry)) {
        CRect first;
        (void)GetCellRect(row, 0, first);
        return CRect(first.left, rect.top, first.left + m_model.GetLapGroupWidth(), rect.bottom);
    }
    const ColumnMisuraShown& e = m_model.GetEntries()[static_cast<std::size_t>(entry)];
    CRect left;
    CRect right;
    if (GetCellRect(row, column - (e.position - 1), left)) {
        rect.left = left.left;
    }
    if (GetCellRect(row, column + (e.span - e.position), right)) {
        rect.right = right.right;
    }
    return rect;
}

void CXListCtrl_RapportoMisure_Header::OnPaint(CDC* dc) {
    // Done at the first paint with that character set, and the flag keeps later paints from
    // setting the font again. Passing false asks for no redraw, since a paint is already running.
    if (m_characterSet == kJapaneseCharSet && !m_japaneseFontSet) {
        SetFont(&m_japaneseFont, false);
        m_japaneseFontSet = true;
    }
    CListCtrl::OnPaint(dc);
}

// The first two stages only ask for the next finer notification; the drawing happens per cell.
// Each cell then returns CDRF_SKIPDEFAULT, even where nothing is painted, so the list's default
// drawing does not cover the custom look.
LRESULT CXListCtrl_RapportoMisure_Header::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        break;
    default:
        return CDRF_DODEFAULT;
    }
    CDC& dc = *draw->nmcd.hdc;
    const int row = static_cast<int>(draw->nmcd.dwItemSpec);
    const int column = draw->iSubItem;
    const int entry = GetEntryOfColumn(column);
    CRect rect;
    if (!GetCellRect(row, column, rect) || row > 1) {
        return CDRF_SKIPDEFAULT;
    }
    // Tested before the separators because the Add / Remove entry is negative too (-333) and would
    // otherwise be painted as one.
    if (entry == CChanRepModel::kAddRemoveColumn) {
        PaintAddRemove(dc, row, rect);
        return CDRF_SKIPDEFAULT;
    }
    if (entry < 0) {
        PaintSeparator(dc, row, rect);
        return CDRF_SKIPDEFAULT;
    }
    const auto& cells = m_model.GetHeaderRows()[static_cast<std::size_t>(row)].cells;
    const QString text = entry < static_cast<int>(cells.size())
                             ? QString::fromStdString(cells[static_cast<std::size_t>(entry)].text)
                             : QString();
    if (row == 0) {
        // The lap title is painted by entry 0 alone and spans the other lap cells, which draw
        // nothing. Each statistic cell paints its full group title, so the title comes out whole
        // whichever of its cells is redrawn.
        if (entry == 0 || entry >= CChanRepModel::kLapEntries) {
            PaintGroupTitle(dc, entry, GroupRect(row, column, entry), text);
        }
        return CDRF_SKIPDEFAULT;
    }
    PaintCaption(dc, entry, rect, text, dc.IsPrinting());
    return CDRF_SKIPDEFAULT;
}

// --- Input ---------------------------------------------------------------------------------------

int CXListCtrl_RapportoMisure_Header::ColumnAtX(int x) const {
    if (GetItemCount() == 0) {
        return -1;
    }
    for (int c = 0; c < GetColumnCount(); ++c) {
        CRect rect;
        if (GetCellRect(0, c, rect) && x >= rect.left && x < rect.right) {
            return c;
        }
    }
    return -1;
}

// Finds row and column separately, because a point above the rows hits no item yet still counts as
// a click on the header.
void CXListCtrl_RapportoMisure_Header::ClickAt(CPoint point, bool doubleClick) {
    if (GetItemCount() == 0) {
        return;
    }
    LVHITTESTINFO hit;
    hit.pt = point;
    int row = SubItemHitTest(&hit);
    if (row < 0 && point.y < kTopRule) {
        // With 14-pixel rows, y from 14 to 26 means row 1 and anything less, negative values
        // included, means row 0.
        row = point.y < kRowHeight ? 0 : 1;
    }
    if (row < 0 || row > 1) {
        return;
    }
    const int column = ColumnAtX(point.x);
    const int entry = GetEntryOfColumn(column);
    // Checked before the double-click test, so single and double clicks both open the dialog, and
    // before the negative-entry test, which would reject -333.
    if (entry == CChanRepModel::kAddRemoveColumn) {
        if (m_document != nullptr && m_window != nullptr) {
            m_document->EditReportWindowContents(m_window);
        }
        return;
    }
    if (doubleClick || entry < 0) {
        return;
    }
    const ColumnMisuraShown& e = m_model.GetEntries()[static_cast<std::size_t>(entry)];
    if (row == 0) {
        if (IsLapColumn(entry)) {
            s_lapGroupMarked = !s_lapGroupMarked;
        } else if (e.measure != nullptr) {
            (void)e.measure->SetHeaderColumnClicked(m_window, IsGroupMarked(entry) ? -1 : 1);
        }
        InvalidateRect(nullptr);
        return;
    }
    if (IsLapColumn(entry)) {
        if (m_settings != nullptr) {
            bool ordering = false;
            // The return value says whether a mark is stored for this lap column, and its opposite
            // is written back. Without settings no mark changes, but the grid is still sorted.
            const bool stored = m_settings->GetOrdering(ordering, nullptr, entry + 1);
            m_settings->SetDataInfo(!stored, nullptr, entry + 1);
        }
        InvalidateRect(nullptr);
        if (m_values != nullptr) {
            m_values->SortByColumn(entry);
        }
        InvalidateRect(nullptr);
        return;
    }
    CRect cell;
    (void)GetCellRect(row, column, cell);
    // The left part of a statistic caption switches its bars, the rest sorts by it. At 96 dpi and
    // a cell starting at x = 200, a click at 249 switches the bars and one at 250 sorts.
    if (point.x < cell.left + m_addRemoveWidth / 2) {
        if (m_document != nullptr && e.measure != nullptr) {
            const auto statistic = static_cast<ChannelStatistic>(
                static_cast<int>(e.kind) - static_cast<int>(ChanRepStatisticKind::Lap));
            (void)m_document->SetStatisticShownInView(statistic, m_window, !IsBarShown(entry),
                                                      e.measure, m_view);
        }
        // The bars are drawn in the grid's cells, so the grid has to be repainted as well as the
        // caption.
        if (m_values != nullptr) {
            m_values->InvalidateRect(nullptr);
        }
    } else if (m_values != nullptr) {
        m_values->SortByColumn(entry);
    }
    InvalidateRect(nullptr);
}

void CXListCtrl_RapportoMisure_Header::OnLButtonDown(UINT /*flags*/, CPoint point) {
    ClickAt(point, false);
}

void CXListCtrl_RapportoMisure_Header::OnLButtonDblClk(UINT /*flags*/, CPoint point) {
    ClickAt(point, true);
}

bool CXListCtrl_RapportoMisure_Header::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Swallowed so that the base list cannot scroll the header sideways by itself and out of line
    // with the grid.
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        return true;
    }
    return CListCtrl::OnKeyDown(key, modifiers);
}

void CXListCtrl_RapportoMisure_Header::wheelEvent(QWheelEvent* event) {
    // Accepting the event without calling the base class keeps the header still and stops Qt from
    // passing the wheel on to the parent widget.
    event->accept();
}

bool CXListCtrl_RapportoMisure_Header::OnToolTipNeedText(NMHDR* request, LRESULT* result) {
    (void)result;
    auto* tip = static_cast<TOOLTIPTEXT*>(static_cast<void*>(request));
    if (tip == nullptr) {
        return false;
    }
    LVHITTESTINFO hit;
    hit.pt = tip->pt;
    const int row = SubItemHitTest(&hit);
    // Only the two header rows have notes, and a note belongs to the whole row, so the column
    // under the pointer makes no difference. Unlike ClickAt, a point above the rows gets no tip.
    if (row < 0 || row > 1) {
        return false;
    }
    const std::string& note = m_model.GetHeaderRows()[static_cast<std::size_t>(row)].note;
    if (note.empty()) {
        return false;
    }
    tip->text = QString::fromStdString(note.substr(0, 79));
    return true;
}

void CXListCtrl_RapportoMisure_Header::FollowHorizontalScroll(int offset) {
    // Works on the hidden scroll bar, which limits the value to its own range, so header and grid
    // stay aligned only while their columns have the same widths.
    horizontalScrollBar()->setValue(offset);
}
