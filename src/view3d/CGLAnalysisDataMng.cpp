/*
 * Ties each shown lap's segment to a GPS range on its test's track and builds the trajectory, the
 * cursor and the legend line from that pair. Entries and scene objects refer to ranges by plain
 * pointer, so removal runs in a fixed order: empty the display lists and the legend, release the
 * range, then rebuild from the remaining entries. Changes of zoom or cursor flow from the segments
 * into the ranges through ReRange and UpdateCursors, and the legend texts follow. The document,
 * legend, display context and profile may each be null; the work that needs them is then skipped
 * or uses a default.
 */
#include "view3d/CGLAnalysisDataMng.h"

#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "gps/CGPSTrackData.h"
#include "gps/CGPSTrackDataMap.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/CKMLFileParser.h"
#include "gps/GpxFileWriter.h"
#include "profile/ICanale3D.h"
#include "profile/IProfile.h"
#include "view3d/CCursor.h"
#include "view3d/CData3DCurve.h"
#include "view3d/CGLCursor.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLGUIContext_Analysis.h"
#include "view3d/CGLTrajectory.h"
#include "view3d/IScene3DDocument.h"

#include <algorithm>
#include <new>

namespace {

// The colour holds red in its lowest byte, then green, then blue: 0x00FF8000 gives red 0, green
// 128 and blue 255.
void SetObjectColour(CGLObject& object, std::uint32_t colour) {
    const auto red = static_cast<unsigned char>(colour & 0xFF);
    const auto green = static_cast<unsigned char>((colour >> 8) & 0xFF);
    const auto blue = static_cast<unsigned char>((colour >> 16) & 0xFF);
    object.SetColor(&red, &green, &blue);
}

std::uint32_t Inverted(std::uint32_t colour) {
    // The mask keeps the unused top byte zero: 0x000000FF becomes 0x00FFFF00.
    return ~colour & 0x00FFFFFF;
}

// The length of the segment's visible part: its share of the duration, truncated.
std::int32_t VisibleLengthMs(const CTLXTratto& segment) {
    // The zoom ends are fractions of the duration: 0.25 to 0.75 of 80000 ms gives 40000 ms.
    const double share = static_cast<double>(segment.GetZoomEnd()) - segment.GetZoomStart();
    return static_cast<std::int32_t>(share * segment.GetDuration());
}

// write(GPS data, track code) for a test id that is a track code; nothing without GPS data.
// Running out of memory is the result: no exception leaves the scene.
template <typename Write> SGpsResult ExportTrack(CGPSTrackDataMng* gps, int testId, Write write) {
    // Track codes have 16 bits. Without the range test the cast below would fold 65537 onto track
    // 1 and export the wrong test.
    if (gps == nullptr || testId < 0 || testId > 0xFFFF) {
        return {};
    }
    try {
        return write(*gps, static_cast<std::uint16_t>(testId));
    } catch (const std::bad_alloc&) {
        return SGpsResult::OutOfMemory();
    }
}

} // namespace

CGLAnalysisDataMng::CGLAnalysisDataMng(IScene3DDocument* document, CGLGUIContext_Analysis* legend,
                                       CGLDisplayContext* displayContext, IProfile* profile)
    : m_document(document), m_legend(legend), m_displayContext(displayContext), m_profile(profile) {
    if (m_legend != nullptr) {
        m_legend->SetDataManager(this);
    }
}

CGLAnalysisDataMng::~CGLAnalysisDataMng() {
    m_laps.clear();
    // The legend is released only if it still points here; another scene may have registered
    // itself since.
    if (m_legend != nullptr && m_legend->GetDataManager() == this) {
        m_legend->SetDataManager(nullptr);
    }
}

CGPSTrackDataMng* CGLAnalysisDataMng::Gps() const {
    CGPSTrackDataMng* gps = m_document != nullptr ? m_document->GetGpsManager() : nullptr;
    // Checking the track map here as well lets callers use it after a single null test of the
    // result.
    return gps != nullptr && gps->trackMap != nullptr ? gps : nullptr;
}

