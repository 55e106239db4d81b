// The channel report's values grid: rows from the model, the cell painters, sorting, the double
// click, the printed page and the export.

#include "trackmap/reports/ui/CXListCtrlChanRepValues.h"

#include "app/core/IAnalysisViewDocument.h"
#include "base/CMiniExcel.h"
#include "data/CTLX.h"
#include "data/PlotState.h"
#include "platform/FileIo.h"
#include "platform/TextEncoding.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SystemLook.h"
#include "platform/listview/ListViewTypes.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDatiRapportoMisure.h"
#include "trackmap/reports/ui/CXListCtrl_RapportoMisure_Header.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

using ValuesKind = ChanRepStatisticKind;
using ValuesColourGetter = COLORREF (ISalvaDatiRapportoMisure::*)();
using ValuesSettings = ISalvaDatiRapportoMisure;

// COLORREF holds its bytes as 0x00BBGGRR, so red is 0x0000FF and blue is 0xFF0000, the reverse of
// the usual web order. The literals in TitleLookOf read the same way.
constexpr COLORREF kValuesBlack = 0x000000;
constexpr COLORREF kValuesWhite = 0xFFFFFF;
constexpr COLORREF kValuesRed = 0x0000FF;
constexpr COLORREF kValuesBlue = 0xFF0000;
// Title rows are cut this far before the clip box's right edge on paper.
constexpr int kPrintedTitleCut = 33;

// The numbers are the second index into kValueColours, so the order here must match the order of
// the pairs inside each class row there. Inserting a family means adding a pair to each of the
// four class rows.
enum class ValuesFamily { BestLap = 0, Minimum = 1, Maximum = 2, Other = 3 };

// (background, text) of each class (normal, alarm, evidence, both) by family.
struct SColourPair {
    // Pointers to getters rather than colours: the table stays constant while the colours are read
    // from the settings whenever a cell is painted, so a changed setting shows at the next paint.
    ValuesColourGetter back;
    ValuesColourGetter text;
};
// Indexed [class][family]. For example, class 1 in a minimum column of a lap that is not the best
// gives kValueColours[1][1], the pair of alarm getters for minimums. LookOf is the reader and
// clamps the class to 0..3 first.
constexpr SColourPair kValueColours[4][4] = {
    {{&ValuesSettings::GetBestLapColorNormale, &ValuesSettings::GetBestLapColorNormaleTxt},
     {&ValuesSettings::GetChanRepColorPropertyOfMinsNormale,
      &ValuesSettings::GetChanRepColorPropertyOfMinsNormaleTxt},
     {&ValuesSettings::GetChanRepColorPropertyOfMaxsNormale,
      &ValuesSettings::GetChanRepColorPropertyOfMaxsTxt},
     {&ValuesSettings::GetChanRepColorAverageNormale,
      &ValuesSettings::GetChanRepColorAverageNormaleTxt}},
    {{&ValuesSettings::GetBestLapColorAllarme, &ValuesSettings::GetBestLapColorAllarmeTxt},
     {&ValuesSettings::GetChanRepColorPropertyOfMinsAllarme,
      &ValuesSettings::GetChanRepColorPropertyOfMinsAllarmeTxt},
     {&ValuesSettings::GetChanRepColorPropertyOfMaxsAllarme,
      &ValuesSettings::GetChanRepColorPropertyOfMaxsAllarmeTxt},
     {&ValuesSettings::GetChanRepColorAverageAllarme,
      &ValuesSettings::GetChanRepColorAverageAllarmeTxt}},
    {{&ValuesSettings::GetBestLapColorEvidence, &ValuesSettings::GetBestLapColorEvidenceTxt},
     {&ValuesSettings::GetChanRepColorPropertyOfMinsEvidence,
      &ValuesSettings::GetChanRepColorPropertyOfMinsEvidenceTxt},
     {&ValuesSettings::GetChanRepColorPropertyOfMaxsEvidence,
      &ValuesSettings::GetChanRepColorPropertyOfMaxsEvidenceTxt},
     {&ValuesSettings::GetChanRepColorAverageEvidence,
      &ValuesSettings::GetChanRepColorAverageEvidenceTxt}},
    {{&ValuesSettings::GetBestLapColorEviallarme, &ValuesSettings::GetBestLapColorEviallarmeTxt},
     {&ValuesSettings::GetChanRepColorPropertyOfMinsEviallarme,
      &ValuesSettings::GetChanRepColorPropertyOfMinsEviallarmeTxt},
     {&ValuesSettings::GetChanRepColorPropertyOfMaxsEviallarme,
      &ValuesSettings::GetChanRepColorPropertyOfMaxsEviallarmeTxt},
     {&ValuesSettings::GetChanRepColorAverageEviallarme,
      &ValuesSettings::GetChanRepColorAverageEviallarmeTxt}},
};

