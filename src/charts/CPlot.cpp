/*
 * Builds up the contents of a chart and keeps the pens and brushes it is drawn with. Add methods
 * take ownership and hand back a plain pointer for further setup. A trace with a scale is owned by
 * the shown list and may also stand, as a raw pointer, in one of the two axis lists; balancing
 * moves only those raw pointers, so ownership and drawing order stay as they were. Colour setters
 * rebuild the drawing objects made from the colour.
 */
#include "charts/CPlot.h"

#include "charts/GdiSlots.h"
#include "platform/SoftAssert.h"

#include <algorithm>
#include <string>

namespace {

// The element at index; none (and a soft assert) for a bad index, which a paint or mouse handler
// must survive.
template <class T> T* Checked(const std::vector<std::unique_ptr<T>>& list, int index) {
    ANALYSIS_ASSERT(index >= 0 && index < static_cast<int>(list.size()), return nullptr);
    return list[static_cast<std::size_t>(index)].get();
}

// Moves the last traces of from to the end of to while from holds more than slack traces more.
void MoveExcessTraces(std::vector<CChan*>& from, std::vector<CChan*>& to, std::size_t slack) {
    // With slack 1, lists of 5 and 2 become 4 and 3, where 4 > 3 + 1 fails and the loop ends.
    // Traces are taken from the end one at a time, so they arrive in reversed order.
    while (from.size() > to.size() + slack) {
        to.push_back(from.back());
        from.pop_back();
    }
}

} // namespace

CPlot::CPlot() {
    ReplaceBrush(m_pFillBrush, m_crFill);
    ReplacePen(m_pGridPen, m_crGrid, 1);
    ReplacePen(m_pZeroLinePen, m_crGrid, 2);
    ReplacePen(m_pFramePen, m_crFrame, 1);
    ReplaceBrush(m_pBandBrush, m_crBand);
    ReplacePen(m_pCursorPen, m_crCursor, 1);
}

CPlot::~CPlot() = default;

CChan* CPlot::AddXAxis(std::unique_ptr<CChan> trace) {
    if (trace == nullptr) {
        return nullptr;
    }
    m_aXAxis.push_back(std::move(trace));
    return m_aXAxis.back().get();
}

CChan* CPlot::AddChannelToAxis(std::unique_ptr<CChan> trace, AxisSide side) {
    // Taken before the move below, which leaves the parameter empty.
    CChan* added = trace.get();
    if (added == nullptr) {
        return nullptr;
    }
    m_aChannels.push_back(std::move(trace));
    if (!added->m_bShowScale) {
        return added;
    }
    switch (side) {
    case AxisSide::Left:
        m_aLeftAxis.push_back(added);
        break;
    case AxisSide::Right:
        m_aRightAxis.push_back(added);
        break;
    case AxisSide::Alternate:
        // The sum covers both lists, so traces added to a fixed side shift the turn too: after a
        // single Left trace the sum is 1 and the next Alternate trace goes right.
        if ((m_aLeftAxis.size() + m_aRightAxis.size()) % 2 == 0) {
            m_aLeftAxis.push_back(added);
        } else {
            m_aRightAxis.push_back(added);
        }
        break;
    case AxisSide::None:
        break;
    }
    return added;
}

CChan* CPlot::GetXAxis(int index) const {
    return Checked(m_aXAxis, index);
}

CChan* CPlot::GetChannel(int index) const {
    return Checked(m_aChannels, index);
}

void CPlot::BalanceAxisLists() {
    // At most one of the two calls moves anything: once the first has moved a trace, the lists
    // differ by one at most.
    MoveExcessTraces(m_aLeftAxis, m_aRightAxis, 1);
    MoveExcessTraces(m_aRightAxis, m_aLeftAxis, 1);
}

void CPlot::SetMinAxisCounts(int left, int right) {
    m_nMinLeftAxes = left;
    m_nMinRightAxes = right;
}

CSplit* CPlot::AddSplit(std::unique_ptr<CSplit> split) {
    if (split == nullptr) {
        return nullptr;
    }
    m_aSplits.push_back(std::move(split));
    return m_aSplits.back().get();
}

CSplit* CPlot::GetSplit(int index) const {
    return Checked(m_aSplits, index);
}

CTrigger* CPlot::AddTrigger(std::unique_ptr<CTrigger> trigger) {
    if (trigger == nullptr) {
        return nullptr;
    }
    m_aTriggers.push_back(std::move(trigger));
    return m_aTriggers.back().get();
}

CTrigger* CPlot::GetTrigger(int index) const {
    return Checked(m_aTriggers, index);
}

void CPlot::AddSegment(CTLXTratto* segment) {
    // Several traces can come from the same segment, which is still listed once.
    if (!HasSegment(segment)) {
        m_aSegments.push_back(segment);
    }
}

bool CPlot::HasSegment(const CTLXTratto* segment) const {
    return std::find(m_aSegments.begin(), m_aSegments.end(), segment) != m_aSegments.end();
}

void CPlot::SetBackColors(COLORREF fill, COLORREF shade) {
    m_crFill = fill;
    m_crShade = shade;
    // Only the fill has a brush to rebuild; the shade is kept as a plain colour.
    ReplaceBrush(m_pFillBrush, m_crFill);
}

void CPlot::SetGridColor(COLORREF colour) {
    m_crGrid = colour;
    ReplacePen(m_pGridPen, m_crGrid, 1);
    ReplacePen(m_pZeroLinePen, m_crGrid, 2);
}

void CPlot::SetCursorColor(COLORREF colour) {
    m_crCursor = colour;
    ReplacePen(m_pCursorPen, m_crCursor, 1);
}

void CPlot::SetBandColor(COLORREF colour) {
    m_crBand = colour;
    ReplaceBrush(m_pBandBrush, m_crBand);
}

std::string CPlot::AdjustFormatDecimals(std::string_view format, double step) {
    const bool hasPoint = format.find('.') != std::string_view::npos;
    if (step >= 1.0) {
        return hasPoint ? std::string("%.0f") : std::string(format);
    }
    // A format such as "%.2f" is kept even if the step needs more decimals; "%.0f" or one without
    // a point goes on to be rebuilt.
    if (hasPoint && format.find(".0") == std::string_view::npos) {
        return std::string(format);
    }
    // Steps are 1, 2 or 5 times a power of ten; the tolerance keeps the rounding of the repeated
    // products from asking one decimal more.
    constexpr int kMostDecimals = 30;
    int decimals = 1;
    // A step of 0.05 gives 0.5, which asks for a second decimal, then 5.0, which ends the loop
    // with "%0.2f". A step of zero or less never reaches 1, so the cap on decimals is what stops
    // it.
    for (double shifted = step * 10.0; shifted < 1.0 - 1e-9 && decimals < kMostDecimals;
         shifted *= 10.0) {
        ++decimals;
    }
    return "%0." + std::to_string(decimals) + "f";
}
