#include "settings/ui/CSettingsPage.h"

#include "settings/ui/CSettingsPageWindow.h"

CSettingsPage::CSettingsPage(int dialogId) : m_dialogId(dialogId) {}

CSettingsPage::~CSettingsPage() {
    DestroyPageWindow();
}

QWidget* CSettingsPage::CreatePageWindow(QWidget* parent) {
    if (parent == nullptr) {
        return nullptr;
    }
    DestroyPageWindow();
    auto* window = new CSettingsPageWindow(*this, parent);
    m_window = window;
    (void)window->CreateChild(m_dialogId, parent, {}, 0);
    return m_window.data();
}

QWidget* CSettingsPage::GetPageWindow() const {
    return m_window.data();
}

void CSettingsPage::DestroyPageWindow() {
    delete m_window.data();
    m_window = nullptr;
}

QWidget* CSettingsPage::GetDlgItem(int id) const {
    if (m_window == nullptr) {
        return nullptr;
    }
    return m_window->findChild<QWidget*>(QString::number(id));
}

void CSettingsPage::WindowGone(const CSettingsPageWindow* window) {
    if (m_window == window) {
        m_window = nullptr;
    }
}
