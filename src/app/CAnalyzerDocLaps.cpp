// The document's lap operations: showing and hiding laps as segments, enabling laps, showing
// all laps or the best one, re-splitting a test at new lap times, showing a lap at a report
// position, and the per-lap colours of the current layout.

#include "app/CAnalyzerDoc.h"

#include "app/core/CommandIds.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "data/TlxErrors.h"
#include "platform/PrintfFormat.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "view3d/CGLAnalysisDataMng.h"

#include <algorithm>
#include <cmath>

namespace {

// The first "%d" of a language text filled with n, in the C locale.
std::string WithNumber(const std::string& text, int n) {
    // A text that can't be parsed as a "d" format still shows the number, added after a space:
    // "Error in lap" with 3 gives "Error in lap 3".
    if (const auto format = platform::ParseNumberFormat(text, "d")) {
        return platform::FormatNumber(*format, n);
    }
    std::string out = text;
    out.push_back(' ');
    out.append(std::to_string(n));
    return out;
}

// With the test, a failed save also names the file and the system's reason.
std::string TestErrorText(int code, const CTLX* test = nullptr) {
    std::string text;
    std::string key;
    std::string table;
    CTLX::GetErrorMessageTexts(code, text, key, table);
    std::string translated = lang::Text(text, table, key);
    return test != nullptr ? test->ErrorMessageText(code, std::move(translated)) : translated;
}

// A line break before the line unless the text is still empty.
void AppendLine(std::string& text, const std::string& line) {
    if (!text.empty()) {
        text.push_back('\n');
    }
    text.append(line);
}

// Start and extent of a segment, once in milliseconds and once as distance. ShowLap reads only the
// pair that matches the plot base, so the other may still hold the whole lap's values.
struct SNewRange {
    std::uint32_t start = 0;
    std::uint32_t duration = 0;
    float startDistance = 0.0F;
    float length = 0.0F;
};

// The range of a newly shown lap after the snap mode and the plot base.
SNewRange RangeOfNewSegment(const data::SPlotState& state, const LapDistanceEntry& lap,
                            const CTLXTratto* first, float width) {
    // The range starts as the whole lap. It stays so when snapping is off or when no segment is
    // shown yet to copy an extent from.
    SNewRange r{lap.startMs, lap.durationMs, lap.startDistance, lap.length};
    if (state.SnapMode == 0 || first == nullptr) {
        return r;
    }
    if (state.PlotBase != data::PlotBase::Distance) {
        // width is the zoomed share of the first segment: a zoom from 0.25 to 0.75 over 60000 ms
        // gives 30000 ms. The lower bound of 0 keeps a negative product from being cast to an
        // unsigned value.
        r.duration = static_cast<std::uint32_t>(
            std::max(0.0, std::trunc(double{width} * first->GetDuration())));
        const std::int64_t offset = first->GetStartTimeInLap();
        // The first segment's offset within its lap is carried over only if the new lap is long
        // enough to contain it. For a lap starting at 120000 ms and lasting 58000 ms, an offset of
        // 10000 gives a start of 130000, while an offset of 58000 leaves it at 120000.
        if (offset < static_cast<std::int64_t>(lap.durationMs)) {
            r.start = static_cast<std::uint32_t>(std::max<std::int64_t>(0, r.start + offset));
        }
    } else {
        r.length = width * first->GetLength();
        const float offset = first->GetStartDistanceInLap();
        if (offset < lap.length) {
            r.startDistance += offset;
        }
    }
    return r;
}

// A segment counts only for the lap it begins in, so one that reaches into later laps doesn't mark
// those as shown. A test without a segment list shows none.
bool TestShowsLap(const CTLX& test, int lap) {
    const CTLXTrattoList* list = test.GetSegmentList();
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        if (list->GetAt(i)->GetFirstLap() == lap) {
            return true;
        }
    }
    return false;
}

} // namespace

// --- Per-lap colours --------------------------------------------------------------------------

bool CAnalyzerDoc::IsColorPerLap() const {
    return m_layout != nullptr && m_layout->GetUseColorPerTratto();
}

// The layout's flag is set before the scene and the views are told, because they are to redraw
// with the new setting. The hint goes out even if there is no layout or scene.
void CAnalyzerDoc::SetColorPerLap(bool flag) {
    if (m_layout != nullptr) {
        m_layout->SetUseColorPerTratto(flag);
    }
    if (m_scene3D) {
        m_scene3D->ApplyLapColours();
    }
    SendViewHint(nullptr, ViewHint::SegmentColoursChanged);
}

