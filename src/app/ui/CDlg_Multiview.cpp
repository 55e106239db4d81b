/*
 * Asks whether to add a window, activate an open one or close one, and which frame is meant.
 * BuildControls makes three radio buttons and two lists, OnInitDialog fills both lists with the
 * same frames, and the signal handlers keep m_choice and m_chosen up to date until OnOK settles
 * the choice. Both lists write to the one m_chosen. The frame pointers are borrowed, so the frames
 * must outlive the use of the dialog and its result.
 */
#include "app/ui/CDlg_Multiview.h"

#include "app/core/IDocumentView.h"
#include "platform/lang/LanguageLibrary.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The item data slot that holds the frame; writing in OnInitDialog and reading in FrameOf must use
// the same one.
constexpr int kFrameRole = Qt::UserRole;

// Gives null for a null item, which is what currentItem returns for an empty list.
IAnalysisFrame* FrameOf(const QListWidgetItem* item) {
    return item != nullptr ? static_cast<IAnalysisFrame*>(item->data(kFrameRole).value<void*>())
                           : nullptr;
}

} // namespace

CDlg_Multiview::CDlg_Multiview(const std::vector<IAnalysisFrame*>& frames, QWidget* parent)
    : CDialog(kDialogId, parent), m_frames(frames) {
    SetLanguageTable(kTable);
    setWindowTitle(QString::fromStdString(lang::Text("Multiview Settings", kTable, "CAPTION")));
    BuildControls();
}

void CDlg_Multiview::BuildControls() {
    const auto text = [](const char* english, const char* key) {
        return QString::fromStdString(lang::Text(english, kTable, key));
    };
    m_newRadio = WithId(new QRadioButton(text("Add new window", "IDC_RADIO_NEW"), this), kNewRadio);
    m_activateRadio = WithId(
        new QRadioButton(text("Activate (one of)", "IDC_RADIO_ACTIVATE"), this), kActivateRadio);
    m_closeRadio =
        WithId(new QRadioButton(text("Close (one of)", "IDC_RADIO_CLOSE"), this), kCloseRadio);
    m_activateList = WithId(new QListWidget(this), kActivateList);
    m_closeList = WithId(new QListWidget(this), kCloseList);
    QDialogButtonBox* buttons = MakeOkCancelButtons();

    auto* grid = new QGridLayout;
    grid->addWidget(m_newRadio, 0, 0, 1, 2);
    grid->addWidget(m_activateRadio, 1, 0);
    grid->addWidget(m_closeRadio, 1, 1);
    grid->addWidget(m_activateList, 2, 0);
    grid->addWidget(m_closeList, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    const std::pair<QRadioButton*, MultiviewChoice> radios[] = {
        {m_newRadio, MultiviewChoice::NewWindow},
        {m_activateRadio, MultiviewChoice::Activate},
        {m_closeRadio, MultiviewChoice::Close}};
    for (const auto& [radio, choice] : radios) {
        // Changing the choice toggles two buttons, one off and one on; acting on the "on" signal
        // alone gives one call with the new choice. The explicit copy is there because a
        // structured binding cannot be captured by name before C++20.
        connect(radio, &QRadioButton::toggled, this, [this, choice = choice](bool on) {
            if (on) {
                OnRadioChanged(choice);
            }
        });
    }
    for (QListWidget* list : {m_activateList, m_closeList}) {
        connect(list, &QListWidget::itemSelectionChanged, this,
                [this, list] { OnSelectionChanged(list); });
    }
}

bool CDlg_Multiview::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    for (QListWidget* list : {m_activateList, m_closeList}) {
        // Filling and preselecting would otherwise fire OnSelectionChanged for half-built lists;
        // m_chosen is set once after the loop instead.
        const QSignalBlocker block(list);
        list->clear();
        for (IAnalysisFrame* frame : m_frames) {
            auto* item = new QListWidgetItem(QString::fromStdString(frame->GetTitle()), list);
            // The pointer is stored as void* made from an IAnalysisFrame*, and FrameOf must cast
            // back to exactly that type.
            item->setData(kFrameRole, QVariant::fromValue(static_cast<void*>(frame)));
        }
        if (list->count() > 0) {
            list->setCurrentRow(0);
        }
    }
    // Both lists start on row 0 with the same frame, so reading either one would do; with no
    // frames this is null.
    m_chosen = FrameOf(m_activateList->currentItem());
    m_activateRadio->setChecked(m_choice == MultiviewChoice::Activate);
    m_newRadio->setChecked(m_choice == MultiviewChoice::NewWindow);
    m_closeRadio->setChecked(m_choice == MultiviewChoice::Close);
    // Called directly because setChecked emits nothing when the button already has that state, and
    // the lists still need enabling to match.
    OnRadioChanged(m_choice);
    return result;
}

void CDlg_Multiview::OnRadioChanged(MultiviewChoice choice) {
    m_choice = choice;
    m_activateList->setEnabled(choice == MultiviewChoice::Activate);
    m_closeList->setEnabled(choice == MultiviewChoice::Close);
}

// With nothing selected the chosen frame becomes null, so callers must expect that.
void CDlg_Multiview::OnSelectionChanged(QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    m_chosen = selected.isEmpty() ? nullptr : FrameOf(selected.front());
}

void CDlg_Multiview::OnOK() {
    // The radio buttons decide here; Activate is also the result when no button is checked.
    m_choice = m_newRadio->isChecked()     ? MultiviewChoice::NewWindow
               : m_closeRadio->isChecked() ? MultiviewChoice::Close
                                           : MultiviewChoice::Activate;
    CDialog::OnOK();
}
