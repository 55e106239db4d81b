#pragma once
// Connects the GPS manager's track manager with the 3D scene of its map windows: the track
// ranges shown, their trajectories, cursors and lap-line markers in the display context, the
// lap-line points the map windows give it, and the entry of the lap detection. The owner, the
// GUI context, the display context and the track manager are not owned; the tracks own the
// ranges, and the display context's objects must be cleared before a track goes.

#include "gps/SXYZ.h"
#include "gps/manager/SGpsLapCrossing.h"
#include "view3d/IGLSceneDataSource.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CGLDisplayContext;
class CGPSManagerDoc;
class CGPSTrackData;
class CGPSTrackDataMng;
class CGPSTrackRange;
class GLGUIContext;

class CGPSShowDataMng final : public IGLSceneDataSource {
public:
    static constexpr double kDefaultHeightScale = 6.0;
    static constexpr double kMarkerHalfLength = 20.0;
    static constexpr double kMarkerSecondValue = 4.0;
    // Trajectory and cursor, as red, green, blue.
    static constexpr std::uint8_t kTrackRed = 0;
    static constexpr std::uint8_t kTrackGreen = 175;
    static constexpr std::uint8_t kTrackBlue = 0;

    struct SShownEntry {
        CGPSTrackData* track = nullptr;  // not owned
        CGPSTrackRange* range = nullptr; // owned by the track
        std::uint16_t trackCode = 0;
        int value = 0;
    };

    // The GUI context is given this manager as its back reference.
    CGPSShowDataMng(CGPSManagerDoc* owner, GLGUIContext* gui, CGLDisplayContext* display,
                    CGPSTrackDataMng* tracks);
    ~CGPSShowDataMng() override;
    CGPSShowDataMng(const CGPSShowDataMng&) = delete;
    CGPSShowDataMng& operator=(const CGPSShowDataMng&) = delete;

    // The track of the code (owned by the track map), or null.
    [[nodiscard]] CGPSTrackData* GetTrack(std::uint16_t trackCode) const;
    void SetCurrentPoint(double x, double y, double z) { m_currentPoint = {x, y, z}; }
    [[nodiscard]] const SXYZ& GetCurrentPoint() const { return m_currentPoint; }
    // ECEF metres.
    void AddLinePoint(double x, double y, double z) { m_linePoints.push_back({x, y, z}); }
    void ClearLinePoints() { m_linePoints.clear(); }
    [[nodiscard]] const std::vector<SXYZ>& GetLinePoints() const { return m_linePoints; }

    // The GPS lap detection over the track of the code into the records, with the GPS
    // manager's splitter and coordinate mode; 0 (records untouched) without the track or its
    // samples.
    int ComputeLapsOfTrack(std::uint16_t trackCode, SGpsLapCrossings* records);

    // A range of the track (times in ms) shown with its objects; the current point becomes the
    // range's position. A missing track resets the current point to 0, 0, 0; a range that
    // cannot be made changes nothing.
    void ShowTrackRange(std::uint16_t trackCode, int value, std::int32_t startMs,
                        std::int32_t lengthMs);
    // The display context's trajectory list: one trajectory per track with a whole-track range.
    void RebuildTrajectories();
    void AddTrackToScene(CGPSTrackRange* range);
    void AddAllShownRanges();
    // The track's origin to the GPS manager as its current point, and each lap-line point's
    // east and north in the track's frame into the range's slots.
    void UpdateCurrentPoint();
    // The first entry of the track; true when one was removed.
    bool RemoveShownEntry(const CGPSTrackData* track);
    // Scene emptied, the track's entries removed, the track deleted, the scene rebuilt.
    void RemoveTrack(std::uint16_t trackCode);
    // Entries whose track was replaced in the track map since they were shown are dropped and
    // the scene rebuilt, so the replaced tracks can be released; true when one was dropped.
    bool ForgetReplacedTracks();

    [[nodiscard]] const std::list<SShownEntry>& GetShownEntries() const { return m_shown; }
    [[nodiscard]] int GetRealignFlag() const { return m_realign; }
    [[nodiscard]] double GetHeightScale() const { return m_heightScale; }
    [[nodiscard]] CGPSManagerDoc* GetOwner() const { return m_owner; }
    // The marker colour of a lap-line index, as 0x00BBGGRR.
    [[nodiscard]] static std::uint32_t LapLineColour(std::size_t index);

    // IGLSceneDataSource.
    [[nodiscard]] bool GetCurtain() const override { return m_curtain; }
    void ToggleCurtain() override { m_curtain = !m_curtain; }
    [[nodiscard]] std::string GetTrackNameText() const override;
    void GetCursorPointTexts(std::string& first, std::string& second,
                             std::string& third) const override;
    // The legend shows no text.
    [[nodiscard]] std::string GetLegendText() const { return {}; }

private:
    void ClearScene();
    [[nodiscard]] double GroundLevel() const;

    CGPSManagerDoc* m_owner;
    GLGUIContext* m_gui;
    CGLDisplayContext* m_display;
    CGPSTrackDataMng* m_tracks;
    int m_realign = 1;
    std::list<SShownEntry> m_shown;
    double m_heightScale = kDefaultHeightScale;
    bool m_curtain = false;
    std::vector<SXYZ> m_linePoints;
    SXYZ m_currentPoint;
};
