/*
 * Connects the shared timing dialog to one view's settings object: values are read with
 * settings::ReadTimingSettings and written back in two parts, layout and then format.
 */
#include "settings/ui/CDlg_SetSplitFisici.h"

#include "profile/CSalvaDatiSplitFisici.h"
#include "profile/ISalvaDatiSplitFisici.h"

CDlg_SetSplitFisici::CDlg_SetSplitFisici(ISettingsDocument& document,
                                         ISalvaDatiSplitFisici& settings, QWidget* parent)
    : CTimingSettingsDialog(kDialogId, kLanguageTable, kIds, document, parent),
      m_settings(settings) {}

STimingSettings CDlg_SetSplitFisici::ReadSettings() const {
    return settings::ReadTimingSettings(m_settings);
}

void CDlg_SetSplitFisici::WriteSettings(const STimingSettings& values) {
    settings::WriteTimingLayout(m_settings, values);
    settings::WriteTimingFormat(m_settings, values);
}

STimingSettings CDlg_SetSplitFisici::DefaultSettings() const {
    // The defaults are those of a freshly constructed object, so asking for them leaves the view's
    // settings untouched.
    CSalvaDatiSplitFisici defaults;
    return settings::ReadTimingSettings(defaults);
}
