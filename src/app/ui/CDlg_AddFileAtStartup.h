#pragma once
// The offer of the example tests the installer copied: one line per example, all selected at
// the start; OK keeps the positions of the selected lines.

#include "platform/ui/CDialog.h"

#include <string>
#include <vector>

class QListWidget;

class CDlg_AddFileAtStartup : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 432;
    static constexpr const char* kLanguageTable = "IDD_DIALOG_ADDFILEATSTARTUP";
    static constexpr int kList = 2067;
    static constexpr int kSelectText = 2068;
    static constexpr int kInstallerText = 2069;
    static constexpr int kCancelText = 2070;
    static constexpr int kOkText = 2071;

    // lines: not owned; must outlive the dialog.
    CDlg_AddFileAtStartup(const std::vector<std::string>& lines, QWidget* parent = nullptr);

    // After OK: the 0-based positions of the selected lines in increasing order; empty before
    // and after Cancel.
    [[nodiscard]] const std::vector<int>& GetSelectedPositions() const { return m_selected; }
    [[nodiscard]] QListWidget* GetList() const { return m_list; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const std::vector<std::string>& m_lines;
    QListWidget* m_list = nullptr;
    std::vector<int> m_selected;
};
