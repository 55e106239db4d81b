#pragma once
// The program's grid: columns defined in one call from descriptors, a cell kind per column (and
// per cell where needed) choosing one of the program's cell classes, column widths shared out
// by weights, five per-column state colours from which rows are marked or focused, a
// single-selection mode that reports every handled key to the owner, and a button that
// removes a column.

#include "controls/XButtonNorm_RQB.h"
#include "platform/grid/CGridCtrl.h"

#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <map>

class CVEKGridCtrl : public CGridCtrl {
    Q_OBJECT
public:
    // One column's description, filled by the owner.
    struct SColumnDef {
        QString headerText;            // written into row 0 of the column
        std::int32_t widthWeight = 0;  // share of the client width
        std::int32_t columnValue = -1; // recorded only
        std::uint32_t cellKind = 0;    // see the cell kinds
        // Background colours of a normal, marked, focused, focused and marked, fifth row.
        std::array<std::uint32_t, 5> stateValues{};
        std::uint32_t columnFlag = 0; // recorded only
    };

    // The cell kinds.
    enum Kind {
        kPlain = 0,
        kText = 1,
        kCombo = 2,
        kNoEdit = 3,
        kCheck = 4,
        kCheckInactive = 5,
        kDialog = 6,
        kTextButton = 7,
    };

    CVEKGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0,
                 QWidget* parent = nullptr);
    ~CVEKGridCtrl() override;

    // Columns and rows.
    void DefineColumns(int count, const SColumnDef* descriptors);
    void SetColumnCellKind(int col, int kind);
    void SetCellKind(int row, int col, int kind);
    void SetCellKindOverride(int row, int col, int kind);
    [[nodiscard]] int GetColumnKind(int col) const;
    [[nodiscard]] int GetCellKindOverride(int row, int col) const;
    void SetRowCountKeepKinds(int rows);
    void AppendRow();
    void SetColumnWeight(int col, int weight);
    [[nodiscard]] int GetColumnWeight(int col) const;
    [[nodiscard]] int GetTotalWeight() const { return m_totalWeight; }
    // Shares the client width among the columns by their weights; the fixed columns take
    // their weights as widths when includeFixed is set.
    void DistributeColumnWidths(bool includeFixed);
    void SetColumnStateValues(int col, const std::array<std::uint32_t, 5>& values);
    void SetColumnValue(int col, int value);
    void SetColumnFlag(int col, int flag);
    void SetRowValue(int row, int value);

    // Cells.
    void SetCellTextAndRedraw(int row, int col, const QString& text);
    [[nodiscard]] QString GetCellText(int row, int col) const;
    void SetCellCheck(int row, int col, bool checked);
    [[nodiscard]] int GetCellCheck(int row, int col) const;
    [[nodiscard]] bool IsCheckCell(int row, int col) const;

    // Rows and selection.
    // Paints every cell of the row in its column's state colour number index (1 to 4, any
    // other index 0).
    void ApplyRowStates(int row, int index);
    void MarkRow(int row, bool marked);
    void FocusRow(int row, bool marked);
    void SelectCell(int row, int col);
    void SelectRowCell(int row);
    [[nodiscard]] CCellID GetCurrentCell() const { return m_currentCell; }
    // In single-selection mode the owner (platform::SetOwnerWindow), else the parent, hears of
    // every handled key.
    void SetSingleSelection(bool on) { m_singleSelection = on; }
    [[nodiscard]] bool IsSingleSelection() const { return m_singleSelection; }
    void RefreshWithButton();

    // Places the remove-column button with text under the cell and remembers its column.
    virtual void ShowRemoveColumnButton(int row, int col, const QString& text);
    // The remove-column button was clicked.
    void OnRemoveColumnButton();
    [[nodiscard]] int GetRemoveColumn() const { return m_removeColumn; }
    [[nodiscard]] XButtonNorm_RQB* GetRemoveColumnButton() const;

    // Mouse and keys with the single-selection rules.
    void OnLButtonDown(Qt::KeyboardModifiers modifiers, CPoint point) override;
    void OnRButtonDown(Qt::KeyboardModifiers modifiers, CPoint point) override;
    void OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                     CPoint point) override;
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers, const QString& text) override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static CellFactory FactoryForKind(int kind);
    static int NormaliseKind(int kind);
    void ApplyKindToColumn(int col, int kind);
    void PostKeyMessage();
    void FollowFocusCell();

    std::map<int, int> m_columnKinds;
    std::map<int, std::map<int, int>> m_kindOverrides;
    std::map<int, int> m_weights;
    std::int32_t m_totalWeight = 0;
    std::map<int, std::array<std::uint32_t, 5>> m_stateValues;
    std::map<int, int> m_columnValues;
    std::map<int, int> m_columnFlags;
    std::map<int, int> m_rowValues;
    CCellID m_currentCell{0, 0};
    bool m_singleSelection = false;
    QPointer<XButtonNorm_RQB> m_removeButton;
    int m_removeColumn = -1;
};
