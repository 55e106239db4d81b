/*
 * Puts chosen time ranges of GPS tracks into a 3D scene as trajectories, cursors and lap-line
 * markers, and takes them out again. ShowTrackRange asks the track for a range, records it in
 * m_shown, has UpdateCurrentPoint fill its lap-line slots and then builds the scene objects from
 * it. After a track is removed or replaced, the scene is rebuilt from m_shown. That list holds
 * plain pointers to tracks and to ranges the tracks own, so the scene and the list must let go of
 * a track before it is deleted.
 */
#include "gps/manager/CGPSShowDataMng.h"

#include "gps/CGPSTrackData.h"
#include "gps/CGPSTrackDataMap.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/CGPSTrackRange.h"
#include "gps/Geodesy.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/GpsLapDetection.h"
#include "view3d/CCursor.h"
#include "view3d/CData3DCurve.h"
#include "view3d/CGLCursor.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLLapLine.h"
#include "view3d/CGLTrajectory.h"
#include "view3d/CLapLine.h"
#include "view3d/GLGUIContext.h"

#include <algorithm>
#include <array>

namespace {

// Green and blue of the lap-line markers by index; red is always 255.
constexpr std::array<std::uint8_t, 5> kLapLineGreen = {0, 95, 135, 175, 215};

// SetColor takes pointers, so the by-value parameters provide addresses that last for the length
// of the call.
void SetRgb(CGLObject& object, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    object.SetColor(&red, &green, &blue);
}

} // namespace

CGPSShowDataMng::CGPSShowDataMng(CGPSManagerDoc* owner, GLGUIContext* gui,
                                 CGLDisplayContext* display, CGPSTrackDataMng* tracks)
    : m_owner(owner), m_gui(gui), m_display(display), m_tracks(tracks) {
    if (m_gui != nullptr) {
        m_gui->SetDataManager(this);
    }
}

CGPSShowDataMng::~CGPSShowDataMng() {
    // Another manager may have registered itself with the GUI context since; its back reference
    // must stay, so only this manager's own is cleared.
    if (m_gui != nullptr && m_gui->GetDataManager() == this) {
        m_gui->SetDataManager(nullptr);
    }
}

std::uint32_t CGPSShowDataMng::LapLineColour(std::size_t index) {
    // Red fills the low byte and green the next one, while blue stays 0. Index 1 gives 255 | (95
    // << 8) = 0x5FFF; from index 5 on the table is exhausted and green is 255, which gives 0xFFFF.
    const std::uint32_t green = index < kLapLineGreen.size() ? kLapLineGreen[index] : 255U;
    return 0xFFU | (green << 8);
}

CGPSTrackData* CGPSShowDataMng::GetTrack(std::uint16_t trackCode) const {
    if (m_tracks == nullptr || m_tracks->trackMap == nullptr) {
        return nullptr;
    }
    return m_tracks->trackMap->Find(trackCode);
}

int CGPSShowDataMng::ComputeLapsOfTrack(std::uint16_t trackCode, SGpsLapCrossings* records) {
    const CGPSTrackData* track = GetTrack(trackCode);
    if (track == nullptr || track->samples.empty()) {
        return 0;
    }
    return ComputeTrackLaps(*track, records);
}

double CGPSShowDataMng::GroundLevel() const {
    return m_display != nullptr ? m_display->GetTrackBox().minZ : 0.0;
}

