#pragma once
// The modal choice of a beacon source among the tracks of the GPS track database (dialog 495):
// a grid of the cached tracks (number, track, track type, country, date) filtered by the GPS
// manager's nations and track types while its filter switch is off, sorted by a header click in
// the order the GPS manager remembers; "&Select criteria" runs the filter dialog. After OK,
// GetFinishLinePoint gives the chosen track's lap line 0.

#include "controls/CMyChildCtrlDialog.h"
#include "controls/CVEKGridCtrl.h"
#include "gps/SXYZ.h"
#include "gps/manager/ui/CView_GPS_AsDialog.h"

#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGPSManagerDoc;
class CGPS_MpkData;
class CGestione_MpkData_Base;
class CView_GPS_AsDialog_Preview;
class QGroupBox;
class QLabel;
class QPushButton;

class CDlg_SelectGpsDbSourceForBeacon : public CMyChildCtrlDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 495;
    static constexpr int kGrid = 1038;
    static constexpr int kOk = 1;
    static constexpr int kExit = 2;
    static constexpr int kSelectCriteria = 1032;
    static constexpr int kPreviewMessage = 2288;
    static constexpr int kPreviewGroup = 2289;
    static constexpr int kProgramIcon = 128;

    // How much taller the dialog is while the preview area is open.
    static constexpr int kPreviewGrowth = 300;

    // hostFactory makes the preview's drawing surface (empty: the on-screen one).
    explicit CDlg_SelectGpsDbSourceForBeacon(QWidget* parent, GpsMapHostFactory hostFactory = {});
    ~CDlg_SelectGpsDbSourceForBeacon() override;

    // Fills the grid; false (after its message) when the track cache cannot be had, and the
    // dialog is cancelled.
    bool RefreshContents() override;
    void OnOK() override;
    // The preview, a child window, goes with the other controls.
    bool DestroyWindow() override;

    void SortByColumn(int col);
    void SelectRow(int row);
    // "&Select criteria": the filter dialog over the GPS manager's lists and switch; on OK
    // they are stored and the grid filled again.
    void OnSelectCriteria();

    // After OK: the chosen track's first lap line of index 0 (ECEF centimetres) and the
    // track's name; false without a choice or such a line.
    bool GetFinishLinePoint(std::string& trackName, SXYZ& pointCm) const;

    [[nodiscard]] CVEKGridCtrl* GetGrid() const { return m_grid.data(); }
    [[nodiscard]] int GetSelectedKey() const;
    [[nodiscard]] CView_GPS_AsDialog_Preview* GetPreview() const { return m_preview.get(); }
    [[nodiscard]] bool IsPreviewOpen() const { return !m_previewCollapsed; }

protected:
    void BuildControls() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill();
    void SortKeys(int col, bool descending);
    void LayOut();
    // The chosen track's preview in a new window; the area opens (the dialog grows) first.
    void ShowPreview(CGPS_MpkData* record);
    // Closes the preview area and shrinks the dialog back.
    void CollapsePreview();
    [[nodiscard]] CGPS_MpkData* Record(int key) const;
    [[nodiscard]] bool Less(int col, int a, int b) const;
    [[nodiscard]] std::string Text(int key, int col) const;

    CGestione_MpkData_Base* m_cache = nullptr;
    std::map<int, CGPS_MpkData*> m_records; // the cached tracks by key, not owned
    std::vector<int> m_order;               // their keys in display order
    std::vector<double> m_shares;
    bool m_widthsShared = false;
    GpsMapHostFactory m_hostFactory;
    std::unique_ptr<CGPSManagerDoc> m_previewDoc; // made on the first preview
    std::unique_ptr<CView_GPS_AsDialog_Preview> m_preview;
    bool m_previewCollapsed = true;
    int m_selectedRow = -1;
    int m_chosenKey = -1; // kept at OK: a modal run destroys the grid as it ends
    QPointer<CVEKGridCtrl> m_grid;
    QPointer<QPushButton> m_ok;
    QPointer<QPushButton> m_exit;
    QPointer<QPushButton> m_selectCriteria;
    QPointer<QLabel> m_previewMessage;
    QPointer<QGroupBox> m_previewGroup;
};
