#pragma once
// The host of one test's per-test pages in the settings dialog: a plain object the view makes
// for each loaded test before the dialog runs and deletes after it; its window exists only
// while the dialog shows it. With exactly one page the page sits on the host itself; otherwise
// the host's tab strip 2170 shows one tab per page. The pages are the view's, not owned.

#include "settings/ui/ITestPagesHost.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class CDialogBasePreferencesTLX;
class CTLX;
class CXTabCtrl;

class CDlg_Set__SetTLX : public ITestPagesHost {
public:
    static constexpr int kDialogId = 457;
    static constexpr const char* kLanguageTable = "IDD_SET__SET_TLX";
    static constexpr int kTabControl = 2170;
    // The resource size in dialog units.
    static constexpr int kWidthUnits = 288;
    static constexpr int kHeightUnits = 265;

    CDlg_Set__SetTLX();
    // Deletes a window that still exists; the pages stay.
    ~CDlg_Set__SetTLX() override;
    CDlg_Set__SetTLX(const CDlg_Set__SetTLX&) = delete;
    CDlg_Set__SetTLX& operator=(const CDlg_Set__SetTLX&) = delete;

    // The test whose pages the host shows (not owned); its name titles the host's tab.
    void SetTest(CTLX* test) override { m_test = test; }
    [[nodiscard]] CTLX* GetTest() const override { return m_test; }
    // Appends a page (not owned; null is passed over). Before the window is made.
    void AddPage(CDialogBasePreferencesTLX* page) override;
    [[nodiscard]] const std::vector<CDialogBasePreferencesTLX*>& GetPages() const {
        return m_pages;
    }

    // Builds the host window inside parent, with its pages' windows (each page's OnInitDialog
    // loads it), and answers it; parent owns it. Null without a parent.
    QWidget* CreateHostWindow(QWidget* parent);
    [[nodiscard]] QWidget* GetHostWindow() const { return m_window.data(); }
    // The windows of the strip's pages, then the host window; the page objects stay.
    void DestroyHostWindow();
    // The host's tab strip while the window exists, else null.
    [[nodiscard]] CXTabCtrl* GetTabControl() const;

    // The single page, else the page of every tab in tab order: StoreValues, stopping at the
    // first that fails. Answers that page, null when every page was stored.
    [[nodiscard]] CDialogBasePreferencesTLX* StoreAllPages();
    // LoadValues, respectively ResetDefaults, on the same pages.
    void LoadAllPages();
    void ResetAllPages();

private:
    class CHostWindow;
    friend class CHostWindow;

    // The pages in the order the pages are reached: the single page, else the strip's tabs.
    [[nodiscard]] std::vector<CDialogBasePreferencesTLX*> ReachedPages() const;
    [[nodiscard]] CDialogBasePreferencesTLX* PageOfTab(int tab) const;
    void OnTabChanging();
    void OnTabChanged();

    CTLX* m_test = nullptr;
    std::vector<CDialogBasePreferencesTLX*> m_pages;
    QPointer<QWidget> m_window;
    QPointer<CXTabCtrl> m_tabs;
};
