// The application's key pre-translation (Space and Ctrl with a digit) and its link to the tests
// browser for the document.

#include "app/ui/CAnalyzerApp.h"

#include "app/CAnalyzerDoc.h"
#include "app/ITestsBrowserLink.h"
#include "app/ui/CMainFrame.h"
#include "testdb/ui/CView_DB.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Sees every key release of the application before its receiver. The window system hands a key
// to a window, which passes the same event on to its focus widget: that widget is the key's
// receiver. A release that a widget leaves alone travels on to the parents through the filter
// again: it is handled once.
class CKeyFilter : public QObject {
public:
    explicit CKeyFilter(CAnalyzerApp& application) : m_application(application) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            m_handled = nullptr;
        } else if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
            if (event == m_handled) {
                return false; // the same release on its way to a parent
            }
            m_handled = event;
            if (m_application.PreTranslateMessage(watched, *static_cast<QKeyEvent*>(event))) {
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CAnalyzerApp& m_application;
    const QEvent* m_handled = nullptr;
};

// A field the user types into: it takes Space and digits as text.
bool TakesTypedText(const QWidget& widget) {
    if (qobject_cast<const QLineEdit*>(&widget) != nullptr ||
        qobject_cast<const QTextEdit*>(&widget) != nullptr ||
        qobject_cast<const QPlainTextEdit*>(&widget) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr) {
        return true;
    }
    const auto* combo = qobject_cast<const QComboBox*>(&widget);
    return combo != nullptr && combo->isEditable();
}

// The application's tests browser, whichever it is at the time of the call.
class CBrowserLink : public ITestsBrowserLink {
public:
    explicit CBrowserLink(const CAnalyzerApp& application) : m_application(application) {}
    void SelectTab(int index) override {
        if (CView_DB* browser = m_application.GetTestsBrowser(); browser != nullptr) {
            browser->SelectTab(index);
        }
    }
    int GetSelectedTab() const override {
        const CView_DB* browser = m_application.GetTestsBrowser();
        return browser != nullptr ? browser->GetSelectedTab() : -1;
    }
    std::string GetSelectionFilter() const override {
        const CView_DB* browser = m_application.GetTestsBrowser();
        return browser != nullptr ? browser->GetSelectionFilter() : std::string();
    }
    void SetBrowserTimer(int timerId, int periodMs) override {
        if (CView_DB* browser = m_application.GetTestsBrowser(); browser != nullptr) {
            browser->SetDocumentTimer(timerId, periodMs);
        }
    }
    void KillBrowserTimer(int timerId) override {
        if (CView_DB* browser = m_application.GetTestsBrowser(); browser != nullptr) {
            browser->KillDocumentTimer(timerId);
        }
    }

private:
    const CAnalyzerApp& m_application;
};

} // namespace

void CAnalyzerApp::InstallKeyFilter() {
    QCoreApplication* application = QCoreApplication::instance();
    m_browserLink = std::make_unique<CBrowserLink>(*this);
    if (application == nullptr) {
        return;
    }
    m_keyFilter = std::make_unique<CKeyFilter>(*this);
    application->installEventFilter(m_keyFilter.get());
}

ITestsBrowserLink* CAnalyzerApp::GetTestsBrowserLink() const {
    return m_testsBrowser != nullptr ? m_browserLink.get() : nullptr;
}

bool CAnalyzerApp::IsMainWindowKey(const QObject* receiver) const {
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    if (widget == nullptr || m_mainFrame == nullptr ||
        QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr || TakesTypedText(*widget)) {
        return false;
    }
    // The main window's own windows lie below it; a dialog or menu it owns does not count.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w == m_mainFrame.get()) {
            return true;
        }
        if (qobject_cast<const QDialog*>(w) != nullptr ||
            qobject_cast<const QMenu*>(w) != nullptr ||
            qobject_cast<const QMenuBar*>(w) != nullptr) {
            return false;
        }
    }
    return false;
}

bool CAnalyzerApp::PreTranslateMessage(const QObject* receiver, const QKeyEvent& event) {
    // X11 repeats releases while a key is held; Windows sends one at the end.
    if (event.isAutoRepeat() || m_testsBrowser == nullptr || m_mainFrame == nullptr ||
        !IsMainWindowKey(receiver)) {
        return false;
    }
    CAnalyzerDoc* document = GetDocument();
    if (document == nullptr) {
        return false;
    }
    const bool ctrl = (event.modifiers() & Qt::ControlModifier) != 0;
    const int key = event.key();
    if (key == Qt::Key_Space) {
        if (!m_mainFrame->IsBarToggleEnabled()) {
            return false;
        }
        if (ctrl) {
            m_mainFrame->ToggleTestLapsBar();
        } else {
            m_mainFrame->ToggleManagementBar();
            document->NotifyBarsToggled();
        }
        return false;
    }
    const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    if (ctrl && !keypad && key >= Qt::Key_0 && key <= Qt::Key_9) {
        document->SelectLayoutByKey(key);
        return true;
    }
    return false;
}