// The minimum itself, its time and its distance count as one group, so the three columns get the
// same colours and the same lookup on a double click. IsMaximumKind groups its three kinds
// likewise.
bool IsMinimumKind(ValuesKind k) {
    return k == ValuesKind::Minimum || k == ValuesKind::TimeOfMinimum ||
           k == ValuesKind::DistanceOfMinimum;
}
bool IsMaximumKind(ValuesKind k) {
    return k == ValuesKind::Maximum || k == ValuesKind::TimeOfMaximum ||
           k == ValuesKind::DistanceOfMaximum;
}
// Works on the numeric values of the enum: the range 101 to 110 is taken as the statistics. A kind
// numbered outside it gets plain default colours in LookOf and no jump on a double click.
bool IsStatisticKind(ValuesKind k) {
    return static_cast<int>(k) >= 101 && static_cast<int>(k) <= 110;
}

// The background used when there are no settings, and for kinds outside the statistic range even
// when there are. With settings, LookOf replaces it for statistic kinds.
COLORREF DefaultBackOf(ValuesKind k) {
    if (IsMinimumKind(k)) {
        return CXListCtrlChanRepValues::kMinimumBack;
    }
    if (IsMaximumKind(k)) {
        return CXListCtrlChanRepValues::kMaximumBack;
    }
    return CXListCtrlChanRepValues::kOtherBack;
}

// The title rows' (text, background, bold) by kind 1 to 5.
struct STitleLook {
    COLORREF text;
    COLORREF back;
    bool bold;
};
// The switch has no default label, so a compiler that checks enum switches can report a new row
// kind that was given no look. Data rows, and values outside the enum, fall through to black on
// white.
STitleLook TitleLookOf(ChanRepRowKind kind) {
    switch (kind) {
    case ChanRepRowKind::TestTitle:
        return {kValuesWhite, kValuesBlack, false};
    case ChanRepRowKind::Separator:
    case ChanRepRowKind::SplitNumberTitle:
        return {0xC8C8C8, kValuesWhite, true};
    case ChanRepRowKind::BlockTitle:
        return {0x5AC8FF, 0x005000, false};
    case ChanRepRowKind::MapBlockTitle:
        return {0xCFFFCF, 0x00AACF, false};
    case ChanRepRowKind::Data:
        break;
    }
    return {kValuesBlack, kValuesWhite, false};
}

