// The document's shown segments: the list, the common axis extent, the cursor with its readout,
// the navigation keys, zoom, snap, the plot base, panning, segment moves and delta mode.

#include "app/CAnalyzerDoc.h"

#include "channels/CUnitPreferences.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "profile/ILayout.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "view3d/CGLAnalysisDataMng.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// Keeps the shown segments in step with each other: their windows, their cursor and the common
// axis. Commands change every shown segment first, then the shared plot state and the 3D lap
// ranges, and last send a view hint, because views read the new state when the hint arrives. The
// first shown segment supplies the readout, while the last one supplies the fraction kept in
// m_cursorFraction. Many commands begin with EndDeltaModeIfOn and stop there if delta mode was on,
// so the first use only leaves that mode.
constexpr int kArrowCursor = 0;
constexpr int kZoomCursor = 251;

// Fixed notation in the C locale, whatever the user's locale.
std::string Fixed(double value, int precision) {
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
    // A number too long for the 64 characters gives "0" instead of a cut-off text. Fixed(1.5, 3)
    // gives "1.500".
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, precision);
    return result.ec == std::errc{} ? std::string(buffer.data(), result.ptr) : std::string("0");
}

// Null means that the segment's first lap has no entry in the table, so callers must test the
// result. The pointer leads into the test's own table and is good only while that table stays
// unchanged.
const LapDistanceEntry* LapEntryOf(const CTLXTratto& segment) {
    const std::vector<LapDistanceEntry>& entries = segment.GetTest().GetLapDistanceTable();
    const int lap = segment.GetFirstLap();
    if (lap < 0 || static_cast<std::size_t>(lap) >= entries.size()) {
        return nullptr;
    }
    return &entries[static_cast<std::size_t>(lap)];
}

// The snap span: the smaller of the largest visible span and the largest test total, in ms in
// time base and in distance units in distance base; 0 without segments.
double CommonSnapSpan(const data::SPlotState& state) {
    // Example in distance base: a window over half of a length of 5000 shows 2500, and another
    // over all of 2000 shows 2000, so visible is 2500. If the longest test totals 2400, the result
    // is 2400.
    const bool distance = state.PlotBase == data::PlotBase::Distance;
    double visible = 0.0;
    double total = 0.0;
    for (const CTLXTratto* segment : state.ShownSegments) {
        const double w = static_cast<double>(segment->GetZoomEnd()) - segment->GetZoomStart();
        if (distance) {
            visible = std::max(visible, w * segment->GetLength());
            total = std::max(total, static_cast<double>(segment->GetTestTotalDistance()));
        } else {
            // Cut to whole milliseconds, the unit in which ApplyCommonSpan passes the span on to
            // SetDuration.
            visible = std::max(visible, std::trunc(w * segment->GetDuration()));
            total = std::max(total, static_cast<double>(segment->GetTestTotalTime()));
        }
    }
    return std::min(visible, total);
}

// Gives all shown segments the same length or duration, chosen by the plot base in state, so the
// base must be set before the call. The cursor is placed after the span has changed.
void ApplyCommonSpan(const data::SPlotState& state, double span, float cursor) {
    for (CTLXTratto* segment : state.ShownSegments) {
        if (state.PlotBase == data::PlotBase::Distance) {
            segment->SetLength(static_cast<float>(span));
        } else {
            segment->SetDuration(static_cast<std::uint32_t>(span));
        }
        segment->SetCursorFraction(cursor);
    }
}

// The cursor is read before the lap and window are reset and put back afterwards, so a cursor at
// 0.3 of the window is still at 0.3 when the window covers the whole lap.
void CoverOwnLap(CTLXTratto& segment) {
    const float cursor = segment.GetCursor();
    (void)segment.SetLap(segment.GetFirstLap(), true);
    segment.ZoomToFractions(0.0F, 1.0F, true);
    segment.SetCursorFraction(cursor);
}

} // namespace

// --- List and axis --------------------------------------------------------------------------

