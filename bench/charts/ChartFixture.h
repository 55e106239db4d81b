#pragma once
// The chart of the chart benchmarks: a full-HD chart of six tiled strip charts, each with eight
// traces of 2000 points (random walks, the default 2-unit pen), four scale columns on each side,
// an x scale, a split band of 20 blocks and three triggers. The traces point into sample arrays
// kept for the life of the program.

#include "charts/CPlot.h"
#include "charts/CPlotLayout.h"
#include "platform/ColorRef.h"

#include <memory>
#include <vector>

class CDC;

namespace chartbench {

inline constexpr int kWidth = 1920;
inline constexpr int kHeight = 1080;
inline constexpr int kPlots = 6;
inline constexpr int kTraces = 8;
inline constexpr COLORREF kGrid = 0xD2D2D2;

[[nodiscard]] std::vector<std::unique_ptr<CPlot>> MakeChart();
// The chart area filled, then every plot drawn into its layout.
void DrawChart(CDC& dc, std::vector<std::unique_ptr<CPlot>>& plots,
               std::vector<CPlotLayout>& layouts);

} // namespace chartbench
