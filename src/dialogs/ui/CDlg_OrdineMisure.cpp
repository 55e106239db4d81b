/*
 * Lets the user reorder a window's measures in a list and hands the new order to the profile. The
 * constructor fills the list and a parallel vector of measure pointers, and each move swaps
 * neighbours in both, so that a row number is valid for either. Moves stay inside the dialog until
 * Apply, which writes the order for one window or for the whole layout, stores that choice and
 * then sends the hint to the views. Apply and OK are enabled by a move and disabled again once the
 * order is written.
 */
#include "dialogs/ui/CDlg_OrdineMisure.h"

#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "app/core/ISettingsDocument.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>
#include <utility>

namespace {

// The dialog's resource size in dialog units.
constexpr int kOrderWidthUnits = 220;
constexpr int kOrderHeightUnits = 200;
// Stands for "as far as the list goes": Move stops at the edge long before using it up. Its
// negative still fits an int, as the lowest int's would not.
constexpr int kAll = std::numeric_limits<int>::max();
// Measures keyed to these sensor functions are never ordered here.
constexpr int kUnorderedFunctions[] = {95, 97};

// A refused measure is missing from the list and from m_order alike, so the order given to the
// profile does not contain it. The name is compared exactly, case included.
bool IsOrderable(const IMisura& measure) {
    for (const int function : kUnorderedFunctions) {
        if (measure.HasKeyWithFunction(function)) {
            return false;
        }
    }
    return measure.GetName() != "Speed";
}

} // namespace

CDlg_OrdineMisure::CDlg_OrdineMisure(ISettingsDocument& document, IProfile& profile,
                                     IFinestra* window, QWidget* parent)
    : CDialog(kDialogId, parent), m_document(document), m_profile(profile), m_window(window) {
    SetLanguageTable(kTable);
    SetResourceSize(kOrderWidthUnits, kOrderHeightUnits);
    setWindowTitle(QStringLiteral("Measures"));
    // The order matters: ConnectControls finds the buttons by their ids and FillList adds to
    // m_list, so both need the controls built first.
    BuildControls();
    ConnectControls();
    FillList();
}

CDlg_OrdineMisure::~CDlg_OrdineMisure() = default;

int CDlg_OrdineMisure::DoModal() {
    // The constructor has already filled m_order, so an empty one is known here before anything is
    // shown.
    if (m_order.empty()) {
        return IDCANCEL;
    }
    return CDialog::DoModal();
}

void CDlg_OrdineMisure::BuildControls() {
    auto* layout = new QHBoxLayout(this);
    m_list = WithId(new QListWidget(this), kChannelList);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list, 1);

    auto* side = new QVBoxLayout();
    side->addWidget(CDialog::MakeButton(this, "Move Top", kMoveTop));
    side->addWidget(CDialog::MakeButton(this, "Move Up", kMoveUp));
    side->addWidget(CDialog::MakeButton(this, "Move Down", kMoveDown));
    side->addWidget(CDialog::MakeButton(this, "Move Bottom", kMoveBottom));
    side->addStretch();
    // The group makes the two scopes exclusive: checking one clears the other.
    auto* scope = new QButtonGroup(this);
    for (auto [text, id] : {std::pair{"Apply to All Views", kAllViews},
                            std::pair{"Apply to current View only", kCurrentView}}) {
        auto* radio = WithId(new QRadioButton(QString::fromUtf8(text), this), id);
        scope->addButton(radio);
        side->addWidget(radio);
    }
    side->addStretch();
    side->addWidget(CDialog::MakeButton(this, "&Apply", kApply));
    side->addWidget(CDialog::MakeButton(this, "Apply and &Exit", IDOK));
    side->addWidget(CDialog::MakeButton(this, "E&xit", IDCANCEL));
    layout->addLayout(side);
}

