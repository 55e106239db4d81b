/*
 * Builds the benchmark plots from one shared set of generated data and draws them into the context
 * the caller passes. The data is made on the first MakeChart() call and kept, so later calls
 * return new plots over the same values. The caller owns the plots and also supplies the layouts,
 * which DrawChart() fills in step with them, one per plot.
 */
#include "ChartFixture.h"

#include "platform/gdi/CDC.h"

#include <array>
#include <string>

namespace chartbench {

namespace {

constexpr int kPoints = 2000;
constexpr int kBlocks = 20;
constexpr int kTriggers = 3;
// A COLORREF holds red in its low byte, so 0x0000FF is red and 0xFF0000 is blue.
constexpr std::array<COLORREF, kTraces> kColours{0x0000FF, 0x00A000, 0xFF0000, 0x00A0FF,
                                                 0xA000A0, 0x808000, 0x004080, 0x000000};

// Sample arrays and split blocks for every plot, kept for the life of the program (the traces
// do not own them).
struct SChartData {
    std::vector<float> x;
    std::vector<int> flags;
    std::vector<std::vector<float>> walks; // kPlots x kTraces
    std::vector<float> lengths;
    std::vector<int> ids;
    std::vector<std::string> labels;

    SChartData() {
        for (int i = 0; i < kPoints; ++i) {
            x.push_back(static_cast<float>(i));
            flags.push_back(1);
        }
        // The fixed seed gives the same walks in every run, and it carries on from one walk to the
        // next so that they differ.
        unsigned seed = 2024;
        for (int w = 0; w < kPlots * kTraces; ++w) {
            std::vector<float> walk;
            float v = 50.0f;
            for (int i = 0; i < kPoints; ++i) {
                seed = seed * 1103515245u + 12345u;
                // The remainder is 0..200, so a step lies between -2 and 2: 150 gives (150 - 100)
                // / 50 = 1. The cast to int comes before the subtraction, as an unsigned value
                // below 100 would wrap. Nothing clamps the walk to the 0..100 scale.
                v += static_cast<float>(static_cast<int>((seed >> 16) % 201) - 100) / 50.0f;
                walk.push_back(v);
            }
            walks.push_back(std::move(walk));
        }
        for (int b = 0; b < kBlocks; ++b) {
            // Lengths cycle through 1, 2, 3 and ids through 0, 1: b = 4 gives length 2, id 0 and
            // "Lap 5".
            lengths.push_back(1.0f + static_cast<float>(b % 3));
            ids.push_back(b % 2);
            labels.push_back("Lap " + std::to_string(b + 1));
        }
    }
};

const SChartData& Data() {
    static const SChartData data;
    return data;
}

} // namespace

std::vector<std::unique_ptr<CPlot>> MakeChart() {
    // The object behind this reference is const, so it must not be written to; this function only
    // reads it and takes the address of its labels.
    SChartData& data = const_cast<SChartData&>(Data());
    std::vector<std::unique_ptr<CPlot>> plots;
    const std::array<COLORREF, 2> blockFill{0xE0E0E0, 0xC0D0F0};
    const std::array<COLORREF, 2> blockText{0, 0};
    for (int p = 0; p < kPlots; ++p) {
        auto plot = std::make_unique<CPlot>();
        // Positions are percentages: plot 3 starts at 100 * 3 / 6 = 50 and is about 16.7 high.
        plot->m_fTop = 100.0f * p / kPlots;
        plot->m_fHeight = 100.0f / kPlots;
        plot->m_bShowBand = true;
        auto axis = std::make_unique<CChan>();
        axis->m_fScaleA = 0;
        axis->m_fScaleB = 120;
        axis->m_strFormat = "%.1f";
        axis->m_bShowScale = true;
        plot->AddXAxis(std::move(axis));
        for (int t = 0; t < kTraces; ++t) {
            auto trace = std::make_unique<CChan>();
            trace->m_fScaleA = 0;
            trace->m_fScaleB = 100;
            trace->m_strFormat = "%.1f";
            trace->m_strUnit = "km/h";
            trace->m_bShowScale = true;
            trace->SetColor(kColours[static_cast<std::size_t>(t)]);
            // Walks are stored plot by plot, so plot 2, trace 3 takes walk 2 * 8 + 3 = 19; all
            // traces share x and flags.
            trace->SetData(STraceArrays::Copy(data.x,
                                              data.walks[static_cast<std::size_t>(p * kTraces + t)],
                                              data.flags),
                           0, kPoints);
            plot->AddChannelToAxis(std::move(trace), CPlot::AxisSide::Alternate);
        }
        auto split = std::make_unique<CSplit>(blockFill.data(), blockText.data(), 2);
        split->SetData(SSplitArrays::Copy(data.lengths, data.ids), &data.labels);
        plot->AddSplit(std::move(split));
        for (int g = 0; g < kTriggers; ++g) {
            auto trigger = std::make_unique<CTrigger>();
            trigger->m_fPosition = 0.2f + 0.3f * static_cast<float>(g);
            trigger->SetLabel("lap " + std::to_string(g + 2));
            plot->AddTrigger(std::move(trigger));
        }
        plots.push_back(std::move(plot));
    }
    return plots;
}

// The layouts are indexed without a check, so there must be at least as many as plots. The fill
// comes first, or it would cover them.
void DrawChart(CDC& dc, std::vector<std::unique_ptr<CPlot>>& plots,
               std::vector<CPlotLayout>& layouts) {
    const CRect area(0, 0, kWidth, kHeight);
    dc.FillSolidRect(area, 0xF0F0F0);
    for (std::size_t i = 0; i < plots.size(); ++i) {
        plots[i]->Draw(dc, area, layouts[i]);
    }
}

} // namespace chartbench
