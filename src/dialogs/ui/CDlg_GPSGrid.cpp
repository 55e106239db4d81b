/*
 * Fills, links and checks two number entries in which the edits' text is what counts: OK reads
 * only the edits, and a spin acts by writing its number into the edit beside it. Opening puts the
 * stored size and step into both kinds of control while the spins' signals are held. On OK both
 * texts pass through one check, and the members change only after both have passed, so a refused
 * entry leaves the earlier values in place.
 */
#include "dialogs/ui/CDlg_GPSGrid.h"

#include "base/TypedNumber.h"
#include "controls/CXEdit.h"
#include "platform/NumberText.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UiServices.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <string>
#include <utility>

namespace {

QString NumberText(double value) {
    return QString::fromStdString(platform::FormatC("%.1f", value));
}

// The limits are whole numbers, so the message shows "1000" where the edits would show "1000.0".
std::string BoundText(double value) {
    return platform::FormatC("%.0f", value);
}

// The spin only steps the edit's number: its own text stays out of sight.
QSpinBox* MakeSpin(double minimum, double maximum, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
    spin->setFixedWidth(18);
    return spin;
}

} // namespace

CDlg_GPSGrid::CDlg_GPSGrid(double size, double step, QWidget* parent)
    : CDialog(kDialogId, parent), m_size(size), m_step(step) {
    SetLanguageTable(kLanguageTable);
    BuildControls();
}

void CDlg_GPSGrid::BuildControls() {
    m_stepEdit = WithId(new CXEdit(CXEdit::kDecimal, kEditLength, false, this), kStepEdit);
    m_sizeEdit = WithId(new CXEdit(CXEdit::kDecimal, kEditLength, false, this), kSizeEdit);
    m_stepSpin = WithId(MakeSpin(kMinStep, kMaxStep, this), kStepSpin);
    m_sizeSpin = WithId(MakeSpin(kMinSize, kMaxSize, this), kSizeSpin);
    // A spin step replaces whatever the edit holds: going from 50 to 51 writes "51.0".
    for (auto [spin, edit] :
         {std::pair{m_stepSpin, m_stepEdit}, std::pair{m_sizeSpin, m_sizeEdit}}) {
        connect(spin, &QSpinBox::valueChanged, this,
                [edit](int value) { edit->SetTextFiltered(NumberText(value), false); });
    }
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Grid Step"), this), 0, 0);
    grid->addWidget(m_stepEdit, 0, 1);
    grid->addWidget(m_stepSpin, 0, 2);
    grid->addWidget(new QLabel(tr("Grid Size"), this), 1, 0);
    grid->addWidget(m_sizeEdit, 1, 1);
    grid->addWidget(m_sizeSpin, 1, 2);

    QDialogButtonBox* buttons = MakeOkCancelButtons();
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

bool CDlg_GPSGrid::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    // Without the blockers setValue would write its whole number into the edits. A step of 50.5
    // gives the spin 50, while the edit is filled from the member and shows "50.5".
    const QSignalBlocker stepBlocker(m_stepSpin);
    const QSignalBlocker sizeBlocker(m_sizeSpin);
    m_stepSpin->setValue(static_cast<int>(m_step));
    m_sizeSpin->setValue(static_cast<int>(m_size));
    m_stepEdit->SetTextFiltered(NumberText(m_step), false);
    m_sizeEdit->SetTextFiltered(NumberText(m_size), false);
    return true;
}

// Both limits are included: a step of 1000 passes and 1000.5 is refused. On a refusal value keeps
// what the caller put there.
bool CDlg_GPSGrid::ReadEdit(CXEdit* edit, double minimum, double maximum, double& value) {
    double typed = 0.0;
    std::string text;
    if (!base::ReadTypedDouble(edit->text().toStdString(), typed)) {
        text = lang::Text("Please enter a number.", "APP_MESSAGES", "MSG_ENTER_NUMBER");
    } else if (typed < minimum || typed > maximum) {
        text = lang::Text("Please enter a number between %s and %s.", "APP_MESSAGES",
                          "MSG_ENTER_NUMBER_RANGE");
        // The bounds go in place of the markers, never into a format.
        for (const std::string& bound : {BoundText(minimum), BoundText(maximum)}) {
            // Each pass fills the first marker still left, so the minimum must come first. A
            // translation with fewer markers just loses a bound.
            if (const std::size_t marker = text.find("%s"); marker != std::string::npos) {
                text.replace(marker, 2, bound);
            }
        }
    } else {
        value = typed;
        return true;
    }
    (void)platform::UiServices().ShowMessage(this, text, "", platform::MessageIcon::Warning,
                                             platform::MessageButtons::Ok);
    edit->setFocus();
    edit->selectAll();
    return false;
}

void CDlg_GPSGrid::OnOK() {
    // Local copies, so that a good step is not kept when the size is refused. The check stops at
    // the first refusal, so one message is shown at a time.
    double step = m_step;
    double size = m_size;
    if (!ReadEdit(m_stepEdit, kMinStep, kMaxStep, step) ||
        !ReadEdit(m_sizeEdit, kMinSize, kMaxSize, size)) {
        return;
    }
    m_step = step;
    m_size = size;
    CDialog::OnOK();
}