double CGLAnalysisDataMng::GroundLevel() const {
    return m_displayContext != nullptr ? m_displayContext->GetTrackBox().minZ : 0.0;
}

std::uint32_t CGLAnalysisDataMng::LapColour(const CTLXTratto* segment) const {
    if (m_profile == nullptr || segment == nullptr) {
        return 0x00FFFFFF;
    }
    // Keyed by the segment's id, as the plots colour it.
    return m_profile->GetMeasureColour(segment->GetId(), nullptr);
}

void CGLAnalysisDataMng::CreateLapObjects(CGPSTrackRange* range, CTLXTratto* segment) {
    // This return also skips the legend, so a lap without a display context gets no legend line
    // either.
    if (m_displayContext == nullptr) {
        return;
    }
    const std::uint32_t colour = LapColour(segment);
    CGLTrajectory trajectory(CData3DCurve(range), GroundLevel(), m_heightScale, m_curtain);
    SetObjectColour(trajectory, colour);
    trajectory.SetBeacon(m_displayContext->GetCurrentBeacon());
    // The trajectory, like the cursor below, is a local that ends with this method, so its address
    // must not be used after that.
    m_displayContext->AddLapObject(&trajectory);

    CGLCursor cursor(CCursor(range), kCursorHalfLength, kCursorSecondValue);
    const bool perLap = m_document != nullptr && m_document->IsColorPerLap();
    // ApplyLapColours makes the same choice for existing cursors; the two have to stay alike or a
    // cursor would change colour when it is rebuilt.
    SetObjectColour(cursor, perLap ? Inverted(colour) : colour);
    m_displayContext->AddLapObject(&cursor);

    if (m_legend != nullptr) {
        const CTLX* test =
            m_document != nullptr ? m_document->FindTestById(range->trackCode) : nullptr;
        m_legend->AddEntry(range, segment, test != nullptr ? test->GetTestNameMax39() : "");
    }
}

// Codes run from 0 to 65535, so the default of -1 leaves out no track.
void CGLAnalysisDataMng::BuildTestTrajectories(int leavingTestId) {
    if (m_displayContext == nullptr) {
        return;
    }
    // Cleared before the GPS data is looked up, so that no trajectory stays listed when the data
    // is gone.
    m_displayContext->ClearTrackList();
    CGPSTrackDataMng* gps = Gps();
    if (gps == nullptr) {
        return;
    }
    for (const auto& [code, track] : gps->trackMap->tracks) {
        // An unloaded test's track stays in the GPS data until it is replaced: never drawn.
        if (track == nullptr || track->fullRange == nullptr || m_document == nullptr ||
            code == leavingTestId || m_document->FindTestById(code) == nullptr) {
            continue;
        }
        CGLTrajectory trajectory(CData3DCurve(track->fullRange.get()), GroundLevel(), m_heightScale,
                                 m_curtain);
        trajectory.SetBeacon(m_displayContext->GetCurrentBeacon());
        m_displayContext->AddTrackTrajectory(&trajectory);
        m_document->UpdateAllViewsPlain();
    }
}

void CGLAnalysisDataMng::ClearLapObjects() {
    // Nothing may read a range after it goes: the lists and the legend let go of them first.
    if (m_displayContext != nullptr) {
        m_displayContext->ClearLapList();
    }
    if (m_legend != nullptr) {
        m_legend->DeleteAll();
    }
}

// Expects ClearLapObjects to have run before it; otherwise every lap would be added to the lists a
// second time.
void CGLAnalysisDataMng::RecreateLapObjects() {
    for (const SceneLapEntry& e : m_laps) {
        CreateLapObjects(e.range, e.segment);
    }
    if (m_legend != nullptr) {
        m_legend->RebuildLegend();
    }
    if (m_document != nullptr) {
        m_document->UpdateAllViewsPlain();
    }
}

