/*
 * Connects the shared timing dialog to a settings object that also holds a display kind.
 * WithDisplay adds that kind to the common values for both the stored settings and the defaults.
 */
#include "settings/ui/CDlg_SetSplitMappa.h"

#include "profile/CSalvaDatiSplitMappa.h"
#include "profile/ISalvaDatiSplitMappa.h"

namespace {

STimingSettings WithDisplay(ISalvaDatiSplitMappa& settings) {
    STimingSettings values = settings::ReadTimingSettings(settings);
    // Only 1 means graphical; 0, 2 or -1 all show as numerical.
    values.display =
        settings.GetNumGraf() == 1 ? TimingDisplay::Graphical : TimingDisplay::Numerical;
    return values;
}

} // namespace

CDlg_SetSplitMappa::CDlg_SetSplitMappa(ISettingsDocument& document, ISalvaDatiSplitMappa& settings,
                                       QWidget* parent)
    : CTimingSettingsDialog(kDialogId, kLanguageTable, kIds, document, parent),
      m_settings(settings) {}

STimingSettings CDlg_SetSplitMappa::ReadSettings() const {
    return WithDisplay(m_settings);
}

void CDlg_SetSplitMappa::WriteSettings(const STimingSettings& values) {
    settings::WriteTimingLayout(m_settings, values);
    // The enumerator's number is what gets stored, so Graphical has to be 1 for WithDisplay to
    // read it back.
    m_settings.SetNumGraf(static_cast<int>(values.display));
    settings::WriteTimingFormat(m_settings, values);
}

STimingSettings CDlg_SetSplitMappa::DefaultSettings() const {
    // A new object's display, not a reset's (a reset keeps "NumGraf").
    CSalvaDatiSplitMappa defaults;
    return WithDisplay(defaults);
}
