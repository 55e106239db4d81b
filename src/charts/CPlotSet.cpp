#include "charts/CPlotSet.h"

#include "charts/CPlotArea.h"
#include "charts/ScopedDCState.h"
#include "platform/SoftAssert.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SystemLook.h"

#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr COLORREF kPaper = 0xFFFFFF;

} // namespace

CPlotSet::CPlotSet() : m_crBack(GetSysColor(COLOR_BTNFACE)) {}

CPlotSet::~CPlotSet() = default;

CPlot* CPlotSet::AddPlot(std::unique_ptr<CPlot> plot) {
    if (plot == nullptr) {
        return nullptr;
    }
    m_aPlots.push_back(std::move(plot));
    return m_aPlots.back().get();
}

CPlot* CPlotSet::GetPlot(int index) const {
    ANALYSIS_ASSERT(index >= 0 && index < GetPlotCount(), return nullptr);
    return m_aPlots[static_cast<std::size_t>(index)].get();
}

void CPlotSet::AlignAxisWidths() {
    int left = 0;
    int right = 0;
    for (const auto& plot : m_aPlots) {
        left = std::max(left, plot->GetLeftAxisCount());
        right = std::max(right, plot->GetRightAxisCount());
    }
    for (const auto& plot : m_aPlots) {
        plot->SetMinAxisCounts(left, right);
    }
}

void CPlotSet::Draw(CDC& target, const CRect& chart, CPlotArea& area, const CRect& bufferRect) {
    if (bufferRect.Width() == 0 || bufferRect.Height() == 0) {
        return; // a minimised window: nothing to show, no fraction to take
    }
    if (m_bRedraw) {
        area.ReleaseBuffer();
    }
    // Render paints every pixel of the chart (round the graphs, then each graph): only the
    // rest of a new buffer starts black.
    CRect painted = chart;
    painted.NormalizeRect();
    if (area.CreateBuffer(target, bufferRect, painted)) {
        Render(*area.GetBufferDC(), chart, area);
    }
    CDC* buffer = area.GetBufferDC();
    if (buffer == nullptr) {
        return;
    }
    (void)target.BitBlt(chart.left, chart.top, chart.Width(), chart.Height(), buffer, chart.left,
                        chart.top, SRCCOPY);
    DrawCursor(target, area);
}

void CPlotSet::Render(CDC& buffer, const CRect& chart, CPlotArea& area) {
    ++m_nRenders;
    area.AllocLayouts(GetPlotCount());
    FillOutsideGraphs(buffer, chart, area);
    for (std::size_t i = 0; i < m_aPlots.size(); ++i) {
        m_aPlots[i]->Draw(buffer, chart, *area.GetLayout(static_cast<int>(i)));
    }
}

void CPlotSet::FillOutsideGraphs(CDC& buffer, const CRect& chart, CPlotArea& area) const {
    // Each plot fills its graph before it draws anything there, so the chart's back colour
    // would only be painted over: the chart is filled round the graphs, one image's worth of
    // pixels fewer.
    QRegion back(chart.left, chart.top, chart.Width(), chart.Height());
    if (back.isEmpty()) {
        buffer.FillSolidRect(chart, m_crBack); // a turned rectangle: filled as it stands
        return;
    }
    for (std::size_t i = 0; i < m_aPlots.size(); ++i) {
        const CRect graph =
            m_aPlots[i]->FilledGraph(buffer, chart, *area.GetLayout(static_cast<int>(i)));
        if (graph.left < graph.right && graph.top < graph.bottom) {
            back -= QRegion(graph.left, graph.top, graph.Width(), graph.Height());
        }
    }
    for (const QRect& r : back) {
        buffer.FillSolidRect(CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), m_crBack);
    }
    // The background colour a fill of the whole chart leaves behind.
    (void)buffer.SetBkColor(m_crBack & 0xFFFFFF);
}

void CPlotSet::DrawCursor(CDC& target, const CPlotArea& area) {
    // The font every plot's overlay takes, selected once for all of them: the context resolves a
    // font again whenever another is selected.
    charts::CScopedDCState state(target);
    (void)target.SelectStockObject(DEFAULT_GUI_FONT);
    // Plots added since the last rendering have no layout yet and get no overlay.
    const int n = std::min(GetPlotCount(), area.GetLayoutCount());
    for (int i = 0; i < n; ++i) {
        m_aPlots[static_cast<std::size_t>(i)]->DrawCursor(target, m_fCursor, m_bRange, m_fRangeEnd,
                                                          m_strReadoutRight, m_strReadoutLeft,
                                                          m_crBack, *area.GetLayout(i));
    }
    if (m_bZoomBand) {
        DrawZoomBand(target, area);
    }
}

void CPlotSet::DrawZoomBand(CDC& target, const CPlotArea& area) const {
    const int n = std::min(GetPlotCount(), area.GetLayoutCount());
    for (int i = 0; i < n; ++i) {
        m_aPlots[static_cast<std::size_t>(i)]->InvertRange(target, *area.GetLayout(i),
                                                           m_fZoomAnchor, m_fCursor);
    }
}

void CPlotSet::Print(CDC& dc, const CRect& page, CPlot::PrintDirection direction) {
    charts::CScopedDCState state(dc);
    CPlotArea layouts;
    dc.FillSolidRect(page, kPaper);
    layouts.AllocLayouts(GetPlotCount());
    for (std::size_t i = 0; i < m_aPlots.size(); ++i) {
        m_aPlots[i]->Print(dc, page, *layouts.GetLayout(static_cast<int>(i)), direction);
    }
}
