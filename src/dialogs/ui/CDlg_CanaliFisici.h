#pragma once
// "Test channels": the channels of the loaded tests, one tab per test, each seen both as the
// test's channel (conversion, filter, A and B, reverse, sensor function and position) and as
// the profile's measure (name, plotting scale, alarms, colour per shown lap). Edits lock the
// channel list and the tabs until "&Apply" writes them, with their hints, or "Reject
// Modifications" drops them. The document, its tests, the profile and its measures outlive
// the dialog.

#include "app/core/ITestChannelsDocument.h"
#include "platform/ColorRef.h"
#include "platform/ui/CDialog.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CDlg_ChangeMeasureName;
class CTLX;
class CTLXMisura;
class CXEdit;
class CXListCtrl;
class CXTabCtrl;
class IFinestra;
class IMisura;
class IProfile;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

class CDlg_CanaliFisici : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 159;
    static constexpr const char* kTable = "IDD_DIALOG_CANALI_FISICI";
    static constexpr int kTabs = 1523;
    static constexpr int kChannelList = 1455;
    static constexpr int kName = 1238;
    static constexpr int kRename = 1846;
    static constexpr int kUnit = 1023;
    static constexpr int kRate = 1188;
    static constexpr int kSensorUsed = 1219;
    static constexpr int kSwitchAcc = 1253;
    static constexpr int kFunctionName = 2088;
    static constexpr int kPositionName = 2089;
    static constexpr int kModify = 1845;
    static constexpr int kPlotMax = 1028;
    static constexpr int kPlotMin = 1027;
    static constexpr int kAlarmMaxCheck = 1647;
    static constexpr int kAlarmMax = 1030;
    static constexpr int kAlarmMinCheck = 1646;
    static constexpr int kAlarmMin = 1029;
    static constexpr int kGraphicObjects = 1451;
    static constexpr int kParam1Label = 1081;
    static constexpr int kParam1List = 1047;
    static constexpr int kParam1 = 1225;
    static constexpr int kParamLabels[5] = {1081, 1046, 1080, 1082, 1083};
    static constexpr int kParamFields[5] = {1225, 1035, 1037, 1038, 1039};
    static constexpr int kFilterSteps = 1514;
    static constexpr int kGain = 1232;
    static constexpr int kOffset = 1233;
    static constexpr int kReverse = 2120;
    static constexpr int kStoredText = 1224;
    static constexpr int kDecimalsGroup = 1074;
    static constexpr int kDecimalsLabel = 1359;
    static constexpr int kDecimalsList = 1515;
    static constexpr int kReject = 2076;
    static constexpr int kApply = 2114;
    static constexpr UINT kColourTimer = 2;
    static constexpr UINT kColourTimerMs = 100;
    static constexpr int kNumberLength = 10;

    // Each editable item's changed flag; Apply writes the items in this order.
    enum class Item : int {
        Name = 0,
        FunctionPosition,
        Reverse,
        PlotMax,
        PlotMin,
        AlarmChecks,
        AlarmMin,
        AlarmMax,
        Gain,
        Offset,
        FilterSteps,
        Param1,
        Param2,
        Param3,
        Param4,
        Param5,
        LapColours,
        Count
    };

    // measure and channel may be none; window none: the current layout's current window.
    CDlg_CanaliFisici(ITestChannelsDocument& document, IMisura* measure, IFinestra* window,
                      CTLXMisura* channel, QWidget* parent);
    ~CDlg_CanaliFisici() override;

    // The speed unit of a coded unit text (tab + "02011" km/h, "02021" mph, "02041" m/s,
    // "02071" min/km, "02081" m/min); any other code gives an empty text and false.
    [[nodiscard]] static bool GetSpeedUnitText(std::string_view unitCode, std::string& text);

    [[nodiscard]] bool IsModified() const { return m_modified; }
    [[nodiscard]] bool IsChanged(Item item) const { return m_changed.test(Index(item)); }
    [[nodiscard]] IMisura* GetCurrentMeasure() const { return m_measure; }
    [[nodiscard]] CTLXMisura* GetCurrentChannel() const { return m_channel; }
    [[nodiscard]] CTLX* GetCurrentTest() const { return m_test; }
    // The unit text the measure's values are read and stored for.
    [[nodiscard]] const std::string& GetUnitText() const { return m_unitText; }
    [[nodiscard]] CXTabCtrl* GetTabStrip() const { return m_tabs; }
    [[nodiscard]] CXListCtrl* GetGraphicObjectList() const { return m_objects; }

    // How the channel-name dialog runs (DoModal unless a test answers it).
    using NameDialogRunner = std::function<int(CDlg_ChangeMeasureName&)>;
    void SetNameDialogRunner(NameDialogRunner runner) { m_runNameDialog = std::move(runner); }

