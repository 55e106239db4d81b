/*
 * Edits one lap time in two forms, three whole-number fields and a single float of seconds, of
 * which the mode shows one. A change in an edit runs its handler, which reads the text, stores the
 * value, checks it and lets OK follow the result. The flag m_writing keeps the dialog's own writes
 * from being taken for typing. The forms are converted into each other only when the check box is
 * clicked and, in seconds mode, at OK, so the hidden form may be out of date in between.
 */
#include "app/ui/CDlg_TempoGiro.h"

#include "controls/CXEdit.h"
#include "platform/NumberText.h"
#include "platform/lang/LanguageLibrary.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kSecondsAtMost = 60; // 60, not 59: the total is computed from the fields
// A field may thus hold one whole unit of the next: 1 min, 60 s and 1000 ms count as 121000 ms in
// TotalMs.
constexpr int kMillisecondsAtMost = 1000;

// The language alone decides, whatever the country; every language but these two is treated as
// writing a point.
bool SystemLocaleWritesComma() {
    const QLocale::Language language = QLocale::system().language();
    return language == QLocale::German || language == QLocale::Italian;
}

// "%f" with its trailing "0" characters removed (the point stays).
std::string WithoutTrailingZeros(double value) {
    std::string text = platform::FormatC("%f", value);
    // The point ends the loop, so zeros of the whole part survive: 120 gives "120.000000", then
    // "120.", ready for the millisecond digits to be appended.
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    return text;
}

} // namespace

// A negative maximum becomes 0, which switches the limit off in both modes.
CDlg_TempoGiro::CDlg_TempoGiro(int maximumMs, QWidget* parent, bool allowEmpty, int secondsMode)
    : CDialog(kDialogId, parent), m_maximum(std::max(0, maximumMs)), m_secondsMode(secondsMode),
      m_allowEmpty(allowEmpty), m_germanOrItalian(SystemLocaleWritesComma()) {
    SetLanguageTable(kTable);
    setWindowTitle(QString::fromStdString(lang::Text("Insert lap time", kTable, "CAPTION")));
    BuildControls();
}

void CDlg_TempoGiro::BuildControls() {
    m_onlySeconds =
        WithId(new QCheckBox(QStringLiteral("Use Only Seconds"), this), kOnlySecondsCheck);
    m_minutesEdit = WithId(new CXEdit(CXEdit::kUnsignedInteger, 10, false, this), kMinutesEdit);
    m_secondsEdit = WithId(new CXEdit(CXEdit::kUnsignedInteger, 2, false, this), kSecondsEdit);
    m_millisecondsEdit =
        WithId(new CXEdit(CXEdit::kUnsignedInteger, 3, false, this), kMillisecondsEdit);
    m_secondsValueEdit = WithId(new CXEdit(CXEdit::kDecimal, 12, false, this), kSecondsValueEdit);
    QDialogButtonBox* buttons = MakeOkCancelButtons();
    m_okButton = buttons->button(QDialogButtonBox::Ok);

    auto* grid = new QGridLayout;
    grid->addWidget(m_onlySeconds, 0, 0, 1, 5);
    grid->addWidget(m_minutesEdit, 1, 0);
    grid->addWidget(WithId(new QLabel(QStringLiteral(":"), this), kFirstSeparator), 1, 1);
    grid->addWidget(m_secondsEdit, 1, 2);
    grid->addWidget(WithId(new QLabel(QStringLiteral(":"), this), kSecondSeparator), 1, 3);
    grid->addWidget(m_millisecondsEdit, 1, 4);
    // Lies over the row of the three fields, across all five columns; ShowMode hides one set or
    // the other, so they are never shown together.
    grid->addWidget(m_secondsValueEdit, 1, 0, 1, 5);
    grid->addWidget(WithId(new QLabel(QStringLiteral("min"), this), kMinutesLabel), 2, 0);
    grid->addWidget(WithId(new QLabel(QStringLiteral("sec"), this), kSecondsLabel), 2, 2);
    grid->addWidget(WithId(new QLabel(QStringLiteral("msec"), this), kMillisecondsLabel), 2, 4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    for (const Field field : {Field::Minutes, Field::Seconds, Field::Milliseconds}) {
        CXEdit* edit = FieldEdit(field);
        // The field is captured by copy because the loop variable is gone when the signal arrives.
        connect(edit, &CXEdit::EditChanged, this, [this, field] { OnFieldChanged(field); });
        edit->installEventFilter(this);
    }
    connect(m_secondsValueEdit, &CXEdit::EditChanged, this, [this] { OnSecondsValueChanged(); });
    // Qt sends clicked for the user's action only, so setChecked in OnInitDialog starts no
    // conversion.
    connect(m_onlySeconds, &QCheckBox::clicked, this, [this] { OnOnlySecondsClicked(); });
}

bool CDlg_TempoGiro::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    m_onlySeconds->setChecked(m_secondsMode != 0);
    ShowMode();
    ShowFields();
    return false; // the focus was given to the mode's first edit
}