void CAnalyzerDoc::RebuildSegmentList() {
    // Segments are listed test by test, in the order of each test's own list. The entries are
    // plain pointers obtained from the tests, so the list has to be rebuilt when a test or a
    // segment goes away.
    ShownSegmentList& shown = Shown();
    shown.clear();
    for (const std::unique_ptr<CTLX>& test : m_tests) {
        const CTLXTrattoList* list = test->GetSegmentList();
        for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
            shown.push_back(list->GetAt(i));
        }
    }
    // The most runs of any loaded test: a test of several runs keeps the run in its lap names
    // whatever test loads after it.
    int runs = 0;
    for (const std::unique_ptr<CTLX>& test : m_tests) {
        runs = std::max(runs, static_cast<int>(test->GetRunRecords().size()));
    }
    // With tests loaded the count is at least one, even if none has run records: tests with 0 and
    // 3 records give 3, a single test with 0 gives 1, and no tests give 0.
    if (!m_tests.empty()) {
        runs = runs < 2 ? 1 : runs;
    }
    GetPlotState().LoadedRunCount = runs;
}

// Clears both extents and then sets at most one of them, so under snap both stay zero. In time
// base it is the longest first lap: 92000 and 95500 ms give 95500. SnapOn and DistanceBase are
// read here, so callers must change the mode first.
void CAnalyzerDoc::UpdateAxisExtent(CTLXTratto* segment) {
    data::SPlotState& state = GetPlotState();
    state.CommonTimeSpan = 0.0F;
    state.CommonDistance = 0.0F;
    if (!SnapOn() && !DistanceBase()) {
        for (const CTLXTratto* shown : state.ShownSegments) {
            if (const LapDistanceEntry* lap = LapEntryOf(*shown); lap != nullptr) {
                state.CommonTimeSpan =
                    std::max(state.CommonTimeSpan, static_cast<float>(lap->durationMs));
            }
        }
    } else if (!SnapOn()) {
        const CUnitPreferences* units = m_app.GetUnitPreferences();
        const float factor = units != nullptr ? units->m_lengthUnitsPerMetre : 1.0F;
        // A valid map with points takes precedence over the laps: its point count is taken as
        // metres and converted to the user's unit. Without one, the mean of the lap lengths
        // serves, so laps of 5000 and 5100 give 5050.
        if (m_mapManager->IsValid() && m_mapManager->GetPointCount() > 0) {
            state.CommonDistance = static_cast<float>(m_mapManager->GetPointCount()) * factor;
        } else if (!state.ShownSegments.empty()) {
            double sum = 0.0;
            for (const CTLXTratto* shown : state.ShownSegments) {
                const LapDistanceEntry* lap = LapEntryOf(*shown);
                sum += lap != nullptr ? lap->length : 0.0;
            }
            state.CommonDistance =
                static_cast<float>(sum / static_cast<double>(state.ShownSegments.size()));
        }
    }
    // Done last, so the segment's lines are rebuilt with the new extents already in the plot
    // state.
    if (segment != nullptr) {
        segment->BuildTraguardi(true);
    }
}

// --- Helpers --------------------------------------------------------------------------------

bool CAnalyzerDoc::EndDeltaModeIfOn() {
    // Returns true when it has ended delta mode, which tells the calling command to do nothing
    // more. The flag is cleared before the hint, so a view that reads it on the hint sees the mode
    // as off.
    if (!DeltaModeOn()) {
        return false;
    }
    GetPlotState().CursorAnimationFlag = 0;
    SendViewHint(nullptr, ViewHint::DeltaModeChanged);
    return true;
}

void CAnalyzerDoc::RefreshLapRanges() {
    if (m_scene3D) {
        m_scene3D->UpdateLapRanges(false);
    }
}

// The hint carries the address of this parameter, so a receiver may read it only while the call
// runs.
void CAnalyzerDoc::SendPlotCursor(int cursorId) {
    SendViewHint(nullptr, ViewHint::PlotCursorShape, &cursorId);
}

// --- Cursor ---------------------------------------------------------------------------------