// Does nothing while colours are per lap, so callers may call it without checking the mode. The
// segments' places come from the shown list, which must be rebuilt before this runs.
void CAnalyzerDoc::ApplyMeasureColours() {
    if (m_layout == nullptr || m_profile == nullptr || IsColorPerLap()) {
        return;
    }
    const ShownSegmentList& shown = Shown();
    std::vector<IFinestra*> windows;
    m_layout->GetWindows(windows);
    std::vector<IMisura*> measures;
    for (IFinestra* window : windows) {
        m_profile->GetWindowMeasures(window, measures, false);
        for (IMisura* measure : measures) {
            // A segment already coloured keeps the colour of its place and id; a new one takes
            // the measure's colour for its id. The measure stores what it hands out.
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const int place = static_cast<int>(i);
                const int id = shown[i]->GetId();
                // Note the argument order: the getter takes the id first, the setter takes the
                // place first.
                measure->SetColour(measure->GetColourForLap(id, place), place, id);
            }
        }
    }
}

// --- Show and hide ----------------------------------------------------------------------------

CTLXTratto* CAnalyzerDoc::ShowLap(CTLX* test, int lapIndex, Notify notify) {
    // If delta mode was on, this call is used up by ending it and returns null without showing the
    // lap. Callers that need the lap shown therefore end delta mode themselves beforehand.
    if (EndDeltaModeIfOn() || test == nullptr || test->GetSegmentList() == nullptr) {
        return nullptr;
    }
    const std::vector<LapDistanceEntry>& laps = test->GetLapDistanceTable();
    if (lapIndex < 0 || static_cast<std::size_t>(lapIndex) >= laps.size()) {
        return nullptr;
    }
    // The first shown segment lends its zoom and cursor to the new one, so that both show the same
    // part. With nothing shown, the zoom is the full 0 to 1 and the cursor stands at 0.
    const CTLXTratto* first = Shown().empty() ? nullptr : Shown().front();
    const float zoomStart = first != nullptr ? first->GetZoomStart() : 0.0F;
    const float zoomEnd = first != nullptr ? first->GetZoomEnd() : 1.0F;
    const float cursor = first != nullptr ? first->GetCursor() : 0.0F;
    const SNewRange range = RangeOfNewSegment(
        GetPlotState(), laps[static_cast<std::size_t>(lapIndex)], first, zoomEnd - zoomStart);
    CTLXTrattoList& list = *test->GetSegmentList();
    CTLXTratto* segment =
        DistanceBase() ? list.AddByDistance(range.startDistance, range.length, cursor, zoomStart,
                                            zoomEnd, true)
                       : list.Add(range.start, range.duration, cursor, zoomStart, zoomEnd, true);
    if (segment == nullptr) {
        return nullptr;
    }
    // The shown list is rebuilt right after the add, because the colouring and the segment count
    // below read it and would otherwise miss the new segment.
    RebuildSegmentList();
    UpdateAxisExtent(segment);
    m_cursorFraction = 0.0F;
    SetCursorFraction(cursor);
    if (test->GetGpsValid() != 0 && m_scene3D) {
        (void)m_scene3D->AddLap(test->GetSlotNumber(), segment);
    }
    if (!IsColorPerLap()) {
        ApplyMeasureColours();
        m_coloredSegmentCount = static_cast<int>(Shown().size());
    }
    // Callers that show several laps pass Notify::No and send a single hint when they are done.
    if (notify == Notify::Yes) {
        SendViewHint(nullptr, ViewHint::LapShown);
    }
    return segment;
}

// Takes a segment's id, not a lap index. As in ShowLap, a call made in delta mode only ends that
// mode.
void CAnalyzerDoc::HideLap(CTLX* test, int segmentId, Notify notify) {
    if (EndDeltaModeIfOn() || test == nullptr || test->GetSegmentList() == nullptr) {
        return;
    }
    CTLXTrattoList& list = *test->GetSegmentList();
    // The list keeps a test's only segment, so a loaded test always shows one.
    if (!list.RemoveById(segmentId)) {
        return;
    }
    RebuildSegmentList();
    UpdateAxisExtent();
    if (test->GetGpsValid() != 0 && m_scene3D) {
        (void)m_scene3D->RemoveLap(test->GetSlotNumber(), segmentId);
    }
    // Removing a segment moves the later ones up: with three shown, hiding the first takes the
    // second from place 1 to place 0. The colours are stored by place and id, so they are set
    // again.
    ApplyMeasureColours();
    if (notify == Notify::Yes) {
        SendViewHint(nullptr, ViewHint::LapHidden);
    }
}

void CAnalyzerDoc::SetLapEnabled(CTLX* test, int lapIndex, bool enable, Notify notify) {
    // EnableLap stands before the notify test, so the lap is changed under Notify::No too. The
    // hint follows only when EnableLap reports success.
    if (test != nullptr && test->EnableLap(lapIndex, enable) && notify == Notify::Yes) {
        SendViewHint(nullptr, ViewHint::TestLapsChanged);
    }
}