CXEdit* CDlg_TempoGiro::FieldEdit(Field field) const {
    switch (field) {
    case Field::Minutes:
        return m_minutesEdit;
    case Field::Seconds:
        return m_secondsEdit;
    case Field::Milliseconds:
        break;
    }
    return m_millisecondsEdit;
}

int& CDlg_TempoGiro::FieldValue(Field field) {
    switch (field) {
    case Field::Minutes:
        return m_minutes;
    case Field::Seconds:
        return m_seconds;
    case Field::Milliseconds:
        break;
    }
    return m_milliseconds;
}

// Computed in 64 bits because the minutes have no upper bound of their own: from 35792 minutes on,
// the product with 60000 no longer fits an int.
long long CDlg_TempoGiro::TotalMs() const {
    return static_cast<long long>(m_minutes) * 60000 + static_cast<long long>(m_seconds) * 1000 +
           m_milliseconds;
}

void CDlg_TempoGiro::ShowField(Field field) {
    const int value = FieldValue(field);
    // The earlier state is put back rather than plain false, so a write made inside another one
    // does not end the outer one's protection.
    const bool was = m_writing;
    m_writing = true;
    FieldEdit(field)->SetTextFiltered(
        value > 0 ? QString::fromStdString(platform::FormatC("%d", value)) : QString(), true);
    m_writing = was;
}

void CDlg_TempoGiro::SetSecondsText(const QString& text) {
    const bool was = m_writing;
    m_writing = true;
    // The dialog's cleaned text stands as it is: the edit's own filter would turn a comma back.
    m_secondsValueEdit->SetTextFiltered(text, false);
    m_writing = was;
}

void CDlg_TempoGiro::ShowFields() {
    for (const Field field : {Field::Minutes, Field::Seconds, Field::Milliseconds}) {
        ShowField(field);
    }
}

void CDlg_TempoGiro::ShowMode() {
    const bool seconds = m_secondsMode != 0;
    if (seconds) {
        m_secondsValueEdit->setFocus();
        ValidateSecondsValue();
    } else {
        m_minutesEdit->setFocus();
        // Fields the maximum can never fill are switched off: 45000 ms disables the minutes, 800
        // ms leaves only the milliseconds. Without a maximum all three stay open.
        if (m_maximum > 0) {
            m_minutesEdit->setEnabled(m_maximum >= 60000);
            m_secondsEdit->setEnabled(m_maximum >= 1000);
        }
        ValidateFields(true);
    }
    for (const int id : {kMinutesEdit, kSecondsEdit, kMillisecondsEdit, kFirstSeparator,
                         kSecondSeparator, kMinutesLabel, kSecondsLabel, kMillisecondsLabel}) {
        (void)ShowDlgItem(id, !seconds);
    }
    (void)ShowDlgItem(kSecondsValueEdit, seconds);
}