protected:
    bool OnInitDialog() override;
    // "Apply and &Exit".
    void OnOK() override;

private:
    static constexpr std::size_t Index(Item item) { return static_cast<std::size_t>(item); }

    // Building.
    void BuildControls();
    QVBoxLayout* BuildChannelColumn();
    QWidget* BuildSensorGroup();
    QWidget* BuildScaleGroup();
    QWidget* BuildParameterGroup();
    QWidget* BuildButtonRow();
    void ConnectControls();
    void ConnectEdits();
    void InstallMessageHandlers();

    // Opening and choosing.
    void InitGraphicObjectList();
    void ChooseStartChannel();
    void FillChannelList();
    [[nodiscard]] bool IsCurrentChannelOf(const CTLXMisura* testChannel) const;
    [[nodiscard]] CTLXMisura* TestChannelNamed(const std::string& name) const;
    void OnChannelSelected();
    void OnTabChanged();
    [[nodiscard]] IFinestra* ListedWindow() const;

    // Loading the current channel, by phases.
    void LoadChannel();
    void ClearFields();
    void EnableValueFields(bool enabled);
    void ShowUnit();
    void ShowMeasureValues();
    void ShowChannelValues();
    void ShowSensorUsed();
    void ShowParameters();
    void ShowSwitchAcc(bool shown);
    void ShowCodes(int function, int position);
    void FillGraphicObjectList();
    [[nodiscard]] std::string SensorUsedText() const;

    // Edits and commands.
    void OnEdited(Item item);
    void OnAlarmCheckClicked(QCheckBox* check, CXEdit* field);
    void SetModified(bool modified);
    void OnRename();
    void RunSensorCheck(bool fromLoading);
    void OnSwitchAccelerometers();
    void OnColourCell(int row, int column);
    void OnColourTimer();
    void PaintLapRow(int row, COLORREF colour);
    void OnReject();

    // Apply, by its steps.
    void Apply();
    void ApplyName();
    void ApplyFunctionPosition();
    void ApplyScales();
    void ApplyAlarms();
    void ApplyCorrection();
    void ApplyParameters();
    void ApplyLapColours();
    // The field read as a number limited to ±limit and shown limited; previous when it does
    // not read.
    float ReadLimited(CXEdit* field, float previous, float limit);
    void ShowNumber(CXEdit* field, float value);

    ITestChannelsDocument& m_document;
    IProfile* m_profile;
    IFinestra* m_window;
    IMisura* m_measure;
    CTLXMisura* m_channel;
    CTLX* m_test = nullptr;
    std::vector<IMisura*> m_listed; // the channel list's measures, in its order
    std::string m_unitText;
    int m_function = 0; // shown codes
    int m_position = 0;
    bool m_modified = false;
    std::bitset<static_cast<std::size_t>(Item::Count)> m_changed;
    int m_colourRow = -1;
    NameDialogRunner m_runNameDialog;

    CXTabCtrl* m_tabs = nullptr;
    QListWidget* m_channels = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_unit = nullptr;
    QLabel* m_rate = nullptr;
    QLabel* m_sensorUsed = nullptr;
    QPushButton* m_switchAcc = nullptr;
    QLineEdit* m_functionName = nullptr;
    QLineEdit* m_positionName = nullptr;
    CXEdit* m_plotMax = nullptr;
    CXEdit* m_plotMin = nullptr;
    QCheckBox* m_alarmMaxCheck = nullptr;
    CXEdit* m_alarmMax = nullptr;
    QCheckBox* m_alarmMinCheck = nullptr;
    CXEdit* m_alarmMin = nullptr;
    CXListCtrl* m_objects = nullptr;
    QLabel* m_paramLabels[5] = {};
    CXEdit* m_params[5] = {};
    QComboBox* m_param1List = nullptr;
    QComboBox* m_filterSteps = nullptr;
    CXEdit* m_gain = nullptr;
    CXEdit* m_offset = nullptr;
    QCheckBox* m_reverse = nullptr;
    QLabel* m_storedText = nullptr;
};
