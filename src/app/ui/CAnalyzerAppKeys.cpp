// The application's key pre-translation (Space and Ctrl with a digit) and its link to the tests
// browser for the document.

#include "app/ui/CAnalyzerApp.h"

#include "app/CAnalyzerDoc.h"
#include "app/ITestsBrowserLink.h"
#include "app/ui/CMainFrame.h"
#include "testdb/ui/CView_DB.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// Sees every key release of the application before its receiver. A release that a widget
// leaves alone travels on to the parents through the filter again: it is handled once.
class CKeyFilter : public QObject {
public:
    explicit CKeyFilter(CAnalyzerApp& application) : m_application(application) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            m_handled = nullptr;
        } else if (event->type() == QEvent::KeyRelease && event != m_handled) {
            m_handled = event;
            if (m_application.PreTranslateMessage(*static_cast<QKeyEvent*>(event))) {
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            return false; // the same release on its way to a parent
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CAnalyzerApp& m_application;
    const QEvent* m_handled = nullptr;
};

class CBrowserLink : public ITestsBrowserLink {
public:
    void SelectTab(int index) override {
        if (CView_DB* browser = CView_DB::GetBrowser(); browser != nullptr) {
            browser->SelectTab(index);
        }
    }
    int GetSelectedTab() const override {
        const CView_DB* browser = CView_DB::GetBrowser();
        return browser != nullptr ? browser->GetSelectedTab() : -1;
    }
    std::string GetSelectionFilter() const override {
        const CView_DB* browser = CView_DB::GetBrowser();
        return browser != nullptr ? browser->GetSelectionFilter() : std::string();
    }
    void SetBrowserTimer(int timerId, int periodMs) override {
        if (CView_DB* browser = CView_DB::GetBrowser(); browser != nullptr) {
            browser->SetDocumentTimer(timerId, periodMs);
        }
    }
    void KillBrowserTimer(int timerId) override {
        if (CView_DB* browser = CView_DB::GetBrowser(); browser != nullptr) {
            browser->KillDocumentTimer(timerId);
        }
    }
};

} // namespace

void CAnalyzerApp::InstallKeyFilter() {
    QCoreApplication* application = QCoreApplication::instance();
    m_browserLink = std::make_unique<CBrowserLink>();
    if (application == nullptr) {
        return;
    }
    m_keyFilter = std::make_unique<CKeyFilter>(*this);
    application->installEventFilter(m_keyFilter.get());
}

ITestsBrowserLink* CAnalyzerApp::GetTestsBrowserLink() const {
    if (CView_DB::GetBrowser() == nullptr) {
        return nullptr;
    }
    return m_browserLink.get();
}

bool CAnalyzerApp::PreTranslateMessage(const QKeyEvent& event) {
    // X11 repeats releases while a key is held; Windows sends one at the end.
    if (event.isAutoRepeat() || CView_DB::GetBrowser() == nullptr || m_mainFrame == nullptr) {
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
