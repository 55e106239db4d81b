#pragma once
// "Plot settings": the screen and print colours of the plot and map objects of a layout, one row
// per object. Every colour cell keeps its colour as its background and as the row's user value
// (screen first, print second); Apply writes the user values into the layout and tells the
// document through the applied callback. The layout is not owned and outlives the dialog.

#include "platform/ui/CDialog.h"

#include <functional>

class CXListCtrl;
class ILayout;
class QPushButton;

class CDlg_PlotSettings : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 161;
    static constexpr const char* kTable = "IDD_DIALOG_PLOT_SETTINGS";
    static constexpr int kList = 1451;
    static constexpr int kApply = 2114;
    static constexpr int kResetBlack = 1847;
    static constexpr int kResetWhite = 1848;
    static constexpr int kResetPrint = 1846;
    static constexpr unsigned kColourTimer = 2;
    static constexpr unsigned kColourTimerMs = 100;
    static constexpr int kScreenColumn = 1;
    static constexpr int kPrintColumn = 2;

    // applied runs after every Apply (the document sends its settings hint).
    CDlg_PlotSettings(ILayout& layout, std::function<void()> applied, QWidget* parent);
    ~CDlg_PlotSettings() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void BuildControls();
    void FillList();
    void SetCellColour(int row, int column, COLORREF colour);
    [[nodiscard]] COLORREF CellColour(int row, int column) const;
    // A click on a cell: the screen column of a left or right click, any colour column of the
    // button message; the colour dialog opens from the timer.
    void RememberCell(int row, int column);
    void OnColourTimer();
    void ResetColumn(int column, int scheme);
    void Apply();
    void SetChanged(bool changed);

    ILayout& m_layout;
    std::function<void()> m_applied;
    CXListCtrl* m_list = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_okButton = nullptr;
    int m_pendingRow = -1;
    int m_pendingColumn = -1;
};
