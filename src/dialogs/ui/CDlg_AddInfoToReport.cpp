/*
 * Sorts the report objects of several channels into an available and a shown list. The constructor
 * splits the codes on offer for each accepted measure into m_infos; OnInitDialog lists those
 * channels, and ShowChannel points m_current at the chosen entry and rebuilds both lists from it.
 * A move changes the list widgets and the vectors behind them together, so m_infos is up to date
 * at any moment. Moves are not undone on Cancel, so a caller has to look at the dialog's result
 * before it uses the lists.
 */
#include "dialogs/ui/CDlg_AddInfoToReport.h"

#include "platform/lang/LanguageLibrary.h"
#include "profile/IMisura.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kAddInfoWidthUnits = 400;
constexpr int kAddInfoHeightUnits = 180;

QString Qs(const std::string& text) {
    return QString::fromStdString(text);
}

QString InfoText(const char* defaultText, const char* key) {
    return Qs(lang::Text(defaultText, CDlg_AddInfoToReport::kTable, key));
}

} // namespace

CDlg_AddInfoToReport::CDlg_AddInfoToReport(const std::vector<IMisura*>& measures,
                                           const IFinestra* window,
                                           const std::vector<Informazioni>& offered,
                                           QWidget* parent, int checkBox)
    : CDialog(kDialogId, parent), m_checkBox(checkBox) {
    // Null measures and measures without report objects are left out, so positions in m_infos can
    // differ from those in the caller's vector. The filling has to end here: m_current later
    // points into an element of m_infos, and growing the vector could leave it dangling.
    for (IMisura* measure : measures) {
        if (measure != nullptr && dialogs::OffersReportObjects(*measure)) {
            m_infos.push_back({measure, dialogs::SplitReportObjects(*measure, window, offered)});
        }
    }
    SetLanguageTable(kTable);
    SetResourceSize(kAddInfoWidthUnits, kAddInfoHeightUnits);
    setWindowTitle(InfoText("Add/Remove info to report", "CAPTION"));
    BuildControls();
    ConnectControls();
}

CDlg_AddInfoToReport::~CDlg_AddInfoToReport() = default;

void CDlg_AddInfoToReport::BuildControls() {
    auto* grid = new QGridLayout();
    // Puts a caption in grid row 0 and its list in row 1 of the given column. Column 2 is left
    // free for the move buttons between the available and the shown list.
    const auto column = [this, grid](int at, const char* text, int id) {
        grid->addWidget(new QLabel(QString::fromUtf8(text), this), 0, at);
        auto* list = WithId(new QListWidget(this), id);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->addWidget(list, 1, at);
        return list;
    };
    m_channels = column(0, "Channels", kChannelList);
    m_available = column(1, "Available Report Objects", kAvailableList);
    m_shown = column(3, "Shown Report Objects", kShownList);
    auto* moves = new QVBoxLayout();
    moves->addStretch(1);
    moves->addWidget(CDialog::MakeButton(this, "==>", kShowAllButton));
    moves->addWidget(CDialog::MakeButton(this, "-->", kShowButton));
    moves->addWidget(CDialog::MakeButton(this, "<--", kHideButton));
    moves->addWidget(CDialog::MakeButton(this, "<==", kHideAllButton));
    moves->addStretch(1);
    grid->addLayout(moves, 1, 2);

    auto* bottom = new QHBoxLayout();
    m_check = WithId(new QCheckBox(QStringLiteral("Add Button Controls in Measures bar"), this),
                     kCheckBox);
    bottom->addWidget(m_check);
    bottom->addStretch(1);
    auto* ok = WithId(new QPushButton(QStringLiteral("OK"), this), IDOK);
    ok->setDefault(true);
    bottom->addWidget(ok);
    bottom->addWidget(CDialog::MakeButton(this, "Cancel", IDCANCEL));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);
}

void CDlg_AddInfoToReport::ConnectControls() {
    // Finds the control by its id, so BuildControls has to run first. The cast goes to
    // QAbstractButton because the check box is connected here as well as the push buttons.
    const auto clicked = [this](int id, auto handler) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
        connect(button, &QAbstractButton::clicked, this, handler);
    };
    clicked(kShowAllButton, [this] { MoveAll(true); });
    clicked(kShowButton, [this] { MoveSelected(true); });
    clicked(kHideButton, [this] { MoveSelected(false); });
    clicked(kHideAllButton, [this] { MoveAll(false); });
    clicked(kCheckBox, [this] { EnableOkButton(true); });
    clicked(IDOK, [this] { OnOK(); });
    clicked(IDCANCEL, [this] { OnCancel(); });
    connect(m_channels, &QListWidget::currentRowChanged, this,
            [this](int row) { ShowChannel(row); });
}

