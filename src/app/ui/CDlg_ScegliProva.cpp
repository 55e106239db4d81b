/*
 * Lists the document's tests and keeps the one the user picks. The constructor builds the
 * controls; OnInitDialog fills the list and m_rows in the same order, so a row number leads
 * straight to its test. The OK button and a double click both reach OnOK, which must set m_chosen
 * before the base class closes the dialog.
 */
#include "app/ui/CDlg_ScegliProva.h"

#include "app/CAnalyzerDoc.h"
#include "data/CTLX.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The dialog's resource size in dialog units.
constexpr int kWidthUnits = 240;
constexpr int kHeightUnits = 140;
} // namespace

CDlg_ScegliProva::CDlg_ScegliProva(const CAnalyzerDoc& document, std::string title, QWidget* parent)
    : CDialog(kDialogId, parent), m_document(document) {
    SetLanguageTable(kLanguageTable);
    SetResourceSize(kWidthUnits, kHeightUnits);
    setWindowTitle(QString::fromStdString(title.empty() ? "Confirm test selection" : title));
    m_list = WithId(new QListWidget(this), kList);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* ok = WithId(new QPushButton(QStringLiteral("OK"), this), IDOK);
    auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL);
    ok->setDefault(true);
    // Keeps Cancel from becoming the default button when it gets the focus.
    cancel->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

bool CDlg_ScegliProva::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    m_list->clear();
    // Cleared together with the list, so opening the dialog again cannot leave rows and pointers
    // out of step.
    m_rows.clear();
    for (int i = 0; i < m_document.GetTestCount(); ++i) {
        CTLX* test = m_document.GetTest(i);
        // The pointers stay the document's; the dialog does not delete them.
        m_rows.push_back(test);
        m_list->addItem(QString::fromStdString(test->GetFolderPath() + test->GetTestName()));
    }
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
    }
    return true;
}

void CDlg_ScegliProva::OnOK() {
    const int row = m_list->currentRow();
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // A current row can remain when its selection has been removed, so both are tested.
    if (row < 0 || selected.isEmpty() || static_cast<std::size_t>(row) >= m_rows.size()) {
        return; // without a row OK does nothing
    }
    m_chosen = m_rows[static_cast<std::size_t>(row)];
    CDialog::OnOK();
}
