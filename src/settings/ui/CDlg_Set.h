#pragma once
// The tabbed settings dialog of the analysis views: on the left one tab per loaded test, each
// holding that test's host of per-test pages; on the right one tab per general page of the
// view. It drives only the page protocol: a tab change stores the page left and loads the one
// selected, Apply stores every page and tells the views (ViewHint::SettingsApplied), Reset Defaults
// for All resets every page's controls. Pages and hosts are the caller's and outlive the dialog;
// their windows go with it.

#include "platform/ui/CDialog.h"

#include <string>
#include <vector>

class CDialogBasePreferences;
class CDialogBasePreferencesTLX;
class CDlg_Set__SetTLX;
class CXTabCtrl;
class ISettingsDocument;

class CDlg_Set : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 382;
    static constexpr const char* kLanguageTable = "IDD_SET";
    static constexpr int kTestTabs = 2086;
    static constexpr int kGeneralTabs = 2085;
    static constexpr int kResetAllButton = 1252;
    static constexpr int kApplyButton = 2114;
    // The resource size in dialog units.
    static constexpr int kWidthUnits = 573;
    static constexpr int kHeightUnits = 322;

    // Null pages and hosts are passed over. parent: the view that opens the dialog.
    CDlg_Set(ISettingsDocument& document, std::vector<CDialogBasePreferences*> generalPages,
             std::vector<CDlg_Set__SetTLX*> hosts, QWidget* parent);
    // The windows of the general pages, then of the hosts; the objects stay.
    ~CDlg_Set() override;

    [[nodiscard]] CXTabCtrl* GetGeneralTabs() const { return m_generalTabs; }
    [[nodiscard]] CXTabCtrl* GetTestTabs() const { return m_testTabs; }

    // "&Apply": every general page, then every host, in tab order, then ViewHint::SettingsApplied.
    // False when a page could not be stored: the message is shown, later pages are not stored, no
    // hint.
    bool OnApply();
    // "Apply and &Exit": Apply, then the dialog ends with IDOK; it stays open when Apply failed.
    void OnApplyAndExit();
    // "Reset Defaults for A&ll": every host's pages, then every general page; controls only.
    void OnResetDefaultsForAll();

    // "The settings could not be saved to the file %s." over parent, for the page's file.
    static void ShowNotSaved(QWidget* parent, const CDialogBasePreferencesTLX& page);

    // Every way the dialog ends: the page and host windows go first.
    void done(int result) override;

protected:
    bool OnInitDialog() override;
    // Enter and the default button: Apply and Exit.
    void OnOK() override;

private:
    void BuildLayout();
    void AddGeneralPages();
    void AddHosts();
    void OnNotify(const QObject* from, unsigned code);
    [[nodiscard]] CDialogBasePreferences* GeneralPageOfTab(int tab) const;
    [[nodiscard]] CDlg_Set__SetTLX* HostOfTab(int tab) const;
    // False, with the message shown, when a host's page could not be stored.
    bool StoreHost(CDlg_Set__SetTLX& host);
    void DestroyWindows();

    ISettingsDocument& m_document;
    std::vector<CDialogBasePreferences*> m_generalPages;
    std::vector<CDlg_Set__SetTLX*> m_hosts;
    CXTabCtrl* m_generalTabs = nullptr;
    CXTabCtrl* m_testTabs = nullptr;
};
