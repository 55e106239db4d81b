#pragma once
// "Add/Remove info to report": channel by channel, which statistics a report window shows, and
// the window's "Add Button Controls in Measures bar" switch. The choices stay in the dialog; its
// caller reads them after OK and writes them into the measures. Measures and window are not
// owned and outlive the dialog.

#include "dialogs/ReportObjects.h"
#include "platform/ui/CDialog.h"

#include <vector>

class IFinestra;
class IMisura;
class QCheckBox;
class QListWidget;

class CDlg_AddInfoToReport : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 455;
    static constexpr const char* kTable = "IDD_DIALOG_ADDINFOTOREPORT";
    static constexpr int kChannelList = 2134;
    static constexpr int kAvailableList = 2138;
    static constexpr int kShownList = 2135;
    static constexpr int kShowAllButton = 2126; // "==>"
    static constexpr int kShowButton = 2124;    // "-->"
    static constexpr int kHideButton = 2125;    // "<--"
    static constexpr int kHideAllButton = 2127; // "<=="
    static constexpr int kCheckBox = 2120;
    // The check-box value that hides the box.
    static constexpr int kHiddenCheckBox = 2;

    using Informazioni = dialogs::ReportObject;
    using InfoMisura = dialogs::SReportObjectLists;
    // A listed channel and its two lists.
    struct SChannelInfo {
        IMisura* measure = nullptr;
        InfoMisura info;
    };

    // Every measure of the list but those without report objects gets its lists of the codes
    // on offer, split by its flags for the window. checkBox: 0 or 1 shows the box so, 2 hides it.
    CDlg_AddInfoToReport(const std::vector<IMisura*>& measures, const IFinestra* window,
                         const std::vector<Informazioni>& offered, QWidget* parent, int checkBox);
    ~CDlg_AddInfoToReport() override;

    // The box's value after OK (a hidden box reads 0); the value given before.
    [[nodiscard]] int GetCheckBox() const { return m_checkBox; }
    // The listed channels in list order with their lists as the user left them.
    [[nodiscard]] const std::vector<SChannelInfo>& GetChannelInfos() const { return m_infos; }
    void EnableOkButton(bool enable);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void BuildControls();
    void ConnectControls();
    // Shows the lists of the channel of that row; nothing for a row without an entry.
    void ShowChannel(int row);
    // Moves the code of the row from one list to the end of the other; false without that row.
    bool MoveCode(bool toShown, int row);
    void MoveSelected(bool toShown);
    void MoveAll(bool toShown);
    void EnableMoves();
    [[nodiscard]] QListWidget* ListOf(bool shown) const;
    [[nodiscard]] std::vector<Informazioni>* CodesOf(bool shown) const;
    void AddRow(QListWidget* list, Informazioni code);

    std::vector<SChannelInfo> m_infos;
    int m_checkBox;
    // The lists of the channel selected, none before the first.
    InfoMisura* m_current = nullptr;

    QListWidget* m_channels = nullptr;
    QListWidget* m_available = nullptr;
    QListWidget* m_shown = nullptr;
    QCheckBox* m_check = nullptr;
};