void CAnalyzerDoc::AutoScroll(float& x) {
    // Moves all windows when the cursor goes past an edge of the zoomed range, and changes x to a
    // fraction of the moved window. Example: window 0.4 to 0.6, cursor at 1.0, x = 1.2. The shift
    // d is 0.2 of a window, the window becomes 0.44 to 0.64, and x returns as 1.0.
    const ShownSegmentList& shown = Shown();
    if (shown.empty()) {
        return;
    }
    const CTLXTratto& first = *shown.front();
    const float s = first.GetZoomStart();
    const float w = first.GetZoomEnd() - s;
    // Written as a negated comparison so that a NaN width returns too, as does a zero width,
    // before the divisions below.
    if (!(w > 0.0F)) {
        return;
    }
    const float c = first.GetCursor();
    // q and p are the start and the end of the lap as fractions of the current window: for a
    // window from 0.4 to 0.6 they are -2 and 3. The shift may therefore run from -2 to 2.
    const float q = -s / w;
    const float p = (1.0F - s) / w;
    // The windows keep their width: the shift stays within the lap on both sides.
    const float d = std::clamp(x - c, std::min(q, p - 1.0F), std::max(q, p - 1.0F));
    x = std::clamp(x, q, p);
    for (CTLXTratto* segment : shown) {
        // Every segment shifts by the same share of its own window, so segments with windows of
        // different width still move alike on the plot.
        const float ss = segment->GetZoomStart();
        const float sw = segment->GetZoomEnd() - ss;
        segment->ZoomToFractions(ss + d * sw, ss + (1.0F + d) * sw, true);
    }
    RefreshLapRanges();
    SendViewHint(nullptr, ViewHint::VisibleRangeChanged);
    // The windows have moved by d, so the same point now lies d lower in window fractions.
    x -= d;
}

// Entry point for placing the cursor by a window fraction. A value outside 0 to 1 scrolls the
// windows only when they are zoomed and snap is off; otherwise it goes to the segments as it is.
// The call also carries out a delta start requested through OnToggleDelta.
void CAnalyzerDoc::SetCursorFraction(float fraction) {
    float x = fraction;
    if (!SnapOn() && (x < 0.0F || x > 1.0F) && m_zoomed != 0) {
        AutoScroll(x);
    }
    // A click where the cursor already is still starts the delta mode that D asked for.
    if (x == m_cursorFraction && m_deltaRequested == 0) {
        return;
    }
    m_cursorFraction = x;
    const ShownSegmentList& shown = Shown();
    for (CTLXTratto* segment : shown) {
        segment->SetCursorFraction(x);
    }
    if (!shown.empty()) {
        // Read back from the last segment instead of keeping x, so the field agrees with what that
        // segment holds after the call.
        m_cursorFraction = shown.back()->GetCursor();
    }
    const bool startsDelta = m_deltaRequested != 0;
    if (startsDelta) {
        // The reference is taken before the values and the readout are worked out, so the point
        // clicked reads as no difference from itself and the readout has its "( )" parts.
        m_deltaRequested = 0;
        for (CTLXTratto* segment : shown) {
            segment->StoreCursorReference();
            segment->SetCursorFraction(segment->GetCursor());
        }
        StoreDeltaAnchor();
    }
    UpdateDeltaReadouts();
    SetCursorPosition(m_cursorFraction);
    if (!startsDelta) {
        return;
    }
    // Sent after the cursor hint, so views already have the new position when delta mode is
    // announced. Without segments the reference is -1, which lies outside the window range.
    float reference = shown.empty() ? -1.0F : shown.back()->GetReferenceFraction();
    SendViewHint(nullptr, ViewHint::DeltaModeChanged, static_cast<const float*>(&reference));
}

// Makes the segments work out their cursor values again after their windows have changed. It sends
// no hint; ZoomToAnchor and OnZoomOneLap do that afterwards through SendZoomedRange.
void CAnalyzerDoc::ReapplyCursor() {
    const ShownSegmentList& shown = Shown();
    for (CTLXTratto* segment : shown) {
        segment->SetCursorFraction(segment->GetCursor());
    }
    if (!shown.empty()) {
        m_cursorFraction = shown.back()->GetCursor();
    }
    UpdateDeltaReadouts();
}

