#pragma once
// The modal choice of a beacon source among the tracks of the GPS track database (dialog 495):
// a grid of the cached tracks (number, track, track type, country, date) filtered by the GPS
// manager's nations and track types while its filter switch is off, sorted by a header click in
// the order the GPS manager remembers; "&Select criteria" runs the filter dialog. After OK,
// GetFinishLinePoint gives the chosen track's lap line 0.

#include "gps/SXYZ.h"
#include "gps/manager/ui/CBeaconSourceDialog.h"
#include "gps/manager/ui/CView_GPS_AsDialog.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGPSManagerDoc;
class CGPS_MpkData;
class CGestione_MpkData_Base;
class CView_GPS_AsDialog_Preview;

class CDlg_SelectGpsDbSourceForBeacon : public CBeaconSourceDialog {
    Q_OBJECT
public:
    // How much taller the dialog is while the preview area is open.
    static constexpr int kPreviewGrowth = 300;

    // Where the dialog takes the track cache from; null when it cannot be had.
    using TrackCacheSource = CGestione_MpkData_Base* (*)();

    // hostFactory makes the preview's drawing surface (empty: the on-screen one); cacheSource
    // gives the track cache (null: the program-wide one).
    explicit CDlg_SelectGpsDbSourceForBeacon(QWidget* parent, GpsMapHostFactory hostFactory = {},
                                             TrackCacheSource cacheSource = nullptr);
    ~CDlg_SelectGpsDbSourceForBeacon() override;

    // Fills the grid; false (after its message) when the track cache cannot be had, and the
    // dialog is cancelled.
    bool RefreshContents() override;
    // The preview, a child window, goes with the other controls.
    bool DestroyWindow() override;

    // "&Select criteria": the filter dialog over the GPS manager's lists and switch; on OK
    // they are stored and the grid filled again.
    void OnSelectCriteria();

    // After OK: the chosen track's first lap line of index 0 (ECEF centimetres) and the
    // track's name; false without a choice or such a line.
    bool GetFinishLinePoint(std::string& trackName, SXYZ& pointCm) const;

    [[nodiscard]] CView_GPS_AsDialog_Preview* GetPreview() const { return m_preview.get(); }
    [[nodiscard]] bool IsPreviewOpen() const { return !m_previewCollapsed; }

protected:
    void BuildControls() override;
    int& SortColumn() override;
    bool& SortDescending() override;
    void SortKeys(int col, bool descending) override;
    void Fill() override;
    void GetRowTexts(std::int32_t key, int languageId, RowTexts& texts) const override;
    void OnRowChosen() override;
    bool IsPreviewAreaOpen() const override { return !m_previewCollapsed; }
    void PlacePreview(const QRect& inside) override;

private:
    // The chosen track's preview in a new window; the area opens (the dialog grows) first.
    void ShowPreview(CGPS_MpkData* record);
    // Closes the preview area and shrinks the dialog back.
    void CollapsePreview();
    [[nodiscard]] CGPS_MpkData* Record(std::int32_t key) const;
    [[nodiscard]] bool Listed(const CGPS_MpkData& record) const;

    TrackCacheSource m_cacheSource;
    CGestione_MpkData_Base* m_cache = nullptr;
    std::map<std::int32_t, CGPS_MpkData*> m_records; // the cached tracks by key, not owned
    std::vector<std::int32_t> m_order;               // their keys in display order
    GpsMapHostFactory m_hostFactory;
    std::unique_ptr<CGPSManagerDoc> m_previewDoc; // made on the first preview
    std::unique_ptr<CView_GPS_AsDialog_Preview> m_preview;
    bool m_previewCollapsed = true;
};
