/*
 * Fills the base dialog's map from one database record instead of a test. Initialise asks for a
 * refresh, which comes back through the virtual ReloadTrack; that adds the record's lines, tries
 * the track sources in turn and leaves the outcome in m_status. ShowByStatus then turns the status
 * into visibility, after a load and again after a paint.
 */
#include "gps/manager/ui/CView_GPS_AsDialog_Preview.h"

#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerDoc.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/CGPSShowDataMng.h"
#include "gps/manager/CGPS_LapSplitLinesData.h"
#include "gps/manager/CGPS_MpkData.h"
#include "view3d/CGLView.h"

namespace {

constexpr std::uint16_t kPreviewTrackCode = 1;

// A track file name from the database that would leave the TRACK folder.
bool LeavesFolder(const std::string& name) {
    // Two dots are refused anywhere, even inside a name such as "a..b", and a colon as second
    // character catches drive names such as "C:x".
    return name.empty() || name.find('/') != std::string::npos ||
           name.find('\\') != std::string::npos || name.find("..") != std::string::npos ||
           (name.size() >= 2 && name[1] == ':');
}

} // namespace

CView_GPS_AsDialog_Preview::CView_GPS_AsDialog_Preview(CGPSManagerDoc* document,
                                                       CGPS_MpkData* record, QWidget* parent,
                                                       GpsMapHostFactory hostFactory)
    : CView_GPS_AsDialog(document, nullptr, parent, std::move(hostFactory)), m_record(record) {}

void CView_GPS_AsDialog_Preview::Initialise() {
    if (!HasView()) {
        return;
    }
    GetView()->ResetZoom();
    GetView()->Redraw();
    OnRefresh(kRefreshReload);
}

void CView_GPS_AsDialog_Preview::ReloadTrack(bool clear, bool defaultLines, bool fit) {
    if (!HasView()) {
        return;
    }
    // Line points are appended below, so without clear the record's lines join those already
    // there.
    if (clear) {
        ShowData()->RemoveTrack(kPreviewTrackCode);
        ShowData()->ClearLinePoints();
    }
    m_status = GpsPreviewStatus::NothingLoaded;
    if (m_record == nullptr) {
        m_status = GpsPreviewStatus::NoRecord;
    } else {
        for (CGPS_LapSplitLinesData* line = m_record->FirstLine(); line != nullptr;
             line = m_record->NextLine()) {
            // The record keeps positions in hundredths: a posX of 1250 becomes 12.5.
            const auto& row = line->GetRow();
            ShowData()->AddLinePoint(row.posX / 100.0, row.posY / 100.0, row.posZ / 100.0);
        }
        if (LoadRecordTrack(defaultLines)) {
            m_status = GpsPreviewStatus::Shown;
            ShowLoadedScene(fit);
        }
    }
    ShowByStatus();
}

bool CView_GPS_AsDialog_Preview::LoadRecordTrack(bool defaultLines) {
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    const std::string& name = m_record->GetTrackName();
    if (TrackShapeFileExists(global->GetTracksFolder(), m_record->GetShapeFileName(), name)) {
        std::string error;
        // KML is tried only when KMB fails. If both fail, the stored test file below is the last
        // choice and the error text is dropped.
        if (LoadKmbShape(name, error, 0, Document()) || LoadKmlShape(name, error, 0, Document())) {
            return true;
        }
    }
    const std::string& file = m_record->GetTrackFile();
    // The name comes from a database file: only a plain name inside the TRACK folder is read.
    if (LeavesFolder(file)) {
        return false;
    }
    return ShowTestTrack(global->GetTrackFolder() + file, defaultLines ? 1 : 0, Document());
}

// A hidden widget gets no paint events, so once hidden it comes back through a later ReloadTrack,
// not through AfterPaint.
void CView_GPS_AsDialog_Preview::ShowByStatus() {
    if (m_status == GpsPreviewStatus::Shown) {
        if (!isVisible()) {
            show();
        }
        GetView()->Redraw();
    } else if (isVisible()) {
        hide();
    }
}