void CDlg_OrdineMisure::ConnectControls() {
    const auto clicked = [this](int id, auto handler) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
        connect(button, &QAbstractButton::clicked, this, handler);
    };
    clicked(kMoveTop, [this] { Move(-kAll); });
    clicked(kMoveUp, [this] { Move(-1); });
    clicked(kMoveDown, [this] { Move(1); });
    clicked(kMoveBottom, [this] { Move(kAll); });
    clicked(kApply, [this] { Apply(); });
    clicked(IDOK, [this] { OnOK(); });
    clicked(IDCANCEL, [this] { OnCancel(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { EnableMoves(); });
}

void CDlg_OrdineMisure::FillList() {
    std::vector<IMisura*> measures;
    m_profile.GetWindowMeasures(m_window, measures, false);
    for (IMisura* m : measures) {
        // Skipped measures are left out of both containers together; row i of the list must stay
        // m_order[i].
        if (m != nullptr && IsOrderable(*m)) {
            m_order.push_back(m);
            m_list->addItem(QString::fromStdString(m->GetName()));
        }
    }
}

bool CDlg_OrdineMisure::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    // Nothing has been moved yet, so there is nothing to apply.
    for (const int id : {kApply, static_cast<int>(IDOK)}) {
        EnableDlgItem(id, false);
    }
    EnableMoves();
    // Any stored value other than 1 selects "Apply to All Views".
    const bool current =
        m_profile.GetRadioChannelsOrderApplyView() == static_cast<int>(Scope::CurrentView);
    if (auto* radio =
            qobject_cast<QAbstractButton*>(GetDlgItem(current ? kCurrentView : kAllViews))) {
        radio->setChecked(true);
    }
    return true;
}

int CDlg_OrdineMisure::SelectedRow() const {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.front());
}

void CDlg_OrdineMisure::EnableMoves() {
    // Without a selection the row is -1 and all four buttons go off. In a list of three, row 0 can
    // only go down, row 2 only up and row 1 both ways.
    const int row = SelectedRow();
    const int last = m_list->count() - 1;
    EnableDlgItem(kMoveUp, row > 0);
    EnableDlgItem(kMoveTop, row > 0);
    EnableDlgItem(kMoveDown, row >= 0 && row < last);
    EnableDlgItem(kMoveBottom, row >= 0 && row < last);
}

void CDlg_OrdineMisure::Move(int steps) {
    int row = SelectedRow();
    if (row < 0) {
        return;
    }
    EnableDlgItem(kApply, true);
    EnableDlgItem(IDOK, true);
    const int last = m_list->count() - 1;
    // Moving by neighbour swaps keeps the other items in their relative order: Move Top on D in A
    // B C D gives D A B C after three swaps. The loop ends when the steps are used up or the edge
    // is reached.
    while (steps < 0 && row > 0) {
        Swap(row, row - 1);
        --row;
        ++steps;
    }
    while (steps > 0 && row < last) {
        Swap(row, row + 1);
        ++row;
        --steps;
    }
    // The swaps exchange texts and leave the list items where they are, so the selection has to be
    // moved after the measure.
    m_list->setCurrentRow(row);
    EnableMoves();
}

// Text and pointer must change places together, or the order applied would differ from the one
// shown.
void CDlg_OrdineMisure::Swap(int row, int other) {
    const QString text = m_list->item(row)->text();
    m_list->item(row)->setText(m_list->item(other)->text());
    m_list->item(other)->setText(text);
    std::swap(m_order[static_cast<std::size_t>(row)], m_order[static_cast<std::size_t>(other)]);
}

CDlg_OrdineMisure::Scope CDlg_OrdineMisure::ReadScope() const {
    const auto* current = qobject_cast<QAbstractButton*>(GetDlgItem(kCurrentView));
    return current != nullptr && current->isChecked() ? Scope::CurrentView : Scope::AllViews;
}

void CDlg_OrdineMisure::Apply() {
    const Scope scope = ReadScope();
    if (scope == Scope::CurrentView) {
        m_profile.ApplyMeasureOrder(m_window, m_order);
    } else {
        m_profile.ApplyMeasureOrderToLayout(m_order);
    }
    // The scope is remembered only when an order is applied; changing the radio button and leaving
    // does not store it.
    m_profile.SetRadioChannelsOrderApplyView(static_cast<int>(scope));
    // Sent after the profile holds the new order, so that views reacting to the hint can read it.
    m_document.SendViewHint(nullptr, ViewHint::SegmentColoursChanged);
    EnableDlgItem(kApply, false);
    EnableDlgItem(IDOK, false);
}

void CDlg_OrdineMisure::OnOK() {
    Apply();
    EndDialog(IDOK);
}
