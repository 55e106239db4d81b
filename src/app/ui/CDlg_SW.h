#pragma once
// The general software setup: a tab control over the application's setup pages (not owned;
// they live for the run, their windows only while this dialog is open). "Apply and Exit" reads
// and writes every page; "Exit" writes nothing; "Reset Defaults" resets the selected page.

#include "platform/ui/CDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CDialogBasePreferences;
class CXTabCtrl;
class QLineEdit;

class CDlg_SW : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 207;
    static constexpr const char* kLanguageTable = "IDD_SW";
    static constexpr int kTabControl = 1811;
    static constexpr int kExtraTextEdit = 1816;
    static constexpr int kResetDefaultsButton = 1252;

    // pages in tab order (null entries are skipped); tabChangeFlag 0: tab changes call nothing on
    // the pages; text and textVisible: the extra edit (hidden when 0). The preferences command
    // passes (its three pages, 0, "", 0). charSet: the character set of the tab font.
    CDlg_SW(std::vector<CDialogBasePreferences*> pages, int tabChangeFlag, std::string text,
            int textVisible, QWidget* parent = nullptr, std::uint8_t charSet = 0);
    ~CDlg_SW() override;

    [[nodiscard]] CXTabCtrl* GetTabControl() const { return m_tabs; }
    // The extra text as the edit holds it (the constructor's text until the dialog closes).
    [[nodiscard]] const std::string& GetText() const { return m_text; }

    // "Reset Defaults": the selected page's defaults.
    void OnResetDefaults();

protected:
    bool OnInitDialog() override;
    // Every page in tab order reads its controls, then writes to its owner; then closes.
    void OnOK() override;

private:
    void AddPages();
    void OnTabChanged(int selected);

    std::vector<CDialogBasePreferences*> m_pages;
    int m_tabChangeFlag;
    std::string m_text;
    int m_textVisible;
    CXTabCtrl* m_tabs = nullptr;
    QLineEdit* m_textEdit = nullptr;
    int m_currentTab = 0;
};
