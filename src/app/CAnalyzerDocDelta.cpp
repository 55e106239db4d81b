// The document's delta curves: each shown lap's smoothed time difference against the shortest
// one along the distance, with the values at the cursor and since the delta reference point.

#include "app/CAnalyzerDoc.h"

#include "app/DeltaCurves.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "platform/SoftAssert.h"
#include "profile/ILayout.h"

#include <span>

namespace {

// Compares the shown laps by time along the distance and keeps the results for the views.
// ComputeDeltaCurves picks a reference lap, builds a smoothed gap curve for each other lap and
// fills the names, range and cursor values. Once the curves are valid, UpdateDeltaReadouts only
// rereads them as the cursor moves, and StoreDeltaAnchor sets the point from which the second
// readout is measured. The result vectors share the index order of the shown segments, so the
// curves have to be computed again when that list changes.
int PickReference(const ShownSegmentList& shown) {
    std::vector<float> durations;
    durations.reserve(shown.size());
    for (const CTLXTratto* segment : shown) {
        durations.push_back(segment->GetDurationSeconds());
    }
    return app::PickDeltaReference(durations);
}

// Past the curves: the type's empty value, so that a view reads 0 or "" rather than a throw.
template <typename T> const T& At(const std::vector<T>& values, int index) {
    // Static, so that the returned reference outlives the call.
    static const T kNone{};
    ANALYSIS_ASSERT(index >= 0 && static_cast<std::size_t>(index) < values.size(), return kNone);
    return values[static_cast<std::size_t>(index)];
}

} // namespace

bool CAnalyzerDoc::DeltaComputationWanted() const {
    const data::SPlotState& state = GetPlotState();
    return m_layout != nullptr && m_layout->GetShowTimeCompare() &&
           state.ShownSegments.size() >= 2 && state.PlotBase == data::PlotBase::Distance &&
           state.SnapMode != 1;
}

bool CAnalyzerDoc::DeltaReadoutsWanted() const {
    const data::SPlotState& state = GetPlotState();
    // The size check protects the indexing in UpdateDeltaReadouts: three shown laps with two
    // stored curves would read past the end. Unlike the computation, the readouts do not depend on
    // the snap mode.
    return m_deltaCurvesValid == 1 && m_layout != nullptr && m_layout->GetShowTimeCompare() &&
           state.ShownSegments.size() >= 2 && state.ShownSegments.size() <= m_deltaCurves.size() &&
           state.PlotBase == data::PlotBase::Distance;
}

void CAnalyzerDoc::ComputeDeltaCurves() {
    ClearDeltaCurves();
    // Cleared before the check, so an early return leaves the readouts switched off.
    m_deltaCurvesValid = 0;
    if (!DeltaComputationWanted()) {
        return;
    }
    const ShownSegmentList& shown = Shown();
    const std::size_t at = app::DeltaCurveIndex(shown.front()->GetCursor());
    // All time bases have to exist before the loop below subtracts the reference's from the
    // others.
    for (CTLXTratto* segment : shown) {
        (void)segment->BuildTimeBase(static_cast<std::uint32_t>(app::kDeltaCurvePoints));
    }
    const auto reference = static_cast<std::size_t>(PickReference(shown));
    // Sized in full before spans are taken, since resizing the vectors would leave the spans
    // dangling. The reference's own curve stays at zero.
    m_deltaCurves.assign(shown.size(), std::vector<float>(app::kDeltaCurvePoints, 0.0F));
    std::vector<std::span<float>> gaps;
    gaps.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i != reference) {
            app::FillDeltaDifference(shown[i]->GetTimeBase(), shown[reference]->GetTimeBase(),
                                     m_deltaCurves[i]);
            gaps.emplace_back(m_deltaCurves[i]);
        }
    }
    // Smoothing works in place through the spans and has to come before the range and cursor
    // values are read, so that they match the drawn curves.
    app::SmoothDeltaCurves(gaps);
    // The limits start reversed, so that the first curve value can replace both.
    float low = 1e10F;
    float high = -1e10F;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        std::string name = shown[i]->GetShortLabel();
        float atCursor = 0.0F;
        if (i == reference) {
            name += " [" + m_textReference + "]";
        } else {
            app::ExtendDeltaRange(m_deltaCurves[i], low, high);
            atCursor = m_deltaCurves[i][at];
            name += " [" + m_textGap + "]";
        }
        m_deltaAtCursor.push_back(atCursor);
        m_deltaFromReference.push_back(0.0F);
        m_deltaCurveNames.push_back(std::move(name));
    }
    m_deltaMin = low;
    m_deltaMax = high;
    m_deltaCurvesValid = 1;
}

void CAnalyzerDoc::ClearDeltaCurves() {
    m_deltaCurves.clear();
    m_deltaAtCursor.clear();
    m_deltaFromReference.clear();
    m_deltaCurveNames.clear();
}

void CAnalyzerDoc::StoreDeltaAnchor() {
    if (DeltaReadoutsWanted()) {
        // Kept as a cursor position rather than an index; UpdateDeltaReadouts converts it on each
        // call.
        m_deltaReferenceFraction = Shown().front()->GetCursor();
    }
}

void CAnalyzerDoc::UpdateDeltaReadouts() {
    if (!DeltaReadoutsWanted()) {
        return;
    }
    const ShownSegmentList& shown = Shown();
    const std::size_t at = app::DeltaCurveIndex(shown.front()->GetCursor());
    const std::size_t from = app::DeltaCurveIndex(m_deltaReferenceFraction);
    const auto reference = static_cast<std::size_t>(PickReference(shown));
    const bool deltaMode = GetPlotState().CursorAnimationFlag != 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i == reference) {
            m_deltaAtCursor[i] = 0.0F;
            m_deltaFromReference[i] = 0.0F;
            continue;
        }
        const std::vector<float>& curve = m_deltaCurves[i];
        m_deltaAtCursor[i] = curve[at];
        if (deltaMode) {
            // With 0.50 at the cursor and 0.20 at the reference point the readout is 0.30. Outside
            // delta mode the previous value stays.
            m_deltaFromReference[i] = curve[at] - curve[from];
        }
    }
}

float CAnalyzerDoc::GetDeltaAtCursor(int index) const {
    return At(m_deltaAtCursor, index);
}

float CAnalyzerDoc::GetDeltaFromReference(int index) const {
    return At(m_deltaFromReference, index);
}

// Null for an index out of range, without the assertion of GetDeltaAtCursor. The pointer refers
// into the vector and must not be used after ClearDeltaCurves.
const float* CAnalyzerDoc::GetDeltaAtCursorPointer(int index) const {
    return index >= 0 && index < static_cast<int>(m_deltaAtCursor.size())
               ? &m_deltaAtCursor[static_cast<std::size_t>(index)]
               : nullptr;
}

const float* CAnalyzerDoc::GetDeltaFromReferencePointer(int index) const {
    return index >= 0 && index < static_cast<int>(m_deltaFromReference.size())
               ? &m_deltaFromReference[static_cast<std::size_t>(index)]
               : nullptr;
}

const std::string& CAnalyzerDoc::GetDeltaCurveName(int index) const {
    return At(m_deltaCurveNames, index);
}
