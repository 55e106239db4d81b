#pragma once
// Asks for one number, or for a ratio of two numbers, under the caller's title, with the
// suggested minimum, maximum and default shown beside the entry. The caller reads the values
// after OK; a Cancel leaves them as the caller gave them.

#include "platform/ui/CDialog.h"

#include <string>

class CXEdit;

class CDlg_InsertFloat : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 304;
    static constexpr const char* kLanguageTable = "IDD_DIALOG_INSERTFLOAT";
    static constexpr int kTitleStatic = 1579;
    static constexpr int kFirstEdit = 1225;
    static constexpr int kSecondEdit = 1226;
    static constexpr int kSeparator = 1580;
    static constexpr int kMinimumText = 1588;
    static constexpr int kDefaultText = 1589;
    static constexpr int kMaximumText = 1590;
    static constexpr int kEditLength = 10;

    // What is suggested for one number.
    struct SSuggestions {
        float minimum = 0.0F;
        float maximum = 0.0F;
        float def = 0.0F;
    };

    // ratioMode: two numbers "first : second"; otherwise second and secondSuggestions are not
    // shown nor read.
    CDlg_InsertFloat(std::string title, float value, const SSuggestions& suggestions,
                     bool ratioMode, float secondValue, const SSuggestions& secondSuggestions,
                     QWidget* parent);

    [[nodiscard]] float GetValue() const { return m_value; }
    [[nodiscard]] float GetSecondValue() const { return m_secondValue; }
    [[nodiscard]] bool IsRatioMode() const { return m_ratioMode; }
    [[nodiscard]] const std::string& GetMinimumText() const { return m_minimumText; }
    [[nodiscard]] const std::string& GetDefaultText() const { return m_defaultText; }
    [[nodiscard]] const std::string& GetMaximumText() const { return m_maximumText; }

protected:
    bool OnInitDialog() override;
    // Both numbers, or "Please enter a number." with the dialog left open.
    void OnOK() override;

private:
    void BuildControls();
    // The first edit whose text is not a number, null when both read.
    [[nodiscard]] CXEdit* ReadValues(float& value, float& secondValue) const;

    std::string m_title;
    float m_value;
    float m_secondValue;
    bool m_ratioMode;
    std::string m_minimumText;
    std::string m_defaultText;
    std::string m_maximumText;
    CXEdit* m_firstEdit = nullptr;
    CXEdit* m_secondEdit = nullptr;
};
