/*
 * Shows a test's settings pages in one window, either a single page filling it or a tab strip with
 * a page per tab, and passes store, load and reset on to them. CreateHostWindow builds the strip,
 * the page windows and the notification handler. Leaving a tab stores its page, and entering one
 * loads the page shown. The number of pages chooses between the two forms in several places, so it
 * must not change while the window exists.
 */
#include "settings/ui/CDlg_Set__SetTLX.h"

#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/DialogFont.h"
#include "platform/ui/WidgetHandle.h"
#include "platform/ui/WindowFont.h"
#include "settings/ui/CDialogBasePreferencesTLX.h"
#include "settings/ui/CDlg_Set.h"

#include <QResizeEvent>

#include <algorithm>
#include <string>

// The host's window: the strip inset 2 pixels on the left and 1 at the top, or the single page
// over the whole window; the strip's notifications go to the host.
class CDlg_Set__SetTLX::CHostWindow : public QWidget {
public:
    CHostWindow(CDlg_Set__SetTLX& host, QWidget* parent) : QWidget(parent), m_host(host) {
        setObjectName(QString::number(kDialogId));
    }

    // The largest hint among the page windows, so that switching tabs needs no resizing; pages
    // without a window are passed over.
    [[nodiscard]] QSize sizeHint() const override {
        QSize largest(0, 0);
        for (const CDialogBasePreferencesTLX* page : m_host.m_pages) {
            if (const QWidget* window = page->GetPageWindow()) {
                largest = largest.expandedTo(window->sizeHint());
            }
        }
        if (m_host.m_tabs == nullptr || m_host.m_tabs->isHidden()) {
            return largest;
        }
        // Room for the strip's inset, its tab row and a 4 pixel margin: a 300 by 200 page with a
        // page top of 20 gives 306 by 225.
        return {largest.width() + 2 + 4, largest.height() + 1 + m_host.m_tabs->GetPageTop() + 4};
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const QRect client = rect();
        if (m_host.m_tabs != nullptr) {
            // Only the left and top edges move: a 400 by 300 window gives a strip at (2, 1) of 398
            // by 299.
            m_host.m_tabs->setGeometry(client.adjusted(2, 1, 0, 0));
        }
        if (m_host.m_pages.size() == 1) {
            if (QWidget* single = m_host.m_pages.front()->GetPageWindow()) {
                single->setGeometry(client);
            }
        }
    }

private:
    CDlg_Set__SetTLX& m_host;
};

CDlg_Set__SetTLX::CDlg_Set__SetTLX() = default;

CDlg_Set__SetTLX::~CDlg_Set__SetTLX() {
    // This calls DestroyPageWindow on each page, so the pages must still be alive when the host is
    // deleted.
    DestroyHostWindow();
}

// A second page added after the window was built for one would get no tab, and ReachedPages would
// then look for both pages in an empty strip.
void CDlg_Set__SetTLX::AddPage(CDialogBasePreferencesTLX* page) {
    if (page != nullptr) {
        m_pages.push_back(page);
    }
}

QWidget* CDlg_Set__SetTLX::CreateHostWindow(QWidget* parent) {
    if (parent == nullptr) {
        return nullptr;
    }
    // A host has one window at a time; a second call replaces the first window together with its
    // page windows.
    DestroyHostWindow();
    auto* window = new CHostWindow(*this, parent);
    m_window = window;
    // The rectangle is only a starting size; resizeEvent fits the strip to the window.
    m_tabs = CXTabCtrl::CreateDialogStrip(window, kTabControl, CRect(2, 1, 400, 300));

    const std::string key = std::to_string(kDialogId);
    (void)__LANG_FillDlg(1, key.c_str(), kLanguageTable, kDialogId, platform::HandleOf(window), 0,
                         0, 0);
    if (__LANGUAGE_ID_Get() == lang::kJapaneseLanguageId) {
        platform::SetWindowFont(m_tabs, __Font_NipponGet(), true);
    }
    if (m_pages.size() == 1) {
        m_tabs->hide();
        // The page is a child of the host window, not of the hidden strip, since children of a
        // hidden widget are not shown.
        if (QWidget* page = m_pages.front()->CreatePageWindow(window)) {
            page->show();
        }
    } else {
        for (CDialogBasePreferencesTLX* page : m_pages) {
            QWidget* pageWindow = page->CreatePageWindow(m_tabs);
            // A page that makes no window gets no tab, so tab numbers can differ from positions in
            // m_pages.
            if (pageWindow != nullptr) {
                pageWindow->show();
                (void)m_tabs->AddTab(pageWindow, page->GetTitle(), -1, false);
            }
        }
    }
    // Installed after the tabs are added, so notifications sent during the build do not store or
    // load a page. The lambda holds this, which is sound because the host deletes the window in
    // its destructor.
    SetMessageHandler(window, WM_NOTIFY, [this](const CWindowMessageEvent& message) {
        const NMHDR* header = message.Payload<NMHDR>();
        if (header != nullptr && header->hwndFrom == m_tabs.data()) {
            if (header->code == TCN_SELCHANGING) {
                OnTabChanging();
            } else if (header->code == TCN_SELCHANGE) {
                OnTabChanged();
            }
        }
        // A change is never refused.
        return LRESULT(0);
    });
    // Comes last because sizeHint measures the page windows and the strip made above.
    window->resize(window->sizeHint());
    return window;
}