void CAnalyzerDoc::ShowAllLaps(CTLX* test) {
    // Delta mode ends once here, not at the first lap, so that every lap is shown.
    if (EndDeltaModeIfOn() || test == nullptr) {
        return;
    }
    const std::vector<TlxLapRecord>& records = test->GetLapRecords();
    // The header's lap count and the record table may differ in size, and the smaller one keeps
    // the index inside the records.
    const int count =
        std::min<int>(test->GetHeader().GetLapCount(), static_cast<int>(records.size()));
    bool shownAny = false;
    for (int lap = 0; lap < count; ++lap) {
        if (records[static_cast<std::size_t>(lap)].GetEnabled() != 0 && !TestShowsLap(*test, lap)) {
            // ShowLap must stay on the left of the "or": with the operands swapped, the loop would
            // stop showing laps after the first success.
            shownAny = ShowLap(test, lap, Notify::No) != nullptr || shownAny;
        }
    }
    if (shownAny) {
        SendViewHint(nullptr, ViewHint::LapShown);
    }
}

CTLXTratto* CAnalyzerDoc::ShowBestLapOnly(CTLX* test) {
    if (EndDeltaModeIfOn() || test == nullptr || test->GetSegmentList() == nullptr) {
        return nullptr;
    }
    // The ids are copied before anything changes, since showing and hiding alter the list being
    // walked. They also tell the old segments from the one about to be added.
    std::vector<int> previous;
    const CTLXTrattoList& list = *test->GetSegmentList();
    for (int i = 0; i < list.GetCount(); ++i) {
        previous.push_back(list.GetAt(i)->GetId());
    }
    // The best lap is shown before the old segments are hidden. The list refuses to give up its
    // only segment, so hiding first would leave one of the old ones on screen.
    CTLXTratto* best = ShowLap(test, test->FindBestLapIndex(false), Notify::Yes);
    for (const int id : previous) {
        HideLap(test, id, Notify::No);
    }
    if (!previous.empty()) {
        SendViewHint(nullptr, ViewHint::LapHidden);
    }
    return best;
}

// --- Re-split -----------------------------------------------------------------------------------

