#pragma once
// "Set Measure Plot" of the time/distance view: line width, cursor tags and three display
// checks of the view's settings object (not owned), with the scale-mode list kept hidden.

#include "settings/ui/CPlotSettingsDialog.h"

class CSalvaDatiMisTimeDist;
class QCheckBox;
class QComboBox;

class CDlg_SetTD : public CPlotSettingsDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 435;
    static constexpr const char* kLanguageTable = "IDD_SET_MISTIMEDIST";
    static constexpr int kLineWidthList = 1175;
    static constexpr int kCursorTagsList = 1265;
    static constexpr int kChannelsTagsCheck = 2041;
    static constexpr int kTimeCompareCheck = 2042;
    static constexpr int kRateWithDeltaCheck = 2043;
    static constexpr int kScaleList = 1266;
    static constexpr int kScaleLabel = 1263;
    // The resource size in dialog units.
    static constexpr int kWidthUnits = 345;
    static constexpr int kHeightUnits = 119;

    // Both outlive the dialog; it has no parent window.
    CDlg_SetTD(ISettingsDocument& document, CSalvaDatiMisTimeDist& settings);

protected:
    void LoadValues() override;
    void StoreValues() override;
    void ResetControls() override;

private:
    void BuildControls();
    // Line width and cursor tags as the settings object holds them.
    void ShowStoredListValues();

    CSalvaDatiMisTimeDist& m_settings;
    QComboBox* m_lineWidth = nullptr;
    QComboBox* m_cursorTags = nullptr;
    QComboBox* m_scale = nullptr;
    QCheckBox* m_channelsTags = nullptr;
    QCheckBox* m_timeCompare = nullptr;
    QCheckBox* m_rateWithDelta = nullptr;
};
