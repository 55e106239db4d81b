/*
 * Runs a modal choice of one row from a sortable five-column grid, leaving the data itself to
 * subclasses. Grid notifications and arrow-key messages both end in SelectRow, which moves the
 * highlight, enables OK and calls OnRowChosen. A header click has the subclass sort its keys and
 * fill the grid again, after which the row is found again by its key, since row numbers follow the
 * order. SetUpTexts needs the controls of BuildControls, and FillInRememberedOrder needs the
 * columns of SetUpGrid. Column widths are held as shares of the grid's width, read back and
 * applied at each layout.
 */
#include "gps/manager/ui/CBeaconSourceDialog.h"

#include "base/CGestioneLingue.h"
#include "controls/CVEKGridCtrl.h"
#include "controls/XButtonNorm_RQB.h"
#include "controls/XButtonOk_RQB.h"
#include "platform/ColorRef.h"
#include "platform/LetterCase1252.h"
#include "platform/TextEncoding.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/ResourceImages.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/grid/GridTypes.h"
#include "platform/ui/CRuntimeDlg.h"
#include "platform/ui/WidgetHandle.h"

#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBeaconLanguageType = 8;
constexpr const char* kBeaconTable = "IDD_DLG_GRID_TO_SELECT";
constexpr COLORREF kBeaconWhite = RGB(255, 255, 255);
constexpr COLORREF kBeaconBlack = RGB(0, 0, 0);

// The layout in dialog units: the margin, the buttons' height, widths and gap, and how far the
// preview's contents sit inside its group box (the top leaves the box's title line free).
constexpr int kMarginUnits = 7;
constexpr int kButtonHeightUnits = 14;
constexpr int kOkWidthUnits = 50;
constexpr int kCriteriaWidthUnits = 64;
constexpr int kExitWidthUnits = 50;
constexpr int kButtonGapUnits = 8;
constexpr int kGroupTopUnits = 11;

} // namespace

CBeaconSourceDialog::CBeaconSourceDialog(QWidget* parent, const Columns& columns)
    : CMyChildCtrlDialog(kTemplateId, parent, nullptr, 1), m_columns(columns) {
    int sum = 0;
    for (const SColumn& column : m_columns) {
        sum += column.weight;
    }
    // Each share is a fraction of the grid's width: weights of 1, 1, 2, 3 and 3 add up to 10 and
    // give 0.1, 0.1, 0.2, 0.3 and 0.3. The weights must add up to more than zero.
    for (const SColumn& column : m_columns) {
        m_shares.push_back(static_cast<double>(column.weight) / sum);
    }
    m_enterAllowed = 1;
    m_escapeAllowed = 1;
    setWindowTitle("Select Source");
    if (const HICON icon = platform::LoadIconResource(kProgramIcon)) {
        setWindowIcon(icon->icon);
    }
}

CBeaconSourceDialog::~CBeaconSourceDialog() = default;

std::string CBeaconSourceDialog::Text(const char* defaultText, const char* table, const char* key) {
    return CGestioneLingue::GetInstance(kBeaconLanguageType)->GetString(defaultText, table, key);
}

void CBeaconSourceDialog::BuildControls() {
    // A resize event arriving this early finds no grid, and LayOut then returns at once. The
    // controls get their places in LayOut, not here.
    resize(platform::DialogUnitsToPixels(0, 0, kWidthUnits, kHeightUnits).size());
    m_grid = new CVEKGridCtrl(0, 0, 0, 0, this);
    m_grid->setObjectName(QString::number(kGrid));
    auto button = [](QPushButton* b, int id, const char* text) {
        b->setObjectName(QString::number(id));
        b->setText(QString::fromUtf8(text));
        if (auto* x = qobject_cast<MyXButton_RQB*>(b)) {
            x->ApplyPreset();
        }
        return b;
    };
    m_ok = button(new XButtonOk_RQB(this), kOk, "OK");
    m_exit = button(new XButtonNorm_RQB(this), kExit, "Exit");
    m_selectCriteria = button(new XButtonNorm_RQB(this), kSelectCriteria, "&Select criteria");
    m_previewGroup = new QGroupBox(this);
    m_previewGroup->setObjectName(QString::number(kPreviewGroup));
    m_previewMessage = new QLabel(this);
    m_previewMessage->setObjectName(QString::number(kPreviewMessage));
    m_previewMessage->setText("No track file found\nImpossible to show the track preview");
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { OnCancel(); });
    SetMessageHandler(this, WM_NOTIFY, [this](const CWindowMessageEvent& m) -> LRESULT {
        const auto* record = m.Payload<NM_GRIDVIEW>();
        // Notifications can come from other child controls too, so the sender is compared before
        // the row and column are used.
        if (record != nullptr && record->hdr.hwndFrom == m_grid.data()) {
            HandleGridNotification(static_cast<int>(record->hdr.code), record->iRow,
                                   record->iColumn);
        }
        return 0;
    });
    // The number of a registered message is known only at run time; being static, it is asked for
    // once and shared by all dialogs of this class. The message carries the row in wParam.
    static const UINT keyMessage = RegisterWindowMessage(gdi::kMsgGridKeyUpDown);
    SetMessageHandler(this, keyMessage, [this](const CWindowMessageEvent& m) -> LRESULT {
        SelectRow(static_cast<int>(m.wParam));
        return 0;
    });
}

