#pragma once
// The check-list grid of the track filter dialog: one row per nation or track type with its
// number, a "Sel." check box and the name shown to the user, and a hidden column keeping the
// stored text. The grid remembers which of its columns the user removed in an INI file of the
// program folder, one per kind.

#include "controls/CVEKGridCtrl.h"
#include "gps/manager/ui/CInfoColGrid.h"

#include <array>
#include <cstdint>
#include <string>

class CGridStringa : public CVEKGridCtrl {
    Q_OBJECT
public:
    enum Kind { kNations = 0, kTrackTypes = 1 };
    // Checked, unchecked, focused and checked, focused and unchecked, disabled (COLORREF).
    static constexpr std::array<std::uint32_t, 5> kStateColours{0xFFCFCF, 0xFFFFFF, 0x00FFFF,
                                                                0x5AC8FF, 0xC8C8C8};
    static constexpr int kStoredColumn = 0;
    static constexpr int kNumberColumn = 1;
    static constexpr int kCheckColumn = 2;
    static constexpr int kNameColumn = 3;

    explicit CGridStringa(int kind, QWidget* parent = nullptr);
    // Writes the column memory, then frees the column infos.
    ~CGridStringa() override;

    // One data row (row 0 is the header): with append a row is added at the end first; a row
    // that does not exist is left alone.
    virtual void SetRow(int row, const std::string& displayText, const std::string& storedText,
                        bool checked, bool append);
    // 20 for the number and check columns, 100 for the name, 0 otherwise.
    [[nodiscard]] static int ColumnWeight(int col);
    // Header row only, the four columns, then the remembered columns shown or hidden.
    virtual void SetupColumns();
    [[nodiscard]] const std::string& GetLastDisplayText() const { return m_lastDisplayText; }
    [[nodiscard]] const std::string& GetLastName() const { return m_lastName; }
    [[nodiscard]] int GetLastChecked() const { return m_lastChecked; }
    [[nodiscard]] int GetKind() const { return m_kind; }
    // The row in the colour of its state: disabled 4; checked 2 when focused, else 0;
    // unchecked 3 when focused, else 1.
    virtual void SetRowState(int row, bool checked, bool focused, bool disabled);
    virtual void GetRowDisplayText(int row, std::string& out) const;
    virtual void GetRowName(int row, std::string& out) const;
    virtual void LoadColumnWidths();
    virtual void SaveColumnWidths();
    virtual void ApplyColumnVisibility();
    virtual void DeleteColumnInfos();

    // The owner's grid click: a click on the check of a data row toggles it; true when it did.
    bool OnCheckClick(int row, int col);
    // The owner's focus change: the row left and the row entered take their colours again.
    void OnFocusChange(int rowLeft, int rowEntered);

    // The column memory file: "GMDFNations.ini" or "GMDFTrackTypes.ini" in the program folder;
    // empty for another kind or without a program folder.
    [[nodiscard]] std::string GetColumnMemoryPath() const;
    [[nodiscard]] const XMapInfoColGrid& GetColumnInfos() const { return m_columnInfos; }

private:
    void ColourRow(int row);

    int m_kind;
    std::string m_lastDisplayText;
    std::string m_lastName;
    int m_lastChecked = 0;
    int m_focusedRow = -1;
    XMapInfoColGrid m_columnInfos;
    std::string m_iniFileName;
};