// Sends the new range together with a fresh readout, because the same cursor fraction means
// another time and distance once the window has changed. The info is a local object, so receivers
// must not keep its address.
void CAnalyzerDoc::SendZoomedRange() {
    SCursorInfo info;
    BuildCursorInfo(info, m_cursorFraction);
    SendViewHint(nullptr, ViewHint::VisibleRangeChanged, static_cast<const SCursorInfo*>(&info));
}

// Only reports a position: neither the segments nor m_cursorFraction change here, so callers set
// both first. The 3D cursors are updated before the hint reaches the views.
void CAnalyzerDoc::SetCursorPosition(float fraction) {
    if (m_scene3D) {
        m_scene3D->UpdateCursors();
    }
    SCursorInfo info;
    BuildCursorInfo(info, fraction);
    SendViewHint(nullptr, ViewHint::CursorMoved, static_cast<const SCursorInfo*>(&info));
}

// Position and title are filled in even without segments; only the readout then stays empty. In
// delta mode the value in brackets follows the plain one, as in 12.345 (0.500) for the time, and
// brackets are what tells the two forms apart.
void CAnalyzerDoc::BuildCursorInfo(SCursorInfo& info, float fraction) const {
    info.position = fraction;
    info.title = DistanceBase() ? m_textDistanceBase : m_textTimeBase;
    info.readout.clear();
    const ShownSegmentList& shown = Shown();
    if (shown.empty()) {
        return;
    }
    const CTLXTratto& first = *shown.front();
    const CUnitPreferences* units = m_app.GetUnitPreferences();
    const std::string unit = units != nullptr ? units->m_lengthUnit : std::string();
    const double time = first.GetCursorTimeInLap();
    const double distance = first.GetCursorDistanceInLap();
    if (DeltaModeOn()) {
        info.readout = m_textTime + " " + Fixed(time, 3) + " (" +
                       Fixed(first.GetCursorTimeSeconds(), 3) + ") [s]   " + m_textDist + " " +
                       Fixed(distance, 1) + " (" + Fixed(first.GetCursorDistanceFromOrigin(), 3) +
                       ") " + unit;
    } else {
        info.readout = m_textTime + " " + Fixed(time, 3) + " [s]    " + m_textDist + " " +
                       Fixed(distance, 1) + " " + unit;
    }
}

void CAnalyzerDoc::GetCursorInfo(SCursorInfo& info) const {
    BuildCursorInfo(info, m_cursorFraction);
}

// Each segment steps its own cursor, and the last one's result becomes the document's fraction.
// Unlike SetCursorFraction, stepping neither scrolls the windows through AutoScroll nor starts a
// requested delta mode.
float CAnalyzerDoc::StepCursorForward(float step) {
    const ShownSegmentList& shown = Shown();
    for (CTLXTratto* segment : shown) {
        segment->StepCursorForward(step);
    }
    UpdateDeltaReadouts();
    if (!shown.empty()) {
        m_cursorFraction = shown.back()->GetCursor();
    }
    SetCursorPosition(m_cursorFraction);
    return m_cursorFraction;
}

void CAnalyzerDoc::StepCursorBack(float step) {
    const ShownSegmentList& shown = Shown();
    for (CTLXTratto* segment : shown) {
        segment->StepCursorBack(step);
    }
    UpdateDeltaReadouts();
    if (!shown.empty()) {
        m_cursorFraction = shown.back()->GetCursor();
    }
    SetCursorPosition(m_cursorFraction);
}

// The distance comes in metres and is converted to the user's unit before it reaches the segments.
// An active zoom tool first brings the windows back to whole laps.
void CAnalyzerDoc::SetCursorAtDistance(float distance) {
    if (EndDeltaModeIfOn()) {
        return;
    }
    if (m_zoomMode != 0) {
        OnZoomOneLap();
    }
    const ShownSegmentList& shown = Shown();
    if (shown.empty()) {
        return;
    }
    const CUnitPreferences* units = m_app.GetUnitPreferences();
    const float d = distance * (units != nullptr ? units->m_lengthUnitsPerMetre : 1.0F);
    // In time base the first segment finds the distance and the others take over its window
    // fraction, so the cursor stays one line on the plot. In distance base each segment looks up
    // the distance itself.
    if (!DistanceBase()) {
        shown.front()->SetCursorPosition(d);
        for (std::size_t i = 1; i < shown.size(); ++i) {
            shown[i]->SetCursorFraction(shown.front()->GetCursor());
        }
    } else {
        for (CTLXTratto* segment : shown) {
            segment->SetCursorPosition(d);
        }
    }
    m_cursorFraction = shown.back()->GetCursor();
    SetCursorPosition(m_cursorFraction);
}

