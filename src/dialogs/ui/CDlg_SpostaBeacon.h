#pragma once
// "Beacon shift": the distance by which the real beacon stood before or after the recorded one,
// with a preview of the laps it gives. Only a copy of the lap table changes here; the caller
// moves the test's lap marks after OK by GetShiftValue. The test and the unit preferences are
// not owned and outlive the dialog.

#include "dialogs/BeaconShiftPreview.h"
#include "platform/ui/CDialog.h"

#include <vector>

class CTLX;
class CUnitPreferences;
class CXEdit;
class CXListCtrl;
class QComboBox;
class QLabel;
class QPushButton;

class CDlg_SpostaBeacon : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 146;
    static constexpr const char* kTable = "IDD_DIALOG_SPOSTA_BEACON";
    static constexpr int kTestName = 1471;
    static constexpr int kSentenceStart = 1480;
    static constexpr int kDistanceEdit = 1225;
    static constexpr int kUnitText = 1481;
    static constexpr int kDirectionList = 1175;
    static constexpr int kSentenceEnd = 1482;
    static constexpr int kCheck = 1250;
    static constexpr int kReset = 1251;
    static constexpr int kLapList = 1472;
    // Rows of the direction list.
    static constexpr int kBefore = 0;
    static constexpr int kAfter = 1;

    CDlg_SpostaBeacon(const CTLX& test, const CUnitPreferences& preferences, QWidget* parent);
    ~CDlg_SpostaBeacon() override;

    // Direction x distance x metres per length unit: the signed shift in metres (positive: the
    // real beacon is after the recorded one). 0 before OK.
    [[nodiscard]] float GetShiftValue() const;
    // The preview's laps (the test's own until a Check succeeds).
    [[nodiscard]] const std::vector<dialogs::SLapTimes>& GetPreviewLaps() const { return m_laps; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void BuildControls();
    void FillLapList();
    void OnCheck();
    void OnReset();
    void SetInputLocked(bool locked);
    // The distance as typed; a text that does not read is 0.
    [[nodiscard]] float ReadDistance() const;
    // +1 "AFTER", -1 "BEFORE", 0 without a selection.
    [[nodiscard]] int ReadDirection() const;

    const CTLX& m_test;
    const CUnitPreferences& m_preferences;
    std::vector<dialogs::SLapTimes> m_laps;
    float m_distance = 0.0F;
    int m_direction = 0;

    QLabel* m_testName = nullptr;
    QLabel* m_unit = nullptr;
    CXEdit* m_distanceEdit = nullptr;
    QComboBox* m_directionList = nullptr;
    QPushButton* m_checkButton = nullptr;
    QPushButton* m_okButton = nullptr;
    CXListCtrl* m_lapList = nullptr;
};
