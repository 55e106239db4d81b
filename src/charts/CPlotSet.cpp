#include "charts/CPlotSet.h"

#include "charts/CPlotArea.h"
#include "charts/ScopedDCState.h"
#include "platform/SoftAssert.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SystemLook.h"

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
    if (area.CreateBuffer(target, bufferRect)) {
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
    buffer.FillSolidRect(chart, m_crBack);
    area.AllocLayouts(GetPlotCount());
    for (std::size_t i = 0; i < m_aPlots.size(); ++i) {
        m_aPlots[i]->Draw(buffer, chart, *area.GetLayout(static_cast<int>(i)));
    }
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
