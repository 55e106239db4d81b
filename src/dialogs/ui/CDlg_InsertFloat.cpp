/*
 * Shows one or two float entries beside texts that suggest values, and hands back what was typed.
 * The constructor formats the suggestions before the labels that show them are built, and opening
 * the dialog then hides the second entry unless a ratio is asked for. On OK the texts are read
 * into local values and reach the members only when every needed one is a number. The suggestions
 * are display only: nothing compares the typed number with them.
 */
#include "dialogs/ui/CDlg_InsertFloat.h"

#include "base/TypedNumber.h"
#include "controls/CXEdit.h"
#include "platform/NumberText.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UiServices.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Ratio parts are rounded to whole numbers: 4.0 and 1.0 give "4 : 1". Only the suggestions use
// this form; the edits keep their decimals.
std::string RatioText(float first, float second) {
    return platform::FormatC("%.0f : %.0f", static_cast<double>(first),
                             static_cast<double>(second));
}

std::string SingleText(float value) {
    return platform::FormatC("%.6f", static_cast<double>(value));
}

// As a float edit shows its number: the shortest text of six significant digits.
QString EditText(float value) {
    // Six digits hide the float's binary remainder: 0.1F shows as "0.1", not as 0.100000001.
    return QString::fromStdString(platform::FormatC("%.6g", static_cast<double>(value)));
}

} // namespace

CDlg_InsertFloat::CDlg_InsertFloat(std::string title, float value, const SSuggestions& suggestions,
                                   bool ratioMode, float secondValue,
                                   const SSuggestions& secondSuggestions, QWidget* parent)
    : CDialog(kDialogId, parent), m_title(std::move(title)), m_value(value),
      m_secondValue(secondValue), m_ratioMode(ratioMode) {
    // These texts must be ready before BuildControls, which copies them into the labels; nothing
    // refreshes the labels later.
    if (ratioMode) {
        m_minimumText = RatioText(suggestions.minimum, secondSuggestions.minimum);
        m_maximumText = RatioText(suggestions.maximum, secondSuggestions.maximum);
        m_defaultText = RatioText(suggestions.def, secondSuggestions.def);
    } else {
        m_minimumText = SingleText(suggestions.minimum);
        m_maximumText = SingleText(suggestions.maximum);
        m_defaultText = SingleText(suggestions.def);
    }
    SetLanguageTable(kLanguageTable);
    BuildControls();
}

void CDlg_InsertFloat::BuildControls() {
    // An id of 0 marks a plain caption that is never looked up again and so gets no id.
    const auto label = [this](const std::string& text, int id) {
        auto* made = new QLabel(QString::fromStdString(text), this);
        return id == 0 ? made : WithId(made, id);
    };
    // Both edits are made in either mode, so the code that fills them needs no null check;
    // OnInitDialog hides the second one for a single number.
    m_firstEdit = WithId(new CXEdit(CXEdit::kDecimal, kEditLength, false, this), kFirstEdit);
    m_secondEdit = WithId(new CXEdit(CXEdit::kDecimal, kEditLength, false, this), kSecondEdit);
    auto* entry = new QHBoxLayout;
    entry->addWidget(m_firstEdit);
    entry->addWidget(label(":", kSeparator));
    entry->addWidget(m_secondEdit);

    auto* suggested = new QGridLayout;
    suggested->addWidget(label("Minimum suggested value", 0), 0, 0);
    suggested->addWidget(label(m_minimumText, kMinimumText), 0, 1);
    suggested->addWidget(label("Default value", 0), 1, 0);
    suggested->addWidget(label(m_defaultText, kDefaultText), 1, 1);
    suggested->addWidget(label("Maximum suggested value", 0), 2, 0);
    suggested->addWidget(label(m_maximumText, kMaximumText), 2, 1);

    QDialogButtonBox* buttons = MakeOkCancelButtons();
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(m_title, kTitleStatic));
    layout->addLayout(entry);
    layout->addLayout(suggested);
    layout->addWidget(buttons);
}

bool CDlg_InsertFloat::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    (void)ShowDlgItem(kSecondEdit, m_ratioMode);
    (void)ShowDlgItem(kSeparator, m_ratioMode);
    setWindowTitle(QString::fromStdString(m_title));
    // The language table may hold a text of its own for the title line: the caller's stands.
    if (auto* title = qobject_cast<QLabel*>(GetDlgItem(kTitleStatic))) {
        title->setText(QString::fromStdString(m_title));
    }
    m_firstEdit->SetTextFiltered(EditText(m_value), false);
    m_secondEdit->SetTextFiltered(EditText(m_secondValue), false);
    // With the whole text selected, the first key typed replaces the old number.
    m_firstEdit->setFocus();
    m_firstEdit->selectAll();
    return false; // the focus was given to the first edit
}

// Reading stops at the first refusal, so value may already be changed when the second edit is
// returned. Outside ratio mode secondValue is not touched and keeps what the caller passed in.
CXEdit* CDlg_InsertFloat::ReadValues(float& value, float& secondValue) const {
    if (!base::ReadTypedFloat(m_firstEdit->text().toStdString(), value)) {
        return m_firstEdit;
    }
    if (m_ratioMode && !base::ReadTypedFloat(m_secondEdit->text().toStdString(), secondValue)) {
        return m_secondEdit;
    }
    return nullptr;
}

void CDlg_InsertFloat::OnOK() {
    // The locals start from the members, so the hidden second number survives OK unchanged. They
    // also keep a refused ratio from storing its first half: with "3" and an empty second edit,
    // m_value stays as it was.
    float value = m_value;
    float secondValue = m_secondValue;
    if (CXEdit* refused = ReadValues(value, secondValue)) {
        (void)platform::UiServices().ShowMessage(
            this, lang::Text("Please enter a number.", "APP_MESSAGES", "MSG_ENTER_NUMBER"), "",
            platform::MessageIcon::Warning, platform::MessageButtons::Ok);
        refused->setFocus();
        refused->selectAll();
        return;
    }
    m_value = value;
    m_secondValue = secondValue;
    CDialog::OnOK();
}
