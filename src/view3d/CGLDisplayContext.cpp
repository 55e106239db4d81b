/*
 * Keeps the cloned 3D objects of a scene in two lists, displays them and answers which range or
 * object a pick or an id belongs to. Adding an object clones it, grows the box of its list and,
 * for the first lap trajectory, ties it to the beacon. The lap trajectories hold the beacon's
 * address without owning it, so the beacons must be detached from them before they are destroyed.
 * Lookups go through a temporary geometry copy of each object, which leads to the range it is
 * bound to.
 */
#include "view3d/CGLDisplayContext.h"

#include "gps/CGPSTrackRange.h"
#include "platform/gl/GLCurrent.h"
#include "platform/gl/IGLApi.h"
#include "view3d/CBeacon.h"
#include "view3d/CCursor.h"
#include "view3d/CData3DCurve.h"
#include "view3d/CGLBeacon.h"
#include "view3d/CGLTrajectory.h"

namespace {

// Kept as named constants because IsOfType takes the address of the type.
constexpr int kTrajectoryType = static_cast<int>(GLObjectType::Trajectory);
constexpr int kCursorType = static_cast<int>(GLObjectType::Cursor);

// The range of the object's geometry copy when that is a track curve.
const CGPSTrackRange* TrackCurveRange(const CGLObject& object) {
    // The geometry copy is destroyed on return, but the range it names lives elsewhere, so the
    // returned pointer stays usable for as long as that range does.
    const std::unique_ptr<CGeometry> geometry = object.CloneGeometry();
    const auto* curve = dynamic_cast<const CData3DCurve*>(geometry.get());
    if (curve == nullptr || curve->CurveType() != CData3DCurve::kTrackCurveType) {
        return nullptr;
    }
    return curve->GetRange();
}

} // namespace

// Defined here, where CGLBeacon is a complete type; the header only declares it, and the vector of
// unique_ptr needs the full type to destroy its elements.
CGLDisplayContext::CGLDisplayContext() = default;

CGLDisplayContext::~CGLDisplayContext() {
    // Goes first because it walks both lists to take the beacon's address out of their
    // trajectories.
    ClearBeacons();
    // The lists' objects may point at the beacon; they hold it without owning it.
    m_lapList.Clear();
    m_trackList.Clear();
}

void CGLDisplayContext::AddTrackTrajectory(const CGLObject* trajectory) {
    if (trajectory == nullptr) {
        return;
    }
    std::unique_ptr<CGLObject> clone = trajectory->Clone();
    if (clone == nullptr) {
        return;
    }
    if (m_trackList.IsEmpty()) {
        // The first box replaces the stored one, since extending the default box of −1 … 1 would
        // keep that cube in the result.
        m_trackBox = clone->GetBoundingBox();
    } else {
        m_trackBox.Extend(clone->GetBoundingBox());
    }
    m_trackList.Append(std::move(clone));
}

void CGLDisplayContext::AddLapObject(const CGLObject* object) {
    if (object == nullptr) {
        return;
    }
    std::unique_ptr<CGLObject> clone = object->Clone();
    if (clone == nullptr) {
        return;
    }
    if (m_lapList.IsEmpty()) {
        m_lapBox = clone->GetBoundingBox();
        // Only a trajectory carries a beacon; another kind given first gets none.
        if (auto* trajectory = dynamic_cast<CGLTrajectory*>(clone.get())) {
            // Passes the trajectory's own range, so the beacon follows the first lap.
            trajectory->SetBeacon(GetOrCreateBeacon(trajectory->GetRange()));
        }
    } else {
        m_lapBox.Extend(clone->GetBoundingBox());
        // A cross added now gets the same size as those scaled by the last SetViewScale; at the
        // default of 1000 its half length becomes 40.
        clone->SetSize(m_viewScale);
    }
    m_lapList.Append(std::move(clone));
}

CGLBeacon* CGLDisplayContext::GetOrCreateBeacon(const CGPSTrackRange* range) {
    if (!m_beacons.empty()) {
        for (const auto& beacon : m_beacons) {
            // Existing beacons are re-bound and not replaced, so the addresses already held by
            // trajectories stay valid.
            beacon->SetRange(range);
        }
        return m_beacons.front().get();
    }
    auto beacon =
        std::make_unique<CGLBeacon>(CBeacon(range), kBeaconKindFlags, kBeaconValue, 0.0, 0.0);
    // Taken before the move. Moving the unique_ptr into the vector leaves the beacon at the same
    // address, and so does later growth of the vector.
    m_currentBeacon = beacon.get();
    m_beacons.push_back(std::move(beacon));
    return m_currentBeacon;
}

void CGLDisplayContext::ClearLapList() {
    if (!m_lapList.IsEmpty()) {
        m_lapList.Clear();
    }
    m_lapBox = CBoundingBox();
}

void CGLDisplayContext::ClearTrackList() {
    if (!m_trackList.IsEmpty()) {
        m_trackList.Clear();
    }
    m_trackBox = CBoundingBox();
}

