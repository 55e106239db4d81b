/*
 * Hosts a set of preference pages in one tab control and passes them the load, store, reset and
 * write calls. Opening the dialog makes each page create its window inside the tabs; a tab change
 * can store the page left and load the one entered; OK stores and writes them all. The destructor
 * takes the page windows away again, so the pages must still exist when the dialog is destroyed.
 */
#include "app/ui/CDlg_SW.h"

#include "app/ui/CXWinApp.h"
#include "controls/CXTabCtrl.h"
#include "platform/gdi/CFont.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/DialogFont.h"
#include "platform/ui/WindowFont.h"
#include "settings/ui/CDialogBasePreferences.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
// The setup dialog's resource size in dialog units.
constexpr int kWidthUnits = 330;
constexpr int kHeightUnits = 230;
} // namespace

CDlg_SW::CDlg_SW(std::vector<CDialogBasePreferences*> pages, int tabChangeFlag, std::string text,
                 int textVisible, QWidget* parent, std::uint8_t charSet)
    : CDialog(kDialogId, parent), m_pages(std::move(pages)), m_tabChangeFlag(tabChangeFlag),
      m_text(std::move(text)), m_textVisible(textVisible) {
    // Nulls go first so that a tab index is also an index into m_pages: from {A, null, C} the tabs
    // are 0 and 1, and m_pages[1] is C.
    m_pages.erase(std::remove(m_pages.begin(), m_pages.end(), nullptr), m_pages.end());
    setWindowTitle(QStringLiteral("General software setup"));
    SetLanguageTable(kLanguageTable);
    SetResourceSize(kWidthUnits, kHeightUnits);

    m_tabs = new CXTabCtrl(false, CXWinApp::GetDisplayDpi(), charSet, this);
    (void)m_tabs->CreateWithDialogFont(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 400, 300),
                                       this, kTabControl);
    m_tabs->setObjectName(QString::number(kTabControl));
    m_textEdit = WithId(new QLineEdit(QString::fromStdString(m_text), this), kExtraTextEdit);
    auto* ok = WithId(new QPushButton(QStringLiteral("Apply and &Exit"), this), IDOK);
    auto* exit = WithId(new QPushButton(QStringLiteral("E&xit"), this), IDCANCEL);
    auto* reset =
        WithId(new QPushButton(QStringLiteral("Reset &Defaults"), this), kResetDefaultsButton);
    ok->setDefault(true);
    exit->setAutoDefault(false);
    reset->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_textEdit);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(exit, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(reset, &QPushButton::clicked, this, [this] { OnResetDefaults(); });
    // Copies each edit into m_text, so GetText needs no access to the control.
    connect(m_textEdit, &QLineEdit::textChanged, this,
            [this](const QString& now) { m_text = now.toStdString(); });
    // The tab control reports a change by message, with the index of the new tab in wParam.
    SetMessageHandler(this, CXTabCtrl::CambiaTabMessage(), [this](const CWindowMessageEvent& m) {
        OnTabChanged(static_cast<int>(m.wParam));
        return LRESULT(0);
    });
}

CDlg_SW::~CDlg_SW() {
    // The page windows go with the tab control; say so before the pages could look at them.
    for (CDialogBasePreferences* page : m_pages) {
        page->DestroyPageWindow();
    }
}

bool CDlg_SW::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    if (m_textVisible == 0) {
        m_textEdit->hide();
    }
    if (__LANGUAGE_ID_Get() == lang::kJapaneseLanguageId) {
        platform::SetWindowFont(m_tabs, __Font_NipponGet(), true);
    }
    AddPages();
    return true;
}

// Creates the page windows in vector order, which keeps tab and page indexes equal, and collects
// the largest width and height on the way.
void CDlg_SW::AddPages() {
    int widest = 0;
    int tallest = 0;
    for (CDialogBasePreferences* page : m_pages) {
        QWidget* window = page->CreatePageWindow(m_tabs);
        window->show();
        widest = std::max(widest, window->sizeHint().width());
        tallest = std::max(tallest, window->sizeHint().height());
        m_tabs->AddTab(window, page->GetTitle(), -1, false);
    }
    // The largest page must fit below the tab row: with pages up to 300 by 200 and a page top of
    // 24, the minimum is 304 by 228.
    m_tabs->setMinimumSize(widest + 4, tallest + m_tabs->GetPageTop() + 4);
    m_currentTab = m_tabs->GetCurSel();
}

// Until the last line m_currentTab still names the tab being left. With the flag set, going from
// tab 0 to 2 stores page 0, then loads page 2; the old page goes first so that the new one can
// load what it stored. With flag 0 just the index is followed.
void CDlg_SW::OnTabChanged(int selected) {
    if (m_tabChangeFlag != 0) {
        if (m_currentTab >= 0 && m_currentTab < static_cast<int>(m_pages.size()) &&
            m_currentTab != selected) {
            m_pages[m_currentTab]->StoreValues();
        }
        // The range check also covers a negative index, when no tab is selected.
        if (selected >= 0 && selected < static_cast<int>(m_pages.size())) {
            m_pages[selected]->LoadValues();
        }
    }
    m_currentTab = selected;
}

void CDlg_SW::OnResetDefaults() {
    const int selected = m_tabs->GetCurSel();
    if (selected >= 0 && selected < static_cast<int>(m_pages.size())) {
        m_pages[selected]->ResetDefaults();
    }
}

void CDlg_SW::OnOK() {
    for (CDialogBasePreferences* page : m_pages) {
        // Storing must come before writing, because a page such as CDlg_SW_Comportamento writes
        // the values it holds, not its controls. A page whose write reports failure does not stop
        // the pages after it.
        page->StoreValues();
        (void)page->WriteSettings();
    }
    CDialog::OnOK();
}