bool CGLAnalysisDataMng::AddLap(int testId, CTLXTratto* segment) {
    if (segment == nullptr || testId < 0 || testId > 0xFFFF) {
        return false;
    }
    CGPSTrackDataMng* gps = Gps();
    CGPSTrackData* track =
        gps != nullptr ? gps->trackMap->Find(static_cast<std::uint16_t>(testId)) : nullptr;
    if (track == nullptr) {
        return false;
    }
    SGpsRangeRequest request;
    // The cast loses nothing, as the id was checked against the 16-bit range on entry.
    request.trackCode = static_cast<std::uint16_t>(testId);
    request.key = segment->GetId();
    request.startMs = static_cast<std::int32_t>(segment->GetWindowStartTime());
    request.lengthMs = VisibleLengthMs(*segment);
    request.cursorMs = static_cast<std::int32_t>(segment->GetCursorTime());
    CGPSTrackRange* range = track->AddRange(request);
    // Nothing has been recorded up to here, so a refused range leaves the entries, the display
    // lists and the legend untouched.
    if (range == nullptr) {
        return false;
    }
    m_laps.push_back({track, range, static_cast<std::uint16_t>(testId), segment->GetId(), segment});
    CreateLapObjects(range, segment);
    // Only the legend is rebuilt on this path; unlike RecreateLapObjects, it makes no call to
    // update the document's views.
    if (m_legend != nullptr) {
        m_legend->RebuildLegend();
    }
    return true;
}

bool CGLAnalysisDataMng::RemoveLap(int testId, int segmentId) {
    // Comes before the search because the scene objects still read the range that may be released
    // below. The lists are therefore rebuilt even when nothing matches.
    ClearLapObjects();
    const auto it = std::find_if(m_laps.begin(), m_laps.end(), [&](const SceneLapEntry& e) {
        return e.testId == testId && e.lapIndex == segmentId;
    });
    // Kept as a flag because the erase below invalidates the iterator.
    const bool found = it != m_laps.end();
    if (found) {
        // Exactly this entry's range: another entry's may be stored under the same key by now.
        it->track->RemoveRange(it->range);
        m_laps.erase(it);
    }
    RecreateLapObjects();
    return found;
}

void CGLAnalysisDataMng::RemoveTest(int testId) {
    if (m_displayContext != nullptr) {
        // The whole-track trajectories go too, since the one of the leaving test must not be drawn
        // again; BuildTestTrajectories refills the list further down.
        m_displayContext->ClearTrackList();
        m_displayContext->ClearBeacons();
    }
    ClearLapObjects();
    for (auto it = m_laps.begin(); it != m_laps.end();) {
        if (it->testId == testId) {
            it->track->RemoveRange(it->range);
            // erase returns the next entry, so the iterator is advanced only in the other branch;
            // advancing it here too would skip an entry.
            it = m_laps.erase(it);
        } else {
            ++it;
        }
    }
    // The track stays in the GPS data until a test with the same id replaces it. The document
    // still lists the test while it unloads it: its track is left out by id.
    BuildTestTrajectories(testId);
    RecreateLapObjects();
}

void CGLAnalysisDataMng::RebuildScene() {
    BuildTestTrajectories();
}

