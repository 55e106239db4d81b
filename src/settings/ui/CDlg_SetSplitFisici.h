#pragma once
// "Settings" of the lap-times view: the printout layout, the logic of the times, bold marks and
// eight colours, written into the view's settings object on Apply.

#include "settings/ui/CTimingSettingsDialog.h"

class ISalvaDatiSplitFisici;

class CDlg_SetSplitFisici : public CTimingSettingsDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 376;
    static constexpr const char* kLanguageTable = "IDD_SET_SPLITFISICI";
    static constexpr STimingDialogIds kIds{
        .rowsEdit = 1671,
        .columnsEdit = 1672,
        .fontHeightEdit = 1225,
        .differencesRadio = 1673,
        .cumulativeRadio = 1674,
        .bestLapBoldCheck = 1704,
        .bestSplitBoldCheck = 1706,
        .swatches = {1703, 1705, 1707, 1708, 1713, 1714, 1715, 1716},
    };

    // settings: the view's, outliving the dialog. parent: none from the view.
    CDlg_SetSplitFisici(ISettingsDocument& document, ISalvaDatiSplitFisici& settings,
                        QWidget* parent);

protected:
    [[nodiscard]] STimingSettings ReadSettings() const override;
    void WriteSettings(const STimingSettings& values) override;
    [[nodiscard]] STimingSettings DefaultSettings() const override;

private:
    ISalvaDatiSplitFisici& m_settings;
};