void CGLDisplayContext::ClearBeacons() {
    // The kept trajectories must not hold the address of a beacon that is gone (a track
    // trajectory may carry one copied from its giver).
    for (const CListOfCGLObject* list : {&m_lapList, &m_trackList}) {
        for (CListIteratorOfListOfCGLObject it(*list); it.HasCurrent(); it.Advance()) {
            if (auto* trajectory = dynamic_cast<CGLTrajectory*>(it.Current())) {
                trajectory->SetBeacon(nullptr);
            }
        }
    }
    // Only after the loops above, when the trajectories in the lists no longer point at these
    // beacons.
    m_beacons.clear();
    m_currentBeacon = nullptr;
}

void CGLDisplayContext::DisplayTracks(int mode) {
    for (CListIteratorOfListOfCGLObject it(m_trackList); it.HasCurrent(); it.Advance()) {
        it.Current()->Display(&mode);
    }
}

void CGLDisplayContext::DrawScene(int mode) {
    if (m_lapList.IsEmpty()) {
        return;
    }
    IGLApi& api = gl::Api();
    api.InitNames();
    // LoadName replaces the top of the name stack and is an error on an empty one, so one entry is
    // pushed first. Its 0 is the value FindRangeByName treats as no object.
    api.PushName(0);
    bool beaconsShown = false;
    const int beaconMode = static_cast<int>(GLDisplayMode::Outline);
    for (CListIteratorOfListOfCGLObject it(m_lapList); it.HasCurrent(); it.Advance()) {
        CGLObject* object = it.Current();
        api.LoadName(static_cast<unsigned int>(object->GetPickName()));
        object->Display(&mode);
        // The flag lets the beacons be displayed once per scene however many trajectories follow.
        // They come before the next LoadName, so they share the first trajectory's pick name, and
        // they use the outline mode whatever mode was passed in.
        if (!beaconsShown && object->IsOfType(&kTrajectoryType)) {
            beaconsShown = true;
            for (const auto& beacon : m_beacons) {
                beacon->Display(&beaconMode);
            }
        }
    }
}

void CGLDisplayContext::SetViewScale(double scale, double beaconScale) {
    // Stored even when there are no lap objects, because AddLapObject hands it to those added
    // later.
    m_viewScale = scale;
    if (m_lapList.IsEmpty()) {
        return;
    }
    for (CListIteratorOfListOfCGLObject it(m_lapList); it.HasCurrent(); it.Advance()) {
        it.Current()->SetSize(scale);
    }
    for (const auto& beacon : m_beacons) {
        beacon->SetSizes(scale, beaconScale);
    }
}

CGLObject* CGLDisplayContext::FindCursor(std::uint32_t rangeId) const {
    for (CListIteratorOfListOfCGLObject it(m_lapList); it.HasCurrent(); it.Advance()) {
        CGLObject* object = it.Current();
        // Tested first so that geometry is copied for cursors only.
        if (!object->IsOfType(&kCursorType)) {
            continue;
        }
        const std::unique_ptr<CGeometry> geometry = object->CloneGeometry();
        const auto* frame = dynamic_cast<const CCursor*>(geometry.get());
        if (frame != nullptr && frame->GetRange() != nullptr && frame->GetRange()->id == rangeId) {
            return object;
        }
    }
    return nullptr;
}

CGLObject* CGLDisplayContext::FindTrajectory(std::uint32_t rangeId) const {
    for (CListIteratorOfListOfCGLObject it(m_lapList); it.HasCurrent(); it.Advance()) {
        // Objects whose geometry is not a track curve give null here and are passed over; the
        // first match in list order wins.
        const CGPSTrackRange* range = TrackCurveRange(*it.Current());
        if (range != nullptr && range->id == rangeId) {
            return it.Current();
        }
    }
    return nullptr;
}

CPoint3D CGLDisplayContext::GetFirstLapPoint() const {
    for (CListIteratorOfListOfCGLObject it(m_lapList); it.HasCurrent(); it.Advance()) {
        if (const CGPSTrackRange* range = TrackCurveRange(*it.Current())) {
            const SXYZ p = range->GetCursorPosition();
            return {p.x, p.y, p.z};
        }
    }
    return {};
}

const CGPSTrackRange* CGLDisplayContext::FindRangeByName(int pickName) const {
    if (pickName == 0) {
        return nullptr;
    }
    for (CListIteratorOfListOfCGLObject it(m_lapList); it.HasCurrent(); it.Advance()) {
        if (it.Current()->GetPickName() != pickName) {
            continue;
        }
        // Several objects may share a pick name, so one without a track curve does not end the
        // search.
        if (const CGPSTrackRange* range = TrackCurveRange(*it.Current())) {
            return range;
        }
    }
    return nullptr;
}

const CGPSTrackRange* CGLDisplayContext::FindNearestSampleOnTrack(int pickName,
                                                                  const CPoint3D& point,
                                                                  std::uint32_t& sampleIndex,
                                                                  double& fraction) const {
    const CGPSTrackRange* range = FindRangeByName(pickName);
    // Without a range both outputs keep the caller's values, so the returned pointer must be
    // checked before they are used.
    if (range != nullptr) {
        double f = 0.0;
        sampleIndex = range->FindNearestSample(point.x, point.y, point.z, f);
        fraction = f;
    }
    return range;
}