// Fits an entry's range to the part of its segment now visible. With samples every 100 ms from
// time 0, a window start of 10000 ms and a visible length of 5000 ms, f is 100, g is 150 and the
// count is 51. The range object is changed in place, so the pointers held by entries, curves and
// cursors stay valid.
void CGLAnalysisDataMng::ReRange(const SceneLapEntry& e) {
    CGPSTrackData& track = *e.track;
    CGPSTrackRange& range = *e.range;
    const std::uint32_t t0 = e.segment->GetWindowStartTime();
    track.GetSampleAtTime(t0, range.startSample);
    const std::uint32_t f = track.FindFirstIndexAtOrAfter(t0);
    // Summed in 64 bits because start plus length can exceed 32 bits; the clamp then brings the
    // end back into the range of a sample time.
    const std::int64_t end = std::int64_t{t0} + VisibleLengthMs(*e.segment);
    const auto t1 = static_cast<std::uint32_t>(std::clamp<std::int64_t>(end, 0, 0xFFFFFFFF));
    track.GetSampleAtTime(t1, range.endSample);
    const std::uint32_t g = track.FindLastIndexAtOrBefore(t1);
    // When no sample lies in the window, the last index is before the first: f = 8 and g = 7 give
    // 0. Signed 64-bit arithmetic keeps g - f from wrapping when g is the smaller.
    const std::int64_t count = std::max<std::int64_t>(std::int64_t{g} - f + 1, 0);
    range.SetRange(f, static_cast<std::int32_t>(count));
    // The positions are taken from the two samples just read, so this has to follow them. CBeacon
    // uses startPos as its origin.
    range.startPos = SamplePosition(range.startSample);
    range.endPos = SamplePosition(range.endSample);
}

void CGLAnalysisDataMng::UpdateLapRanges(bool refreshLegend) {
    if (m_laps.empty()) {
        return;
    }
    for (const SceneLapEntry& e : m_laps) {
        ReRange(e);
    }
    if (refreshLegend && m_legend != nullptr) {
        m_legend->RebuildLegend();
    }
    // Runs last, so the entry texts are refreshed for the new ranges and after any rebuild of the
    // legend.
    UpdateCursors();
}

void CGLAnalysisDataMng::UpdateCursors() {
    for (const SceneLapEntry& e : m_laps) {
        CGPSTrackRange& range = *e.range;
        e.track->GetSampleAtTime(e.segment->GetCursorTime(), range.currentSample);
        // CCursor::UpdateFromRange reads this position and velocity rather than the sample, so
        // they must be renewed whenever currentSample changes.
        range.currentPos = SamplePosition(range.currentSample);
        range.currentVel = SampleVelocity(range.currentSample);
        range.currentTimeMs = range.currentSample.timeMs;
    }
    if (m_legend != nullptr) {
        m_legend->UpdateAllEntryTexts();
    }
}

void CGLAnalysisDataMng::ApplyLapColours() {
    if (m_displayContext == nullptr) {
        return;
    }
    const bool perLap = m_document != nullptr && m_document->IsColorPerLap();
    for (const SceneLapEntry& e : m_laps) {
        const std::uint32_t colour = LapColour(e.segment);
        // Objects are looked up by the id of their range; a lap without an object in the list is
        // skipped.
        if (CGLObject* trajectory = m_displayContext->FindTrajectory(e.range->id)) {
            SetObjectColour(*trajectory, colour);
        }
        if (CGLObject* cursor = m_displayContext->FindCursor(e.range->id)) {
            SetObjectColour(*cursor, perLap ? Inverted(colour) : colour);
        }
    }
}

void CGLAnalysisDataMng::RefreshLegendColour(CTLXTratto* segment) {
    if (m_legend != nullptr) {
        m_legend->SetLegendColour(segment, nullptr);
    }
}

void CGLAnalysisDataMng::SetRunsAligned(bool aligned) {
    m_runsAligned = aligned ? 1 : 0;
    // The GPS data learns the option before the laps are re-ranged, so the samples are looked up
    // with it already in place.
    if (CGPSTrackDataMng* gps = Gps()) {
        gps->SetRunsAligned(m_runsAligned);
    }
    UpdateLapRanges(false);
}

void CGLAnalysisDataMng::ToggleCurtain() {
    // Flipped even without a display context, because trajectories created later take the flag
    // from here.
    m_curtain = !m_curtain;
    if (m_displayContext == nullptr) {
        return;
    }
    for (const SceneLapEntry& e : m_laps) {
        // The cast gives null both for a trajectory that was not found and for an object of
        // another type, so one test covers both.
        if (auto* trajectory =
                dynamic_cast<CGLTrajectory*>(m_displayContext->FindTrajectory(e.range->id))) {
            trajectory->SetCurtain(m_curtain);
        }
    }
}

