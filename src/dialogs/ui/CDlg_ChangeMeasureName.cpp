/*
 * Lets the user retype one name and hands it back through GetName() once it passes the acceptance
 * rule. Each edit runs through OnNameChanged, which cleans the text in place and decides whether
 * OK can be pressed; OnOK cleans and tests again before storing. Both use the two static helpers,
 * which pass the work on to the shared rules in dialogs. m_name keeps the starting name until OK
 * succeeds, so a cancelled dialog still returns the old one.
 */
#include "dialogs/ui/CDlg_ChangeMeasureName.h"

#include "dialogs/MathChannelRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

CDlg_ChangeMeasureName::CDlg_ChangeMeasureName(std::string name, std::vector<std::string> taken,
                                               QWidget* parent)
    : CDialog(kDialogId, parent), m_name(std::move(name)), m_taken(std::move(taken)) {
    SetLanguageTable(kTable);
    SetResourceSize(180, 60);
    setWindowTitle(QStringLiteral("Change Measure Name"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Measure Name"), this));
    m_edit = WithId(new QLineEdit(this), kNameEdit);
    m_edit->setMaxLength(dialogs::kMeasureNameTypedLength);
    layout->addWidget(m_edit);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    m_ok = WithId(new QPushButton(QStringLiteral("&OK"), this), IDOK);
    auto* cancel = WithId(new QPushButton(QStringLiteral("&Cancel"), this), IDCANCEL);
    m_ok->setDefault(true);
    cancel->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // textEdited reports only what the user does, not setText, so filling the field in
    // OnInitDialog does not count as an edit.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { OnNameChanged(); });
}

std::string CDlg_ChangeMeasureName::CleanName(const std::string& text) {
    return dialogs::CleanMeasureName(text);
}

bool CDlg_ChangeMeasureName::IsAccepted(const std::string& name,
                                        const std::vector<std::string>& taken) {
    return dialogs::IsMeasureNameAccepted(name, taken);
}

bool CDlg_ChangeMeasureName::OnInitDialog() {
    CDialog::OnInitDialog();
    {
        const QSignalBlocker quiet(m_edit);
        m_edit->setText(QString::fromStdString(m_name));
    }
    m_edit->selectAll();
    m_edit->setFocus();
    // OK waits for a first edit: from here on only OnNameChanged can enable it.
    m_ok->setEnabled(false);
    return false; // the focus is set
}

void CDlg_ChangeMeasureName::OnNameChanged() {
    const QString typed = m_edit->text();
    const QString cleaned = QString::fromStdString(CleanName(typed.toStdString()));
    if (cleaned != typed) {
        // The caret stays after what the user typed, less what was removed.
        const int removed = static_cast<int>(typed.size() - cleaned.size());
        // The cursor has to be read before setText, which moves it to the end. A caret at 5 with 2
        // characters removed goes to 3.
        const int caret = std::max(0, m_edit->cursorPosition() - removed);
        const QSignalBlocker quiet(m_edit);
        m_edit->setText(cleaned);
        m_edit->setCursorPosition(std::min(caret, static_cast<int>(cleaned.size())));
    }
    m_ok->setEnabled(IsAccepted(cleaned.toStdString(), m_taken));
}

void CDlg_ChangeMeasureName::OnOK() {
    const std::string cleaned = CleanName(m_edit->text().toStdString());
    if (!IsAccepted(cleaned, m_taken)) {
        return; // Enter with OK disabled
    }
    m_name = cleaned;
    CDialog::OnOK();
}
