/*
 * Offers a list of text lines for multiple selection and hands back the rows left selected. The
 * constructor builds and wires the controls, OnInitDialog fills the list, and OnOK collects the
 * rows before the base class ends the dialog. The lines are kept by reference, so the caller's
 * vector must keep its order for the positions to fit.
 */
#include "app/ui/CDlg_AddFileAtStartup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The dialog's resource size in dialog units.
constexpr int kWidthUnits = 260;
constexpr int kHeightUnits = 200;
} // namespace

CDlg_AddFileAtStartup::CDlg_AddFileAtStartup(const std::vector<std::string>& lines, QWidget* parent)
    : CDialog(kDialogId, parent), m_lines(lines) {
    setWindowTitle(QStringLiteral("Select EXAMPLE to be imported"));
    SetLanguageTable(kLanguageTable);
    SetResourceSize(kWidthUnits, kHeightUnits);
    auto* installer = WithId(
        new QLabel(QStringLiteral("The installer copied some examples on your hard disk."), this),
        kInstallerText);
    auto* select = WithId(
        new QLabel(QStringLiteral("Select EXAMPLE file to be added to test database."), this),
        kSelectText);
    m_list = WithId(new QListWidget(this), kList);
    // In this mode a click toggles one row and leaves the others, so single examples can be
    // dropped from the full selection.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* okText =
        WithId(new QLabel(QStringLiteral("- Click OK to install selected tests."), this), kOkText);
    auto* cancelText = WithId(
        new QLabel(QStringLiteral("- Click Cancel to exit without installing any test."), this),
        kCancelText);
    auto* ok = WithId(new QPushButton(QStringLiteral("OK"), this), IDOK);
    auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL);
    ok->setDefault(true);
    // Without this, Cancel would take over the Enter key from OK on getting focus.
    cancel->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(installer);
    layout->addWidget(select);
    layout->addWidget(m_list, 1);
    layout->addWidget(okText);
    layout->addWidget(cancelText);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CDlg_AddFileAtStartup::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    // Starting from an empty list keeps row n equal to m_lines[n], which OnOK relies on.
    m_list->clear();
    for (const std::string& line : m_lines) {
        m_list->addItem(QString::fromStdString(line));
    }
    // Must follow the filling, since it selects just the rows already present.
    m_list->selectAll();
    return true;
}

void CDlg_AddFileAtStartup::OnOK() {
    m_selected.clear();
    // Walking the rows upwards gives increasing positions: of four lines with the second
    // deselected, 0, 2 and 3 remain.
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected()) {
            m_selected.push_back(row);
        }
    }
    CDialog::OnOK();
}