// Lowers the largest unit first and goes on only while the total is still too high. With a maximum
// of 90500, 1 min 40 s 700 ms keeps its minute, drops to 30 s (90700 in total) and then to 500 ms.
// But 2 min 10 s 700 ms stops after the minutes, at 1 min 10 s 700 ms.
void CDlg_TempoGiro::ValidateFields(bool applyLimit) {
    if (applyLimit && m_maximum > 0 && TotalMs() > m_maximum) {
        if (m_minutesEdit->isEnabled() && m_maximum / 60000 < m_minutes) {
            m_minutes = m_maximum / 60000;
            ShowField(Field::Minutes);
        }
        if (TotalMs() > m_maximum && m_secondsEdit->isEnabled()) {
            m_seconds = (m_maximum % 60000) / 1000;
            ShowField(Field::Seconds);
        }
        if (TotalMs() > m_maximum && m_millisecondsEdit->isEnabled()) {
            m_milliseconds = m_maximum % 1000;
            ShowField(Field::Milliseconds);
        }
    }
    // The bare sum is no time; it only tells whether anything was entered. It is widened first so
    // that a huge minutes value cannot overflow.
    m_okButton->setEnabled(static_cast<long long>(m_minutes) + m_seconds + m_milliseconds > 0);
}

void CDlg_TempoGiro::ValidateSecondsValue() {
    // The product is cut to whole milliseconds before the comparison, so a fraction of a
    // millisecond above the maximum still passes.
    if (m_maximum > 0 && static_cast<long long>(m_secondsValue * 1000.0F) > m_maximum) {
        // The value is read back from the very text shown, so number and edit agree: 90500 gives
        // "90.500000" and 90.5.
        const std::string text = platform::FormatC("%f", m_maximum / 1000.0);
        double value = 0.0;
        (void)platform::ScanDouble(text, value);
        m_secondsValue = static_cast<float>(value);
        SetSecondsText(QString::fromStdString(text));
    }
    m_okButton->setEnabled(m_secondsValue != 0.0F);
}

void CDlg_TempoGiro::OnFieldChanged(Field field) {
    if (m_writing) {
        return;
    }
    CXEdit* edit = FieldEdit(field);
    const std::string text = edit->text().toStdString();
    int& value = FieldValue(field);
    std::int32_t typed = 0;
    if (platform::ScanInt(text, typed)) {
        switch (field) {
        case Field::Minutes:
            value = typed;
            break;
        case Field::Seconds:
            // Only the stored value is capped here; the edit is not rewritten, so the text under
            // the cursor stays as typed.
            value = std::min(typed, kSecondsAtMost);
            break;
        case Field::Milliseconds:
            value = std::min(typed, kMillisecondsAtMost);
            break;
        }
    } else if (text.empty() && m_allowEmpty) {
        value = 0;
    } else {
        // Unreadable text, or an empty edit where that is not allowed, is replaced by the last
        // stored value; a stored 0 shows as an empty edit.
        ShowField(field);
    }
    // The milliseconds are lowered at once only when they are the one field left to type.
    const bool onlyMilliseconds = !m_minutesEdit->isEnabled() && !m_secondsEdit->isEnabled();
    ValidateFields(field == Field::Milliseconds && onlyMilliseconds);
}

bool CDlg_TempoGiro::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        (watched == m_minutesEdit || watched == m_secondsEdit || watched == m_millisecondsEdit)) {
        // Leaving a field applies the limit that OnFieldChanged mostly puts off, so a half-typed
        // time is not lowered while the user is still in the field.
        ValidateFields(true);
    }
    return CDialog::eventFilter(watched, event);
}

