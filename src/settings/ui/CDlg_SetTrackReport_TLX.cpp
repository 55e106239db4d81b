/*
 * Sets up a page without controls: the constructor passes id and title to the base, keeps the
 * settings pointer and names the language table.
 */
#include "settings/ui/CDlg_SetTrackReport_TLX.h"

#include <utility>

CDlg_SetTrackReport_TLX::CDlg_SetTrackReport_TLX(IProfile& profile, ISalvaDatiTrackReport* settings,
                                                 std::string title, ISettingsPageOwner& view)
    : CDialogBasePreferencesTLX(profile, kDialogId, std::move(title), view), m_settings(settings) {
    SetLanguageTable(kTable);
}
