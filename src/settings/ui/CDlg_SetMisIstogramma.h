#pragma once
// "Histogram parameters" of the histogram view: the histogram type, the number of bins and the
// bar values of the view's settings object (not owned); three more flags are kept hidden and
// written back as read. Apply also gives the document the bin count for the shown segments.

#include "settings/ui/CPlotSettingsDialog.h"

class CSalvaDatiMisIstogramma;
class CXEdit;
class QCheckBox;
class QRadioButton;

class CDlg_SetMisIstogramma : public CPlotSettingsDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 155;
    static constexpr const char* kLanguageTable = "IDD_SET_MISISTOGRAMMA";
    static constexpr int kTimeRadio = 2258;
    static constexpr int kPercentualRadio = 2219;
    static constexpr int kBinsEdit = 2250;
    static constexpr int kBarValuesCheck = 2259;
    static constexpr int kOutOfScaleCheck = 2205;
    static constexpr int kOverlapCheck = 2206;
    static constexpr int kAllRightClickCheck = 2260;
    static constexpr int kFewestBins = 3;
    static constexpr int kMostBins = 50;
    // The resource size in dialog units.
    static constexpr int kWidthUnits = 325;
    static constexpr int kHeightUnits = 89;

    // Both outlive the dialog; it has no parent window.
    CDlg_SetMisIstogramma(ISettingsDocument& document, CSalvaDatiMisIstogramma& settings);

    // The bin count the dialog would store (what the edit last held as a number).
    [[nodiscard]] int GetBins() const { return m_bins; }

protected:
    void LoadValues() override;
    void StoreValues() override;
    void AfterStore() override;
    // The defaults of the hidden reset: the stored type, the checks off, on, off, off, 10 bins.
    void ResetControls() override;
    // False while the edit holds no number.
    [[nodiscard]] bool CanStore() const override { return m_binsValid; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    // Each change of the edit's text: a number above the most becomes the most at once.
    void OnBinsTextChanged();
    // A number below the fewest is raised when the edit is left and before a store, so that
    // two-digit counts can be typed digit by digit.
    void RaiseFewBins();
    void ShowBins();
    // A radio button or check clicked.
    void OnChoiceClicked();
    void SetBins(int bins);

    CSalvaDatiMisIstogramma& m_settings;
    QRadioButton* m_time = nullptr;
    QRadioButton* m_percentual = nullptr;
    CXEdit* m_binsEdit = nullptr;
    QCheckBox* m_barValues = nullptr;
    QCheckBox* m_outOfScale = nullptr;
    QCheckBox* m_overlap = nullptr;
    QCheckBox* m_allRightClick = nullptr;
    int m_bins = 10;
    bool m_binsValid = true;
    // A value differs from what was last stored or loaded; the apply buttons come back with
    // it once the edit holds a number again.
    bool m_changed = false;
    bool m_writingBins = false;
};
