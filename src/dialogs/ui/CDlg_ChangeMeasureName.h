#pragma once
// "Change Measure Name": one name typed anew, cleaned of the characters a channel name may not
// hold as the user types, and accepted only when it is none of the names already taken.

#include "platform/ui/CDialog.h"

#include <string>
#include <vector>

class QLineEdit;
class QPushButton;

class CDlg_ChangeMeasureName : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 454;
    static constexpr const char* kTable = "IDD_DIALOG_CHANGE_MEASURE_NAME";
    static constexpr int kNameEdit = 2109;

    // name and taken are UTF-8; taken compares exactly (letter case counts).
    CDlg_ChangeMeasureName(std::string name, std::vector<std::string> taken, QWidget* parent);

    // The cleaned name after OK.
    [[nodiscard]] const std::string& GetName() const { return m_name; }

    // The cleaning and the OK rule, for the dialogs that reuse them.
    [[nodiscard]] static std::string CleanName(const std::string& text);
    [[nodiscard]] static bool IsAccepted(const std::string& name,
                                         const std::vector<std::string>& taken);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnNameChanged();

    std::string m_name;
    std::vector<std::string> m_taken;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
};
