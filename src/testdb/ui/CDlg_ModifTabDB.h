#pragma once
// The editor of one lookup table of the tests database (vehicles, drivers, championships,
// tracks): add, rename and delete values; renames and deletes also rewrite the text of every
// test file that uses the value. The database outlives the dialog; its changes stay on Cancel.

#include "platform/ui/CDialog.h"
#include "testdb/ui/LookupTables.h"

#include <cstdint>
#include <string>

class IDBFileTLX;
class QLineEdit;
class QListWidget;
class QPushButton;

class CDlg_ModifTabDB : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 252;
    static constexpr const char* kTable = "IDD_DIALOG_MODIFICA_TAB_DB";
    static constexpr int kValueList = 1423;
    static constexpr int kRelatedList = 1424;
    static constexpr int kNameEdit = 1225;
    static constexpr int kAddButton = 1427;
    static constexpr int kRenameButton = 1251;
    static constexpr int kDeleteButton = 1252;
    static constexpr int kRelatedLabel = 1440;
    static constexpr int kEnableTimer = 10;
    static constexpr int kNameLength = 39;

    CDlg_ModifTabDB(IDBFileTLX* database, const std::string& tableName, int selection,
                    const testdb::STestFileServices& services, QWidget* parent = nullptr);
    ~CDlg_ModifTabDB() override;

    // IDCANCEL at once for a table that is not a lookup table.
    int DoModal() override;
    // After closing: the list position of the value selected then.
    [[nodiscard]] int GetSelectionIndex() const { return m_selection; }
    [[nodiscard]] testdb::LookupKind GetKind() const { return m_kind; }
    [[nodiscard]] static int IconOfKind(testdb::LookupKind kind);

    [[nodiscard]] QListWidget* GetValueList() const { return m_values; }
    [[nodiscard]] QListWidget* GetRelatedList() const { return m_related; }
    [[nodiscard]] QLineEdit* GetNameEdit() const { return m_name; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FillValueList();
    void ShowValue();
    void EnableButtons();
    // The apostrophe message, then the text without apostrophes back in the edit.
    void TakeOutApostrophes();
    void OnAdd();
    void OnRename();
    void OnDelete();
    void SelectText(const std::string& text, bool ignoreCase);
    [[nodiscard]] std::int32_t SelectedCode() const;
    [[nodiscard]] std::string EditText() const;
    void ShowDefaultValueRefusal();

    IDBFileTLX* m_database;
    testdb::LookupKind m_kind;
    int m_selection;
    testdb::STestFileServices m_services;
    bool m_editing = false;
    QListWidget* m_values = nullptr;
    QListWidget* m_related = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
};
