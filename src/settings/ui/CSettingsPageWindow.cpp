/*
 * Forwards a child dialog's build, initialisation and destruction steps to its settings page,
 * which must outlive it. The reset button is connected only after the page has built its controls.
 */
#include "settings/ui/CSettingsPageWindow.h"

#include "settings/ui/CSettingsPage.h"

CSettingsPageWindow::CSettingsPageWindow(CSettingsPage& page, QWidget* parent)
    : CMyChildCtrlDialog(page.GetDialogId(), parent, {}, 0), m_page(page) {}

CSettingsPageWindow::~CSettingsPageWindow() {
    m_page.WindowGone(this);
}

bool CSettingsPageWindow::OnInitDialog() {
    (void)CMyChildCtrlDialog::OnInitDialog();
    return m_page.OnInitDialog();
}

void CSettingsPageWindow::BuildControls() {
    m_page.BuildControls(this);
    m_page.ConnectResetButton();
}
