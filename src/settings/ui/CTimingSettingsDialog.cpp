/*
 * Builds and runs a settings dialog of printout numbers, one or two radio pairs, two bold checks
 * and a set of colour swatches. The constructor makes the controls and connects them; OnInitDialog
 * then reads the settings, puts the swatches in place of their labels and shows the values. A
 * user's change enables both apply buttons. Applying settles the numbers, collects the rest from
 * the controls, writes the settings, tells the views and disables the buttons again. The swatches
 * exist only from OnInitDialog on, so values cannot be shown or collected before it has run.
 */
#include "settings/ui/CTimingSettingsDialog.h"

#include "base/TypedNumber.h"
#include "controls/CWndChooseColor.h"
#include "controls/CXEdit.h"
#include "platform/SoftAssert.h"
#include "platform/gdi/WindowMessages.h"
#include "app/core/ISettingsDocument.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

namespace {

constexpr QSize kSwatchSize(48, 18);

// A group frame drawn behind controls that stay the dialog's own children, as the resource has
// them: a swatch takes its static's place only among the dialog's direct children, and the
// radio groups are kept apart by button groups instead of by parents.
QGridLayout* AddFramedGroup(QGridLayout& outer, int row, int column, int rowSpan,
                            const QString& title, QWidget* dialog) {
    auto* frame = new QGroupBox(title, dialog);
    outer.addWidget(frame, row, column, rowSpan, 1);
    auto* inner = new QGridLayout;
    // The frame and the inner grid share the same cells, so the top margin has to clear the title:
    // a font height of 16 makes it 24 pixels.
    inner->setContentsMargins(12, frame->fontMetrics().height() + 8, 12, 10);
    outer.addLayout(inner, row, column, rowSpan, 1);
    return inner;
}

QLabel* Label(const char* text, QWidget* dialog) {
    return new QLabel(QString::fromLatin1(text), dialog);
}

QString NumberText(int value) {
    return QString::fromStdString(base::FormatTypedInt(value));
}

// The edit's number when it reads as one within [least, most]; else the last value is shown
// again and kept.
template <typename T> void TakeNumber(CXEdit& edit, T& last, int least, int most) {
    // With least 1 and last 40, a typed 0 fails the range test, so 40 returns to the edit and last
    // is untouched. The bounds must fit T, because the cast does not check them.
    int value = 0;
    if (base::ReadTypedInt(edit.text().toStdString(), value) && value >= least && value <= most) {
        last = static_cast<T>(value);
        return;
    }
    edit.SetTextFiltered(NumberText(static_cast<int>(last)), false);
}

} // namespace

CTimingSettingsDialog::CTimingSettingsDialog(int dialogId, const char* languageTable,
                                             const STimingDialogIds& ids,
                                             ISettingsDocument& document, QWidget* parent)
    : CDialog(dialogId, parent), m_document(document), m_ids(ids) {
    setWindowTitle(QStringLiteral("Settings"));
    SetLanguageTable(languageTable);
    SetResourceSize(kWidthUnits, kHeightUnits);
    BuildControls();
    ConnectChanges();
}

// The colour's number is also its index in the swatch ids and the stored colours. AttachSwatches
// fills the array, so ask only after OnInitDialog.
CWndChooseColor* CTimingSettingsDialog::GetSwatch(TimingColour colour) const {
    return m_swatches[static_cast<std::size_t>(colour)];
}

void CTimingSettingsDialog::BuildControls() {
    auto* grid = new QGridLayout;
    BuildPrintouts(*grid);
    BuildChoices(*grid);
    BuildFormat(*grid);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(BuildButtons());
}

void CTimingSettingsDialog::BuildPrintouts(QGridLayout& grid) {
    QGridLayout* group = AddFramedGroup(grid, 0, 0, 1, QStringLiteral("Printouts"), this);
    const auto makeEdit = [this](int id) {
        auto* edit = WithId(new CXEdit(CXEdit::kUnsignedInteger, kNumberLength, false, this), id);
        // Five digits are enough for 65535, the largest row or column count TakeNumbers accepts.
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
        return edit;
    };
    m_rowsEdit = makeEdit(m_ids.rowsEdit);
    m_columnsEdit = makeEdit(m_ids.columnsEdit);
    m_fontHeightEdit = makeEdit(m_ids.fontHeightEdit);
    int row = 0;
    for (const auto& [text, edit] :
         {std::pair{"Number of rows", m_rowsEdit}, std::pair{"Number of columns", m_columnsEdit},
          std::pair{"Font height", m_fontHeightEdit}}) {
        group->addWidget(Label(text, this), row, 0);
        group->addWidget(edit, row, 1);
        ++row;
    }
}

