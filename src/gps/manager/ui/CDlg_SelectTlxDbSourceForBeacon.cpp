/*
 * Lists tests in a grid and hands back the beacon point found for the one chosen. RefreshContents
 * sets up the columns, then SortKeys orders the test codes and Fill writes them as rows, with the
 * code kept as the item data of column 0. Clicks and key messages from the grid lead to SelectRow
 * or SortByColumn, and OnOK stores the chosen code so that it can still be read once the grid is
 * gone. The sort order belongs to the GPS manager and outlasts the dialog. Column widths are
 * remembered as shares of the grid's width, so that they survive a resize.
 */
#include "gps/manager/ui/CDlg_SelectTlxDbSourceForBeacon.h"

#include "app/core/TestDate.h"
#include "base/CGestioneLingue.h"
#include "controls/CVEKGridCtrl.h"
#include "controls/XButtonNorm_RQB.h"
#include "controls/XButtonOk_RQB.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/GpsBeaconFromTest.h"
#include "platform/ColorRef.h"
#include "platform/LetterCase1252.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/ResourceImages.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/grid/GridTypes.h"
#include "platform/ui/UserMessageBox.h"
#include "platform/ui/WidgetHandle.h"

#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTlxBeaconLanguageType = 8;
constexpr const char* kTlxBeaconTable = "IDD_DLG_GRID_TO_SELECT";
constexpr int kTlxBeaconColumns = 5;
constexpr int kTlxBeaconWeights[kTlxBeaconColumns] = {50, 246, 110, 126, 140};
// The weights add up to 672, so dividing by 693 gives the columns about 97 per cent of the grid's
// width; the first column's share is 50 / 693, about 0.072.
constexpr double kTlxBeaconWeightSum = 693.0;
constexpr COLORREF kTlxBeaconWhite = RGB(255, 255, 255);
constexpr COLORREF kTlxBeaconBlack = RGB(0, 0, 0);

std::string TlxBeaconText(const char* defaultText, const char* table, const char* key) {
    return CGestioneLingue::GetInstance(kTlxBeaconLanguageType)->GetString(defaultText, table, key);
}

} // namespace

CDlg_SelectTlxDbSourceForBeacon::CDlg_SelectTlxDbSourceForBeacon(
    QWidget* owner, const std::map<std::int32_t, STestRow>& rows, NameMap driverNames,
    NameMap trackNames, QWidget* parent)
    : CMyChildCtrlDialog(kTemplateId, parent != nullptr ? parent : owner, nullptr, 1),
      m_driverNames(std::move(driverNames)), m_trackNames(std::move(trackNames)) {
    // Walking a std::map gives ascending codes, so m_order starts in that order.
    for (const auto& [code, row] : rows) {
        m_rows[code].Assign(row);
        m_order.push_back(code);
    }
    for (const int weight : kTlxBeaconWeights) {
        m_shares.push_back(weight / kTlxBeaconWeightSum);
    }
    m_enterAllowed = 1;
    m_escapeAllowed = 1;
    setWindowTitle("Select Source");
    if (const HICON icon = platform::LoadIconResource(kProgramIcon)) {
        setWindowIcon(icon->icon);
    }
}

CDlg_SelectTlxDbSourceForBeacon::~CDlg_SelectTlxDbSourceForBeacon() = default;

void CDlg_SelectTlxDbSourceForBeacon::BuildControls() {
    // Done before the grid exists: LayOut returns at once while m_grid is null, so a resize event
    // at this point does not reach buttons that are not made yet.
    resize(720, 420);
    m_grid = new CVEKGridCtrl(0, 0, 0, 0, this);
    m_grid->setObjectName(QString::number(kGrid));
    auto button = [this](QPushButton* b, int id, const char* text) {
        b->setObjectName(QString::number(id));
        b->setText(QString::fromUtf8(text));
        // The preset belongs to the MyXButton_RQB class, so a plain button passes through without
        // it.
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
        // Other controls can send WM_NOTIFY too, so a record from a sender other than the grid is
        // ignored.
        if (record == nullptr || record->hdr.hwndFrom != m_grid.data()) {
            return 0;
        }
        const int code = static_cast<int>(record->hdr.code);
        if (code == GVN_NM_CLICK) {
            // Row 0 is the header, where a click sorts; a click lower down selects.
            if (record->iRow == 0) {
                SortByColumn(record->iColumn);
            } else {
                SelectRow(record->iRow);
            }
        } else if (code == GVN_NM_DBLCLK && record->iRow >= 1) {
            // A double click on a test selects and confirms in one go. The row test above keeps a
            // double click on the header from closing the dialog.
            SelectRow(record->iRow);
            OnOK();
        }
        return 0;
    });
    // Registered once and kept, since the same text gives the same message number for the whole
    // session.
    static const UINT keyMessage = RegisterWindowMessage(gdi::kMsgGridKeyUpDown);
    SetMessageHandler(this, keyMessage, [this](const CWindowMessageEvent& m) -> LRESULT {
        // wParam carries the row to select; SelectRow itself turns away the header and numbers
        // past the end.
        SelectRow(static_cast<int>(m.wParam));
        return 0;
    });
}

