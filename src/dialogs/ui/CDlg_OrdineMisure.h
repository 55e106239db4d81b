#pragma once
// "Measures": the order in which a layout window shows its channels, moved item by item and
// applied to that window or to every window of the current layout
// (ViewHint::SegmentColoursChanged). The document, the profile and the window are not owned and
// outlive the dialog.

#include "platform/ui/CDialog.h"

#include <vector>

class IFinestra;
class IMisura;
class IProfile;
class ISettingsDocument;
class QListWidget;

class CDlg_OrdineMisure : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 453;
    static constexpr const char* kTable = "IDD_DIALOG_ORDINE_MISURE";
    static constexpr int kChannelList = 1455;
    static constexpr int kMoveTop = 2077;
    static constexpr int kMoveUp = 1845;
    static constexpr int kMoveDown = 2076;
    static constexpr int kMoveBottom = 2078;
    static constexpr int kAllViews = 2271;
    static constexpr int kCurrentView = 2272;
    static constexpr int kApply = 2114;

    // The profile's stored scope choice.
    enum class Scope : int { AllViews = 0, CurrentView = 1 };

    CDlg_OrdineMisure(ISettingsDocument& document, IProfile& profile, IFinestra* window,
                      QWidget* parent);
    ~CDlg_OrdineMisure() override;

    // IDCANCEL at once, without showing, when the window has no channel to order.
    int DoModal() override;
    // The listed measures in list order.
    [[nodiscard]] const std::vector<IMisura*>& GetOrder() const { return m_order; }

protected:
    bool OnInitDialog() override;
    // "Apply and &Exit".
    void OnOK() override;

private:
    void BuildControls();
    void ConnectControls();
    void FillList();
    // Moves the selected item by steps (negative up), clamped to the list; it stays selected.
    void Move(int steps);
    void Swap(int row, int other);
    // The selected row, -1 without one (the focus alone selects nothing).
    [[nodiscard]] int SelectedRow() const;
    void EnableMoves();
    void Apply();
    [[nodiscard]] Scope ReadScope() const;

    ISettingsDocument& m_document;
    IProfile& m_profile;
    IFinestra* m_window;
    std::vector<IMisura*> m_order;

    QListWidget* m_list = nullptr;
};