// The cells as text: one line per row, tabs between cells, CR LF line ends, Windows-1252.
std::string ChanRepExportText(const std::vector<SChanRepExportCell>& cells) {
    std::vector<std::vector<std::string>> grid;
    for (const SChanRepExportCell& cell : cells) {
        // A negative index has to be dropped before the casts below, which would turn it into a
        // huge size for resize.
        if (cell.row < 0 || cell.column < 0) {
            continue;
        }
        if (grid.size() <= static_cast<std::size_t>(cell.row)) {
            grid.resize(static_cast<std::size_t>(cell.row) + 1);
        }
        auto& line = grid[static_cast<std::size_t>(cell.row)];
        if (line.size() <= static_cast<std::size_t>(cell.column)) {
            line.resize(static_cast<std::size_t>(cell.column) + 1);
        }
        line[static_cast<std::size_t>(cell.column)] = cell.text;
    }
    std::string bytes;
    for (const auto& line : grid) {
        // A line ends at its own last cell, so rows are not padded with tabs to a common width.
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (c > 0) {
                bytes += '\t';
            }
            bytes += platform::Utf8ToCp1252(line[c]);
        }
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace

// The grid keeps a reference to the header and reaches the model, settings, fonts and pens through
// it, so the header must outlive the grid. The list's own column header is turned off because that
// separate control takes its place.
CXListCtrlChanRepValues::CXListCtrlChanRepValues(CXListCtrl_RapportoMisure_Header& header,
                                                 QWidget* parent)
    : CListCtrl(parent), m_header(header) {
    (void)ModifyStyle(0, LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER);
    // The header follows every horizontal scroll, whatever moved the grid.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { m_header.FollowHorizontalScroll(value); });
}

CXListCtrlChanRepValues::~CXListCtrlChanRepValues() = default;

// The header has to be built first: FillItems reads the rows from the header's model, and in the
// opposite order the grid would show the rows of the previous build. The return value is the one
// Build gave.
int CXListCtrlChanRepValues::Rebuild(CTLX* test) {
    const int covered = m_header.Build(test);
    FillItems();
    return covered;
}

// Empties the list, then adds the model's rows in model order through the header. A row without
// cells is added with an empty text.
void CXListCtrlChanRepValues::FillItems() {
    (void)DeleteAllItems();
    const auto& rows = m_header.GetModel().GetRows();
    int counter = 0;
    for (const ChanRepRow& row : rows) {
        const std::string& text = row.cells.empty() ? std::string() : row.cells[0].text;
        (void)m_header.AddRow(counter, row.testNumber, text, *this, row.kind);
    }
    InvalidateRect(nullptr);
}

// Goes through the item's data rather than its position, and gives null for an item outside the
// list or data that no longer indexes a row, so callers can pass a hit test result directly. The
// pointer leads into the model's own rows and should not be kept across Rebuild or SortByColumn.
const ChanRepRow* CXListCtrlChanRepValues::RowOf(int item) const {
    const auto& rows = m_header.GetModel().GetRows();
    if (item < 0 || item >= GetItemCount()) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(GetItemData(item));
    return index < rows.size() ? &rows[index] : nullptr;
}

// The sorting happens in the model; the list items stay where they are and are given new text and
// data. Both widgets are repainted because both draw from that model.
void CXListCtrlChanRepValues::SortByColumn(int entry) {
    m_header.GetModel().SortByColumn(entry);
    // Item i shows row i: the items take the rows in their new order.
    const auto& rows = m_header.GetModel().GetRows();
    // Bounded by both counts, so a list and a model of different lengths cannot lead to a read
    // past the rows. Setting the data back to i is what makes RowOf find the row now at that
    // position.
    for (int i = 0; i < GetItemCount() && i < static_cast<int>(rows.size()); ++i) {
        const ChanRepRow& row = rows[static_cast<std::size_t>(i)];
        (void)SetItemText(
            i, 0, QString::fromStdString(row.cells.empty() ? std::string() : row.cells[0].text));
        (void)SetItemData(i, static_cast<DWORD_PTR>(i));
    }
    InvalidateRect(nullptr);
    m_header.InvalidateRect(nullptr);
}

// --- Painting ------------------------------------------------------------------------------------

void CXListCtrlChanRepValues::PaintTitleRow(CDC& dc, const ChanRepRow& row, const CRect& rect) {
    const STitleLook look = TitleLookOf(row.kind);
    dc.FillSolidRect(rect, look.back);
    const QString text = row.cells.empty() ? QString() : QString::fromStdString(row.cells[0].text);
    m_header.DrawCellText(dc, text, rect, look.text, look.bold);
}

// Only the best lap leaves the button-face look: it takes the user's colours when there are
// settings, otherwise bold black on white. Entry 0 passed to PaintCell is a filler, since the
// entry is not read when bars is false.
void CXListCtrlChanRepValues::PaintLapCell(CDC& dc, const ChanRepRow& row, const ChanRepCell& cell,
                                           const CRect& rect) {
    COLORREF back = m_header.GetButtonFace();
    COLORREF text = kValuesBlack;
    bool bold = false;
    if (row.bestLap) {
        if (ISalvaDatiRapportoMisure* s = m_header.GetSettings()) {
            back = s->GetBestLapColorNormale();
            text = s->GetBestLapColorNormaleTxt();
            bold = s->GetBestLapBold();
        } else {
            back = kValuesWhite;
            bold = true;
        }
    }
    PaintCell(dc, row, 0, rect, back, text, QString::fromStdString(cell.text), bold, false);
}

void CXListCtrlChanRepValues::PaintStatisticsRowCell(CDC& dc, const ChanRepCell& cell,
                                                     const CRect& rect) {
    COLORREF back = kValuesWhite;
    COLORREF text = kValuesBlack;
    if (ISalvaDatiRapportoMisure* s = m_header.GetSettings()) {
        back = s->GetStatColorNormale();
        text = s->GetStatColorNormaleTxt();
    }
    dc.FillSolidRect(rect, back);
    // The grey lines run along the bottom and right edges only; the neighbouring cells supply the
    // other two sides. A rectangle's right and bottom lie just outside it, hence the - 1, and the
    // last LineTo aims one above the top because LineTo does not draw its end point.
    CPen* previous = dc.SelectObject(&m_header.GetGreyPen());
    dc.MoveTo(rect.left, rect.bottom - 1);
    dc.LineTo(rect.right - 1, rect.bottom - 1);
    dc.LineTo(rect.right - 1, rect.top - 1);
    dc.SelectObject(previous);
    m_header.DrawCellText(dc, QString::fromStdString(cell.text), rect, text, false);
}

// Decides colours, boldness and the alarm mark without drawing. Settings win over the built-in
// colours, and the best lap's family wins over the column's, so a best lap's minimum takes the
// best-lap colours. An entry outside the model or the row gives the default look.
CXListCtrlChanRepValues::SCellLook CXListCtrlChanRepValues::LookOf(const ChanRepRow& row,
                                                                   int entry) const {
    SCellLook look;
    const auto& entries = m_header.GetModel().GetEntries();
    if (entry < 0 || entry >= static_cast<int>(entries.size()) ||
        entry >= static_cast<int>(row.cells.size())) {
        return look;
    }
    const ValuesKind kind = entries[static_cast<std::size_t>(entry)].kind;
    const ChanRepCell& cell = row.cells[static_cast<std::size_t>(entry)];
    // The clamp keeps the index inside the four class rows of kValueColours, whatever number the
    // cell class carries.
    const int c = std::clamp(static_cast<int>(cell.cellClass), 0, 3);
    look.back = DefaultBackOf(kind);
    look.text = kValuesBlack;
    if (!IsStatisticKind(kind)) {
        return look;
    }
    // Classes 1 and 3 are the ones that include an alarm. The mark is set before the settings are
    // looked at, so it appears with user colours and built-in colours alike.
    look.marked = c == 1 || c == 3;
    ISalvaDatiRapportoMisure* s = m_header.GetSettings();
    if (s != nullptr) {
        const ValuesFamily family = row.bestLap           ? ValuesFamily::BestLap
                                    : IsMinimumKind(kind) ? ValuesFamily::Minimum
                                    : IsMaximumKind(kind) ? ValuesFamily::Maximum
                                                          : ValuesFamily::Other;
        const SColourPair& pair = kValueColours[c][static_cast<int>(family)];
        look.back = (s->*pair.back)();
        look.text = (s->*pair.text)();
        look.bold = row.bestLap && s->GetBestLapBold();
        return look;
    }
    // The look without settings. Class 3 in a minimum column gives bold blue on red, and with the
    // mark a text of 12 is shown as ">> 12 <<". Class 2 in a maximum column gives bold red on
    // white without the mark. Class 0 keeps the default background and black text.
    switch (c) {
    case 1:
        look.back = kValuesRed;
        break;
    case 2:
        look.back = kValuesWhite;
        look.text = IsMinimumKind(kind)   ? kValuesBlue
                    : IsMaximumKind(kind) ? kValuesRed
                                          : kValuesBlack;
        look.bold = true;
        break;
    case 3:
        look.back = kValuesRed;
        look.text = IsMinimumKind(kind) ? kValuesBlue : kValuesBlack;
        look.bold = true;
        break;
    default:
        break;
    }
    return look;
}

void CXListCtrlChanRepValues::PaintStatisticCell(CDC& dc, const ChanRepRow& row, int entry,
                                                 const CRect& rect, bool bars) {
    const SCellLook look = LookOf(row, entry);
    // The conditional yields a copy, whose life the reference extends to the end of the function;
    // this is what makes the empty fallback valid here.
    const std::string& raw = entry < static_cast<int>(row.cells.size())
                                 ? row.cells[static_cast<std::size_t>(entry)].text
                                 : std::string();
    QString text = QString::fromStdString(raw);
    // An empty cell gets no marks, so a missing value does not show up as a bare pair of arrows.
    if (look.marked && !text.isEmpty()) {
        text = QStringLiteral(">> ") + text + QStringLiteral(" <<");
    }
    PaintCell(dc, row, entry, rect, look.back, look.text, text, look.bold, bars);
}

// Fills the cell, draws its grey edges, then the bar if wanted, and the label last so that it lies
// over the bar. With bars set, entry indexes the model's entries directly and must be a valid one;
// without bars it is not used.
void CXListCtrlChanRepValues::PaintCell(CDC& dc, const ChanRepRow& row, int entry,
                                        const CRect& rect, COLORREF back, COLORREF text,
                                        const QString& label, bool bold, bool bars) {
    dc.FillSolidRect(rect, back);
    CPen* previous = dc.SelectObject(&m_header.GetGreyPen());
    dc.MoveTo(rect.left, rect.bottom - 1);
    dc.LineTo(rect.right - 1, rect.bottom - 1);
    dc.LineTo(rect.right - 1, rect.top - 1);
    dc.SelectObject(previous);
    if (!bars) {
        m_header.DrawCellText(dc, label, rect, text, bold);
        return;
    }
    const auto& entries = m_header.GetModel().GetEntries();
    const ColumnMisuraShown& e = entries[static_cast<std::size_t>(entry)];
    const int t = row.testNumber;
    // The row's test number picks the scale of that test in this column. A negative channel index
    // means the test has no such channel, so there is no range to draw a bar against.
    if (t < 0 || t >= static_cast<int>(e.tests.size()) ||
        e.tests[static_cast<std::size_t>(t)].channelIndex < 0) {
        // The test lacks the channel: no bar.
        m_header.DrawCellText(dc, label, rect, text, bold);
        return;
    }
    const ChanRepTestColumn& data = e.tests[static_cast<std::size_t>(t)];
    if (data.minimum == data.maximum || entry >= static_cast<int>(row.cells.size())) {
        return;
    }
    const float value = row.cells[static_cast<std::size_t>(entry)].value;
    // A value beyond the scale (a split's, against the whole test's) stays inside its cell.
    const double f = std::clamp((static_cast<double>(value) - data.minimum) /
                                    (static_cast<double>(data.maximum) - data.minimum),
                                0.0, 1.0);
    // The bar stays inside the grey edges. With left 100 and right 202 the span is 201 - 101 =
    // 100; on a scale of 20 to 60 a value of 30 gives f = 0.25 and a right edge of 101 + 25 = 126.
    // A value of 10 is clamped to 0 and leaves a bar of no width.
    const int span = (rect.right - 1) - (rect.left + 1);
    const int right = rect.left + 1 + static_cast<int>(std::lround(span * f));
    // The thresholds of the channel's unit, read without making a record for it.
    int which = 1;
    if (e.measure != nullptr && row.test != nullptr) {
        const SMisuraThresholds limits =
            e.measure->PeekThresholds(row.test->GetChannelUnitText(data.channelIndex));
        if (e.measure->GetMinAlarmEnabled() && limits.minAlarm > value) {
            which = 0;
        } else if (e.measure->GetMaxAlarmEnabled() && limits.maxAlarm < value) {
            which = 2;
        }
    }
    CPen* previousPen = dc.SelectObject(&m_header.GetBarPen(which));
    CBrush* previousBrush = dc.SelectObject(&m_header.GetBarBrush(which));
    (void)dc.Rectangle(rect.left + 1, rect.top + 1, right, rect.bottom - 1);
    // The previous brush and pen go back before the label is drawn, so the header's shared objects
    // do not stay selected in the caller's device context.
    dc.SelectObject(previousBrush);
    dc.SelectObject(previousPen);
    m_header.DrawCellText(dc, label, rect, text, bold);
}

void CXListCtrlChanRepValues::OnPaint(CDC* dc) {
    // For the Japanese character set the header's font is given to the list before the base class
    // paints. The false argument asks for no redraw, as this already runs inside a paint.
    if (m_header.GetCharacterSet() == CXListCtrl_RapportoMisure_Header::kJapaneseCharSet) {
        const CFont font = m_header.GetFont();
        SetFont(&font, false);
    }
    CListCtrl::OnPaint(dc);
}

// Drawing goes in stages, and each return value decides whether the next stage comes: the whole
// list asks for items, a data item asks for its cells, and each cell is drawn here with the
// default drawing skipped. A cell is then routed by its column's entry and its class to one of the
// painters.
LRESULT CXListCtrlChanRepValues::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
    const int item = static_cast<int>(draw->nmcd.dwItemSpec);
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        const ChanRepRow* row = RowOf(item);
        // A title row is finished at the item stage, stretched to the client's right edge when the
        // columns end before it. Skipping the default here means no cell stages follow that could
        // paint over the title.
        if (row != nullptr && row->kind != ChanRepRowKind::Data) {
            CRect rect = draw->nmcd.rc;
            rect.right = std::max(rect.right, GetClientRect().right);
            PaintTitleRow(*draw->nmcd.hdc, *row, rect);
            return CDRF_SKIPDEFAULT;
        }
        return CDRF_NOTIFYSUBITEMDRAW;
    }
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        break;
    default:
        return CDRF_DODEFAULT;
    }
    CDC& dc = *draw->nmcd.hdc;
    const int column = draw->iSubItem;
    const int entry = m_header.GetEntryOfColumn(column);
    CRect rect = draw->nmcd.rc;
    // The first column's rectangle can span the whole row, as is usual in list views, so it is cut
    // at the left edge of column 1. Without the cut, its fill would run under the other columns.
    if (column == 0 && GetColumnCount() > 1) {
        CRect next;
        if (GetSubItemRect(item, 1, LVIR_BOUNDS, next)) {
            rect.right = next.left;
        }
    }
    // Tested before the negative entries, so this column is left undrawn instead of getting the
    // separator.
    if (entry == CChanRepModel::kAddRemoveColumn) {
        return CDRF_SKIPDEFAULT;
    }
    if (entry < 0) {
        m_header.PaintSeparator(dc, item, rect);
        return CDRF_SKIPDEFAULT;
    }
    const ChanRepRow* row = RowOf(item);
    if (row == nullptr || entry >= static_cast<int>(row->cells.size())) {
        return CDRF_SKIPDEFAULT;
    }
    const ChanRepCell& cell = row->cells[static_cast<std::size_t>(entry)];
    // The class is tested before the column, so a statistics row uses the statistics colours in
    // the lap column too.
    if (cell.cellClass == ChanRepCellClass::Statistics) {
        PaintStatisticsRowCell(dc, cell, rect);
    } else if (CXListCtrl_RapportoMisure_Header::IsLapColumn(entry)) {
        PaintLapCell(dc, *row, cell, rect);
    } else {
        PaintStatisticCell(dc, *row, entry, rect, m_header.IsBarShown(entry));
    }
    return CDRF_SKIPDEFAULT;
}

