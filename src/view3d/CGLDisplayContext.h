#pragma once
// The GPS objects of one 3D scene: the track list (one trajectory per loaded track, drawn in the
// overview), the lap list (the shown laps' trajectories with their cursors and lap lines, drawn
// with their pick names), the beacon, the two boxes and the view scale, and the answers to what
// a pick hit. The lists keep clones of what they are given; the giver keeps its own object.
// The ranges the objects are bound to must outlive them: clear the lists before a range goes.

#include "platform/geom3d/CBoundingBox.h"
#include "platform/geom3d/CPoint3D.h"
#include "view3d/CListOfCGLObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGLBeacon;
class CGLObject;
class CGPSTrackRange;

class CGLDisplayContext {
public:
    static constexpr double kDefaultViewScale = 1000.0;
    static constexpr int kBeaconKindFlags = 0x8001;
    static constexpr double kBeaconValue = 16.0;

    CGLDisplayContext();
    ~CGLDisplayContext();
    CGLDisplayContext(const CGLDisplayContext&) = delete;
    CGLDisplayContext& operator=(const CGLDisplayContext&) = delete;

    // The document's option, told by its scene.
    void SetRunsAligned(bool aligned) { m_runsAligned = aligned; }
    [[nodiscard]] bool GetRunsAligned() const { return m_runsAligned; }

    // A clone goes into the track list; the track box takes (first) or grows by its box. Null
    // does nothing.
    void AddTrackTrajectory(const CGLObject* trajectory);
    // A clone goes into the lap list. The first fixes the lap box and, when it is a trajectory,
    // binds the beacon to its range; later ones grow the box and get the view scale.
    void AddLapObject(const CGLObject* object);
    // Re-binds the beacons to the range and answers the first, or makes the beacon.
    CGLBeacon* GetOrCreateBeacon(const CGPSTrackRange* range);
    // The lap box goes back to −1 … 1; the beacon stays.
    void ClearLapList();
    void ClearTrackList();
    void ClearBeacons();
    [[nodiscard]] bool IsEmpty() const { return m_trackList.IsEmpty() && m_lapList.IsEmpty(); }
    [[nodiscard]] bool HasLapObjects() const { return !m_lapList.IsEmpty(); }
    [[nodiscard]] CBoundingBox GetLapBox() const { return m_lapBox; }
    [[nodiscard]] CBoundingBox GetTrackBox() const { return m_trackBox; }
    [[nodiscard]] double GetViewScale() const { return m_viewScale; }
    [[nodiscard]] CGLBeacon* GetCurrentBeacon() const { return m_currentBeacon; }
    [[nodiscard]] const CListOfCGLObject& GetTrackList() const { return m_trackList; }
    [[nodiscard]] const CListOfCGLObject& GetLapList() const { return m_lapList; }

    void DisplayTracks(int mode);
    // With the name stack in use: InitNames, PushName(0), then per lap object LoadName(its pick
    // name) and Display(mode); the beacons right after the first trajectory. Nothing for an
    // empty lap list.
    void DrawScene(int mode);
    // Stores the scale; with lap objects, SetSize on each and the beacons' sizes.
    void SetViewScale(double scale, double beaconScale);

    // The first lap-list object of that kind bound to the range with this serial id; none when
    // there is none. Not owned.
    [[nodiscard]] CGLObject* FindCursor(std::uint32_t rangeId) const;
    [[nodiscard]] CGLObject* FindTrajectory(std::uint32_t rangeId) const;
    // The current point of the first trajectory's range; (0, 0, 0) without one.
    [[nodiscard]] CPoint3D GetFirstLapPoint() const;
    // The range of the first trajectory with this pick name; none for 0 or when there is none.
    [[nodiscard]] const CGPSTrackRange* FindRangeByName(int pickName) const;
    // FindRangeByName, and the range's nearest sample to the point with the fraction towards the
    // next; the outputs are written only when a range is found.
    const CGPSTrackRange* FindNearestSampleOnTrack(int pickName, const CPoint3D& point,
                                                   std::uint32_t& sampleIndex,
                                                   double& fraction) const;

private:
    bool m_runsAligned = true;
    CListOfCGLObject m_trackList;
    CListOfCGLObject m_lapList;
    std::vector<std::unique_ptr<CGLBeacon>> m_beacons;
    CGLBeacon* m_currentBeacon = nullptr;
    CBoundingBox m_lapBox;
    CBoundingBox m_trackBox;
    double m_viewScale = kDefaultViewScale;
};
