/*
 * Keeps a settings page apart from its window: the window is created inside a parent when needed,
 * and the page reaches the controls through it by id. The window's destructor reports back through
 * WindowGone, so the page can drop its pointer and later build another. Field values travel one
 * row at a time: ShowField writes a value to its control, TakeField reads it back, FieldChanged
 * compares the two and ResetField goes back to the default. Each picks the control type by the
 * row's kind, and a control that cannot be found is skipped.
 */
#include "settings/ui/CSettingsPage.h"

#include "base/TypedNumber.h"
#include "controls/CXEdit.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/DialogFont.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/WidgetHandle.h"
#include "platform/ui/WindowFont.h"
#include "settings/ui/CSettingsPageWindow.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The controls a page gives the Japanese font: where text is typed, and tab strips.
bool TakesJapaneseFont(const QWidget* control) {
    return qobject_cast<const QLineEdit*>(control) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(control) != nullptr ||
           qobject_cast<const QTextEdit*>(control) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(control) != nullptr ||
           qobject_cast<const CTabCtrl*>(control) != nullptr;
}

// The text a number edit of a page shows.
QString PageNumberText(float value, int decimals) {
    return QString::fromStdString(base::FormatTypedDouble(value, decimals));
}

} // namespace

CSettingsPage::CSettingsPage(int dialogId) : m_dialogId(dialogId) {}

// The window holds a reference to the page, so it must not outlive it. Deleting it here, while
// m_window is still a live member, lets its destructor call WindowGone.
CSettingsPage::~CSettingsPage() {
    DestroyPageWindow();
}

QWidget* CSettingsPage::CreatePageWindow(QWidget* parent) {
    if (parent == nullptr) {
        return nullptr;
    }
    DestroyPageWindow();
    auto* window = new CSettingsPageWindow(*this, parent);
    // Set before CreateChild: OnInitDialog gives up when GetPageWindow is null, and Item finds no
    // control without m_window.
    m_window = window;
    (void)window->CreateChild(m_dialogId, parent, {}, 0);
    // Read back through the guarded pointer, so a window deleted during its own creation gives
    // null instead of a dangling address.
    return m_window.data();
}

QWidget* CSettingsPage::GetPageWindow() const {
    return m_window.data();
}

// Works without a window too, since deleting null does nothing. The window's destructor calls
// WindowGone during the delete.
void CSettingsPage::DestroyPageWindow() {
    delete m_window.data();
    m_window = nullptr;
}

// Control ids are kept as decimal object names, so id 1793 is looked up as "1793". The search
// covers nested children and returns one match, so an id must be unique within the page.
QWidget* CSettingsPage::GetDlgItem(int id) const {
    if (m_window == nullptr) {
        return nullptr;
    }
    return m_window->findChild<QWidget*>(QString::number(id));
}

bool CSettingsPage::OnInitDialog() {
    QWidget* window = GetPageWindow();
    if (window == nullptr) {
        return false;
    }
    if (!m_languageTable.empty()) {
        const std::string key = std::to_string(m_dialogId);
        (void)__LANG_FillDlg(1, key.c_str(), m_languageTable.c_str(), m_dialogId,
                             platform::HandleOf(window), 0, 0, 0);
    }
    if (__LANGUAGE_ID_Get() == lang::kJapaneseLanguageId) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (TakesJapaneseFont(control)) {
                platform::SetWindowFont(control, __Font_NipponGet(), false);
            }
        }
    }
    return true;
}

void CSettingsPage::ConnectResetButton() {
    if (auto* reset = Item<QAbstractButton>(kResetDefaultButton)) {
        // The button is the context object, so the connection ends with it and recreating the
        // window does not stack up connections.
        QObject::connect(reset, &QAbstractButton::clicked, reset, [this] { ResetDefaults(); });
    }
}

void CSettingsPage::WindowGone(const CSettingsPageWindow* window) {
    // Only the window held now is forgotten; a call from another one leaves m_window alone.
    if (m_window == window) {
        m_window = nullptr;
    }
}

void CSettingsPage::LayOutWithResetButton(QWidget* window, QLayout* content) {
    auto* layout = new QVBoxLayout(window);
    if (content != nullptr) {
        layout->addLayout(content);
    }
    layout->addWidget(CDialog::WithId(new QPushButton(QStringLiteral("Reset Default"), window),
                                      kResetDefaultButton));
    layout->addStretch(1);
}

void CSettingsPage::FillChoiceCombo(const settings::SPageControl& row,
                                    const std::vector<IMisura*>& measures) const {
    if (row.kind != settings::PageFieldKind::Choice) {
        return;
    }
    if (auto* combo = Item<QComboBox>(row.control)) {
        settings::FillMeasureCombo(*combo, measures);
    }
}

void CSettingsPage::SettleChoice(SChannelChoice& /*choice*/) const {}

void CSettingsPage::ShowField(const settings::SPageControl& row,
                              const settings::SPageValue& value) const {
    switch (row.kind) {
    case settings::PageFieldKind::Choice:
        if (auto* combo = Item<QComboBox>(row.control)) {
            settings::SelectMeasure(*combo, value.choice.measure);
        }
        break;
    case settings::PageFieldKind::Flag:
        if (auto* box = Item<QCheckBox>(row.control)) {
            box->setChecked(value.whole != 0);
        }
        break;
    case settings::PageFieldKind::Number:
        if (auto* typed = Item<CXEdit>(row.control)) {
            // The page's own text goes in as it is, not through the edit's filter.
            typed->SetTextFiltered(PageNumberText(value.number, row.decimals), false);
        } else if (auto* edit = Item<QLineEdit>(row.control)) {
            edit->setText(PageNumberText(value.number, row.decimals));
        }
        break;
    case settings::PageFieldKind::Item:
        if (auto* combo = Item<QComboBox>(row.control)) {
            combo->setCurrentIndex(ShownItem(row, *combo, value.whole));
        }
        break;
    case settings::PageFieldKind::Radio:
        if (row.radioCount > 0) {
            // A value outside the row's buttons shows the first one: with three buttons, 5 and -1
            // both check button 0.
            const int at = value.whole >= 0 && value.whole < row.radioCount ? value.whole : 0;
            if (auto* radio = Item<QRadioButton>(row.radios[at])) {
                radio->setChecked(true);
            }
        }
        break;
    }
}