// Prepares the dialog for showing. The preview and criteria controls are hidden because this
// dialog does not use them, and OK stays disabled until a row is selected.
bool CDlg_SelectTlxDbSourceForBeacon::RefreshContents() {
    m_previewMessage->hide();
    m_previewGroup->hide();
    m_selectCriteria->hide();
    CGestioneLingue* language = CGestioneLingue::GetInstance(kTlxBeaconLanguageType);
    language->FillDialog(kTlxBeaconTable, kTlxBeaconTable, kTemplateId, platform::HandleOf(this),
                         0);
    // Set after FillDialog so that this title stands whatever that call wrote.
    setWindowTitle(QString::fromStdString(TlxBeaconText(
        "Select Source for Beacon by Test", kTlxBeaconTable, "IDD_DLG_GRID_TO_SELECT_TLX")));
    m_ok->setEnabled(false);
    const CVEKGridCtrl::SColumnDef base{};
    CVEKGridCtrl::SColumnDef columns[kTlxBeaconColumns] = {base, base, base, base, base};
    const char* headers[kTlxBeaconColumns][3] = {
        {"N°", kTlxBeaconTable, "IDS_N"},
        {"Test name", "IDD_FORM_DB", "IDS_10135_TESTNAME"},
        {"Driver", "IDD_FORM_DB", "IDS_10167_PILOTA"},
        {"Track", "IDD_FORM_DB", "IDS_10190_PISTA"},
        {"File date", "IDD_FORM_DB", "IDS_10162_FILEDATE"},
    };
    for (int col = 0; col < kTlxBeaconColumns; ++col) {
        // The number column takes its default header as it is; the others are looked up in the
        // language tables.
        columns[col].headerText = QString::fromStdString(
            col == 0 ? std::string(headers[0][0])
                     : TlxBeaconText(headers[col][0], headers[col][1], headers[col][2]));
        columns[col].widthWeight = kTlxBeaconWeights[col];
        columns[col].cellKind = CVEKGridCtrl::kNoEdit;
    }
    m_grid->SetSingleSelection(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetEditable(false);
    // The widths the weights give are not the user's: the kept shares replace them.
    m_widthsShared = false;
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->DefineColumns(kTlxBeaconColumns, columns);
    for (int col = 0; col < kTlxBeaconColumns; ++col) {
        m_grid->SetColumnWeight(col, kTlxBeaconWeights[col]);
    }
    // The list opens in the order it was last sorted.
    const SGpsGridSort& sort = GetGPSManagerGlobal()->GetGridSort();
    SortKeys(sort.testColumn, sort.testDescending);
    Fill();
    LayOut();
    if (parentWidget() != nullptr) {
        move(parentWidget()->geometry().center() - rect().center());
    }
    return true;
}

// Returns a reference, so the empty result has to be a static string that outlives the call.
// Column 1 is the test's own name; columns 2 and 3 go through the driver or track code to the name
// maps. An unknown test, an unknown code or another column gives the empty string.
const std::string& CDlg_SelectTlxDbSourceForBeacon::Name(std::int32_t code, int col) const {
    static const std::string none;
    const auto row = m_rows.find(code);
    if (row == m_rows.end()) {
        return none;
    }
    const STestRow& test = row->second;
    if (col == 1) {
        return test.testName;
    }
    const NameMap& names = col == 2 ? m_driverNames : m_trackNames;
    const auto found = names.find(col == 2 ? test.driverCode : test.trackCode);
    return col >= 2 && col <= 3 && found != names.end() ? found->second : none;
}

// The date is formatted here for display alone; SortKeys compares the stored fileTime instead.
std::string CDlg_SelectTlxDbSourceForBeacon::Text(std::int32_t code, int col,
                                                  int languageId) const {
    if (col == 4) {
        const auto row = m_rows.find(code);
        return row == m_rows.end()
                   ? std::string()
                   : app::FormatTestDate(static_cast<std::time_t>(row->second.fileTime),
                                         languageId);
    }
    return Name(code, col);
}

void CDlg_SelectTlxDbSourceForBeacon::SortKeys(int col, bool descending) {
    // From the source order, so that equal keys keep it whichever way the list was sorted.
    m_order.clear();
    m_order.reserve(m_rows.size());
    for (const auto& entry : m_rows) {
        m_order.push_back(entry.first);
    }
    if (col == 4) {
        std::stable_sort(m_order.begin(), m_order.end(), [this](std::int32_t a, std::int32_t b) {
            return m_rows.at(a).fileTime < m_rows.at(b).fileTime;
        });
    } else if (col >= 1 && col <= 3) {
        // Each name folded once; comparing the folded code points orders as the shared fold.
        std::vector<std::u32string> folded;
        folded.reserve(m_order.size());
        for (const std::int32_t code : m_order) {
            std::u32string key;
            for (const char32_t c : QString::fromStdString(Name(code, col)).toUcs4()) {
                key.push_back(platform::FoldLetter1252(c));
            }
            folded.push_back(std::move(key));
        }
        // Sorts positions rather than codes, so the folded names stay where they are. With codes
        // 5, 7, 9 and names c, a, b, the positions become 1, 2, 0 and the codes 7, 9, 5.
        std::vector<std::uint32_t> at(m_order.size());
        for (std::uint32_t i = 0; i < at.size(); ++i) {
            at[i] = i;
        }
        std::stable_sort(at.begin(), at.end(), [&folded](std::uint32_t a, std::uint32_t b) {
            return folded[a] < folded[b];
        });
        // The codes are read from a copy, because writing into m_order directly would overwrite
        // ones still to be moved.
        const std::vector<std::int32_t> source = m_order;
        for (std::size_t i = 0; i < at.size(); ++i) {
            m_order[i] = source[at[i]];
        }
    }
    if (descending) {
        // Equal keys are turned round as well, so in a descending list they stand in reverse
        // source order.
        std::reverse(m_order.begin(), m_order.end());
    }
}

void CDlg_SelectTlxDbSourceForBeacon::Fill() {
    // Going down to the header first drops the old rows instead of reusing them.
    m_grid->SetRowCountKeepKinds(1);
    // Every row at once, with its columns' cell kinds, rather than one append each.
    m_grid->SetRowCountKeepKinds(1 + static_cast<int>(m_order.size()));
    m_selectedRow = -1;
    const int languageId = CGestioneLingue::GetInstance(kTlxBeaconLanguageType)->GetLanguageIndex();
    int row = 1;
    for (const std::int32_t code : m_order) {
        m_grid->SetItemText(row, 0, QString::number(row));
        // The code stored here is the link from a grid row back to its test; GetSelectedCode and
        // SortByColumn both read it.
        m_grid->SetItemData(row, 0, code);
        for (int col = 1; col < kTlxBeaconColumns; ++col) {
            m_grid->SetItemText(row, col, QString::fromStdString(Text(code, col, languageId)));
        }
        ++row;
    }
    // m_selectedRow was cleared above, so OK has to wait for a new selection.
    m_ok->setEnabled(false);
    m_grid->update();
}

// A click on the column already sorted by flips the direction; another column starts ascending.
// With the list sorted by test name, a first click on Driver sorts it ascending and a second
// descending.
void CDlg_SelectTlxDbSourceForBeacon::SortByColumn(int col) {
    if (col < 0 || col >= kTlxBeaconColumns) {
        return;
    }
    SGpsGridSort& sort = GetGPSManagerGlobal()->GetGridSort();
    const bool descending = col == sort.testColumn ? !sort.testDescending : false;
    // Read before Fill, which clears the selected row; the loop below then finds the same test at
    // its new place.
    const std::int32_t selected = GetSelectedCode();
    SortKeys(col, descending);
    sort.testColumn = col;
    sort.testDescending = descending;
    Fill();
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        // Without an earlier selection the code is -1, which matches no row holding a code of 0 or
        // more.
        if (m_grid->GetItemData(row, 0) == selected) {
            SelectRow(row);
        }
    }
}

