/*
 * Lists the lap times a GPS re-split would give, below a fixed header row, and lets the user
 * accept or refuse them. The constructor copies the laps and builds the controls, but the rows are
 * written when OnInitDialog runs. The time column is fitted again on showing and on resizing. No
 * lap is changed here; the answer is the dialog's result.
 */
#include "gps/manager/ui/CDlg_ConfirmLapSplitTimes.h"

#include "controls/CVEKGridCtrl.h"
#include "platform/NumberText.h"
#include "platform/lang/LanguageLibrary.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kConfirmColumns = 2;
constexpr int kConfirmWidth = 260;
constexpr int kConfirmHeight = 340;

QString ConfirmText(const char* defaultText, const char* key) {
    return QString::fromStdString(lang::Text(defaultText, CDlg_ConfirmLapSplitTimes::kTable, key));
}

} // namespace

CDlg_ConfirmLapSplitTimes::CDlg_ConfirmLapSplitTimes(const CArray_ParamToRebuildAllTlxp& items,
                                                     QWidget* parent)
    : CDialog(kDialogId, parent), m_items(items) {
    SetLanguageTable(kTable);
    setWindowTitle(ConfirmText("Confirm Lap Times", "CAPTION"));
    BuildControls();
    resize(kConfirmWidth, kConfirmHeight);
}

CDlg_ConfirmLapSplitTimes::~CDlg_ConfirmLapSplitTimes() = default;

// Minutes are not carried into hours: 3723004 ms gives 62 minutes, 3 seconds and 4 milliseconds,
// so "62.03.004". The casts match the signed %d that the format expects.
std::string CDlg_ConfirmLapSplitTimes::FormatLapTime(std::uint32_t durationMs) {
    const std::uint32_t minutes = durationMs / 60000;
    const std::uint32_t seconds = durationMs / 1000 % 60;
    const std::uint32_t milliseconds = durationMs % 1000;
    return platform::FormatC("%d.%.2d.%.3d", static_cast<int>(minutes), static_cast<int>(seconds),
                             static_cast<int>(milliseconds));
}

void CDlg_ConfirmLapSplitTimes::BuildControls() {
    m_grid = WithId(new CVEKGridCtrl(0, 0, 0, 0, this), kGrid);
    QPushButton* confirm = MakeButton(this, "Confirm", IDOK);
    QPushButton* annul = MakeButton(this, "Annul", IDCANCEL);
    confirm->setDefault(true);
    connect(confirm, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(annul, &QPushButton::clicked, this, [this] { OnCancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(confirm);
    buttons->addWidget(annul);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

bool CDlg_ConfirmLapSplitTimes::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    FillGrid();
    return true;
}

// Row 0 is the header, so laps start at row 1 and the row number serves as the lap number. Columns
// are defined before rows are appended.
void CDlg_ConfirmLapSplitTimes::FillGrid() {
    CVEKGridCtrl::SColumnDef columns[kConfirmColumns];
    columns[0].headerText = ConfirmText("Lap N\xC2\xB0", "LAP_NUM");
    columns[0].widthWeight = kLapColumnWeight;
    columns[1].headerText = QStringLiteral("  ") + ConfirmText("Time", "TIME");
    for (CVEKGridCtrl::SColumnDef& column : columns) {
        column.cellKind = CVEKGridCtrl::kNoEdit;
        column.stateValues = kStateColours;
    }
    m_grid->SetEditable(false);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->DefineColumns(kConfirmColumns, columns);
    SizeColumns();
    int row = 1;
    for (const SLapRebuildParam& item : m_items) {
        m_grid->AppendRow();
        m_grid->SetCellTextAndRedraw(row, 0, QString::number(row));
        m_grid->SetCellTextAndRedraw(row, 1,
                                     QString::fromStdString(FormatLapTime(item.durationMs)));
        m_grid->ApplyRowStates(row, 0);
        ++row;
    }
}

void CDlg_ConfirmLapSplitTimes::SizeColumns() {
    // The constructor's resize or an early resize event can get here before FillGrid has defined
    // the columns.
    if (m_grid == nullptr || m_grid->GetColumnCount() < kConfirmColumns) {
        return;
    }
    m_grid->SetColumnWeight(0, kLapColumnWeight);
    // A client width of 240 leaves 170 for the times; below 70 the difference would be negative,
    // so it stops at 0.
    m_grid->SetColumnWeight(1, std::max(m_grid->GetClientRect().Width() - kTimeColumnMargin, 0));
}

void CDlg_ConfirmLapSplitTimes::showEvent(QShowEvent* event) {
    CDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; centring again then would undo a move by the user.
    if (event->spontaneous() || parentWidget() == nullptr) {
        return;
    }
    const QWidget* owner = parentWidget()->window();
    move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    SizeColumns();
}

void CDlg_ConfirmLapSplitTimes::resizeEvent(QResizeEvent* event) {
    CDialog::resizeEvent(event);
    SizeColumns();
}
