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
    resize(720, 420);
    m_grid = new CVEKGridCtrl(0, 0, 0, 0, this);
    m_grid->setObjectName(QString::number(kGrid));
    auto button = [this](QPushButton* b, int id, const char* text) {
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
        if (record == nullptr || record->hdr.hwndFrom != m_grid.data()) {
            return 0;
        }
        const int code = static_cast<int>(record->hdr.code);
        if (code == GVN_NM_CLICK) {
            if (record->iRow == 0) {
                SortByColumn(record->iColumn);
            } else {
                SelectRow(record->iRow);
            }
        } else if (code == GVN_NM_DBLCLK && record->iRow >= 1) {
            SelectRow(record->iRow);
            OnOK();
        }
        return 0;
    });
    static const UINT keyMessage = RegisterWindowMessage(gdi::kMsgGridKeyUpDown);
    SetMessageHandler(this, keyMessage, [this](const CWindowMessageEvent& m) -> LRESULT {
        SelectRow(static_cast<int>(m.wParam));
        return 0;
    });
}

bool CDlg_SelectTlxDbSourceForBeacon::RefreshContents() {
    m_previewMessage->hide();
    m_previewGroup->hide();
    m_selectCriteria->hide();
    CGestioneLingue* language = CGestioneLingue::GetInstance(kTlxBeaconLanguageType);
    language->FillDialog(kTlxBeaconTable, kTlxBeaconTable, kTemplateId, platform::HandleOf(this),
                         0);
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
    const int col = sort.testColumn;
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this, col](std::int32_t a, std::int32_t b) { return Less(col, a, b); });
    if (sort.testDescending) {
        std::reverse(m_order.begin(), m_order.end());
    }
    Fill();
    LayOut();
    if (parentWidget() != nullptr) {
        move(parentWidget()->geometry().center() - rect().center());
    }
    return true;
}

std::string CDlg_SelectTlxDbSourceForBeacon::Text(std::int32_t code, int col) const {
    const auto row = m_rows.find(code);
    if (row == m_rows.end()) {
        return {};
    }
    const STestRow& test = row->second;
    switch (col) {
    case 1:
        return test.testName;
    case 2: {
        const auto found = m_driverNames.find(test.driverCode);
        return found != m_driverNames.end() ? found->second : std::string();
    }
    case 3: {
        const auto found = m_trackNames.find(test.trackCode);
        return found != m_trackNames.end() ? found->second : std::string();
    }
    case 4:
        return app::FormatTestDate(
            static_cast<std::time_t>(test.fileTime),
            CGestioneLingue::GetInstance(kTlxBeaconLanguageType)->GetLanguageIndex());
    default:
        return {};
    }
}

bool CDlg_SelectTlxDbSourceForBeacon::Less(int col, std::int32_t a, std::int32_t b) const {
    if (col == 4) {
        return m_rows.at(a).fileTime < m_rows.at(b).fileTime;
    }
    if (col < 1 || col > 3) {
        return false;
    }
    return platform::CompareIgnoringCase1252(Text(a, col), Text(b, col)) < 0;
}

void CDlg_SelectTlxDbSourceForBeacon::Fill() {
    m_grid->SetRowCountKeepKinds(1);
    m_selectedRow = -1;
    int number = 1;
    for (const std::int32_t code : m_order) {
        m_grid->AppendRow();
        const int row = m_grid->GetRowCount() - 1;
        m_grid->SetItemText(row, 0, QString::number(number++));
        m_grid->SetItemData(row, 0, code);
        for (int col = 1; col < kTlxBeaconColumns; ++col) {
            m_grid->SetItemText(row, col, QString::fromStdString(Text(code, col)));
        }
    }
    m_ok->setEnabled(false);
    m_grid->update();
}

void CDlg_SelectTlxDbSourceForBeacon::SortByColumn(int col) {
    if (col < 0 || col >= kTlxBeaconColumns) {
        return;
    }
    SGpsGridSort& sort = GetGPSManagerGlobal()->GetGridSort();
    const bool descending = col == sort.testColumn ? !sort.testDescending : false;
    const std::int32_t selected = GetSelectedCode();
    // The source order first, so that equal keys keep it whichever way the list was sorted.
    std::vector<std::int32_t> order;
    order.reserve(m_rows.size());
    for (const auto& entry : m_rows) {
        order.push_back(entry.first);
    }
    std::stable_sort(order.begin(), order.end(),
                     [this, col](std::int32_t a, std::int32_t b) { return Less(col, a, b); });
    if (descending) {
        std::reverse(order.begin(), order.end());
    }
    m_order = std::move(order);
    sort.testColumn = col;
    sort.testDescending = descending;
    Fill();
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        if (m_grid->GetItemData(row, 0) == selected) {
            SelectRow(row);
        }
    }
}

std::int32_t CDlg_SelectTlxDbSourceForBeacon::GetSelectedCode() const {
    if (m_grid == nullptr || m_selectedRow < 1 || m_selectedRow >= m_grid->GetRowCount()) {
        return -1;
    }
    return static_cast<std::int32_t>(m_grid->GetItemData(m_selectedRow, 0));
}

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
    if (GetSelectedCode() < 0) {
        return;
    }
    CMyChildCtrlDialog::OnOK();
}

bool CDlg_SelectTlxDbSourceForBeacon::GetBeaconFromTest(std::string& testName, SXYZ& pointM) {
    const std::int32_t code = GetSelectedCode();
    const auto row = m_rows.find(code);
    if (row == m_rows.end()) {
        return false;
    }
    const SGpsBeaconResult result = FindBeaconOfTest(row->second.folder, row->second.fileName);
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

void CDlg_SelectTlxDbSourceForBeacon::KeepColumnShares() {
    const int width = m_grid->width();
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
    KeepColumnShares();
    const int margin = 8;
    const int buttonHeight = 25;
    const QRect client = rect();
    m_grid->setGeometry(margin, margin, client.width() - 2 * margin,
                        client.height() - 3 * margin - buttonHeight);
    const int y = client.height() - margin - buttonHeight;
    m_ok->setGeometry(client.width() / 2 - 130, y, 80, buttonHeight);
    m_exit->setGeometry(client.width() / 2 + 50, y, 80, buttonHeight);
    m_selectCriteria->setGeometry(client.width() / 2 - 40, y, 80, buttonHeight);
    const int width = m_grid->width();
    if (m_grid->GetColumnCount() >= kTlxBeaconColumns && width > 0) {
        for (int col = 0; col < kTlxBeaconColumns; ++col) {
            m_grid->SetColumnWidth(
                col, static_cast<int>(m_shares[static_cast<std::size_t>(col)] * width));
        }
        m_widthsShared = true;
    }
}
