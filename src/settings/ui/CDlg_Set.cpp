/*
 * Drives a dialog with two tab strips, one fed by the general pages and one by the hosts of the
 * per-test pages. The constructor only builds the strips and buttons; the page windows are created
 * in OnInitDialog and become the tabs. From then on the code works by tab: it asks the strip for
 * the window behind a tab and finds the page or host that owns it. Notifications from the strips
 * store the tab being left and load the one entered, while the buttons walk over all tabs. The
 * page windows are taken down before the dialog itself.
 */
#include "settings/ui/CDlg_Set.h"

#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "platform/TextFill.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/DialogFont.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowFont.h"
#include "settings/ui/CDialogBasePreferences.h"
#include "settings/ui/CDialogBasePreferencesTLX.h"
#include "settings/ui/CDlg_Set__SetTLX.h"
#include "app/core/ISettingsDocument.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Keeps the order of the remaining items, which becomes the tab order. The other methods call
// through these pointers unchecked, so the null entries have to go here.
template <typename T> std::vector<T*> WithoutNull(std::vector<T*> items) {
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    return items;
}

// The strip's page rectangle must hold its largest page.
void FitStripToPages(CXTabCtrl& strip) {
    // Width and height grow independently, so the result can be larger than any one page. Pages of
    // 300x200 and 250x320 give 300x320; with a page top of 24 the minimum size becomes 304x348.
    QSize largest(0, 0);
    for (int tab = 0; tab < strip.GetItemCount(); ++tab) {
        if (const QWidget* page = strip.GetPage(tab)) {
            largest = largest.expandedTo(page->sizeHint());
        }
    }
    strip.setMinimumSize(largest.width() + 4, largest.height() + strip.GetPageTop() + 4);
}

} // namespace

// The pages are not asked for windows yet; that waits for OnInitDialog, when the strips that
// become their parents exist.
CDlg_Set::CDlg_Set(ISettingsDocument& document, std::vector<CDialogBasePreferences*> generalPages,
                   std::vector<CDlg_Set__SetTLX*> hosts, QWidget* parent)
    : CDialog(kDialogId, parent), m_document(document),
      m_generalPages(WithoutNull(std::move(generalPages))), m_hosts(WithoutNull(std::move(hosts))) {
    setWindowTitle(QStringLiteral("Settings"));
    SetLanguageTable(kLanguageTable);
    SetResourceSize(kWidthUnits, kHeightUnits);
    BuildLayout();
    // The strips report tab changes as WM_NOTIFY with an NMHDR payload; hwndFrom tells OnNotify
    // which strip sent it. A message without that payload is ignored.
    SetMessageHandler(this, WM_NOTIFY, [this](const CWindowMessageEvent& message) {
        if (const NMHDR* header = message.Payload<NMHDR>()) {
            OnNotify(header->hwndFrom, header->code);
        }
        // A change is never refused.
        return LRESULT(0);
    });
}

// The page objects outlive the dialog but their windows are created under its strips, so they are
// destroyed here while the strips still exist.
CDlg_Set::~CDlg_Set() {
    DestroyWindows();
}

