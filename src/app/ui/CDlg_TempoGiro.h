#pragma once
// "Insert lap time": a time inside a lap, entered as minutes, seconds and milliseconds or as
// seconds with decimals, never above the caller's maximum. The caller reads the three parts
// after OK.

#include "platform/ui/CDialog.h"

class CXEdit;
class QCheckBox;
class QLabel;

class CDlg_TempoGiro : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 248;
    static constexpr const char* kTable = "IDD_DIALOG_TLX_ADDGIRO";
    static constexpr int kOnlySecondsCheck = 2272;
    static constexpr int kMinutesEdit = 1225;
    static constexpr int kSecondsEdit = 1226;
    static constexpr int kMillisecondsEdit = 1227;
    static constexpr int kSecondsValueEdit = 1228;
    static constexpr int kFirstSeparator = 1346;
    static constexpr int kSecondSeparator = 1347;
    static constexpr int kMinutesLabel = 2273;
    static constexpr int kSecondsLabel = 2274;
    static constexpr int kMillisecondsLabel = 2275;

    // maximumMs 0: no maximum. allowEmpty: an empty edit reads as 0. secondsMode: start with
    // the seconds entry.
    CDlg_TempoGiro(int maximumMs, QWidget* parent, bool allowEmpty, int secondsMode);

    [[nodiscard]] int GetMinutes() const { return m_minutes; }
    [[nodiscard]] int GetSeconds() const { return m_seconds; }
    [[nodiscard]] int GetMilliseconds() const { return m_milliseconds; }
    [[nodiscard]] float GetSecondsValue() const { return m_secondsValue; }
    // Whether the system locale writes decimals with a comma (German, Italian); read from the
    // system at construction, set by tests.
    void SetGermanOrItalianLocale(bool on) { m_germanOrItalian = on; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Field : int { Minutes = 0, Seconds = 1, Milliseconds = 2 };

    void BuildControls();
    void ShowMode();
    void ShowFields();
    // OK follows the total; with applyLimit a total above the maximum lowers the fields.
    void ValidateFields(bool applyLimit);
    void ValidateSecondsValue();
    void OnFieldChanged(Field field);
    void OnSecondsValueChanged();
    void OnOnlySecondsClicked();
    // The seconds value split into the three fields.
    void SplitSecondsValue();
    [[nodiscard]] long long TotalMs() const;
    [[nodiscard]] CXEdit* FieldEdit(Field field) const;
    [[nodiscard]] int& FieldValue(Field field);
    // "%d", or nothing for 0 and below.
    void ShowField(Field field);
    void SetSecondsText(const QString& text);

    int m_milliseconds = 0;
    int m_seconds = 0;
    int m_minutes = 0;
    float m_secondsValue = 0.0F;
    int m_maximum = 0;
    int m_secondsMode = 0;
    bool m_allowEmpty = true;
    bool m_germanOrItalian = false;
    // While the dialog writes an edit itself, the edit's change handler stays out.
    bool m_writing = false;
    QCheckBox* m_onlySeconds = nullptr;
    CXEdit* m_minutesEdit = nullptr;
    CXEdit* m_secondsEdit = nullptr;
    CXEdit* m_millisecondsEdit = nullptr;
    CXEdit* m_secondsValueEdit = nullptr;
    QWidget* m_okButton = nullptr;
};
