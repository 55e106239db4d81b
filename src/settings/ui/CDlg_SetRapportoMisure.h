#pragma once
// "Set printouts": the settings of one channel-report window, edited in place on its settings
// object: rows and columns per page, font height, split-time logic, the bold best lap, the split
// groups and statistics rows shown, and the 34 colours of the report's cells. The document and
// the settings are the caller's and outlive the dialog; the caller reads GetChanged afterwards.

#include "platform/ColorRef.h"
#include "platform/ui/CDialog.h"

#include <array>

class CWndChooseColor;
class CXEdit;
class ISalvaDatiRapportoMisure;
class ISettingsDocument;
class QCheckBox;
class QGridLayout;
class QPushButton;
class QRadioButton;

class CDlg_SetRapportoMisure : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 394;
    static constexpr const char* kTable = "IDD_SET_RAPPORTOMISURE";
    static constexpr int kRowsEdit = 1225;
    static constexpr int kColumnsEdit = 1226;
    static constexpr int kFontHeightEdit = 1227;
    static constexpr int kDifferencesRadio = 2157;
    static constexpr int kCumulativeRadio = 2158;
    static constexpr int kBoldCheck = 2148;
    // The six group checks 1717 to 1722, in this order.
    static constexpr int kTlxByLapCheck = 1717;
    static constexpr int kTlxBySplitCheck = 1718;
    static constexpr int kMapByLapCheck = 1719;
    static constexpr int kMapBySplitCheck = 1720;
    static constexpr int kStatisticsEachCheck = 1721;
    static constexpr int kStatisticsAllCheck = 1722;
    static constexpr int kStatisticsLabel = 2150;
    static constexpr int kApplyButton = 2114;
    static constexpr int kResetButton = 1252;
    static constexpr int kGroupCount = 6;
    static constexpr int kColourCount = 34;

    // One colour of the table: its swatch, its settings key and its default.
    struct SColourRow {
        int id;
        const char* key;
        COLORREF defaultColour;
        COLORREF (ISalvaDatiRapportoMisure::*get)();
        void (ISalvaDatiRapportoMisure::*set)(COLORREF);
    };
    // The 34 swatches: best lap, minimum, maximum and average in the four states (background,
    // text), then the statistics row.
    [[nodiscard]] static const std::array<SColourRow, kColourCount>& ColourRows();

    CDlg_SetRapportoMisure(ISettingsDocument& document, ISalvaDatiRapportoMisure& settings,
                           QWidget* parent);
    ~CDlg_SetRapportoMisure() override;

    // 1 once anything was changed in this run, whether applied or not.
    [[nodiscard]] int GetChanged() const { return m_changed; }

    // "&Apply": the controls into the settings, ViewHint::SettingsApplied, both apply buttons
    // disabled.
    void OnApply();
    // "Reset &Defaults": the defaults into the controls; colours and group flags into the
    // settings at once.
    void OnResetDefaults();

protected:
    bool OnInitDialog() override;
    // "Apply and Exit": apply, then close with IDOK.
    void OnOK() override;

private:
    void BuildControls();
    [[nodiscard]] QWidget* BuildNumbersAndFlags();
    void BuildColourTable(QGridLayout& grid);
    void CreateSwatches();
    void ReadSettings();
    void MarkChanged();
    void ShowStatisticsColours();
    // Members into the controls, and back.
    void ShowValues();
    void ReadControls();
    // The edit's number when it holds one above zero (zero allowed when zeroAllowed), else
    // value stays and the edit shows it again.
    void ReadNumber(CXEdit* edit, int& value, bool zeroAllowed);
    void SetEditNumber(CXEdit* edit, int value);

    ISettingsDocument& m_document;
    ISalvaDatiRapportoMisure& m_settings;
    int m_changed = 0;
    int m_logic = 0;
    bool m_bold = true;
    std::array<bool, kGroupCount> m_groups{};
    int m_rows = 50;
    int m_columns = 13;
    int m_fontHeight = 32;
    std::array<COLORREF, kColourCount> m_colours{};
    // While the dialog writes its own controls their change signals stay out.
    bool m_writing = false;
    CXEdit* m_rowsEdit = nullptr;
    CXEdit* m_columnsEdit = nullptr;
    CXEdit* m_fontHeightEdit = nullptr;
    QRadioButton* m_differences = nullptr;
    QRadioButton* m_cumulative = nullptr;
    QCheckBox* m_boldCheck = nullptr;
    std::array<QCheckBox*, kGroupCount> m_groupChecks{};
    std::array<CWndChooseColor*, kColourCount> m_swatches{};
    QPushButton* m_apply = nullptr;
    QPushButton* m_applyAndExit = nullptr;
};