// Row 0 is the header, where a click sorts; a click on a row below it chooses that row. A double
// click chooses the row before OnOK, because OnOK reads the key from the chosen row.
void CBeaconSourceDialog::HandleGridNotification(int code, int row, int col) {
    if (code == GVN_NM_CLICK) {
        if (row == 0) {
            SortByColumn(col);
        } else {
            SelectRow(row);
        }
    } else if (code == GVN_NM_DBLCLK && row >= 1) {
        SelectRow(row);
        OnOK();
    }
}

void CBeaconSourceDialog::SetUpTexts(const char* captionDefault, const char* captionKey) {
    m_previewMessage->hide();
    m_previewGroup->hide();
    CGestioneLingue* language = CGestioneLingue::GetInstance(kBeaconLanguageType);
    language->FillDialog(kBeaconTable, kBeaconTable, kTemplateId, platform::HandleOf(this), 0);
    // Set after FillDialog, so this caption is the one that stays.
    setWindowTitle(QString::fromStdString(Text(captionDefault, kBeaconTable, captionKey)));
    m_ok->setEnabled(false);
}

void CBeaconSourceDialog::SetUpGrid() {
    const CVEKGridCtrl::SColumnDef base{};
    CVEKGridCtrl::SColumnDef columns[kColumns] = {base, base, base, base, base};
    for (int col = 0; col < kColumns; ++col) {
        const SColumn& column = m_columns[static_cast<std::size_t>(col)];
        columns[col].headerText =
            QString::fromStdString(col == 0 ? std::string(column.defaultText)
                                            : Text(column.defaultText, column.table, column.key));
        columns[col].widthWeight = column.weight;
        columns[col].cellKind = CVEKGridCtrl::kNoEdit;
    }
    m_grid->SetSingleSelection(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetEditable(false);
    // The widths the weights give are not the user's: the kept shares replace them.
    m_widthsShared = false;
    // Row 0 alone remains, as the fixed header; FillRows puts the keys in from row 1.
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->DefineColumns(kColumns, columns);
    for (int col = 0; col < kColumns; ++col) {
        m_grid->SetColumnWeight(col, m_columns[static_cast<std::size_t>(col)].weight);
    }
}

void CBeaconSourceDialog::FillInRememberedOrder() {
    // The order matters: Fill shows what SortKeys has arranged, and LayOut can give the columns
    // their shares only once they exist. Centring then uses the dialog's present size: a 600 by
    // 400 dialog over a 1000 by 800 parent at 0, 0 moves to 200, 200.
    SortKeys(SortColumn(), SortDescending());
    Fill();
    LayOut();
    if (parentWidget() != nullptr) {
        move(parentWidget()->geometry().center() - rect().center());
    }
}

void CBeaconSourceDialog::FillRows(const std::vector<std::int32_t>& keys) {
    // The old rows go before the new ones come, since one of them may still carry the highlight
    // SelectRow gave it.
    m_grid->SetRowCountKeepKinds(1);
    // Every row at once, with its columns' cell kinds, rather than one append each.
    m_grid->SetRowCountKeepKinds(1 + static_cast<int>(keys.size()));
    // After a fill no row is chosen, even if the same keys return; SortByColumn therefore chooses
    // its row again afterwards.
    m_selectedRow = -1;
    const int languageId = CGestioneLingue::GetInstance(kBeaconLanguageType)->GetLanguageIndex();
    RowTexts texts;
    int row = 1;
    for (const std::int32_t key : keys) {
        m_grid->SetItemText(row, 0, QString::number(row));
        m_grid->SetItemData(row, 0, key);
        // The array is reused for each row, so it is emptied first; otherwise a key for which
        // GetRowTexts writes nothing would show the texts of the row before.
        texts.fill({});
        GetRowTexts(key, languageId, texts);
        for (int col = 1; col < kColumns; ++col) {
            m_grid->SetItemText(row, col,
                                QString::fromStdString(texts[static_cast<std::size_t>(col - 1)]));
        }
        ++row;
    }
    m_ok->setEnabled(false);
    m_grid->update();
}

// Sorts a list of positions by the folded texts and then rearranges the keys by it. Keys 7, 3, 9
// with the texts "b", "A", "a" give the positions 1, 2, 0 and so the keys 3, 9, 7: "A" and "a"
// fold alike and keep their order.
void CBeaconSourceDialog::SortByFoldedText(std::vector<std::int32_t>& keys,
                                           const std::vector<std::string_view>& texts) {
    if (texts.size() != keys.size()) {
        return;
    }
    // Decoded and folded as the shared fold compares, so both give one order.
    std::vector<std::u32string> folded(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string_view text = texts[k];
        folded[k].reserve(text.size());
        // DecodeUtf8 moves i past the bytes it has read, so the loop has no step of its own.
        for (std::size_t i = 0; i < text.size();) {
            folded[k].push_back(platform::FoldLetter1252(platform::DecodeUtf8(text, i)));
        }
    }
    std::vector<std::uint32_t> at(keys.size());
    for (std::uint32_t i = 0; i < at.size(); ++i) {
        at[i] = i;
    }
    // Compares the folded letters by code value, not by the alphabet of a language.
    std::stable_sort(at.begin(), at.end(),
                     [&folded](std::uint32_t a, std::uint32_t b) { return folded[a] < folded[b]; });
    // The keys are overwritten in place below, so they are read from a copy.
    const std::vector<std::int32_t> source = keys;
    for (std::size_t i = 0; i < at.size(); ++i) {
        keys[i] = source[at[i]];
    }
}

void CBeaconSourceDialog::SortByColumn(int col) {
    if (col < 0 || col >= kColumns) {
        return;
    }
    // A second click on an ascending column turns it descending and a third turns it back; a click
    // on another column starts ascending, whatever the old direction was.
    const bool descending = col == SortColumn() ? !SortDescending() : false;
    const bool chosen = m_selectedRow >= 1;
    // Must be read before Fill, which replaces the rows: the old row number then belongs to
    // another key. Whether a row was chosen is kept apart from the key, so that -1 is never
    // searched for.
    const std::int32_t selected = GetSelectedKey();
    SortKeys(col, descending);
    SortColumn() = col;
    SortDescending() = descending;
    Fill();
    if (!chosen) {
        return;
    }
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        if (m_grid->GetItemData(row, 0) == selected) {
            // Going through SelectRow enables OK again, which FillRows disables, and calls
            // OnRowChosen once more for the same key.
            SelectRow(row);
            break;
        }
    }
}