void CGPSShowDataMng::ShowTrackRange(std::uint16_t trackCode, int value, std::int32_t startMs,
                                     std::int32_t lengthMs) {
    // Without a track map the current point keeps its value; it is cleared only when the map is
    // there but does not know the code.
    if (m_tracks == nullptr || m_tracks->trackMap == nullptr) {
        return;
    }
    CGPSTrackData* track = GetTrack(trackCode);
    if (track == nullptr) {
        m_currentPoint.Clear();
        return;
    }
    SGpsRangeRequest request;
    request.trackCode = trackCode;
    request.key = value;
    request.startMs = startMs;
    request.lengthMs = lengthMs;
    request.cursorMs = -1;
    CGPSTrackRange* range = track->AddRange(request);
    if (range == nullptr) {
        return;
    }
    // A second range under the same value replaces the first in the track: the entry of the
    // replaced one now shows the new range too, so nothing reads the old one.
    for (SShownEntry& e : m_shown) {
        if (e.track == track && e.value == value) {
            e.range = range;
        }
    }
    // The entry must be in the list before UpdateCurrentPoint, which fills the lap-line slots of
    // listed ranges only, and the slots must be filled before AddTrackToScene builds markers from
    // the range. Showing the same value again adds another entry, so a track can have several.
    m_shown.push_back({track, range, trackCode, value});
    UpdateCurrentPoint();
    AddTrackToScene(range);
    if (m_gui != nullptr) {
        m_gui->BuildLegendTexts();
    }
    m_currentPoint = range->currentPos;
}

void CGPSShowDataMng::RebuildTrajectories() {
    if (m_display == nullptr) {
        return;
    }
    // The list is emptied even when there is no track map, so trajectories of tracks that are gone
    // do not stay behind.
    m_display->ClearTrackList();
    if (m_tracks == nullptr || m_tracks->trackMap == nullptr) {
        return;
    }
    for (const auto& [code, track] : m_tracks->trackMap->tracks) {
        // The trajectory is built from the whole-track range, so a track without one is passed
        // over.
        if (track == nullptr || track->fullRange == nullptr) {
            continue;
        }
        // The trajectory's constructor gives it the scene's next pick name.
        CGLTrajectory trajectory(CData3DCurve(track->fullRange.get()), GroundLevel(), m_heightScale,
                                 m_curtain);
        m_display->AddTrackTrajectory(&trajectory);
    }
}

void CGPSShowDataMng::AddTrackToScene(CGPSTrackRange* range) {
    if (m_display == nullptr || range == nullptr) {
        return;
    }
    CGLTrajectory trajectory(CData3DCurve(range), GroundLevel(), m_heightScale, m_curtain);
    SetRgb(trajectory, kTrackRed, kTrackGreen, kTrackBlue);
    m_display->AddLapObject(&trajectory);

    CGLCursor cursor(CCursor(range), kMarkerHalfLength, kMarkerSecondValue);
    SetRgb(cursor, kTrackRed, kTrackGreen, kTrackBlue);
    m_display->AddLapObject(&cursor);

    // One marker for each line point, with i as both its lap-line index and its colour index; the
    // sixth marker and those after it share one colour.
    for (std::size_t i = 0; i < m_linePoints.size(); ++i) {
        CLapLine frame(range);
        frame.SetLapLineIndex(static_cast<int>(i));
        CGLLapLine marker(frame, kMarkerHalfLength, kMarkerSecondValue);
        const std::uint32_t colour = LapLineColour(i);
        // Unpacks the colour in the byte order LapLineColour packs it: red lowest, then green,
        // then blue.
        SetRgb(marker, static_cast<std::uint8_t>(colour & 0xFF),
               static_cast<std::uint8_t>((colour >> 8) & 0xFF),
               static_cast<std::uint8_t>((colour >> 16) & 0xFF));
        m_display->AddLapObject(&marker);
    }
}

void CGPSShowDataMng::AddAllShownRanges() {
    // Nothing is emptied here, so callers clear the lap list first. The lap-line slots are used as
    // the last UpdateCurrentPoint left them, and the legend is built once after all ranges are in.
    for (const SShownEntry& e : m_shown) {
        AddTrackToScene(e.range);
    }
    if (m_gui != nullptr) {
        m_gui->BuildLegendTexts();
    }
}

