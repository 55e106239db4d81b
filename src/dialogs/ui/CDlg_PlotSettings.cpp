/*
 * Edits the screen and print colours of a plot's graphic objects in a list with one row for each
 * object. The list is the working copy: a cell shows its colour and the row's user data holds the
 * value that is read back. A click only notes the cell and starts a timer, whose handler then asks
 * for the colour; the reset buttons refill a whole column at once. Nothing reaches the layout
 * until Apply gathers both columns, writes them and calls the caller's function. Apply and OK are
 * enabled only while there are changes to write.
 */
#include "dialogs/ui/CDlg_PlotSettings.h"

#include "controls/CXListCtrl.h"
#include "dialogs/PlotColours.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UiServices.h"
#include "profile/ILayout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPlotWidthUnits = 260;
constexpr int kPlotHeightUnits = 200;
constexpr COLORREF kNameBackground = RGB(255, 255, 255);

QString PlotText(const char* defaultText, const char* key) {
    return QString::fromStdString(lang::Text(defaultText, CDlg_PlotSettings::kTable, key));
}

} // namespace

CDlg_PlotSettings::CDlg_PlotSettings(ILayout& layout, std::function<void()> applied,
                                     QWidget* parent)
    : CDialog(kDialogId, parent), m_layout(layout), m_applied(std::move(applied)) {
    SetLanguageTable(kTable);
    SetResourceSize(kPlotWidthUnits, kPlotHeightUnits);
    setWindowTitle(QStringLiteral("Plot settings"));
    BuildControls();
    SetMessageHandler(this, WM_NOTIFY, [this](const CWindowMessageEvent& message) {
        const NMITEMACTIVATE* click = message.Payload<NMITEMACTIVATE>();
        // Plain clicks, left or right, count only in the screen column and on a real row; clicks
        // outside the rows have a negative item. The print column is reached through its cell
        // button, handled below.
        if (click != nullptr && click->hdr.hwndFrom == m_list &&
            (click->hdr.code == NM_CLICK || click->hdr.code == NM_RCLICK) && click->iItem >= 0 &&
            click->iSubItem == kScreenColumn) {
            RememberCell(click->iItem, click->iSubItem);
        }
        return LRESULT(0);
    });
    SetMessageHandler(
        this, WM_XLISTCTRL_BTN_LBUTTONDOWN, [this](const CWindowMessageEvent& message) {
            // The cell button sends its row in wParam and its column in lParam.
            RememberCell(static_cast<int>(message.wParam), static_cast<int>(message.lParam));
            return LRESULT(0);
        });
    SetMessageHandler(this, WM_TIMER, [this](const CWindowMessageEvent& message) {
        // The handler sees every timer of this window, so the id is checked.
        if (message.wParam == kColourTimer) {
            OnColourTimer();
        }
        return LRESULT(0);
    });
}

// The handlers capture this, so the timer is stopped and they are removed before the members go
// away.
CDlg_PlotSettings::~CDlg_PlotSettings() {
    (void)KillTimer(this, kColourTimer);
    RemoveMessageHandler(this, WM_TIMER);
    RemoveMessageHandler(this, WM_XLISTCTRL_BTN_LBUTTONDOWN);
    RemoveMessageHandler(this, WM_NOTIFY);
}