void CDlg_Set::BuildLayout() {
    m_testTabs = CXTabCtrl::CreateDialogStrip(this, kTestTabs, CRect(0, 0, 400, 380));
    m_generalTabs = CXTabCtrl::CreateDialogStrip(this, kGeneralTabs, CRect(0, 0, 400, 380));
    auto* resetAll =
        WithId(new QPushButton(QStringLiteral("Reset Defaults for A&ll"), this), kResetAllButton);
    auto* apply = WithId(new QPushButton(QStringLiteral("&Apply"), this), kApplyButton);
    auto* applyAndExit = WithId(new QPushButton(QStringLiteral("Apply and &Exit"), this), IDOK);
    auto* exit = WithId(new QPushButton(QStringLiteral("E&xit"), this), IDCANCEL);
    applyAndExit->setDefault(true);
    // An auto-default button takes over Enter when it has the focus. Switching that off keeps
    // Enter on Apply and Exit.
    for (QPushButton* button : {resetAll, apply, exit}) {
        button->setAutoDefault(false);
    }

    auto* strips = new QHBoxLayout();
    strips->addWidget(m_testTabs, 1);
    strips->addWidget(m_generalTabs, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(resetAll);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(applyAndExit);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(strips, 1);
    layout->addLayout(buttons);

    connect(resetAll, &QPushButton::clicked, this, [this] { OnResetDefaultsForAll(); });
    connect(apply, &QPushButton::clicked, this, [this] { (void)OnApply(); });
    connect(applyAndExit, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(exit, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CDlg_Set::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    if (__LANGUAGE_ID_Get() == lang::kJapaneseLanguageId) {
        platform::SetWindowFont(m_testTabs, __Font_NipponGet(), true);
        platform::SetWindowFont(m_generalTabs, __Font_NipponGet(), true);
    }
    AddGeneralPages();
    AddHosts();
    // Shown in every suspension mode: the basic general page's reset is reached only here.
    ShowDlgItem(kResetAllButton, true);
    return true;
}

void CDlg_Set::AddGeneralPages() {
    for (CDialogBasePreferences* page : m_generalPages) {
        // A page that returns no window gets no tab, so tab numbers can differ from positions in
        // m_generalPages. If the second of three pages has none, tab 1 is the third page.
        if (QWidget* window = page->CreatePageWindow(m_generalTabs)) {
            window->show();
            (void)m_generalTabs->AddTab(window, page->GetTitle(), -1, false);
        }
    }
    // Only now are all pages in the strip, so their size hints can be compared.
    FitStripToPages(*m_generalTabs);
}

void CDlg_Set::AddHosts() {
    for (CDlg_Set__SetTLX* host : m_hosts) {
        if (QWidget* window = host->CreateHostWindow(m_testTabs)) {
            window->show();
            // A host without a test still gets its tab, with an empty title.
            const CTLX* test = host->GetTest();
            (void)m_testTabs->AddTab(window, test != nullptr ? test->GetTestName() : std::string(),
                                     -1, false);
        }
    }
    FitStripToPages(*m_testTabs);
}

// Looks the page up by its window because the tab number is no index into m_generalPages. Returns
// null when the tab has no window or no page owns it.
CDialogBasePreferences* CDlg_Set::GeneralPageOfTab(int tab) const {
    const QWidget* window = m_generalTabs->GetPage(tab);
    const auto page = std::find_if(m_generalPages.begin(), m_generalPages.end(),
                                   [window](CDialogBasePreferences* p) {
                                       // Without the null test, a tab without a window would match
                                       // the first page that has none either.
                                       return window != nullptr && p->GetPageWindow() == window;
                                   });
    return page == m_generalPages.end() ? nullptr : *page;
}

// The same lookup by window as GeneralPageOfTab, over the hosts.
CDlg_Set__SetTLX* CDlg_Set::HostOfTab(int tab) const {
    const QWidget* window = m_testTabs->GetPage(tab);
    const auto host = std::find_if(m_hosts.begin(), m_hosts.end(), [window](CDlg_Set__SetTLX* h) {
        return window != nullptr && h->GetHostWindow() == window;
    });
    return host == m_hosts.end() ? nullptr : *host;
}

// Both codes use the strip's current selection: at TCN_SELCHANGING that is still the tab being
// left, at TCN_SELCHANGE already the one entered. Moving from A to B therefore stores A, then
// loads B.
void CDlg_Set::OnNotify(const QObject* from, unsigned code) {
    if (from == m_generalTabs) {
        CDialogBasePreferences* page = GeneralPageOfTab(m_generalTabs->GetCurSel());
        if (page == nullptr) {
            return;
        }
        if (code == TCN_SELCHANGING) {
            page->StoreValues();
        } else if (code == TCN_SELCHANGE) {
            page->LoadValues();
        }
    } else if (from == m_testTabs) {
        CDlg_Set__SetTLX* host = HostOfTab(m_testTabs->GetCurSel());
        if (host == nullptr) {
            return;
        }
        if (code == TCN_SELCHANGING) {
            // The tab changes even when a page could not be stored.
            (void)StoreHost(*host);
        } else if (code == TCN_SELCHANGE) {
            host->LoadAllPages();
        }
    }
}

bool CDlg_Set::StoreHost(CDlg_Set__SetTLX& host) {
    // StoreAllPages returns the page that failed, or null when all were stored.
    if (const CDialogBasePreferencesTLX* failed = host.StoreAllPages()) {
        ShowNotSaved(this, *failed);
        return false;
    }
    return true;
}

bool CDlg_Set::OnApply() {
    // Walking the tabs rather than m_generalPages leaves out pages that never got a window.
    for (int tab = 0; tab < m_generalTabs->GetItemCount(); ++tab) {
        if (CDialogBasePreferences* page = GeneralPageOfTab(tab)) {
            page->StoreValues();
        }
    }
    for (int tab = 0; tab < m_testTabs->GetItemCount(); ++tab) {
        CDlg_Set__SetTLX* host = HostOfTab(tab);
        // Stops at the first failing host. What the general pages and earlier hosts have stored by
        // then stays stored.
        if (host != nullptr && !StoreHost(*host)) {
            return false;
        }
    }
    // Sent last, so that views reacting to the hint find the new settings in place.
    m_document.SendViewHint(nullptr, ViewHint::SettingsApplied);
    return true;
}

void CDlg_Set::OnApplyAndExit() {
    if (OnApply()) {
        // The base class is named explicitly: this dialog's own OnOK leads back here and would
        // recurse without end.
        CDialog::OnOK();
    }
}

void CDlg_Set::OnOK() {
    OnApplyAndExit();
}

// Neither stores the pages nor sends a view hint; both are left to OnApply.
void CDlg_Set::OnResetDefaultsForAll() {
    for (int tab = 0; tab < m_testTabs->GetItemCount(); ++tab) {
        if (CDlg_Set__SetTLX* host = HostOfTab(tab)) {
            host->ResetAllPages();
        }
    }
    for (int tab = 0; tab < m_generalTabs->GetItemCount(); ++tab) {
        if (CDialogBasePreferences* page = GeneralPageOfTab(tab)) {
            page->ResetDefaults();
        }
    }
}

// Static, so it can be called without a dialog, given a parent and the page. The translated text
// needs its %s, which is filled with the page's settings path.
void CDlg_Set::ShowNotSaved(QWidget* parent, const CDialogBasePreferencesTLX& page) {
    const std::string format = lang::Text("The settings could not be saved to the file %s.",
                                          kLanguageTable, "MSG_SETTINGS_NOT_SAVED");
    (void)platform::UiServices().ShowMessage(
        parent, platform::FillPlaceholders(format, {page.GetSettingsPath()}), "",
        platform::MessageIcon::Warning, platform::MessageButtons::Ok);
}

void CDlg_Set::done(int result) {
    DestroyWindows();
    CDialog::done(result);
}

// Runs from done and again from the destructor, so destroying a page or host window must be
// harmless when it is already gone.
void CDlg_Set::DestroyWindows() {
    for (CDialogBasePreferences* page : m_generalPages) {
        page->DestroyPageWindow();
    }
    for (CDlg_Set__SetTLX* host : m_hosts) {
        host->DestroyHostWindow();
    }
}