void CGPSShowDataMng::UpdateCurrentPoint() {
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    for (const SShownEntry& e : m_shown) {
        if (e.track == nullptr || e.range == nullptr) {
            continue;
        }
        const SXYZ& origin = e.track->origin;
        // Called for each entry in list order, so the origin of the last usable entry is the one
        // set last.
        global->SetCurrentPoint(origin.x, origin.y, origin.z);
        double lat = 0.0;
        double lon = 0.0;
        double height = 0.0;
        (void)EcefToGeodetic(origin, lat, lon, height);
        // The origin and the line points are converted with the same latitude and longitude, so
        // their axes agree and the difference is the offset from the track's origin. With the
        // origin at east 100 and a point at east 130, the slot receives 30.
        SXYZ originEnu;
        (void)EcefToEnu(lat, lon, origin, originEnu);
        for (std::size_t i = 0; i < m_linePoints.size(); ++i) {
            SXYZ pointEnu;
            (void)EcefToEnu(lat, lon, m_linePoints[i], pointEnu);
            const double east = pointEnu.x - originEnu.x;
            const double north = pointEnu.y - originEnu.y;
            // The remainder keeps the index within the range's slots. With more points than
            // kLapLineCount the later ones overwrite the earlier, the point at index kLapLineCount
            // landing in slot 0 again.
            const std::size_t slot = i % CGPSTrackRange::kLapLineCount;
            SGpsSample& sample = e.range->lapLineSamples[slot];
            sample.posEast = east;
            sample.posNorth = north;
            sample.posUp = 0.0;
            e.range->lapLinePoints[slot] = {east, north, 0.0};
        }
    }
    if (m_gui != nullptr) {
        m_gui->UpdateAllEntryTexts();
    }
}

bool CGPSShowDataMng::RemoveShownEntry(const CGPSTrackData* track) {
    const auto it = std::find_if(m_shown.begin(), m_shown.end(),
                                 [track](const SShownEntry& e) { return e.track == track; });
    if (it == m_shown.end()) {
        return false;
    }
    // Erases one entry only; RemoveTrack repeats the call until the track has none left.
    m_shown.erase(it);
    return true;
}

void CGPSShowDataMng::ClearScene() {
    // Nothing may read a range after its track goes: the scene lets go of them first.
    if (m_display != nullptr) {
        m_display->ClearTrackList();
        m_display->ClearLapList();
        m_display->ClearBeacons();
    }
    if (m_gui != nullptr) {
        m_gui->DeleteButtons();
    }
}

void CGPSShowDataMng::RemoveTrack(std::uint16_t trackCode) {
    // The order matters: the scene drops its objects first, then the entries go while the track
    // can still be looked up, and only then does the map remove the track. The rebuild at the end
    // sees the remaining tracks alone.
    ClearScene();
    if (const CGPSTrackData* track = GetTrack(trackCode); track != nullptr) {
        while (RemoveShownEntry(track)) {
        }
    }
    // Entries under the code whose track was already replaced go as well.
    m_shown.remove_if([trackCode](const SShownEntry& e) { return e.trackCode == trackCode; });
    if (m_tracks != nullptr && m_tracks->trackMap != nullptr) {
        m_tracks->trackMap->Remove(trackCode);
    }
    RebuildTrajectories();
    AddAllShownRanges();
}

bool CGPSShowDataMng::ForgetReplacedTracks() {
    const std::size_t before = m_shown.size();
    // An entry stays only while its code still leads to the same track object. A code no longer in
    // the map gives null and its entry goes too. Just the pointers are compared, so the old track
    // is not read.
    m_shown.remove_if([this](const SShownEntry& e) { return GetTrack(e.trackCode) != e.track; });
    if (m_shown.size() == before) {
        return false;
    }
    if (m_display != nullptr) {
        m_display->ClearLapList();
        m_display->ClearBeacons();
    }
    if (m_gui != nullptr) {
        m_gui->DeleteButtons();
    }
    AddAllShownRanges();
    return true;
}

std::string CGPSShowDataMng::GetTrackNameText() const {
    return GetGPSManagerGlobal()->GetCurrentTrackName();
}

void CGPSShowDataMng::GetCursorPointTexts(std::string& first, std::string& second,
                                          std::string& third) const {
    GpsPointTexts texts;
    GetGPSManagerGlobal()->GetCursorPointText(texts, true);
    first = texts[0];
    second = texts[1];
    third = texts[2];
}