void CTimingSettingsDialog::BuildChoices(QGridLayout& grid) {
    const auto addPair = [this, &grid](int row, const char* title, const char* first, int firstId,
                                       const char* second, int secondId) {
        QGridLayout* group = AddFramedGroup(grid, row, 0, 1, QString::fromLatin1(title), this);
        auto* a = WithId(new QRadioButton(QString::fromLatin1(first), this), firstId);
        auto* b = WithId(new QRadioButton(QString::fromLatin1(second), this), secondId);
        // Without a group for each pair, checking Graphical would uncheck Cumulative, since all
        // the radios are siblings in the dialog.
        auto* buttons = new QButtonGroup(this);
        buttons->addButton(a);
        buttons->addButton(b);
        group->addWidget(a, 0, 0);
        group->addWidget(b, 0, 1);
        return std::pair{a, b};
    };
    std::tie(m_differences, m_cumulative) = addPair(
        1, "Logic", "Differences", m_ids.differencesRadio, "Cumulative", m_ids.cumulativeRadio);
    // An id of 0 leaves the second pair out. Its two pointers are then not assigned here, which is
    // why ConnectChanges, ShowValues and TakeValues test for null.
    if (m_ids.numericalRadio != 0) {
        std::tie(m_numerical, m_graphical) =
            addPair(2, "Numerical / Graphical", "Numerical", m_ids.numericalRadio, "Graphical",
                    m_ids.graphicalRadio);
    }
    grid.setRowStretch(3, 1);
}

void CTimingSettingsDialog::BuildFormat(QGridLayout& grid) {
    QGridLayout* group = AddFramedGroup(grid, 0, 1, 4, QStringLiteral("Format"), this);
    m_bestLapBold = WithId(new QCheckBox(QStringLiteral("bold"), this), m_ids.bestLapBoldCheck);
    m_bestSplitBold = WithId(new QCheckBox(QStringLiteral("bold"), this), m_ids.bestSplitBoldCheck);
    // The statics the swatches take the places of, in TimingColour order: left the table's
    // cells, right the histograms'.
    static constexpr const char* kLabels[kTimingColourCount] = {
        "Best lap",         "Best split",       "Theoretical best lap",  "Statistics",
        "Histo background", "Histo foreground", "Histo foreground best", "Histo statistics"};
    int leftRow = 0;
    int rightRow = 0;
    for (std::size_t i = 0; i < kTimingColourCount; ++i) {
        // The first four colours go left, in columns 0 and 1, the others right, in columns 2 and
        // 3. Each side counts its own rows, because the bold checks lengthen the left one.
        const bool left = i < 4;
        int& row = left ? leftRow : rightRow;
        const int column = left ? 0 : 2;
        auto* placeholder = WithId(new QLabel(this), m_ids.swatches[i]);
        placeholder->setMinimumSize(kSwatchSize);
        group->addWidget(Label(kLabels[i], this), row, column);
        group->addWidget(placeholder, row, column + 1);
        ++row;
        // The bold check takes a row of its own: Best lap is in row 0 with its check in row 1,
        // Best split in row 2 with its check in row 3, so Theoretical best lap lands in row 4.
        if (i == 0 || i == 1) {
            group->addWidget(i == 0 ? m_bestLapBold : m_bestSplitBold, row++, column);
        }
    }
    group->setHorizontalSpacing(12);
    // leftRow ends at 6 and rightRow at 4, so row 6, the first one empty on both sides, takes the
    // spare height.
    group->setRowStretch(std::max(leftRow, rightRow), 1);
}