// --- Input ---------------------------------------------------------------------------------------

void CXListCtrlChanRepValues::DoubleClickAt(CPoint point) {
    LVHITTESTINFO hit;
    hit.pt = point;
    const int item = SubItemHitTest(&hit);
    const ChanRepRow* row = RowOf(item);
    const int entry = m_header.GetEntryOfColumn(hit.iSubItem);
    // The null test stands first because the later conditions read through row.
    if (row == nullptr || CXListCtrl_RapportoMisure_Header::IsLapColumn(entry) ||
        !row->IsDataRow() || row->interval || row->test == nullptr) {
        return;
    }
    const auto& entries = m_header.GetModel().GetEntries();
    if (entry >= static_cast<int>(entries.size())) {
        return;
    }
    const ColumnMisuraShown& e = entries[static_cast<std::size_t>(entry)];
    if (e.kind == ValuesKind::Average || !IsStatisticKind(e.kind)) {
        return;
    }
    const int t = row->testNumber;
    if (t < 0 || t >= static_cast<int>(e.tests.size())) {
        return;
    }
    const int channel = e.tests[static_cast<std::size_t>(t)].channelIndex;
    IAnalysisViewDocument* document = m_header.GetViewDocument();
    if (channel < 0 || document == nullptr) {
        return;
    }
    // Zeroed because the lookup's result is not checked: whatever the call leaves untouched
    // reaches the document as 0 and not as an undefined value.
    float value = 0.0F;
    float other = 0.0F;
    float timeS = 0.0F;
    float distance = 0.0F;
    // A failing lookup still moves to the lap, with what it returned.
    if (IsMinimumKind(e.kind)) {
        (void)row->test->GetLapChannelMinimum(row->lap, channel, -1, value, other, timeS, distance,
                                              0);
    } else {
        (void)row->test->GetLapChannelMaximum(row->lap, channel, -1, value, other, timeS, distance,
                                              0);
    }
    document->ShowLapAtPosition(row->test, row->lap, timeS, distance, 1);
}