// The page keys step by a tenth of the window and the arrows by a thousandth. Home and End go
// through SetCursorFraction, so they also start a delta mode that is waiting for its reference.
void CAnalyzerDoc::HandleNavigationKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
        StepCursorBack(0.1F);
        break;
    case Qt::Key_PageDown:
        (void)StepCursorForward(0.1F);
        break;
    case Qt::Key_Left:
        StepCursorBack(0.001F);
        break;
    case Qt::Key_Right:
        (void)StepCursorForward(0.001F);
        break;
    case Qt::Key_Home:
        SetCursorFraction(0.0F);
        break;
    case Qt::Key_End:
        SetCursorFraction(1.0F);
        break;
    case Qt::Key_Up:
        ZoomIn();
        break;
    case Qt::Key_Down:
        ZoomOut();
        break;
    default:
        break;
    }
}

// --- Zoom -----------------------------------------------------------------------------------

void CAnalyzerDoc::ZoomIn() {
    if (EndDeltaModeIfOn()) {
        return;
    }
    m_zoomMode = 0;
    // Marks the windows as zoomed, which lets SetCursorFraction scroll them when the cursor passes
    // an edge.
    m_zoomed = 1;
    SendPlotCursor(kArrowCursor);
    for (CTLXTratto* segment : Shown()) {
        segment->ZoomIn();
    }
    RefreshLapRanges();
    SendZoomedRange();
}

// One segment at its widest is enough to stop ZoomOut for all of them. Otherwise the remaining
// windows would go on widening and lose their proportion to that one.
bool CAnalyzerDoc::AnySegmentAtWidest() const {
    return std::any_of(Shown().begin(), Shown().end(),
                       [](const CTLXTratto* segment) { return !segment->IsZoomed(); });
}

void CAnalyzerDoc::ZoomOut() {
    if (EndDeltaModeIfOn()) {
        return;
    }
    m_zoomMode = 0;
    m_zoomed = 1;
    if (AnySegmentAtWidest()) {
        return;
    }
    for (CTLXTratto* segment : Shown()) {
        segment->ZoomOut();
    }
    const bool anyZoomed =
        std::any_of(Shown().begin(), Shown().end(),
                    [](const CTLXTratto* segment) { return segment->IsZoomed(); });
    // Under snap the zoomed mark stays set; without snap it is cleared once the last step has
    // brought every window back to its widest.
    if (!SnapOn() && !anyZoomed) {
        m_zoomed = 0;
    }
    RefreshLapRanges();
    SendPlotCursor(kArrowCursor);
    SendZoomedRange();
}

// The hint points at the field, not at the parameter, so the address stays valid after this call.
// ZoomToAnchor uses the field later as one end of the range.
void CAnalyzerDoc::SetZoomAnchor(float fraction) {
    m_zoomAnchor = fraction;
    SendViewHint(nullptr, ViewHint::ZoomAnchorSet, static_cast<const float*>(&m_zoomAnchor));
}

void CAnalyzerDoc::ZoomToAnchor(float fraction) {
    m_zoomMode = 0;
    SendPlotCursor(kArrowCursor);
    // The range may be drawn in either direction: an anchor at 0.7 and an end at 0.2 give 0.2 to
    // 0.7.
    const float lo = std::min(m_zoomAnchor, fraction);
    const float hi = std::max(m_zoomAnchor, fraction);
    for (CTLXTratto* segment : Shown()) {
        segment->ZoomToFractions(lo, hi, false);
    }
    m_zoomed = 1;
    // The cursor values must be renewed before SendZoomedRange, which builds its readout from the
    // first segment.
    ReapplyCursor();
    RefreshLapRanges();
    SendZoomedRange();
}