int CAnalyzerDoc::FindUnusableNewLap(const CTLX& test, const std::vector<SLapRebuildParam>& laps) {
    // The result is the index of the first lap that can't be used, or -1 when the whole list is
    // usable. An empty list reports lap 0, so later code can rely on at least one entry.
    if (laps.empty()) {
        return 0;
    }
    // The test's end is the latest end of its lap records: a last lap starting at 60000 ms and
    // lasting 58000 ms gives 118000. The sums are 64-bit so that adding two 32-bit times can't
    // wrap.
    std::uint64_t total = 0;
    for (const TlxLapRecord& r : test.GetLapRecords()) {
        total = std::max<std::uint64_t>(total, std::uint64_t{r.GetStartMs()} + r.GetDurationMs());
    }
    std::uint64_t sum = 0;
    for (std::size_t k = 0; k < laps.size(); ++k) {
        if (laps[k].durationMs == 0) {
            return static_cast<int>(k);
        }
        sum += laps[k].durationMs;
        // Each lap but the last must end before the test does, as something must remain to be
        // split off. With a total of 100000, the laps 40000, 60000, 5000 fail at index 1, where
        // the sum reaches the total. The laps 40000, 60000 pass, since the last one simply takes
        // the rest.
        if (k + 1 < laps.size() && sum >= total) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

bool CAnalyzerDoc::ResplitLaps(std::string& error, CTLX* test,
                               const std::vector<SLapRebuildParam>& newLaps) {
    error.clear();
    int count = 0;
    // A null test or one that isn't loaded returns false with the error text left empty.
    if (test == nullptr || !test->GetLapCountIfLoaded(count)) {
        return false;
    }
    const std::string insertText =
        lang::Text("Error in Insert lap n\xC2\xB0 %d", "MSG_TABLE", "MSGAPP_ERR_INSERT_LAP");
    if (const int bad = FindUnusableNewLap(*test, newLaps); bad >= 0) {
        // Refused before anything changes: a split InsertLap would refuse.
        error = WithNumber(insertText, bad);
        AppendLine(error, TestErrorText(data::Code(data::TlxError::ModifyingLaps)));
        return false;
    }
    // The merges and splits are written once at the end, so that a failure midway leaves the
    // file as it was.
    CTLX::SWriteBackDeferral deferral(*test);
    int code = data::Code(data::TlxError::Ok);
    bool ok = true;
    // All laps are folded into lap 0 first: five laps take four merges. The loop ends because each
    // successful merge lowers the header's lap count.
    while (ok && test->GetHeader().GetLapCount() > 1) {
        if (!test->UnisciGiroAlSuccessivo(0, code)) {
            error = WithNumber(lang::Text("Error in 'UnisciGiroAlSuccessivo'. lap N\xC2\xB0%d",
                                          "MSG_TABLE", "MSGAPP_ERR_MERGE_WITH_NEXT_LAP"),
                               test->GetHeader().GetLapCount());
            ok = false;
        }
    }
    // Each pass cuts lap k and leaves the remainder as lap k + 1 for the next pass, so n laps need
    // n - 1 cuts. For 30000, 40000 and 50000 ms in a test of 120000, the first cut leaves 90000
    // and the second leaves 50000, which is the last lap.
    for (std::size_t k = 0; ok && k + 1 < newLaps.size(); ++k) {
        if (!test->InsertLap(static_cast<int>(k), newLaps[k].durationMs, code)) {
            error = WithNumber(insertText, static_cast<int>(k));
            ok = false;
        } else {
            LabelLap(*test, static_cast<int>(k), newLaps[k]);
        }
    }
    if (ok) {
        // The last lap comes from the remainder and only needs its label. Taking back() relies on
        // the check above having refused an empty list.
        LabelLap(*test, static_cast<int>(newLaps.size()) - 1, newLaps.back());
        // The commit comes after the last label so that the labels are part of what is written. If
        // it fails, error is still empty and the text for the code stands there alone.
        ok = deferral.Commit(code);
    }
    if (!ok) {
        AppendLine(error, TestErrorText(code, test));
    }
    return ok;
}

// Copies the kind, run and lap number into the record directly, which is why the test must be
// marked as modified here. An index outside the table is ignored.
void CAnalyzerDoc::LabelLap(CTLX& test, int lap, const SLapRebuildParam& from) {
    std::vector<TlxLapRecord>& records = test.GetLapRecords();
    if (lap < 0 || static_cast<std::size_t>(lap) >= records.size()) {
        return;
    }
    TlxLapRecord& r = records[static_cast<std::size_t>(lap)];
    r.SetKind(from.kind);
    r.SetRunNumber(from.run);
    r.SetLapNumber(from.lapInRun);
    test.SetModified();
}

// --- Report positions ---------------------------------------------------------------------------

void CAnalyzerDoc::ShowLapAtPosition(CTLX* test, int lapIndex, float timeS, float distance,
                                     std::uint8_t hideOthers) {
    if (GetPlotState().SnapMode != 0 || test == nullptr || test->GetSegmentList() == nullptr) {
        return;
    }
    CTLXTrattoList& list = *test->GetSegmentList();
    CTLXTratto* segment = nullptr;
    // A segment that already begins in the lap is reused, and ShowLap is called only when there is
    // none. If that fails too, the windows and the cursor are left as they are.
    for (int i = 0; i < list.GetCount() && segment == nullptr; ++i) {
        if (list.GetAt(i)->GetFirstLap() == lapIndex) {
            segment = list.GetAt(i);
        }
    }
    if (segment == nullptr && (segment = ShowLap(test, lapIndex, Notify::Yes)) == nullptr) {
        return;
    }
    if (hideOthers != 0) {
        // Hiding changes the list, so the ids are gathered first and the laps hidden in a second
        // loop.
        std::vector<int> others;
        for (int i = 0; i < list.GetCount(); ++i) {
            if (list.GetAt(i) != segment) {
                others.push_back(list.GetAt(i)->GetId());
            }
        }
        for (const int id : others) {
            HideLap(test, id, Notify::No);
        }
    }
    OnZoomOneLap();
    (void)RunWindowCommand(cmd::kChannelsGraph);
    // The zoom is read after OnZoomOneLap, so the width belongs to the view the cursor is placed
    // in.
    const double width = double{segment->GetZoomEnd()} - segment->GetZoomStart();
    double span = 0.0;
    double at = 0.0;
    if (DistanceBase()) {
        span = GetTrackMapSegmentLengths(nullptr);
        // Without a map the lap's own visible length stands in for the map's.
        span = span > 0.0 ? span : width * segment->GetLength();
        at = distance;
    } else {
        span = width * segment->GetDuration();
        // The report gives seconds, while the segment's duration is in milliseconds. At 15 s in a
        // fully visible lap of 60000 ms, the cursor lands at 15000 / 60000 = 0.25.
        at = double{timeS} * 1000.0;
    }
    // An empty span puts the cursor at the start instead of dividing by zero.
    SetCursorFraction(span > 0.0 ? static_cast<float>(at / span) : 0.0F);
}

// The result says whether the command belongs to this panel, not whether a lap was shown.
bool CAnalyzerDoc::RunLapsPanelCommand(unsigned commandId, CTLX* test) {
    switch (commandId) {
    case cmd::kShowAllLaps:
        ShowAllLaps(test);
        return true;
    case cmd::kShowBestLap:
        (void)ShowBestLapOnly(test);
        return true;
    default:
        return false;
    }
}
