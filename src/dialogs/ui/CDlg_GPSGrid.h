#pragma once
// The grid settings of the 3D window: the grid's size and step in the user's length unit, each
// an edit with its spin, both checked against their ranges on OK. The caller reads the values
// after OK; a Cancel leaves them as the caller gave them.

#include "platform/ui/CDialog.h"

class CXEdit;
class QSpinBox;

class CDlg_GPSGrid : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 138;
    static constexpr const char* kLanguageTable = "IDD_DIALOG_GPSGRID";
    static constexpr int kSizeEdit = 1002;
    static constexpr int kStepEdit = 1003;
    static constexpr int kSizeSpin = 1005;
    static constexpr int kStepSpin = 1006;
    static constexpr int kEditLength = 10;
    static constexpr double kMinStep = 1.0;
    static constexpr double kMaxStep = 1000.0;
    static constexpr double kMinSize = 100.0;
    static constexpr double kMaxSize = 1000000.0;
    static constexpr double kDefaultSize = 5000.0;
    static constexpr double kDefaultStep = 50.0;

    CDlg_GPSGrid(double size, double step, QWidget* parent);

    [[nodiscard]] double GetSize() const { return m_size; }
    [[nodiscard]] double GetStep() const { return m_step; }

protected:
    bool OnInitDialog() override;
    // Both numbers within their ranges, or the message with the dialog left open.
    void OnOK() override;

private:
    void BuildControls();
    // False, with the message shown and the edit focused, when its text is no number in range.
    bool ReadEdit(CXEdit* edit, double minimum, double maximum, double& value);

    double m_size;
    double m_step;
    CXEdit* m_sizeEdit = nullptr;
    CXEdit* m_stepEdit = nullptr;
    QSpinBox* m_sizeSpin = nullptr;
    QSpinBox* m_stepSpin = nullptr;
};