void CGLAnalysisDataMng::GetCursorPointTexts(std::string& first, std::string& second,
                                             std::string& third) const {
    // All three texts are left empty, so nothing the caller had in them remains.
    first.clear();
    second.clear();
    third.clear();
}

void CGLAnalysisDataMng::ApplyColourChannel(const ICanale3D* record) {
    CGPSTrackDataMng* gps = Gps();
    if (record == nullptr || gps == nullptr) {
        return;
    }
    // Covers every track in the GPS data, including one kept after its test was unloaded.
    for (const auto& [code, track] : gps->trackMap->tracks) {
        if (track != nullptr) {
            ComputeSampleColours(*record, *track, code);
        }
    }
}

void CGLAnalysisDataMng::ComputeSampleColours(const ICanale3D& record, CGPSTrackData& track,
                                              int testId) {
    const std::size_t n = track.samples.size();
    // The colours only grow; entries beyond the number of samples keep their old values.
    if (track.colours.size() < n) {
        track.colours.resize(n, 0);
    }
    // Scratch kept between calls: the colour scale's handles recolour on every drag step.
    m_scratchTimes.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        m_scratchTimes[i] = track.samples[i].timeMs;
    }
    if (m_document == nullptr ||
        !m_document->Get3DChannelValues(testId, m_scratchTimes, m_scratchValues) ||
        m_scratchValues.size() != n) {
        // Without usable values each sample counts as 0 and is coloured as a real zero would be.
        // This also guarantees n values for the loop below.
        m_scratchValues.assign(n, 0.0F);
    }
    for (std::size_t i = 0; i < n; ++i) {
        SColourBytes c;
        // A value for which the record gives no drawn colour is stored as 0.
        track.colours[i] = record.GetDrawnColourBytes(m_scratchValues[i], c)
                               ? GpsColour(c.m_red, c.m_green, c.m_blue, c.m_alpha)
                               : 0;
    }
}

CTLXTratto* CGLAnalysisDataMng::FindSegmentOfRange(const CGPSTrackRange* range) const {
    if (range == nullptr) {
        return nullptr;
    }
    for (const SceneLapEntry& e : m_laps) {
        if (e.range == range) {
            return e.segment;
        }
    }
    return nullptr;
}

void CGLAnalysisDataMng::FormatChannelValue(std::string& text, int testId,
                                            std::uint32_t timeMs) const {
    text.clear();
    if (m_document != nullptr) {
        m_document->Format3DChannelValue(text, testId, timeMs);
    }
}

SGpsResult CGLAnalysisDataMng::ExportTestToKml(const std::string& path, int testId) {
    // The lambda captures by reference, which holds because ExportTrack runs it before returning.
    return ExportTrack(Gps(), testId, [&](CGPSTrackDataMng& gps, std::uint16_t code) {
        std::vector<KmlTrackPoint> points;
        (void)gps.CollectKmlPoints(code, points);
        // The parser is given the address of the points, so they are declared first and outlive
        // it.
        CKMLFileParser parser(path, &points);
        std::string error;
        bool written = false;
        return parser.WriteKml(error, written);
    });
}

SGpsResult CGLAnalysisDataMng::ExportTestToGpx(const std::string& path, int testId,
                                               std::int64_t startSeconds, bool onePointPerSecond) {
    // The id check and the handling of exhausted memory are those of ExportTrack, shared with the
    // KML export; only the collecting and writing differ.
    return ExportTrack(Gps(), testId, [&](CGPSTrackDataMng& gps, std::uint16_t code) {
        std::vector<GpxTrackPoint> points;
        (void)gps.CollectGpxPoints(code, points);
        return WriteGpxFile(path, points, startSeconds, onePointPerSecond);
    });
}