bool CDlg_AddInfoToReport::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    for (std::size_t i = 0; i < m_infos.size(); ++i) {
        auto* item = new QListWidgetItem(Qs(m_infos[i].measure->GetName()), m_channels);
        // The item carries its index in m_infos, which is how ShowChannel gets from a row to the
        // lists of its channel.
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    if (m_channels->count() > 0) {
        m_channels->setCurrentRow(0);
    }
    // With no channel listed the row is -1 and ShowChannel returns early, leaving m_current null.
    // That early return also skips its EnableMoves, hence the separate call after this one.
    ShowChannel(m_channels->currentRow());
    EnableMoves();
    // OK opens disabled and is enabled by the first move or a click on the box. The setChecked
    // below emits no clicked signal, so presetting the box does not enable it.
    EnableOkButton(false);
    if (m_checkBox == kHiddenCheckBox) {
        m_check->hide();
    } else {
        m_check->setChecked(m_checkBox != 0);
    }
    return true;
}

void CDlg_AddInfoToReport::EnableOkButton(bool enable) {
    EnableDlgItem(IDOK, enable);
}

void CDlg_AddInfoToReport::ShowChannel(int row) {
    const QListWidgetItem* item = row >= 0 ? m_channels->item(row) : nullptr;
    if (item == nullptr) {
        return;
    }
    const int index = item->data(Qt::UserRole).toInt();
    m_current = &m_infos[static_cast<std::size_t>(index)].info;
    // Both lists are rebuilt from the vectors, available first, then shown. CodesOf reads
    // m_current, so that pointer has to be set before this loop.
    for (const bool shown : {false, true}) {
        QListWidget* list = ListOf(shown);
        list->clear();
        for (const Informazioni code : *CodesOf(shown)) {
            AddRow(list, code);
        }
    }
    EnableMoves();
}

void CDlg_AddInfoToReport::AddRow(QListWidget* list, Informazioni code) {
    // A code without a table entry gets a row with empty text; it still carries the code and can
    // be moved like the others.
    const dialogs::SReportObjectRow* row = dialogs::FindReportObject(code);
    auto* item =
        new QListWidgetItem(row != nullptr ? InfoText(row->text, row->key) : QString(), list);
    item->setData(Qt::UserRole, static_cast<int>(code));
}

QListWidget* CDlg_AddInfoToReport::ListOf(bool shown) const {
    return shown ? m_shown : m_available;
}

// Needs m_current to be set: ShowChannel assigns it just before the call and MoveCode tests it
// first.
std::vector<CDlg_AddInfoToReport::Informazioni>* CDlg_AddInfoToReport::CodesOf(bool shown) const {
    return shown ? &m_current->shown : &m_current->available;
}

// Changes the widget and the vector together, or neither when it returns false. With available A,
// B, C and shown D, moving row 1 to shown leaves A, C and D, B.
bool CDlg_AddInfoToReport::MoveCode(bool toShown, int row) {
    QListWidget* from = ListOf(!toShown);
    if (m_current == nullptr || row < 0 || row >= from->count()) {
        return false;
    }
    std::vector<Informazioni>& source = *CodesOf(!toShown);
    // The code is read from the item and searched by value in the vector; the row number is used
    // for the widget alone.
    const auto code = static_cast<Informazioni>(from->item(row)->data(Qt::UserRole).toInt());
    const auto at = std::find(source.begin(), source.end(), code);
    if (at == source.end()) {
        return false;
    }
    source.erase(at);
    CodesOf(toShown)->push_back(code);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete from->takeItem(row);
    // Qt may select a neighbour when the current row goes. Clearing the selection makes a second
    // press of the arrow wait for a new choice.
    from->clearSelection();
    AddRow(ListOf(toShown), code);
    return true;
}

void CDlg_AddInfoToReport::MoveSelected(bool toShown) {
    const QList<QListWidgetItem*> selected = ListOf(!toShown)->selectedItems();
    // The arrow buttons are enabled by row count, not by selection, so a press with nothing
    // selected ends here without a change.
    if (selected.isEmpty() || !MoveCode(toShown, ListOf(!toShown)->row(selected.front()))) {
        return;
    }
    EnableOkButton(true);
    EnableMoves();
}

void CDlg_AddInfoToReport::MoveAll(bool toShown) {
    bool moved = false;
    // Takes row 0 each time because the remaining rows move up, which keeps their order: A, B
    // moved to a list holding D gives D, A, B. The loop ends when MoveCode refuses, as it does on
    // an empty list.
    while (MoveCode(toShown, 0)) {
        moved = true;
    }
    if (moved) {
        EnableOkButton(true);
    }
    EnableMoves();
}

void CDlg_AddInfoToReport::EnableMoves() {
    const bool available = m_available->count() > 0;
    const bool shown = m_shown->count() > 0;
    EnableDlgItem(kShowAllButton, available);
    EnableDlgItem(kShowButton, available);
    EnableDlgItem(kHideButton, shown);
    EnableDlgItem(kHideAllButton, shown);
}

void CDlg_AddInfoToReport::OnOK() {
    m_checkBox = m_check->isChecked() ? 1 : 0;
    EndDialog(IDOK);
}
