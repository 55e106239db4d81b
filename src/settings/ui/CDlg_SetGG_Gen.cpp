/*
 * Builds a settings page whose only content is the reset button: LayOutWithResetButton gets a null
 * layout because there are no value controls to place.
 */
#include "settings/ui/CDlg_SetGG_Gen.h"

#include <utility>

CDlg_SetGG_Gen::CDlg_SetGG_Gen(IProfile& profile, ISalvaDatiGG* settings, std::string title)
    : CDialogBasePreferences(kDialogId, std::move(title)), m_profile(profile),
      m_settings(settings) {
    SetLanguageTable(kLanguageTable);
}

CDlg_SetGG_Gen::~CDlg_SetGG_Gen() = default;

void CDlg_SetGG_Gen::BuildControls(QWidget* window) {
    LayOutWithResetButton(window, nullptr);
}