void CDlg_TempoGiro::OnSecondsValueChanged() {
    if (m_writing || !m_secondsValueEdit->IsFilterActive()) {
        return;
    }
    QString text = m_secondsValueEdit->text();
    bool pointTyped = false; // the user wrote the decimals with a point
    bool cleaned = false;
    if (!m_germanOrItalian) {
        const int firstPoint = text.indexOf(u'.');
        // True when the first point comes before any comma: "1.5" counts, "1,5" and "1,5.2" do
        // not. It must be found before the commas are replaced.
        pointTyped = firstPoint >= 0 && text.left(firstPoint).indexOf(u',') < 0;
        text.replace(u',', u'.');
    }
    const int firstPoint = text.indexOf(u'.');
    // Keeps the first point and drops the later ones, so "1.2.3" becomes "1.23". Going from the
    // end keeps the remaining indexes valid while characters are removed.
    for (int i = static_cast<int>(text.size()) - 1; firstPoint >= 0 && i > firstPoint; --i) {
        if (text[i] == u'.') {
            text.remove(i, 1);
            cleaned = true;
        }
    }
    // A minus is taken away where the user sees it, not only from the value read.
    if (text.contains(u'-')) {
        text.remove(u'-');
        cleaned = true;
    }
    QString readable = text;
    readable.replace(u',', u'.'); // the comma locales read their decimals so
    double value = 0.0;
    if (platform::ScanDouble(readable.toStdString(), value)) {
        m_secondsValue = static_cast<float>(std::fabs(value));
    } else if (text.isEmpty() && m_allowEmpty) {
        m_secondsValue = 0.0F;
    } else {
        // The local text is replaced too, because the write at the end of the handler may use it
        // again.
        text = QString::fromStdString(platform::FormatC("%f", static_cast<double>(m_secondsValue)));
        SetSecondsText(text);
    }
    const float before = m_secondsValue;
    ValidateSecondsValue();
    // If the limit changed the value, ValidateSecondsValue has already written the new text, and
    // writing this one would bring the old number back.
    if ((pointTyped || cleaned) && before == m_secondsValue) {
        // Cleaned text goes back with a comma unless the user typed a point: "1,2,3" was read as
        // 1.23 and returns as "1,23".
        if (!pointTyped) {
            text.replace(u'.', u',');
        }
        SetSecondsText(text);
    }
}

void CDlg_TempoGiro::SplitSecondsValue() {
    m_minutes = static_cast<int>(m_secondsValue / 60.0F);
    const float rest = m_secondsValue - static_cast<float>(m_minutes) * 60.0F;
    m_seconds = static_cast<int>(rest);
    // Adding 0.5 rounds, since a float may lie just below the decimals typed. 75.25 gives 1 min,
    // 15 s and 250 ms; 1.9996 gives 1 s and 1000 ms, which still adds up to 2 s.
    m_milliseconds = static_cast<int>((rest - static_cast<float>(m_seconds)) * 1000.0F + 0.5F);
}

void CDlg_TempoGiro::OnOnlySecondsClicked() {
    m_secondsMode = m_onlySeconds->isChecked() ? 1 : 0;
    if (m_secondsMode != 0) {
        m_secondsValue = static_cast<float>(m_minutes) * 60.0F + static_cast<float>(m_seconds) +
                         static_cast<float>(m_milliseconds) / 1000.0F;
        // Built from the whole numbers, not from the float, so no rounding noise shows: 1 min 15 s
        // 5 ms gives "75." and "005". A zero time leaves the edit empty.
        const std::string text =
            m_secondsValue == 0.0F
                ? std::string()
                : WithoutTrailingZeros(static_cast<double>(m_minutes) * 60.0 + m_seconds) +
                      platform::FormatC("%.3d", m_milliseconds) /* "%0.3d" */;
        SetSecondsText(QString::fromStdString(text));
    } else {
        SplitSecondsValue();
        ShowFields();
    }
    ShowMode();
}

void CDlg_TempoGiro::OnOK() {
    if (m_secondsMode != 0) {
        // The three parts are otherwise still those from before the seconds were typed; in the
        // other mode they are already current.
        SplitSecondsValue();
    }
    if (m_minutes < 0 || m_seconds < 0 || m_milliseconds < 0) {
        EndDialog(IDCANCEL);
        return;
    }
    EndDialog(IDOK);
}
