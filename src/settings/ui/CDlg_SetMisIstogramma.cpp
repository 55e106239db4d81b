/*
 * Edits the histogram type, the bin count and four flags, and passes the bin count on to the
 * document after a store. The check boxes and radio buttons hold their own state until StoreValues
 * reads them, but the bin count lives in m_bins, which follows the edit's text as it is typed.
 * m_binsValid tells whether that text is a number and m_changed whether there is something to
 * apply; together they decide if a change enables the apply buttons. m_writingBins marks text
 * written by the dialog itself, so that it is not taken for typing.
 */
#include "settings/ui/CDlg_SetMisIstogramma.h"

#include "controls/CXEdit.h"
#include "platform/NumberText.h"
#include "profile/CSalvaDatiMisIstogramma.h"
#include "app/core/ISettingsDocument.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kBinsDigits = 2;
constexpr int kDefaultBins = 10;

} // namespace

CDlg_SetMisIstogramma::CDlg_SetMisIstogramma(ISettingsDocument& document,
                                             CSalvaDatiMisIstogramma& settings)
    : CPlotSettingsDialog(document, kDialogId, kLanguageTable, "Histogram parameters", kWidthUnits,
                          kHeightUnits),
      m_settings(settings) {
    BuildControls();
}

void CDlg_SetMisIstogramma::BuildControls() {
    auto* type = new QGroupBox(QStringLiteral("Histogram Type"), this);
    m_time = WithId(new QRadioButton(QStringLiteral("Time"), type), kTimeRadio);
    m_percentual = WithId(new QRadioButton(QStringLiteral("Percentual"), type), kPercentualRadio);
    auto* radios = new QVBoxLayout(type);
    radios->addWidget(m_time);
    radios->addWidget(m_percentual);

    m_binsEdit = WithId(new CXEdit(CXEdit::kUnsignedInteger, kBinsDigits, false, this), kBinsEdit);
    m_barValues = WithId(new QCheckBox(QStringLiteral("Show Bar Values"), this), kBarValuesCheck);
    m_outOfScale =
        WithId(new QCheckBox(QStringLiteral("Show out of scale too"), this), kOutOfScaleCheck);
    m_overlap =
        WithId(new QCheckBox(QStringLiteral("Show barcharts overlap"), this), kOverlapCheck);
    m_allRightClick = WithId(new QCheckBox(QStringLiteral("Show all R-Click Options"), this),
                             kAllRightClickCheck);
    for (QRadioButton* radio : {m_time, m_percentual}) {
        connect(radio, &QRadioButton::clicked, this, [this] { OnChoiceClicked(); });
    }
    for (QCheckBox* check : {m_barValues, m_outOfScale, m_overlap, m_allRightClick}) {
        connect(check, &QCheckBox::clicked, this, [this] { OnChoiceClicked(); });
    }
    connect(m_binsEdit, &CXEdit::EditChanged, this, [this] { OnBinsTextChanged(); });
    // The filter lets the dialog see the edit lose focus, which is when a count that is too low
    // gets raised.
    m_binsEdit->installEventFilter(this);

    auto* bins = new QHBoxLayout();
    bins->addWidget(new QLabel(QStringLiteral("Number of bins:"), this));
    bins->addWidget(m_binsEdit);
    auto* options = new QVBoxLayout();
    options->addLayout(bins);
    options->addWidget(m_barValues);
    options->addWidget(m_outOfScale);
    options->addWidget(m_overlap);
    options->addWidget(m_allRightClick);
    auto* body = new QHBoxLayout();
    body->addWidget(type);
    body->addLayout(options);
    SetBody(body);
    // These flags are not offered; they are written back as they were read.
    for (QCheckBox* check : {m_outOfScale, m_overlap, m_allRightClick}) {
        check->hide();
    }
    (void)ShowDlgItem(kResetDefaultsButton, false);
}

