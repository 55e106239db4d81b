#pragma once
// Asks before the tests browser removes tests from the database, and whether their files go
// from the disk too; that answer is remembered in the application's INI file.

#include "platform/ui/CDialog.h"

#include <cstdint>
#include <string>

class QCheckBox;

class CDlgRemoveTlxFile : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 433;
    static constexpr const char* kTable = "IDD_DIALOG_REMOVE_TLX";
    static constexpr int kAlsoFromDiskBox = 2042;
    static constexpr int kPromptText = 2074;
    static constexpr const char* kIniSection = "RemoveTlxFile";
    static constexpr const char* kIniKey = "AlsoFromHD";

    // iniPath empty: the application's INI file in the program folder.
    explicit CDlgRemoveTlxFile(QWidget* parent, std::string iniPath = {});
    ~CDlgRemoveTlxFile() override;

    // True when the flag is exactly 1 (after OK: the box was ticked).
    [[nodiscard]] bool IsAlsoFromDisk() const { return m_alsoFromDisk == 1; }
    [[nodiscard]] QCheckBox* GetAlsoFromDiskBox() const { return m_box; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_iniPath;
    std::int32_t m_alsoFromDisk = 0;
    QCheckBox* m_box = nullptr;
};
