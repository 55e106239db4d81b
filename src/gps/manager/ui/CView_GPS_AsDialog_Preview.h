#pragma once
// The track preview of the GPS-track-database source of the beacon choice: one track record's
// shape (or else its stored test file) with the lines stored with the record, in the map's
// view. It hides itself when nothing could be loaded; the load status tells why. The manager
// document and the record are not owned.

#include "gps/manager/ui/CView_GPS_AsDialog.h"

class CGPS_MpkData;

enum class GpsPreviewStatus : int {
    Created = 0,
    Shown = 1,
    NothingLoaded = 2, // also while loading
    NoRecord = 3,
};

class CView_GPS_AsDialog_Preview final : public CView_GPS_AsDialog {
    Q_OBJECT
public:
    CView_GPS_AsDialog_Preview(CGPSManagerDoc* document, CGPS_MpkData* record, QWidget* parent,
                               GpsMapHostFactory hostFactory = {});

    void ReloadTrack(bool clear, bool defaultLines, bool fit) override;
    [[nodiscard]] GpsPreviewStatus GetLoadStatus() const { return m_status; }

protected:
    // No splitter preparation: the lines are the record's.
    void Initialise() override;
    void AfterPaint() override { ShowByStatus(); }

private:
    [[nodiscard]] bool LoadRecordTrack(bool defaultLines);
    void ShowByStatus();

    CGPS_MpkData* m_record;
    GpsPreviewStatus m_status = GpsPreviewStatus::Created;
};
