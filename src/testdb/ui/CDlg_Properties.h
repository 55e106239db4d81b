#pragma once
// "Test information setting": the name, track, vehicle, driver, championship, test type,
// comments and notes of one test, chosen from the tests database's tables. Values of the test
// missing from the tables are added at opening. The dialog writes neither the file nor the
// tests row: after OK its caller reads GetValues. The database and the test outlive it.

#include "platform/ui/CDialog.h"
#include "testdb/TestImport.h"
#include "testdb/ui/LookupTables.h"

#include <array>
#include <cstdint>
#include <string>

class CTLX;
class IDBFileTLX;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CDlg_Properties : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 102;
    static constexpr const char* kTable = "IDD_DIALOG_TLX_PROPERTIES";
    static constexpr int kNameEdit = 1003;
    static constexpr int kCommentsEdit = 1004;
    static constexpr int kNotesEdit = 1225;
    static constexpr int kTrackList = 1177;
    static constexpr int kVehicleList = 1340;
    static constexpr int kDriverList = 1176;
    static constexpr int kChampionshipList = 1178;
    static constexpr int kTestTypeList = 1179;
    static constexpr int kVehicleButton = 1250;
    static constexpr int kTrackButton = 1251;
    static constexpr int kDriverButton = 1252;
    static constexpr int kChampionshipButton = 1253;
    static constexpr int kOkTimer = 1;
    static constexpr int kNameLength = 39;
    static constexpr int kCommentsLength = 199;
    static constexpr int kNotesLength = 299;

    CDlg_Properties(IDBFileTLX* database, bool editable, CTLX* test,
                    const testdb::STestFileServices& services, QWidget* parent = nullptr);
    ~CDlg_Properties() override;

    // With a test whose file is open: its values are loaded. Without one (and none loaded
    // before) the refusal is shown and -1 returned; else the dialog's result (IDOK, IDCANCEL).
    virtual int DoModal(CTLX* test);
    int DoModal() override { return DoModal(nullptr); }
    // The test type and championship to start from in place of the test's own (a registered
    // test's row); a negative code keeps the test's value.
    void SetStartCodes(std::int32_t testTypeCode, std::int32_t championshipCode) {
        m_startTestType = testTypeCode;
        m_startChampionship = championshipCode;
    }

    // The values after OK (also the loaded ones before).
    [[nodiscard]] const testdb::STestProperties& GetValues() const { return m_values; }
    [[nodiscard]] bool IsEditable() const { return m_editable; }
    [[nodiscard]] QComboBox* GetList(testdb::LookupKind kind) const;
    [[nodiscard]] QComboBox* GetTestTypeList() const { return m_testTypes; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void BuildControls();
    void LoadValues(CTLX& test);
    void ApplyStartCodes();
    void FillLookupList(testdb::LookupKind kind);
    void FillTestTypes();
    // Adds the dialog's text to its table when missing and selects its line.
    void ChooseLookupValue(testdb::LookupKind kind);
    void ChooseTestType();
    void ReadBackTexts();
    void OnLookupEditor(testdb::LookupKind kind);
    [[nodiscard]] std::string& TextOf(testdb::LookupKind kind);
    [[nodiscard]] std::int32_t& CodeOf(testdb::LookupKind kind);

    IDBFileTLX* m_database;
    bool m_editable;
    CTLX* m_test = nullptr;
    testdb::STestFileServices m_services;
    testdb::STestProperties m_values;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_comments = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    std::array<QComboBox*, testdb::kLookupSlots> m_lists{}; // by lookup kind
    std::array<QPushButton*, testdb::kLookupSlots> m_editorButtons{};
    QComboBox* m_testTypes = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_commentsModified = false;
    bool m_nameModified = false;
    std::int32_t m_startTestType = -1;
    std::int32_t m_startChampionship = -1;
};
