#pragma once
// "Multiview Settings": for a window kind that already has open frames, one more window,
// activate one of them, or close one of them. The frames are borrowed from the document's list.

#include "app/IDocumentDialogs.h"
#include "platform/ui/CDialog.h"

#include <vector>

class IAnalysisFrame;
class QListWidget;
class QRadioButton;

class CDlg_Multiview : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 464;
    static constexpr const char* kTable = "IDD_DIALOG_MULTIVIEW";
    static constexpr int kNewRadio = 2125;
    static constexpr int kActivateRadio = 2138;
    static constexpr int kCloseRadio = 2186;
    static constexpr int kActivateList = 2171;
    static constexpr int kCloseList = 2187;

    CDlg_Multiview(const std::vector<IAnalysisFrame*>& frames, QWidget* parent);

    // After OK: the choice and the frame last selected in either list (none when nothing is).
    [[nodiscard]] MultiviewChoice GetChoice() const { return m_choice; }
    [[nodiscard]] IAnalysisFrame* GetChosenFrame() const { return m_chosen; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void BuildControls();
    void OnRadioChanged(MultiviewChoice choice);
    void OnSelectionChanged(QListWidget* list);

    std::vector<IAnalysisFrame*> m_frames;
    MultiviewChoice m_choice = MultiviewChoice::Activate;
    IAnalysisFrame* m_chosen = nullptr;
    QRadioButton* m_newRadio = nullptr;
    QRadioButton* m_activateRadio = nullptr;
    QRadioButton* m_closeRadio = nullptr;
    QListWidget* m_activateList = nullptr;
    QListWidget* m_closeList = nullptr;
};
