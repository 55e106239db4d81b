#pragma once
// "Settings" of the split-times view: the lap-times view's choices and the numerical or
// graphical display, written into the view's settings object on Apply.

#include "settings/ui/CTimingSettingsDialog.h"

class ISalvaDatiSplitMappa;

class CDlg_SetSplitMappa : public CTimingSettingsDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 375;
    static constexpr const char* kLanguageTable = "IDD_SET_SPLITMAPPA";
    static constexpr STimingDialogIds kIds{
        .rowsEdit = 1225,
        .columnsEdit = 1226,
        .fontHeightEdit = 1227,
        .differencesRadio = 1665,
        .cumulativeRadio = 1666,
        .numericalRadio = 1667,
        .graphicalRadio = 1668,
        .bestLapBoldCheck = 1689,
        .bestSplitBoldCheck = 1691,
        .swatches = {1688, 1690, 1692, 1693, 1694, 1695, 1696, 1697},
    };

    // settings: the view's, outliving the dialog. parent: none from the view.
    CDlg_SetSplitMappa(ISettingsDocument& document, ISalvaDatiSplitMappa& settings,
                       QWidget* parent);

protected:
    [[nodiscard]] STimingSettings ReadSettings() const override;
    void WriteSettings(const STimingSettings& values) override;
    [[nodiscard]] STimingSettings DefaultSettings() const override;

private:
    ISalvaDatiSplitMappa& m_settings;
};
