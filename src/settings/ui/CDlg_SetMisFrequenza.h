#pragma once
// "Set Measure Plot" of the frequency view: line width and cursor tags of the view's settings
// object (not owned).

#include "settings/ui/CPlotSettingsDialog.h"

class CSalvaDatiMisFrequenza;
class QComboBox;

class CDlg_SetMisFrequenza : public CPlotSettingsDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 436;
    static constexpr const char* kLanguageTable = "IDD_SET_MISFREQUENZA";
    static constexpr int kLineWidthList = 1175;
    static constexpr int kCursorTagsList = 1265;
    // The resource size in dialog units.
    static constexpr int kWidthUnits = 305;
    static constexpr int kHeightUnits = 119;

    // Both outlive the dialog; it has no parent window.
    CDlg_SetMisFrequenza(ISettingsDocument& document, CSalvaDatiMisFrequenza& settings);

protected:
    void LoadValues() override;
    void StoreValues() override;
    void ResetControls() override;

private:
    void BuildControls();

    CSalvaDatiMisFrequenza& m_settings;
    QComboBox* m_lineWidth = nullptr;
    QComboBox* m_cursorTags = nullptr;
};
