#pragma once
// "Data export": the chosen channels of the chosen laps of one test written to a file in one of
// five formats, at the highest channel rate or (text formats) a lower one. The format and the
// decimal separator are kept in the profile by "Save and Exit". The test, the profile and the
// unit preferences are not owned and outlive the dialog.

#include "dialogs/SExportRequest.h"
#include "platform/ui/CDialog.h"

#include <optional>
#include <string>
#include <vector>

class CTLX;
class CUnitPreferences;
class CXListCtrl;
class IProfile;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CDlg_ExportData : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 163;
    static constexpr const char* kTable = "IDD_DIALOG_EXPORT_DATA";
    static constexpr int kPathEdit = 1156;
    static constexpr int kBrowse = 1250;
    static constexpr int kChannelList = 2265;
    static constexpr int kLapList = 2266;
    static constexpr int kAllChannels = 1252;
    static constexpr int kAllLaps = 1251;
    static constexpr int kDistance = 1105;
    static constexpr int kTime = 1107;
    static constexpr int kDistanceTime = 1157;
    static constexpr int kRateList = 2269;
    static constexpr int kFormatExcel = 1995;
    static constexpr int kFormatLapSim = 1997;
    static constexpr int kFormatMotec = 1812;
    static constexpr int kFormatCsv = 1994;
    static constexpr int kFormatText = 1998;
    static constexpr int kSeparatorDot = 2001;
    static constexpr int kSeparatorComma = 2000;
    static constexpr int kValidationText = 1441;
    static constexpr int kSave = 1253;
    static constexpr unsigned kValidationTimer = 1;
    static constexpr unsigned kValidationPeriodMs = 200;

    // profile may be null (nothing stored or read); preferences null: metric lengths.
    CDlg_ExportData(const CTLX& test, IProfile* profile, const CUnitPreferences* preferences,
                    QWidget* parent);
    ~CDlg_ExportData() override;

    // The system locale that presets the separator while the profile has none; read from the
    // system at construction, set by tests before the dialog opens.
    void SetSystemLocaleId(int localeId) { m_systemLocaleId = localeId; }

protected:
    bool OnInitDialog() override;
    // "Save and Exit": saves, stores the format and the separator, closes with OK.
    void OnOK() override;
    void OnCancel() override;

private:
    void BuildControls();
    QWidget* BuildListColumn(CXListCtrl*& list, int listId, int buttonId);
    QWidget* BuildAbscissaGroup();
    QWidget* BuildRateGroup();
    QWidget* BuildFormatGroup();
    QWidget* BuildSeparatorGroup();
    void ConnectControls();
    void FillChannelList();
    void FillLapList();
    void ShowStartingValues();

    void OnFormatClicked();
    void OnBrowse();
    void OnSelectAllChannels();
    void OnSelectAllLaps();
    void RefreshRates();
    void OnValidationTimer();
    void StopValidation();
    // One export as the save buttons make it.
    // What one export came to; the user was told why one failed.
    enum class SaveOutcome { Written = 0, Declined = 1, Failed = 2 };
    SaveOutcome Save();
    // The request of the controls; none when something it needs is missing.
    [[nodiscard]] std::optional<dialogs::SExportRequest> BuildRequest() const;
    [[nodiscard]] bool RunWriter(const dialogs::SExportRequest& request);
    void ShowWarning(const std::string& text);

    [[nodiscard]] dialogs::ExportFormat ReadFormat() const;
    [[nodiscard]] dialogs::DecimalSeparator ReadSeparator() const;
    [[nodiscard]] std::optional<dialogs::ExportAbscissa> ReadAbscissa() const;
    [[nodiscard]] std::string ReadPath() const;
    void ShowPath(const std::string& path);
    [[nodiscard]] static std::vector<int> SelectedRows(const CXListCtrl& list);

    const CTLX& m_test;
    IProfile* m_profile;
    const CUnitPreferences* m_preferences;
    int m_systemLocaleId;
    bool m_channelToggle = false;
    bool m_lapToggle = false;
    std::vector<int> m_rateChoices; // what the rate list shows, in its order

    QLineEdit* m_pathEdit = nullptr;
    CXListCtrl* m_channelList = nullptr;
    CXListCtrl* m_lapList = nullptr;
    QComboBox* m_rateList = nullptr;
    QLabel* m_validation = nullptr;
    QAbstractButton* m_saveButton = nullptr;
    QAbstractButton* m_saveExitButton = nullptr;
    std::vector<QRadioButton*> m_abscissaButtons;  // by ExportAbscissa
    std::vector<QRadioButton*> m_formatButtons;    // by ExportFormat
    std::vector<QRadioButton*> m_separatorButtons; // by DecimalSeparator
};