QLayout* CTimingSettingsDialog::BuildButtons() {
    auto* reset = WithId(new QPushButton(QStringLiteral("Reset &Default"), this), kResetButton);
    m_apply = WithId(new QPushButton(QStringLiteral("&Apply"), this), kApplyButton);
    m_applyAndExit = WithId(new QPushButton(QStringLiteral("Apply and &Exit"), this), IDOK);
    auto* exit = WithId(new QPushButton(QStringLiteral("E&xit"), this), IDCANCEL);
    m_applyAndExit->setDefault(true);
    // In a Qt dialog a focused auto-default button becomes the default one. Turning that off keeps
    // Apply and Exit the default even when the focus is on another button.
    for (QPushButton* button : {reset, m_apply, exit}) {
        button->setAutoDefault(false);
    }
    connect(reset, &QPushButton::clicked, this, [this] { OnResetDefault(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(m_applyAndExit, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(exit, &QPushButton::clicked, this, [this] { OnCancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(m_applyAndExit);
    buttons->addWidget(exit);
    return buttons;
}

void CTimingSettingsDialog::ConnectChanges() {
    for (CXEdit* edit : {m_rowsEdit, m_columnsEdit, m_fontHeightEdit}) {
        connect(edit, &CXEdit::EditChanged, this, [this] { EnableModifiedButtons(); });
    }
    // clicked is used because setChecked, which ShowValues calls, does not emit it. The list type
    // is spelled out since radio buttons and check boxes have different pointer types.
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{m_differences, m_cumulative, m_numerical,
                                                 m_graphical, m_bestLapBold, m_bestSplitBold}) {
        if (button != nullptr) {
            connect(button, &QAbstractButton::clicked, this, [this] { EnableModifiedButtons(); });
        }
    }
    // Swatches report a change by a window message to the dialog. One handler serves them all, so
    // it can be set before AttachSwatches creates them.
    SetMessageHandler(this, CWndChooseColor::ColourChangedMessage(),
                      [this](const CWindowMessageEvent&) {
                          EnableModifiedButtons();
                          return LRESULT(0);
                      });
}

bool CTimingSettingsDialog::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    const STimingSettings values = ReadSettings();
    // The stored numbers are the first fallback for TakeNumbers: if an edit is unreadable at the
    // first Apply, these come back.
    m_rows = values.rowsAPage;
    m_columns = values.columnsAPage;
    m_fontHeight = values.fontHeight;
    // ShowValues sets a colour on each swatch, so they have to exist first.
    AttachSwatches(values);
    ShowValues(values);
    // Comes last, so that change signals raised while the controls were filled cannot leave the
    // buttons enabled.
    SetModifiedButtons(false);
    return true;
}

void CTimingSettingsDialog::AttachSwatches(const STimingSettings& values) {
    for (std::size_t i = 0; i < kTimingColourCount; ++i) {
        auto* swatch = new CWndChooseColor(1, this);
        const bool placed =
            swatch->SubclassAndSetColours(m_ids.swatches[i], &values.colours[i], this);
        ANALYSIS_ASSERT(placed, {});
        swatch->setMinimumSize(kSwatchSize);
        m_swatches[i] = swatch;
    }
}

void CTimingSettingsDialog::ShowValues(const STimingSettings& values) {
    // The stored numbers as they are: the digit filter would drop a negative font height's sign.
    m_rowsEdit->SetTextFiltered(NumberText(values.rowsAPage), false);
    m_columnsEdit->SetTextFiltered(NumberText(values.columnsAPage), false);
    m_fontHeightEdit->SetTextFiltered(NumberText(values.fontHeight), false);
    (values.logic == TimingLogic::Cumulative ? m_cumulative : m_differences)->setChecked(true);
    if (m_numerical != nullptr) {
        (values.display == TimingDisplay::Graphical ? m_graphical : m_numerical)->setChecked(true);
    }
    m_bestLapBold->setChecked(values.bestLapBold);
    m_bestSplitBold->setChecked(values.bestSplitBold);
    for (std::size_t i = 0; i < kTimingColourCount; ++i) {
        m_swatches[i]->SetColour(values.colours[i], 0);
    }
}

void CTimingSettingsDialog::TakeNumbers() {
    constexpr int kWordMost = std::numeric_limits<std::uint16_t>::max();
    // The views divide by rows and columns when they count printed pages: 0 is refused.
    TakeNumber(*m_rowsEdit, m_rows, 1, kWordMost);
    TakeNumber(*m_columnsEdit, m_columns, 1, kWordMost);
    // The full int range is allowed, so a negative height such as -12 is kept and only text that
    // does not read as an int is refused.
    TakeNumber(*m_fontHeightEdit, m_fontHeight, std::numeric_limits<int>::min(),
               std::numeric_limits<int>::max());
}

// Takes the numbers from the members, not from the edits, so TakeNumbers has to run first. Without
// the second radio pair the display is Numerical.
STimingSettings CTimingSettingsDialog::TakeValues() const {
    STimingSettings values;
    values.rowsAPage = m_rows;
    values.columnsAPage = m_columns;
    values.fontHeight = m_fontHeight;
    values.logic = m_cumulative->isChecked() ? TimingLogic::Cumulative : TimingLogic::Differences;
    values.display = m_graphical != nullptr && m_graphical->isChecked() ? TimingDisplay::Graphical
                                                                        : TimingDisplay::Numerical;
    values.bestLapBold = m_bestLapBold->isChecked();
    values.bestSplitBold = m_bestSplitBold->isChecked();
    for (std::size_t i = 0; i < kTimingColourCount; ++i) {
        values.colours[i] = m_swatches[i]->GetColour(0);
    }
    return values;
}

// The order matters: TakeNumbers settles the numbers TakeValues copies, and the hint follows the
// write so that views reading the settings then get the new values. The buttons go off last,
// because putting back a refused number alters an edit and could enable them again.
void CTimingSettingsDialog::OnApply() {
    TakeNumbers();
    WriteSettings(TakeValues());
    m_document.SendViewHint(nullptr, ViewHint::SettingsApplied);
    SetModifiedButtons(false);
}

// A refused number does not keep the dialog open: OnApply writes the last accepted one and the
// base then handles OK.
void CTimingSettingsDialog::OnOK() {
    OnApply();
    CDialog::OnOK();
}

// Stores nothing. If 40 rows were last accepted and the default shown is 30, typing 0 over it and
// applying brings back 40, not 30.
void CTimingSettingsDialog::OnResetDefault() {
    // The last accepted numbers stay: a reset text refused later brings them back.
    ShowValues(DefaultSettings());
    // Needed because checking a radio button or bold box from code does not emit clicked.
    SetModifiedButtons(true);
}

void CTimingSettingsDialog::EnableModifiedButtons() {
    SetModifiedButtons(true);
}

void CTimingSettingsDialog::SetModifiedButtons(bool enabled) {
    m_apply->setEnabled(enabled);
    m_applyAndExit->setEnabled(enabled);
}