// While the grid exists the answer is the highlighted row's code, or -1 for none. Once the grid is
// gone, the code stored by OnOK is returned, so callers can still ask after the dialog has closed.
std::int32_t CDlg_SelectTlxDbSourceForBeacon::GetSelectedCode() const {
    if (m_grid == nullptr) {
        return m_chosenCode;
    }
    if (m_selectedRow < 1 || m_selectedRow >= m_grid->GetRowCount()) {
        return -1;
    }
    return static_cast<std::int32_t>(m_grid->GetItemData(m_selectedRow, 0));
}

// Takes the highlight off the previous row before colouring the new one; in the other order,
// selecting the same row twice would leave it plain. Column 0 keeps its own colours throughout. A
// row out of range changes nothing, not even the current selection.
void CDlg_SelectTlxDbSourceForBeacon::SelectRow(int row) {
    if (m_grid == nullptr || row < 1 || row >= m_grid->GetRowCount()) {
        return;
    }
    if (m_selectedRow >= 1 && m_selectedRow < m_grid->GetRowCount()) {
        for (int col = 1; col < kTlxBeaconColumns; ++col) {
            m_grid->SetItemBkColour(m_selectedRow, col, kTlxBeaconWhite);
            m_grid->SetItemFgColour(m_selectedRow, col, kTlxBeaconBlack);
        }
        m_grid->RedrawRow(m_selectedRow);
    }
    m_selectedRow = row;
    for (int col = 1; col < kTlxBeaconColumns; ++col) {
        m_grid->SetItemBkColour(row, col, GetSysColor(COLOR_HIGHLIGHT));
        m_grid->SetItemFgColour(row, col, kTlxBeaconWhite);
    }
    m_grid->RedrawRow(row);
    m_ok->setEnabled(true);
}