// A button that is missing is passed over, so -1 means that none is checked or that none was
// found.
int CSettingsPage::CheckedRadio(const settings::SPageControl& row) const {
    for (int i = 0; i < row.radioCount; ++i) {
        if (const auto* radio = Item<QRadioButton>(row.radios[i]); radio && radio->isChecked()) {
            return i;
        }
    }
    return -1;
}

// With unknownShowsFirst, a value the list does not have becomes index 0: in a list of four items,
// 7 and -1 give 0 while 3 stays 3. Without it the value passes unchanged. ShowField and
// FieldChanged both go through here, so a value shown as the first item is not mistaken for an
// edit.
int CSettingsPage::ShownItem(const settings::SPageControl& row, const QComboBox& combo, int value) {
    if (row.unknownShowsFirst && (value < 0 || value >= combo.count())) {
        return 0;
    }
    return value;
}

void CSettingsPage::TakeField(const settings::SPageControl& row,
                              settings::SPageValue& value) const {
    switch (row.kind) {
    case settings::PageFieldKind::Choice:
        if (const auto* combo = Item<QComboBox>(row.control)) {
            value.choice.measure = settings::SelectedMeasure(*combo);
            // The old channel belonged to the previous measure, so it is cleared before
            // SettleChoice runs. With no measure selected there is nothing to settle and the
            // channel stays null.
            value.choice.channel = nullptr;
            if (value.choice.measure != nullptr) {
                SettleChoice(value.choice);
            }
        }
        break;
    case settings::PageFieldKind::Flag:
        if (const auto* box = Item<QCheckBox>(row.control)) {
            value.whole = box->isChecked() ? 1 : 0;
        }
        break;
    case settings::PageFieldKind::Number:
        if (const auto* edit = Item<QLineEdit>(row.control)) {
            (void)base::ReadTypedFloat(edit->text().toStdString(), value.number);
        }
        break;
    case settings::PageFieldKind::Item:
        if (const auto* combo = Item<QComboBox>(row.control)) {
            const int index = combo->currentIndex();
            value.whole = row.unknownShowsFirst && index < 0 ? 0 : index;
        }
        break;
    case settings::PageFieldKind::Radio:
        // None checked keeps the value.
        if (const int checked = CheckedRadio(row); checked >= 0) {
            value.whole = checked;
        }
        break;
    }
}

// Changes the value only and touches no control, so it also works before a window exists. Item and
// radio defaults are floats in the row and lose any fraction in the cast: 2.0 gives index 2.
void CSettingsPage::DefaultField(const settings::SPageControl& row, settings::SPageValue& value) {
    switch (row.kind) {
    case settings::PageFieldKind::Choice:
        break;
    case settings::PageFieldKind::Flag:
        value.whole = row.defaultValue != 0.0F ? 1 : 0;
        break;
    case settings::PageFieldKind::Number:
        value.number = row.defaultValue;
        break;
    case settings::PageFieldKind::Item:
    case settings::PageFieldKind::Radio:
        value.whole = static_cast<int>(row.defaultValue);
        break;
    }
}

void CSettingsPage::ResetField(const settings::SPageControl& row,
                               settings::SPageValue& value) const {
    if (row.kind == settings::PageFieldKind::Choice) {
        if (auto* combo = Item<QComboBox>(row.control)) {
            // An empty combo has no first item, so its selection is set to -1. Only the combo
            // changes here; value.choice follows when TakeField next runs.
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        }
        return;
    }
    // The value is reset even with no window, so a window opened later can show it through
    // ShowField.
    DefaultField(row, value);
    if (HasWindow()) {
        ShowField(row, value);
    }
}

bool CSettingsPage::FieldChanged(const settings::SPageControl& row,
                                 const settings::SPageValue& value) const {
    switch (row.kind) {
    case settings::PageFieldKind::Choice:
        if (const auto* combo = Item<QComboBox>(row.control)) {
            return settings::SelectedMeasure(*combo) != value.choice.measure;
        }
        break;
    case settings::PageFieldKind::Flag:
        if (const auto* box = Item<QCheckBox>(row.control)) {
            return box->isChecked() != (value.whole != 0);
        }
        break;
    case settings::PageFieldKind::Number:
        if (const auto* edit = Item<QLineEdit>(row.control)) {
            // Starts as the stored number and takes what the text reads as. Numbers are compared,
            // not texts, so two spellings of one value count as equal.
            float shown = value.number;
            return base::ReadTypedFloat(edit->text().toStdString(), shown) && shown != value.number;
        }
        break;
    case settings::PageFieldKind::Item:
        if (const auto* combo = Item<QComboBox>(row.control)) {
            return combo->currentIndex() != ShownItem(row, *combo, value.whole);
        }
        break;
    case settings::PageFieldKind::Radio: {
        const int checked = CheckedRadio(row);
        // No checked button means no change, matching TakeField, which keeps the value in that
        // case.
        return checked >= 0 && checked != value.whole;
    }
    }
    return false;
}