void CXListCtrlChanRepValues::OnLButtonDblClk(UINT /*flags*/, CPoint point) {
    DoubleClickAt(point);
}

// Returning true reports the left and right arrows as handled, so the base class never sees them
// and they do not scroll the grid. Other keys go on as usual.
bool CXListCtrlChanRepValues::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        return true;
    }
    return CListCtrl::OnKeyDown(key, modifiers);
}

// Accepted without scrolling: Qt then does not pass the event on to the parent widget, so the
// wheel moves neither this grid nor a scrolling parent.
void CXListCtrlChanRepValues::wheelEvent(QWheelEvent* event) {
    event->accept();
}

// The request must be the header at the start of a TOOLTIPTEXT, which the cast relies on. The tip
// is the note of the row under the point, whatever the column; false means there is nothing to
// show.
bool CXListCtrlChanRepValues::OnToolTipNeedText(NMHDR* request, LRESULT* /*result*/) {
    auto* tip = reinterpret_cast<TOOLTIPTEXT*>(request);
    if (tip == nullptr) {
        return false;
    }
    LVHITTESTINFO hit;
    hit.pt = tip->pt;
    const ChanRepRow* row = RowOf(SubItemHitTest(&hit));
    if (row == nullptr || row->note.empty()) {
        return false;
    }
    tip->text = QString::fromStdString(row->note.substr(0, 79));
    return true;
}

