/*
 * Keeps a dialog object whose controls can be built and destroyed repeatedly. CreateWindow builds
 * them for both the embedded and the modal use and then runs OnInitDialog, which may refresh and
 * show the dialog straight away. m_created tells whether the controls exist and m_shown whether a
 * refresh has already been done for this showing; DestroyWindow clears both. Enter, Escape and
 * Qt's own accept and reject all end in OnOK or OnCancel, where the subclass's permissions are
 * checked.
 */
#include "controls/CMyChildCtrlDialog.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>

#include <utility>

namespace {
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
} // namespace

CMyChildCtrlDialog::CMyChildCtrlDialog(int templateId, QWidget* owner, Callback callback,
                                       int refreshAtInitialisation)
    : QDialog(owner, Qt::Widget), m_templateId(templateId), m_owner(owner),
      m_callback(std::move(callback)), m_refreshAtInitialisation(refreshAtInitialisation) {
    setObjectName(QString::number(templateId));
    hide();
}

CMyChildCtrlDialog::~CMyChildCtrlDialog() {
    m_shown = 0;
}

bool CMyChildCtrlDialog::CreateChild(int templateId, QWidget* owner, Callback callback,
                                     int refreshAtInitialisation) {
    m_templateId = templateId;
    m_owner = owner;
    m_callback = std::move(callback);
    m_refreshAtInitialisation = refreshAtInitialisation;
    setObjectName(QString::number(templateId));
    return CreateWindow(false);
}

bool CMyChildCtrlDialog::CreateWindow(bool modal) {
    if (m_created) {
        return false;
    }
    setParent(m_owner, modal ? Qt::Dialog : Qt::Widget);
    hide();
    BuildControls();
    // This must be set before OnInitDialog, which can call ShowRefreshedResult; that would find no
    // window and start creating it again, without end.
    m_created = true;
    // The answer is not used: a failed first refresh still counts as a created window, and the
    // failure is kept in m_lastRefreshFailed.
    OnInitDialog();
    return true;
}

void CMyChildCtrlDialog::NotifyOwner(unsigned code) {
    if (m_callback) {
        m_callback(m_owner, code);
    }
}

bool CMyChildCtrlDialog::ShowRefreshed() {
    int failed = 0;
    return ShowRefreshedResult(failed);
}

bool CMyChildCtrlDialog::ShowRefreshedResult(int& failed) {
    if (m_shown != 0) {
        return false;
    }
    if (!m_created) {
        // The window was closed: build it again first. Its initialisation may already have
        // refreshed and shown it.
        CreateWindow(false);
        // Without this test the contents would be refreshed a second time. The result of the
        // refresh done during creation is handed on instead.
        if (m_shown != 0) {
            failed = m_lastRefreshFailed;
            return true;
        }
    }
    hide();
    // The contents are filled while the window is hidden, and it is shown even when that fails;
    // the caller learns of it through failed.
    failed = RefreshContents() ? 0 : 1;
    m_lastRefreshFailed = failed;
    m_shown = 1;
    show();
    return true;
}

bool CMyChildCtrlDialog::Close() {
    m_shown = 0;
    if (!m_created) {
        return true;
    }
    return DestroyWindow();
}

void CMyChildCtrlDialog::SpareHookA(int) {}

void CMyChildCtrlDialog::ApplyLanguage() {}

void CMyChildCtrlDialog::SpareHookB() {}

int CMyChildCtrlDialog::SetUpControls() {
    return 1;
}

bool CMyChildCtrlDialog::ShowData() {
    return DoDataExchange(false);
}

bool CMyChildCtrlDialog::ReadData() {
    return DoDataExchange(true);
}

bool CMyChildCtrlDialog::DoDataExchange(bool) {
    return true;
}

bool CMyChildCtrlDialog::OnInitDialog() {
    if (m_refreshAtInitialisation != 0) {
        int failed = 0;
        ShowRefreshedResult(failed);
        if (failed != 0) {
            return false;
        }
    }
    return true;
}

void CMyChildCtrlDialog::OnOK() {
    // The permission is tested first, so no data is read while Enter is disallowed, and a false
    // answer from ReadData keeps the dialog open. The base class is named because the accept() of
    // this class would lead back here.
    if (m_enterAllowed != 0 && ReadData()) {
        QDialog::accept();
    }
}

void CMyChildCtrlDialog::OnCancel() {
    if (m_escapeAllowed != 0) {
        QDialog::reject();
    }
}

void CMyChildCtrlDialog::accept() {
    OnOK();
}

// QDialog also calls this when its window is closed, so a dialog that disallows Escape does not
// close that way either.
void CMyChildCtrlDialog::reject() {
    OnCancel();
}

bool CMyChildCtrlDialog::DestroyWindow() {
    m_shown = 0;
    if (!m_created) {
        return false;
    }
    hide();
    // The controls go with the window; the object stays for the next creation.
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        delete child;
    }
    // Qt does not replace an existing layout, so the old one has to go before BuildControls can
    // set another.
    delete layout();
    m_created = false;
    return true;
}

int CMyChildCtrlDialog::DoModal() {
    // A window that already exists, embedded or modal, is left alone and -1 is returned.
    if (m_created) {
        return -1;
    }
    CreateWindow(true);
    setModal(true);
    const int result = exec();
    DestroyWindow();
    setParent(m_owner, Qt::Widget);
    return result == QDialog::Accepted ? kIdOk : kIdCancel;
}

void CMyChildCtrlDialog::keyPressEvent(QKeyEvent* event) {
    // Enter on the number pad carries the keypad modifier and still counts as plain.
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const auto buttons = findChildren<QPushButton*>();
        for (QPushButton* button : buttons) {
            // A visible default button gets the key through QDialog; without one, OnOK is called
            // directly.
            if (button->isDefault() && button->isVisible()) {
                QDialog::keyPressEvent(event);
                return;
            }
        }
        OnOK();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        OnCancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

LRESULT CMyChildCtrlDialog::SendToWindow(QObject* target, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
    if (target == nullptr) {
        return 0;
    }
    return ::SendMessage(target, message, wParam, lParam);
}