void CDlg_Set__SetTLX::DestroyHostWindow() {
    // The strip's pages first, so that no page looks at a window on its way out.
    for (CDialogBasePreferencesTLX* page : m_pages) {
        page->DestroyPageWindow();
    }
    // If the parent has already deleted the window, the QPointer is null and the delete does
    // nothing.
    delete m_window.data();
    m_window = nullptr;
    m_tabs = nullptr;
}

CXTabCtrl* CDlg_Set__SetTLX::GetTabControl() const {
    return m_tabs.data();
}

// Finds the page by its window, not by number: if the second of three pages has no window, tab 1
// belongs to the third.
CDialogBasePreferencesTLX* CDlg_Set__SetTLX::PageOfTab(int tab) const {
    if (m_tabs == nullptr) {
        return nullptr;
    }
    const QWidget* window = m_tabs->GetPage(tab);
    if (window == nullptr) {
        return nullptr;
    }
    const auto page =
        std::find_if(m_pages.begin(), m_pages.end(), [window](CDialogBasePreferencesTLX* p) {
            return p->GetPageWindow() == window;
        });
    return page == m_pages.end() ? nullptr : *page;
}

std::vector<CDialogBasePreferencesTLX*> CDlg_Set__SetTLX::ReachedPages() const {
    // A single page has no tab to be found by, so it is returned directly, even when no window
    // exists. Several pages without a window give an empty list.
    if (m_pages.size() == 1) {
        return m_pages;
    }
    std::vector<CDialogBasePreferencesTLX*> reached;
    const int tabs = m_tabs == nullptr ? 0 : m_tabs->GetItemCount();
    for (int tab = 0; tab < tabs; ++tab) {
        if (CDialogBasePreferencesTLX* page = PageOfTab(tab)) {
            reached.push_back(page);
        }
    }
    return reached;
}

CDialogBasePreferencesTLX* CDlg_Set__SetTLX::StoreAllPages() {
    for (CDialogBasePreferencesTLX* page : ReachedPages()) {
        // Pages before the failing one stay stored and those after it are not tried; nothing is
        // rolled back.
        if (!page->StoreValues()) {
            return page;
        }
    }
    return nullptr;
}

void CDlg_Set__SetTLX::LoadAllPages() {
    for (CDialogBasePreferencesTLX* page : ReachedPages()) {
        page->LoadValues();
    }
}

void CDlg_Set__SetTLX::ResetAllPages() {
    for (CDialogBasePreferencesTLX* page : ReachedPages()) {
        page->ResetDefaults();
    }
}

void CDlg_Set__SetTLX::OnTabChanging() {
    // At TCN_SELCHANGING the selection is still the tab being left, so this is the page to store.
    if (CDialogBasePreferencesTLX* page = PageOfTab(m_tabs->GetCurSel())) {
        // The tab still changes when the page's file could not be written.
        if (!page->StoreValues()) {
            CDlg_Set::ShowNotSaved(m_window, *page);
        }
    }
}

void CDlg_Set__SetTLX::OnTabChanged() {
    // By now the selection is the new tab; its page is loaded on every visit, not only the first.
    if (CDialogBasePreferencesTLX* page = PageOfTab(m_tabs->GetCurSel())) {
        page->LoadValues();
    }
}
