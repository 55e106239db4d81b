/*
 * Runs the buttons and the changed state shared by plot settings dialogs. A derived class makes
 * its controls and passes their layout to SetBody, which adds the buttons; OnInitDialog then loads
 * the values and leaves Apply disabled. A user's change reaches OnValueChanged, which enables
 * Apply if CanStore agrees, and OnApply stores, notifies the document and disables Apply again.
 * While m_loading is set, values put in by code do not count as changes.
 */
#include "settings/ui/CPlotSettingsDialog.h"

#include "app/core/ViewHint.h"
#include "platform/lang/LanguageLibrary.h"
#include "app/core/ISettingsDocument.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPushButton>

#include <array>

namespace {

constexpr const char* kMessagesTable = "APP_MESSAGES";
constexpr std::array<int, 6> kLineWidths = {1, 2, 3, 5, 7, 9};
// Must stay a valid position in kLineWidths, since PlotLineWidthOfIndex indexes with it without a
// further check.
constexpr int kLineWidthFallbackIndex = 2; // the "3"

} // namespace

CPlotSettingsDialog::CPlotSettingsDialog(ISettingsDocument& document, int dialogId,
                                         const char* table, const char* caption, int cxUnits,
                                         int cyUnits)
    : CDialog(dialogId, nullptr), m_document(document) {
    SetLanguageTable(table);
    SetResourceSize(cxUnits, cyUnits);
    setWindowTitle(QString::fromStdString(lang::Text(caption, table, "CAPTION")));
}

void CPlotSettingsDialog::SetBody(QBoxLayout* body) {
    auto* reset =
        WithId(new QPushButton(QStringLiteral("Reset &Defaults"), this), kResetDefaultsButton);
    m_apply = WithId(new QPushButton(QStringLiteral("&Apply"), this), kApplyButton);
    m_applyAndExit = WithId(new QPushButton(QStringLiteral("Apply and &Exit"), this), IDOK);
    auto* exit = WithId(new QPushButton(QStringLiteral("E&xit"), this), IDCANCEL);
    m_applyAndExit->setDefault(true);
    for (QPushButton* button : {reset, m_apply, exit}) {
        // An auto-default button takes over Enter when it has the focus; without this, Enter would
        // not stay with Apply and Exit.
        button->setAutoDefault(false);
    }
    connect(reset, &QPushButton::clicked, this, [this] { OnResetDefaults(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(m_applyAndExit, &QPushButton::clicked, this, [this] { OnApplyAndExit(); });
    connect(exit, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(m_applyAndExit);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
}

bool CPlotSettingsDialog::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    m_loading = true;
    LoadValues();
    m_loading = false;
    SetApplyEnabled(false);
    return true;
}

void CPlotSettingsDialog::OnApply() {
    if (!CanStore()) {
        return;
    }
    // The order matters: the hint goes out after StoreValues and AfterStore, so views that respond
    // to it find the new values.
    StoreValues();
    AfterStore();
    m_document.SendViewHint(nullptr, ViewHint::SettingsApplied);
    SetApplyEnabled(false);
}

void CPlotSettingsDialog::OnApplyAndExit() {
    // Checked here as well because OnApply returns nothing: without this test a refused store
    // would still close the dialog.
    if (!CanStore()) {
        return;
    }
    OnApply();
    EndDialog(IDOK);
}

void CPlotSettingsDialog::OnOK() {
    // Enter reaches here only through the enabled default button; with nothing changed the
    // dialog has nothing to store.
    if (IsApplyEnabled()) {
        OnApplyAndExit();
    }
}

void CPlotSettingsDialog::OnResetDefaults() {
    m_loading = true;
    ResetControls();
    m_loading = false;
    // The reset values are only in the controls so far, so Apply is offered even if they equal the
    // stored ones.
    SetApplyEnabled(CanStore());
}

void CPlotSettingsDialog::OnValueChanged() {
    if (!m_loading) {
        SetApplyEnabled(CanStore());
    }
}

void CPlotSettingsDialog::DisableApply() {
    SetApplyEnabled(false);
}

bool CPlotSettingsDialog::IsApplyEnabled() const {
    return m_apply != nullptr && m_apply->isEnabled();
}

void CPlotSettingsDialog::SetApplyEnabled(bool enabled) {
    // Both buttons are null until SetBody has run, and a control may report a change before that.
    if (m_apply != nullptr) {
        m_apply->setEnabled(enabled);
        m_applyAndExit->setEnabled(enabled);
    }
}

QComboBox* CPlotSettingsDialog::MakeList(int id, const QStringList& items) {
    auto* list = WithId(new QComboBox(this), id);
    list->addItems(items);
    // Connected after the items are added: filling an empty list moves its index from -1 to 0,
    // which would count as a change.
    connect(list, &QComboBox::currentIndexChanged, this, [this] { OnValueChanged(); });
    return list;
}

void CPlotSettingsDialog::ShowIndex(QComboBox& list, int index) {
    // Restores the earlier flag instead of clearing it, so a call from inside LoadValues or
    // ResetControls does not end their quiet period early.
    const bool was = m_loading;
    m_loading = true;
    list.setCurrentIndex(index);
    m_loading = was;
}

QStringList CPlotSettingsDialog::CursorTagTexts() {
    QStringList texts;
    for (const auto& [text, key] :
         {std::pair{"None", "ID_MSGAPP_NONE"}, std::pair{"Small", "ID_MSGAPP_SMALL"},
          std::pair{"Large", "ID_MSGAPP_LARGE"}, std::pair{"Full", "ID_MSGAPP_FULL"}}) {
        texts.append(QString::fromStdString(lang::Text(text, kMessagesTable, key)));
    }
    return texts;
}

int CPlotSettingsDialog::CursorTagIndex(int stored) {
    // With the four texts above, 1 to 3 are kept, while -1 or 7 becomes 0, "None".
    return stored >= 1 && stored < kCursorTagsCount ? stored : 0;
}

namespace settings {

QStringList PlotLineWidthItems() {
    QStringList items;
    for (const int width : kLineWidths) {
        items.append(QString::number(width));
    }
    return items;
}

// Width 5 gives index 3. A width not in the list, such as 4, gives index 2, so it shows as 3 and
// the next store writes 3.
int PlotLineWidthIndex(int stored) {
    for (std::size_t i = 0; i < kLineWidths.size(); ++i) {
        if (kLineWidths[i] == stored) {
            return static_cast<int>(i);
        }
    }
    return kLineWidthFallbackIndex;
}

int PlotLineWidthOfIndex(int index) {
    // A combo box with no selection has index -1, which ends up as width 3 instead of reading
    // outside the array.
    if (index < 0 || index >= static_cast<int>(kLineWidths.size())) {
        index = kLineWidthFallbackIndex;
    }
    return kLineWidths[static_cast<std::size_t>(index)];
}

} // namespace settings