void CDlg_SetMisIstogramma::LoadValues() {
    (m_settings.GetTipoBase() == 1 ? m_percentual : m_time)->setChecked(true);
    m_barValues->setChecked(m_settings.GetShowLeftSideBarValues());
    m_outOfScale->setChecked(m_settings.GetShowOutOfScale());
    m_overlap->setChecked(m_settings.GetShowOverlapBarchart());
    m_allRightClick->setChecked(m_settings.GetAllRightClickOptions());
    m_bins = m_settings.GetNIntervalli();
    // Set by hand, here and in ResetControls, because text written by ShowBins is ignored by
    // OnBinsTextChanged and so cannot restore the flag.
    m_binsValid = true;
    m_changed = false;
    ShowBins();
}

void CDlg_SetMisIstogramma::ShowBins() {
    // The earlier value is put back instead of false, so a call made while the guard is already up
    // does not drop it.
    const bool was = m_writingBins;
    m_writingBins = true;
    m_binsEdit->SetTextFiltered(QString::fromStdString(platform::FormatC("%d", m_bins)), true);
    m_writingBins = was;
}

void CDlg_SetMisIstogramma::SetBins(int bins) {
    if (bins != m_bins) {
        m_bins = bins;
        m_changed = true;
    }
}

// Only text that scans as a number reaches m_bins; otherwise the last number stays there and
// applying is blocked. Typing 75 stores 50 and rewrites the edit to 50, while typing 2 stores 2
// for the moment and leaves the text alone.
void CDlg_SetMisIstogramma::OnBinsTextChanged() {
    if (m_writingBins) {
        return;
    }
    std::int32_t typed = 0;
    m_binsValid = platform::ScanInt(m_binsEdit->text().toStdString(), typed);
    if (!m_binsValid) {
        DisableApply();
        return;
    }
    SetBins(std::min<int>(typed, kMostBins));
    if (typed > kMostBins) {
        ShowBins();
    }
    // Tests the flag for the whole dialog, not just this edit: a box clicked while the text was no
    // number left the apply buttons disabled, and the next valid number brings them back.
    if (m_changed) {
        OnValueChanged();
    }
}

// A count of 1 becomes 3 in both m_bins and the edit. Text that is no number is left as it is,
// because m_bins then holds an older count that the user is replacing.
void CDlg_SetMisIstogramma::RaiseFewBins() {
    if (m_binsValid && m_bins < kFewestBins) {
        SetBins(kFewestBins);
        ShowBins();
        OnValueChanged();
    }
}

bool CDlg_SetMisIstogramma::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_binsEdit && event->type() == QEvent::FocusOut) {
        RaiseFewBins();
    }
    // The event is handed on, so the edit still gets its focus change unless the base filter stops
    // it.
    return CPlotSettingsDialog::eventFilter(watched, event);
}

void CDlg_SetMisIstogramma::OnChoiceClicked() {
    m_changed = true;
    if (m_binsValid) {
        OnValueChanged();
    } else {
        DisableApply();
    }
}

void CDlg_SetMisIstogramma::StoreValues() {
    // A store can come while the edit still has the focus, so the minimum is enforced here before
    // m_bins is read. This may set m_changed, which is why the flag is cleared only at the end.
    RaiseFewBins();
    m_settings.SetTipoBase(m_percentual->isChecked() ? 1 : 0);
    m_settings.SetNIntervalli(m_bins);
    m_settings.SetShowOutOfScale(m_outOfScale->isChecked());
    m_settings.SetShowOverlapBarchart(m_overlap->isChecked());
    m_settings.SetShowLeftSideBarValues(m_barValues->isChecked());
    m_settings.SetAllRightClickOptions(m_allRightClick->isChecked());
    m_changed = false;
}

void CDlg_SetMisIstogramma::AfterStore() {
    Document().ApplyHistogramMode(m_bins);
}

// The type comes from the settings and not from a default, so an unsaved change of the radio
// buttons is undone. m_changed is set because the values shown may now differ from the stored
// ones.
void CDlg_SetMisIstogramma::ResetControls() {
    (m_settings.GetTipoBase() == 1 ? m_percentual : m_time)->setChecked(true);
    m_outOfScale->setChecked(false);
    m_overlap->setChecked(true);
    m_barValues->setChecked(false);
    m_allRightClick->setChecked(false);
    m_bins = kDefaultBins;
    m_binsValid = true;
    m_changed = true;
    ShowBins();
}
