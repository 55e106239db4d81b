#include "settings/ui/CSettingsPage.h"

#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/DialogFont.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/WidgetHandle.h"
#include "platform/ui/WindowFont.h"
#include "settings/ui/CSettingsPageWindow.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The controls a page gives the Japanese font: where text is typed, and tab strips.
bool TakesJapaneseFont(const QWidget* control) {
    return qobject_cast<const QLineEdit*>(control) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(control) != nullptr ||
           qobject_cast<const QTextEdit*>(control) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(control) != nullptr ||
           qobject_cast<const CTabCtrl*>(control) != nullptr;
}

} // namespace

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

bool CSettingsPage::OnInitDialog() {
    QWidget* window = GetPageWindow();
    if (window == nullptr) {
        return false;
    }
    if (!m_languageTable.empty()) {
        const std::string key = std::to_string(m_dialogId);
        (void)__LANG_FillDlg(1, key.c_str(), m_languageTable.c_str(), m_dialogId,
                             platform::HandleOf(window), 0, 0, 0);
    }
    if (__LANGUAGE_ID_Get() == lang::kJapaneseLanguageId) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (TakesJapaneseFont(control)) {
                platform::SetWindowFont(control, __Font_NipponGet(), false);
            }
        }
    }
    return true;
}

void CSettingsPage::ConnectResetButton() {
    if (auto* reset = Item<QAbstractButton>(kResetDefaultButton)) {
        QObject::connect(reset, &QAbstractButton::clicked, reset, [this] { ResetDefaults(); });
    }
}

void CSettingsPage::WindowGone(const CSettingsPageWindow* window) {
    if (m_window == window) {
        m_window = nullptr;
    }
}
