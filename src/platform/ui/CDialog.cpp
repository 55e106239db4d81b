/*
 * Runs dialogs whose controls are found by number: each id is stored in decimal as the widget's
 * object name. Initialisation happens once, from DoModal or from the first show, whichever comes
 * first, and it fills in texts and font before the size is settled. Qt's accept and reject are led
 * into OnOK and OnCancel, which close through EndDialog, so a subclass changes the closing
 * behaviour in one place.
 */
#include "platform/ui/CDialog.h"

#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CRuntimeDlg.h"
#include "platform/ui/DialogPlacement.h"
#include "platform/ui/WidgetHandle.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace {

// One applier serves all dialogs; while it is null, ApplyJapaneseFont answers false.
CDialog::JapaneseFontApplier s_japaneseFontApplier = nullptr;

} // namespace

CDialog::CDialog(int dialogId, QWidget* parent) : QDialog(parent), m_dialogId(dialogId) {
    setObjectName(QString::number(dialogId));
}

CDialog::~CDialog() = default;

int CDialog::DoModal() {
    // Texts, font and size are settled before the dialog is shown; the call in showEvent then
    // finds the flag set and returns.
    EnsureInitialised();
    return exec();
}

void CDialog::EndDialog(int result) {
    done(result);
}

QWidget* CDialog::GetDlgItem(int id) const {
    return findChild<QWidget*>(QString::number(id));
}

bool CDialog::EnableDlgItem(int id, bool enabled) {
    QWidget* item = GetDlgItem(id);
    if (item == nullptr) {
        return false;
    }
    item->setEnabled(enabled);
    return true;
}

bool CDialog::ShowDlgItem(int id, bool shown) {
    QWidget* item = GetDlgItem(id);
    if (item == nullptr) {
        return false;
    }
    item->setVisible(shown);
    return true;
}

void CDialog::SetResourceSize(int cxUnits, int cyUnits) {
    m_cxUnits = std::max(0, cxUnits);
    m_cyUnits = std::max(0, cyUnits);
}

QSize CDialog::ResourceSizeInPixels() const {
    return platform::DialogUnitsToPixels(0, 0, m_cxUnits, m_cyUnits).size();
}

void CDialog::SetJapaneseFontApplier(JapaneseFontApplier applier) {
    s_japaneseFontApplier = applier;
}

bool CDialog::ApplyJapaneseFont(QWidget* window) {
    return s_japaneseFontApplier != nullptr && s_japaneseFontApplier(window);
}

void CDialog::reject() {
    // OnCancel ends in done, not in reject, so this does not call itself again.
    OnCancel();
}

void CDialog::accept() {
    OnOK();
}

bool CDialog::OnInitDialog() {
    if (!m_languageTable.empty()) {
        const std::string key = std::to_string(m_dialogId);
        (void)__LANG_FillDlg(1, key.c_str(), m_languageTable.c_str(), m_dialogId,
                             platform::HandleOf(this), 0, 0, 0);
    }
    (void)ApplyJapaneseFont(this);
    return true;
}

QDialogButtonBox* CDialog::MakeOkCancelButtons() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // With these ids GetDlgItem(IDOK) and EnableDlgItem reach the box's buttons like any other
    // control.
    WithId(buttons->button(QDialogButtonBox::Ok), IDOK);
    WithId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    return buttons;
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::showEvent(QShowEvent* event) {
    // Read first, so that it tells whether code had moved the dialog before this event, whatever
    // the steps below do to the flag.
    const bool codePlaced = testAttribute(Qt::WA_Moved);
    EnsureInitialised();
    // Qt places the dialog over its parent, even a hidden one, which sits in the screen's corner.
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // must not move the dialog.
    if (!event->spontaneous()) {
        platform::PlaceOwnerlessDialog(*this, codePlaced);
    }
}

void CDialog::EnsureInitialised() {
    if (m_initialised) {
        return;
    }
    // Set before OnInitDialog runs, so a show caused from inside it cannot start the
    // initialisation again.
    m_initialised = true;
    (void)OnInitDialog();
    const QSize least = ResourceSizeInPixels();
    if (least.isValid()) {
        // The larger value wins in each direction: a hint of 200x80, a resource size of 300x60 and
        // a present size of 100x100 give 300x100.
        const QSize wanted = sizeHint().expandedTo(least);
        resize(wanted.expandedTo(size()));
    }
}

QPushButton* CDialog::MakeButton(QWidget* parent, const char* text, int id) {
    auto* button = WithId(new QPushButton(QString::fromUtf8(text), parent), id);
    button->setAutoDefault(false);
    return button;
}