void CDlg_SelectTlxDbSourceForBeacon::OnOK() {
    // Stored before the base class closes the dialog, because the grid may be gone afterwards.
    // Without a selection the code is -1 and the dialog stays open.
    m_chosenCode = GetSelectedCode();
    if (m_chosenCode < 0) {
        return;
    }
    CMyChildCtrlDialog::OnOK();
}

// Looks for the beacon in the chosen test's folder and file at the time of the call. testName and
// pointM are written on success alone.
bool CDlg_SelectTlxDbSourceForBeacon::GetBeaconFromTest(std::string& testName, SXYZ& pointM) {
    const std::int32_t code = GetSelectedCode();
    const auto row = m_rows.find(code);
    if (row == m_rows.end()) {
        return false;
    }
    const SGpsBeaconResult result = FindBeaconOfTest(row->second.folder, row->second.fileName);
    // Tested apart from Found(), so a message that comes with a usable point is shown too.
    if (!result.message.text.empty() || !result.message.key.empty()) {
        (void)platform::ShowUserMessage(this, result.message);
    }
    if (!result.Found()) {
        return false;
    }
    pointM = result.pointM;
    testName = row->second.testName;
    return true;
}

void CDlg_SelectTlxDbSourceForBeacon::resizeEvent(QResizeEvent* event) {
    CMyChildCtrlDialog::resizeEvent(event);
    LayOut();
}

// Takes over widths the user has dragged. A column is compared with its stored share, and a
// difference of up to 0.01 counts as rounding: in a 600 pixel grid the share 0.355 is applied as
// 212 pixels, which reads back as 0.353 and is ignored, while 240 pixels reads as 0.4 and is kept.
void CDlg_SelectTlxDbSourceForBeacon::KeepColumnShares() {
    const int width = m_grid->width();
    // Until LayOut has applied the shares once, the current widths come from the weights and say
    // nothing about the user's wishes.
    if (!m_widthsShared || width <= 0 || m_grid->GetColumnCount() < kTlxBeaconColumns) {
        return;
    }
    for (int col = 0; col < kTlxBeaconColumns; ++col) {
        const double current = static_cast<double>(m_grid->GetColumnWidth(col)) / width;
        if (std::abs(current - m_shares[static_cast<std::size_t>(col)]) > 0.01) {
            m_shares[static_cast<std::size_t>(col)] = current;
        }
    }
}

void CDlg_SelectTlxDbSourceForBeacon::LayOut() {
    if (m_grid == nullptr) {
        return;
    }
    // Must run before the grid gets its new geometry: the column widths still belong to the old
    // grid width, and dividing them by the new one would give false shares.
    KeepColumnShares();
    const int margin = 8;
    const int buttonHeight = 25;
    const QRect client = rect();
    // Leaves a margin above the grid, between grid and buttons, and below the buttons. A client
    // area of 720 by 420 gives a grid of 704 by 371 with the buttons at y 387.
    m_grid->setGeometry(margin, margin, client.width() - 2 * margin,
                        client.height() - 3 * margin - buttonHeight);
    const int y = client.height() - margin - buttonHeight;
    m_ok->setGeometry(client.width() / 2 - 130, y, 80, buttonHeight);
    m_exit->setGeometry(client.width() / 2 + 50, y, 80, buttonHeight);
    m_selectCriteria->setGeometry(client.width() / 2 - 40, y, 80, buttonHeight);
    const int width = m_grid->width();
    if (m_grid->GetColumnCount() >= kTlxBeaconColumns && width > 0) {
        for (int col = 0; col < kTlxBeaconColumns; ++col) {
            // The cast cuts off fractions, so rounding cannot make the columns wider together than
            // their shares allow.
            m_grid->SetColumnWidth(
                col, static_cast<int>(m_shares[static_cast<std::size_t>(col)] * width));
        }
        // From here on a differing width counts as the user's change, which KeepColumnShares may
        // take over.
        m_widthsShared = true;
    }
}
