#include "settings/ui/CDialogBasePreferences.h"

#include <utility>

CDialogBasePreferences::CDialogBasePreferences(int dialogId, std::string title)
    : CSettingsPage(dialogId), m_title(std::move(title)) {}

CDialogBasePreferences::~CDialogBasePreferences() = default;

bool CDialogBasePreferences::OnInitDialog() {
    (void)CSettingsPage::OnInitDialog();
    LoadValues();
    m_modified = 0;
    return true;
}