std::int32_t CBeaconSourceDialog::GetSelectedKey() const {
    // Once the grid is gone, the answer is the key OnOK kept.
    if (m_grid == nullptr) {
        return m_chosenKey;
    }
    if (m_selectedRow < 1 || m_selectedRow >= m_grid->GetRowCount()) {
        return -1;
    }
    return static_cast<std::int32_t>(m_grid->GetItemData(m_selectedRow, 0));
}

void CBeaconSourceDialog::SelectRow(int row) {
    if (m_grid == nullptr || row < 1 || row >= m_grid->GetRowCount()) {
        return;
    }
    // The row chosen before gets plain colours back first. Column 0, the row number, is left out
    // here and below, so it never takes the highlight. Choosing the same row again passes through
    // both steps and still calls OnRowChosen.
    if (m_selectedRow >= 1 && m_selectedRow < m_grid->GetRowCount()) {
        for (int col = 1; col < kColumns; ++col) {
            m_grid->SetItemBkColour(m_selectedRow, col, kBeaconWhite);
            m_grid->SetItemFgColour(m_selectedRow, col, kBeaconBlack);
        }
        m_grid->RedrawRow(m_selectedRow);
    }
    m_selectedRow = row;
    for (int col = 1; col < kColumns; ++col) {
        m_grid->SetItemBkColour(row, col, GetSysColor(COLOR_HIGHLIGHT));
        m_grid->SetItemFgColour(row, col, kBeaconWhite);
    }
    m_grid->RedrawRow(row);
    m_ok->setEnabled(true);
    OnRowChosen();
}