// --- Printing ------------------------------------------------------------------------------------

void CXListCtrlChanRepValues::PrintRow(CDC& dc, int row, const std::vector<int>& columns, int top,
                                       int bottom, int left, int right, int w, int firstWidth) {
    // Print rows are numbered with the two header rows first: 0 is the group titles, 1 the
    // captions, and row r from 2 on is model row r - 2. Row 5 is therefore model row 3.
    const CChanRepModel& model = m_header.GetModel();
    const auto& entries = model.GetEntries();
    const ChanRepRow* valueRow = nullptr;
    if (row >= 2) {
        valueRow = &model.GetRows()[static_cast<std::size_t>(row - 2)];
        if (valueRow->kind != ChanRepRowKind::Data) {
            PaintTitleRow(dc, *valueRow, CRect(left, top, right, bottom));
            return;
        }
    }
    const ChanRepRow* headerRow =
        row < 2 ? &model.GetHeaderRows()[static_cast<std::size_t>(row)] : nullptr;
    int x = left;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int column = columns[i];
        const int entry = model.GetEntryOfColumn(column);
        // These widths must stay the same as the ones PrintPage sums for the right edge of title
        // rows: 2 for a separator, firstWidth for column 0, w for the rest.
        const int width = entry < 0 ? 2 : (column == 0 ? firstWidth : w);
        const CRect cell(x, top, x + width, bottom);
        if (entry < 0) {
            m_header.PaintSeparator(dc, row, cell);
            x += width;
            continue;
        }
        if (headerRow != nullptr) {
            const auto& cells = headerRow->cells;
            const QString text =
                entry < static_cast<int>(cells.size())
                    ? QString::fromStdString(cells[static_cast<std::size_t>(entry)].text)
                    : QString();
            if (row == 1) {
                m_header.PaintCaption(dc, entry, cell, text, true);
                x += width;
                continue;
            }
            // Row 0: one title over the group's columns on this page.
            const bool lap = CXListCtrl_RapportoMisure_Header::IsLapColumn(entry);
            // A group starts at the page's first column, after a separator, where the measure
            // changes, or where lap columns give way to measures. Columns of measures A, A, B thus
            // start groups at the first A and at B. A group split between pages gets its title
            // again, since i is 0 there.
            const bool first =
                i == 0 || model.GetEntryOfColumn(columns[i - 1]) < 0 ||
                (lap ? false
                     : entries[static_cast<std::size_t>(entry)].measure !=
                           entries[static_cast<std::size_t>(model.GetEntryOfColumn(columns[i - 1]))]
                               .measure) ||
                (!lap && CXListCtrl_RapportoMisure_Header::IsLapColumn(
                             model.GetEntryOfColumn(columns[i - 1])));
            // The title was already drawn from the group's first column; x still has to advance so
            // the later columns keep their places.
            if (!first) {
                x += width;
                continue;
            }
            // Sums widths up to the next separator or change of group. With w = 200 and a group of
            // two columns starting at x = 340, the title runs from 340 to 740.
            int groupRight = x;
            for (std::size_t j = i; j < columns.size(); ++j) {
                const int ej = model.GetEntryOfColumn(columns[j]);
                if (ej < 0) {
                    break;
                }
                const bool sameGroup =
                    lap ? CXListCtrl_RapportoMisure_Header::IsLapColumn(ej)
                        : !CXListCtrl_RapportoMisure_Header::IsLapColumn(ej) &&
                              entries[static_cast<std::size_t>(ej)].measure ==
                                  entries[static_cast<std::size_t>(entry)].measure;
                if (!sameGroup) {
                    break;
                }
                groupRight += columns[j] == 0 ? firstWidth : w;
            }
            m_header.PaintGroupTitle(dc, entry, CRect(x, top, groupRight, bottom), text);
            x += width;
            continue;
        }
        const ChanRepCell& c = valueRow->cells.size() > static_cast<std::size_t>(entry)
                                   ? valueRow->cells[static_cast<std::size_t>(entry)]
                                   : ChanRepCell{};
        // A row with fewer cells than the model has entries leaves the place blank, and x moves on
        // below, so the following columns stay aligned.
        if (entry < static_cast<int>(valueRow->cells.size())) {
            if (c.cellClass == ChanRepCellClass::Statistics) {
                PaintStatisticsRowCell(dc, c, cell);
            } else if (CXListCtrl_RapportoMisure_Header::IsLapColumn(entry)) {
                PaintLapCell(dc, *valueRow, c, cell);
            } else {
                PaintStatisticCell(dc, *valueRow, entry, cell, m_header.IsBarShown(entry));
            }
        }
        x += width;
    }
}

