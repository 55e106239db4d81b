#pragma once
// "Reference speed": for every loaded test, the speed channel its distances are computed from.
// Each test's choice is kept while the user goes through the tabs; OK asks every test to take
// its choice, Cancel changes nothing. The tests are not owned and outlive the dialog.

#include "dialogs/ReferenceSpeedCandidates.h"
#include "platform/ui/CDialog.h"

#include <functional>
#include <string>
#include <vector>

class CTLX;
class CTabCtrl;
class ITestTabStrip;
class QListWidget;

class CDlg_ReferenceSpeed : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 268;
    static constexpr const char* kTable = "IDD_DIALOG_REFSPEED";
    static constexpr int kTabs = 2170;
    static constexpr int kChannelList = 1021;

    using SCanale = dialogs::SReferenceCandidate;
    // One test's candidates, its chosen reference channel and the row of that channel (-1:
    // none).
    struct SProva {
        std::vector<SCanale> candidates;
        int reference = -1;
        int row = 0;
    };
    // Fills the strip with one tab per test, in the order of the tests given.
    using TabFiller = std::function<void(ITestTabStrip&)>;

    CDlg_ReferenceSpeed(std::vector<CTLX*> tests, TabFiller fillTabs, QWidget* parent);
    ~CDlg_ReferenceSpeed() override;

    [[nodiscard]] const SProva& GetChoice(int testIndex) const {
        return m_choices[static_cast<std::size_t>(testIndex)];
    }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowTestOfSelectedTab();
    void OnChannelSelected(int row);
    [[nodiscard]] int TestIndexOfSelectedTab() const;

    std::vector<CTLX*> m_tests;
    TabFiller m_fillTabs;
    std::vector<SProva> m_choices;
    std::string m_warning;
    CTabCtrl* m_tabs = nullptr;
    QListWidget* m_list = nullptr;
    bool m_filling = false;
};