void CBeaconSourceDialog::OnOK() {
    // Stored before the base class ends the dialog, while the grid can still be asked. A negative
    // key counts as no choice and leaves the dialog open, so row keys must be zero or more.
    m_chosenKey = GetSelectedKey();
    if (m_chosenKey < 0) {
        return;
    }
    CMyChildCtrlDialog::OnOK();
}

void CBeaconSourceDialog::resizeEvent(QResizeEvent* event) {
    CMyChildCtrlDialog::resizeEvent(event);
    LayOut();
}

// Takes over widths the user has dragged: a column now 150 wide in a grid of 500 gets the share
// 0.3. Smaller differences come from cutting to whole pixels: a share of 0.333 gives 166 of 500,
// reads back as 0.332 and is left alone, so that repeated resizing does not wear the shares down.
void CBeaconSourceDialog::KeepColumnShares() {
    const int width = m_grid->width();
    if (!m_widthsShared || width <= 0 || m_grid->GetColumnCount() < kColumns) {
        return;
    }
    for (int col = 0; col < kColumns; ++col) {
        const double current = static_cast<double>(m_grid->GetColumnWidth(col)) / width;
        double& kept = m_shares[static_cast<std::size_t>(col)];
        if (std::abs(current - kept) > 0.01) {
            kept = current;
        }
    }
}

void CBeaconSourceDialog::LayOut() {
    if (m_grid == nullptr) {
        return;
    }
    // Must come before the grid gets its new geometry: the column widths still belong to the old
    // width, and measured against the new one they would give false shares.
    KeepColumnShares();
    const CSize base = platform::ShellDlgBaseUnits();
    // Four units across make one base width and eight units down one base height: with a base of 6
    // by 16 pixels, 50 units across are 75 pixels and 14 units down are 28.
    const auto across = [&base](int units) { return platform::MulDiv(units, base.cx, 4); };
    const auto down = [&base](int units) { return platform::MulDiv(units, base.cy, 8); };
    const int marginX = across(kMarginUnits);
    const int marginY = down(kMarginUnits);
    const int buttonHeight = down(kButtonHeightUnits);
    const QRect client = rect();
    const int buttonsTop = client.height() - marginY - buttonHeight;
    // With the preview open the grid takes 7/12 of the height, the preview the rest.
    const int gridHeight =
        IsPreviewAreaOpen() ? client.height() * 7 / 12 : buttonsTop - 2 * marginY;
    m_grid->setGeometry(marginX, marginY, client.width() - 2 * marginX, gridHeight);
    if (IsPreviewAreaOpen()) {
        const int top = 2 * marginY + gridHeight;
        const QRect area(marginX, top, client.width() - 2 * marginX, buttonsTop - marginY - top);
        m_previewGroup->setGeometry(area);
        // In a very small dialog the margins can exceed the area; normalized swaps the crossed
        // corners, so that PlacePreview gets no negative size.
        const QRect inside =
            area.adjusted(marginX, down(kGroupTopUnits), -marginX, -marginY).normalized();
        m_previewMessage->setGeometry(inside);
        PlacePreview(inside);
    }
    const int okWidth = across(kOkWidthUnits);
    const int criteriaWidth = across(kCriteriaWidthUnits);
    const int gap = across(kButtonGapUnits);
    // Centres the three buttons as one block: in 720 pixels, widths of 75, 96 and 75 with two gaps
    // of 12 leave 450, so the first starts at 225.
    int x = (client.width() - okWidth - criteriaWidth - across(kExitWidthUnits) - 2 * gap) / 2;
    m_ok->setGeometry(x, buttonsTop, okWidth, buttonHeight);
    x += okWidth + gap;
    m_selectCriteria->setGeometry(x, buttonsTop, criteriaWidth, buttonHeight);
    x += criteriaWidth + gap;
    m_exit->setGeometry(x, buttonsTop, across(kExitWidthUnits), buttonHeight);
    const int width = m_grid->width();
    // Before SetUpGrid has defined the columns there is nothing to share out, and m_widthsShared
    // stays false.
    if (m_grid->GetColumnCount() >= kColumns && width > 0) {
        for (int col = 0; col < kColumns; ++col) {
            m_grid->SetColumnWidth(
                col, static_cast<int>(m_shares[static_cast<std::size_t>(col)] * width));
        }
        // From now on a clearly different width is the user's doing, so KeepColumnShares may read
        // the columns.
        m_widthsShared = true;
    }
}