// Switches only the tool and the pointer shape; the windows stay as they are until ZoomToAnchor
// gets the second point, which also switches the tool off again.
void CAnalyzerDoc::OnZoomEnable() {
    if (m_zoomMode != 0) {
        m_zoomMode = 0;
        SendPlotCursor(kArrowCursor);
    } else {
        m_zoomMode = 1;
        SendPlotCursor(kZoomCursor);
    }
}

void CAnalyzerDoc::OnZoomOneLap() {
    m_zoomMode = 0;
    m_zoomed = 0;
    for (CTLXTratto* segment : Shown()) {
        CoverOwnLap(*segment);
    }
    // Covering its own lap gives each segment its own span, so under snap a common one is worked
    // out again: laps of 90000 and 95000 ms both get 95000, provided a test is at least that long.
    if (SnapOn() && !Shown().empty()) {
        ApplyCommonSpan(GetPlotState(), CommonSnapSpan(GetPlotState()),
                        Shown().back()->GetCursor());
    }
    ReapplyCursor();
    RefreshLapRanges();
    SendPlotCursor(kArrowCursor);
    SendZoomedRange();
}

// --- Snap and plot base ---------------------------------------------------------------------

void CAnalyzerDoc::ToggleSnap() {
    if (EndDeltaModeIfOn()) {
        return;
    }
    m_zoomMode = 0;
    m_zoomed = 0;
    data::SPlotState& state = GetPlotState();
    const int snap = state.SnapMode == 0 ? 1 : 0;
    if (snap == 1) {
        // The visible spans are read, and the windows reset, in window fractions before the
        // segments switch to snap.
        const double span = CommonSnapSpan(GetPlotState());
        const float cursor = Shown().empty() ? 0.0F : Shown().back()->GetCursor();
        for (CTLXTratto* segment : Shown()) {
            segment->ZoomToFractions(0.0F, 1.0F, true);
        }
        // Snap is switched on between resetting the windows and applying the span, so the span was
        // measured in the old state and the new lengths are set in the new one.
        state.SnapMode = 1;
        ApplyCommonSpan(GetPlotState(), span, cursor);
    } else {
        state.SnapMode = 0;
    }
    if (m_layout != nullptr) {
        (void)m_layout->SetSnapMode(snap);
    }
    // Must follow the change of SnapMode: the extents become zero when snap goes on and are worked
    // out again when it goes off.
    UpdateAxisExtent();
    // When snap ends, the segments give up the common span and each goes back to its own first lap
    // at full width.
    if (snap == 0) {
        for (CTLXTratto* segment : Shown()) {
            CoverOwnLap(*segment);
        }
    }
    RefreshLapRanges();
    SendPlotCursor(kArrowCursor);
    SendViewHint(nullptr, ViewHint::VisibleRangeChanged);
}

// Asking for the base already in use returns before delta mode is looked at, so it does not end
// that mode.
void CAnalyzerDoc::SetTimeDistanceMode(data::PlotBase base) {
    data::SPlotState& state = GetPlotState();
    if (base == state.PlotBase) {
        return;
    }
    if (EndDeltaModeIfOn()) {
        return;
    }
    const ShownSegmentList& shown = Shown();
    // Only several segments under snap need a new common span; in other cases it is enough to
    // change the base. The span is the mean of what is visible, measured in the new base: 2000 and
    // 3000 give 2500, limited by the largest test total.
    if (shown.size() > 1 && SnapOn()) {
        const auto count = static_cast<double>(shown.size());
        double visibleSum = 0.0;
        std::uint64_t visibleMs = 0;
        double total = 0.0;
        for (const CTLXTratto* segment : shown) {
            const double w = static_cast<double>(segment->GetZoomEnd()) - segment->GetZoomStart();
            if (base == data::PlotBase::Time) {
                visibleMs += static_cast<std::uint64_t>(std::trunc(w * segment->GetDuration()));
                total = std::max(total, static_cast<double>(segment->GetTestTotalTime()));
            } else {
                visibleSum += w * segment->GetLength();
                total = std::max(total, static_cast<double>(segment->GetTestTotalDistance()));
            }
        }
        // In time base the division is between whole numbers and drops the remainder: 1000 and
        // 1001 ms give 1000.
        const double mean = base == data::PlotBase::Time
                                ? static_cast<double>(visibleMs / shown.size())
                                : visibleSum / count;
        const double common = std::min(mean, total);
        float cursor = shown.back()->GetCursor();
        if (common < cursor) {
            cursor = 0.0F;
        }
        // Set before ApplyCommonSpan, which reads the base to decide between length and duration.
        state.PlotBase = base;
        ApplyCommonSpan(GetPlotState(), common, cursor);
    } else {
        state.PlotBase = base;
    }
    if (m_layout != nullptr) {
        (void)m_layout->SetPlotBase(static_cast<int>(base));
    }
    UpdateAxisExtent();
    RefreshLapRanges();
    SendViewHint(nullptr, ViewHint::PlotBaseChanged);
}