void CXListCtrlChanRepValues::PrintPage(CDC& dc, const CRect& rect, int page, int fontHeight,
                                        int columnsAPage, int rowsAPage) {
    const CChanRepModel& model = m_header.GetModel();
    const int perPageRows = std::max(1, rowsAPage);
    const int perPageColumns = std::max(1, columnsAPage);
    const SChanRepPage layout = model.GetPage(page, perPageRows, perPageColumns);
    if (layout.rows.empty()) {
        return;
    }
    LOGFONT record;
    // One MM_HIMETRIC unit is 0.01 mm, so the factor 10 takes a height given in tenths of a
    // millimetre: 30 becomes 300 units, or 3 mm. In other map modes the height is used as it
    // comes.
    record.lfHeight = dc.GetMapMode() == MM_HIMETRIC ? fontHeight * 10 : fontHeight;
    record.lfWeight = FW_NORMAL;
    record.lfCharSet = m_header.GetCharacterSet();
    record.lfFaceName = "Arial";
    CFont plain;
    (void)plain.CreateFontIndirect(&record);
    record.lfWeight = FW_BOLD;
    CFont bold;
    (void)bold.CreateFontIndirect(&record);
    // The header holds pointers to these two local fonts from here on, so there must be no return
    // before they are cleared again at the end.
    m_header.SetPaintFonts(&plain, &bold);
    CFont* previousFont = dc.SelectObject(&plain);
    dc.SetTextColor(kValuesBlack);
    m_printing = true;

    // Every page starts with the two header rows: a page has room for them and its rows.
    std::vector<int> rows = layout.rows;
    // A page that begins with row 0 already carries the header rows. Otherwise they are put in
    // front: rows 12, 13 become 0, 1, 12, 13.
    if (rows.front() != 0) {
        rows.insert(rows.begin(), {0, 1});
    }
    // The 2 makes room for the header rows. With y pointing up the height is negative and so is
    // the step: 20 rows in a height of -2200 give -100, and the rows still run down the page.
    const int rowHeight = rect.Height() / (perPageRows + 2);
    const int w = rect.Width() / perPageColumns;
    const bool snap = m_header.GetViewDocument() != nullptr &&
                      m_header.GetViewDocument()->GetPlotState().SnapMode != 0;
    const auto& widths = model.GetColumnWidths();
    const int narrow = widths.size() > 1 ? widths[1] : 70;
    const int wide = !widths.empty() && !snap ? widths[0] : 112;
    // In snap mode the first column is as wide as the others. Otherwise it grows by the ratio of
    // the two column widths plus 15: with w = 200 and the fallbacks 70 and 112, that is 125 + 200
    // + 15 = 340.
    const int firstWidth =
        snap ? w : static_cast<int>(w * static_cast<double>(narrow) / wide) + w + 15;
    // Title rows end where the page's last column ends, less the cut of a clip box.
    int right = rect.left;
    for (const int column : layout.columns) {
        const int entry = model.GetEntryOfColumn(column);
        right += entry < 0 ? 2 : (column == 0 ? firstWidth : w);
    }
    CRect clip;
    // An empty clip region gives nothing to cut against, and the second test keeps the right edge
    // from falling to the left of the page's start.
    if (dc.GetClipBox(&clip) != NULLREGION && clip.right - kPrintedTitleCut > rect.left) {
        right = std::min(right, clip.right - kPrintedTitleCut);
    }
    int top = rect.top;
    for (const int row : rows) {
        PrintRow(dc, row, layout.columns, top, top + rowHeight, rect.left, right, w, firstWidth);
        top += rowHeight;
    }
    m_printing = false;
    // Cleared before the function returns, because the fonts are destroyed with it and the header
    // would be left pointing at them. The device context gets its previous font back for the same
    // reason.
    m_header.SetPaintFonts(nullptr, nullptr);
    if (previousFont != nullptr) {
        dc.SelectObject(previousFont);
    }
}

// --- Export --------------------------------------------------------------------------------------

SXListExportResult CXListCtrlChanRepValues::ExportToFile(const std::string& path,
                                                         XListExportFormat format) const {
    SXListExportResult result;
    if (path.empty()) {
        return result;
    }
    const std::vector<SChanRepExportCell> cells = m_header.GetModel().BuildExportTable();
    std::string bytes;
    if (format == XListExportFormat::Text) {
        bytes = ChanRepExportText(cells);
    } else {
        CMiniExcel sheet;
        for (const SChanRepExportCell& cell : cells) {
            sheet.GetCell(cell.row, cell.column).SetText(cell.text);
        }
        if (!sheet.BuildFile(bytes)) {
            return result;
        }
    }
    result.written = platform::WriteFileAtomic(path, bytes, false, &result.failure);
    return result;
}

// Reduces the result to success or not. A caller that needs the reason for a failure has to use
// ExportToFile.
bool CXListCtrlChanRepValues::ExportToExcel(const std::string& path) const {
    return ExportToFile(path, XListExportFormat::Excel).written;
}