void CDlg_PlotSettings::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    m_list = WithId(new CXListCtrl(0, this), kList);
    layout->addWidget(m_list, 1);
    auto* groups = new QHBoxLayout();
    auto* video = new QGroupBox(QStringLiteral("Video"), this);
    auto* videoLayout = new QVBoxLayout(video);
    auto* black =
        WithId(new QPushButton(QStringLiteral("Reset Defaults &Black"), video), kResetBlack);
    auto* white =
        WithId(new QPushButton(QStringLiteral("Reset Defaults &White"), video), kResetWhite);
    videoLayout->addWidget(black);
    videoLayout->addWidget(white);
    auto* print = new QGroupBox(QStringLiteral("Print"), this);
    auto* printLayout = new QVBoxLayout(print);
    auto* printReset =
        WithId(new QPushButton(QStringLiteral("Reset &Defaults"), print), kResetPrint);
    printLayout->addWidget(printReset);
    groups->addWidget(video);
    groups->addWidget(print);
    layout->addLayout(groups);
    auto* buttons = new QHBoxLayout();
    m_applyButton = WithId(new QPushButton(QStringLiteral("&Apply"), this), kApply);
    m_okButton = WithId(new QPushButton(QStringLiteral("Apply and &Exit"), this), IDOK);
    auto* cancel = WithId(new QPushButton(QStringLiteral("E&xit"), this), IDCANCEL);
    buttons->addStretch(1);
    buttons->addWidget(m_applyButton);
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Qt makes push buttons in a dialog auto-default, which lets Enter press them. Turned off here
    // for all but "Apply and Exit", so that Enter does not reset a column.
    for (QPushButton* b : {black, white, printReset, m_applyButton, cancel}) {
        b->setAutoDefault(false);
    }
    // The schemes go through ResetColumn as plain ints and are cast back there.
    const int schemeBlack = static_cast<int>(dialogs::PlotColourScheme::Black);
    const int schemeWhite = static_cast<int>(dialogs::PlotColourScheme::White);
    const int schemePrint = static_cast<int>(dialogs::PlotColourScheme::Print);
    connect(black, &QPushButton::clicked, this,
            [this, schemeBlack] { ResetColumn(kScreenColumn, schemeBlack); });
    connect(white, &QPushButton::clicked, this,
            [this, schemeWhite] { ResetColumn(kScreenColumn, schemeWhite); });
    connect(printReset, &QPushButton::clicked, this,
            [this, schemePrint] { ResetColumn(kPrintColumn, schemePrint); });
    connect(m_applyButton, &QPushButton::clicked, this, [this] { Apply(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CDlg_PlotSettings::OnInitDialog() {
    // The base gives the list the Japanese font with that language.
    (void)CDialog::OnInitDialog();
    // SetCellColour does not touch the changed state, so filling the list leaves only the explicit
    // SetChanged(false) to set the buttons.
    FillList();
    SetChanged(false);
    return true;
}

void CDlg_PlotSettings::FillList() {
    m_list->InsertColumn(0, PlotText("Graphic object", "ID_MSGAPP_GRAPHIC_OBJECT"), LVCFMT_LEFT,
                         172);
    m_list->InsertColumn(kScreenColumn, PlotText("Color", "ID_MSGAPP_VIDEO_COLOR"), LVCFMT_LEFT,
                         80);
    m_list->InsertColumn(kPrintColumn, PlotText("Print", "ID_MSGAPP_PRINT_COLOR"), LVCFMT_LEFT, 80);
    const dialogs::SPlotColours colours = dialogs::ReadPlotColours(m_layout);
    const auto& rows = dialogs::PlotColourRows();
    // Row i must stay colour i: ResetColumn and Apply use the row number as the index into the
    // colour arrays.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row =
            m_list->InsertItemWithColours(static_cast<int>(i), PlotText(rows[i].text, rows[i].key),
                                          CXListCtrl::kDefaultColour, kNameBackground);
        (void)m_list->SetCellButton(row, kScreenColumn, true);
        (void)m_list->SetCellButton(row, kPrintColumn, true);
        SetCellColour(row, kScreenColumn, colours.screen[i]);
        SetCellColour(row, kPrintColumn, colours.print[i]);
    }
}

// Stores the colour twice, as the cell's look and as the row's user data, the first slot for the
// screen and the second for print. CellColour reads only the user data, so a colour set any other
// way would be shown but not applied.
void CDlg_PlotSettings::SetCellColour(int row, int column, COLORREF colour) {
    (void)m_list->SetCellTextAndColours(row, column, std::nullopt, CXListCtrl::kDefaultColour,
                                        colour);
    if (column == kScreenColumn) {
        (void)m_list->SetItemUserData(row, colour);
    } else {
        (void)m_list->SetItemUserData2(row, colour);
    }
}

COLORREF CDlg_PlotSettings::CellColour(int row, int column) const {
    return static_cast<COLORREF>(column == kScreenColumn ? m_list->GetItemUserData(row)
                                                         : m_list->GetItemUserData2(row));
}

// Only one cell is pending: a second click before the timer fires replaces the first. Opening the
// chooser from the timer lets the list finish handling its mouse message first.
void CDlg_PlotSettings::RememberCell(int row, int column) {
    m_pendingRow = row;
    m_pendingColumn = column;
    (void)SetTimer(this, kColourTimer, kColourTimerMs);
}

void CDlg_PlotSettings::OnColourTimer() {
    (void)KillTimer(this, kColourTimer);
    // The cell is copied and cleared before the chooser opens, so a cell noted meanwhile is not
    // wiped afterwards. The timer is stopped first because it would otherwise keep firing.
    const int row = m_pendingRow;
    const int column = m_pendingColumn;
    m_pendingRow = -1;
    m_pendingColumn = -1;
    // The button message passes its column unchecked, so anything but the two colour columns is
    // dropped here.
    if (column != kScreenColumn && column != kPrintColumn) {
        return;
    }
    // The row is checked again now, since it was noted before the timer ran.
    if (row < 0 || row >= m_list->GetItemCount()) {
        return;
    }
    // An empty result means no colour was chosen: the cell stays as it is and the buttons are not
    // enabled.
    if (const std::optional<std::uint32_t> chosen =
            platform::UiServices().ChooseColour(this, CellColour(row, column))) {
        SetCellColour(row, column, *chosen);
        SetChanged(true);
    }
}

// Changes only the list; the layout keeps its colours until Apply, so leaving with Exit drops the
// reset. The other column is not touched.
void CDlg_PlotSettings::ResetColumn(int column, int scheme) {
    const dialogs::PlotColourColumn colours =
        dialogs::DefaultPlotColours(static_cast<dialogs::PlotColourScheme>(scheme));
    for (std::size_t i = 0; i < colours.size(); ++i) {
        SetCellColour(static_cast<int>(i), column, colours[i]);
    }
    SetChanged(true);
}

void CDlg_PlotSettings::Apply() {
    dialogs::SPlotColours colours;
    // Reads rows 0 to kPlotColourCount - 1, so the list must hold a row for every colour.
    for (std::size_t i = 0; i < dialogs::kPlotColourCount; ++i) {
        colours.screen[i] = CellColour(static_cast<int>(i), kScreenColumn);
        colours.print[i] = CellColour(static_cast<int>(i), kPrintColumn);
    }
    dialogs::WritePlotColours(m_layout, colours);
    // Called after the layout has the new colours, so that the caller can redraw from it. The
    // function may be empty.
    if (m_applied) {
        m_applied();
    }
    SetChanged(false);
}

void CDlg_PlotSettings::OnOK() {
    // Applied before closing, so the caller's function runs while the dialog still exists.
    Apply();
    CDialog::OnOK();
}

// The two buttons go together, since both write the list to the layout; Exit always stays
// available.
void CDlg_PlotSettings::SetChanged(bool changed) {
    m_applyButton->setEnabled(changed);
    m_okButton->setEnabled(changed);
}