// The cursor goes near the middle, in turn at 0.51 and 0.49. Two toggles in a row thus pass
// different values, and SetCursorFraction does not return early on an unchanged position.
void CAnalyzerDoc::OnTimeDistanceMode() {
    SetTimeDistanceMode(DistanceBase() ? data::PlotBase::Time : data::PlotBase::Distance);
    SetCursorFraction(m_timeDistanceToggles % 2 == 0 ? 0.51F : 0.49F);
    ++m_timeDistanceToggles;
}

// --- Panning and moves ----------------------------------------------------------------------

void CAnalyzerDoc::PanSegments(int direction) {
    for (CTLXTratto* segment : Shown()) {
        segment->PanStep(direction);
        if (SnapOn()) {
            // The segment moved only its start; the other pair and the lines follow.
            if (DistanceBase()) {
                segment->UpdateTimesFromDistances();
            } else {
                segment->UpdateDistancesFromTimes();
            }
            // Rebuilt only after times and distances agree again, because the step has moved just
            // one of the two pairs.
            segment->BuildTraguardi(true);
        }
    }
    UpdateAxisExtent();
    RefreshLapRanges();
    SendViewHint(nullptr, ViewHint::SegmentsPanned);
}

// With allowDuplicate at 0 the move is refused if a shown segment of the same test already starts
// at that lap. The segment itself is among those compared, so asking for the lap it already shows
// also does nothing.
void CAnalyzerDoc::SetSegmentLap(CTLXTratto* segment, int lapIndex, std::uint8_t allowDuplicate) {
    if (EndDeltaModeIfOn() || segment == nullptr) {
        return;
    }
    if (allowDuplicate == 0) {
        const CTLX* test = &segment->GetTest();
        const bool shownAlready =
            std::any_of(Shown().begin(), Shown().end(), [&](const CTLXTratto* other) {
                return &other->GetTest() == test && other->GetFirstLap() == lapIndex;
            });
        if (shownAlready) {
            return;
        }
    }
    if (!segment->SetLap(lapIndex, true)) {
        return;
    }
    // Passing the segment has its lines rebuilt for the new lap, after the extents have been
    // updated.
    UpdateAxisExtent(segment);
    SendViewHint(nullptr, ViewHint::SegmentMoved);
}

// Unlike SetSegmentLap, this leaves delta mode and the common extents alone. A null segment is
// ignored and sends no hint.
void CAnalyzerDoc::MoveSegmentStartToTime(CTLXTratto* segment, std::uint32_t timeMs) {
    if (segment == nullptr) {
        return;
    }
    segment->MoveStartToTime(timeMs);
    SendViewHint(nullptr, ViewHint::SegmentMoved);
}

void CAnalyzerDoc::MoveSegmentStartToDistance(CTLXTratto* segment, float distance) {
    if (segment == nullptr) {
        return;
    }
    segment->MoveStartToDistance(distance);
    SendViewHint(nullptr, ViewHint::SegmentMoved);
}

// Switching on takes two steps: this only notes the request, and the next SetCursorFraction stores
// the reference and announces the mode. Repeating the command before then leaves the request in
// place.
void CAnalyzerDoc::OnToggleDelta() {
    if (EndDeltaModeIfOn()) {
        return;
    }
    m_deltaRequested = 1;
}
