#pragma once
// The modal "Select Criteria" dialog: which nations and track types the GPS track lists show,
// in two check-box grids with their select buttons, and "Show All Tracks" to switch filtering
// off. It works on copies of the caller's lists; after OK the caller reads the five results.

#include "controls/CMyChildCtrlDialog.h"
#include "gps/manager/GpsManagerLists.h"

#include <QPointer>

class CGridStringa;
class QCheckBox;
class QGroupBox;
class QPushButton;

class CDlgFilter : public CMyChildCtrlDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 231;
    // Control ids (object names of the controls).
    static constexpr int kNationsGroup = 1215;
    static constexpr int kNationsGrid = 1212;
    static constexpr int kNationsSelectAll = 1217;
    static constexpr int kNationsDeselectAll = 1218;
    static constexpr int kTrackTypesGroup = 1216;
    static constexpr int kTrackTypesGrid = 1213;
    static constexpr int kTrackTypesSelectAll = 1036;
    static constexpr int kTrackTypesDeselectAll = 1037;
    static constexpr int kShowAll = 1228;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    CDlgFilter(const GpsStringList& allNations, const GpsStringList& allTrackTypes,
               const GpsStringList& selectedNations, const GpsStringList& selectedTrackTypes,
               int showAll, QWidget* parent);
    ~CDlgFilter() override;

    // The results after OK.
    [[nodiscard]] const GpsStringList& GetSelectedNations() const { return m_selectedNations; }
    [[nodiscard]] const GpsStringList& GetSelectedTrackTypes() const {
        return m_selectedTrackTypes;
    }
    [[nodiscard]] const GpsStringList& GetAllNations() const { return m_allNations; }
    [[nodiscard]] const GpsStringList& GetAllTrackTypes() const { return m_allTrackTypes; }
    [[nodiscard]] int GetShowAll() const { return m_showAll; }

    // The opening: grids laid out, OK disabled, texts, grids filled, selection enabled by the
    // switch.
    bool RefreshContents() override;
    // Refused, with its message, while a selected list is empty.
    void OnOK() override;
    void OnCancel() override;

    [[nodiscard]] CGridStringa* GetGrid(int kind) const;

protected:
    void BuildControls() override;

private:
    void FillGrid(CGridStringa& grid, const GpsStringList& all, const GpsStringList& selected,
                  bool append);
    void SelectAll(int kind, bool select);
    void OnShowAll();
    void OnGridClick(int kind, int row, int col);
    void EnableSelection();
    void EnableOk();
    [[nodiscard]] GpsStringList& Selected(int kind);
    [[nodiscard]] const GpsStringList& All(int kind) const;

    GpsStringList m_allNations;
    GpsStringList m_allTrackTypes;
    GpsStringList m_selectedNations;
    GpsStringList m_selectedTrackTypes;
    int m_showAll;
    QPointer<CGridStringa> m_grids[2];
    QPointer<QPushButton> m_selectButtons[4];
    QPointer<QCheckBox> m_showAllBox;
    QPointer<QPushButton> m_ok;
    QPointer<QPushButton> m_cancel;
};
