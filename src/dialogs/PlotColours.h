#pragma once
// The colours of the plot and map objects that the plot settings edit: one screen and one print
// colour per object, read from and written into a layout, and the three default schemes.

#include "platform/ColorRef.h"

#include <array>
#include <cstddef>

class ILayout;

namespace dialogs {

inline constexpr std::size_t kPlotColourCount = 11;

struct SPlotColourRow {
    const char* key; // language key, table "IDD_DIALOG_PLOT_SETTINGS"
    const char* text;
    COLORREF (ILayout::*getScreen)() const;
    void (ILayout::*setScreen)(COLORREF);
    COLORREF (ILayout::*getPrint)() const;
    void (ILayout::*setPrint)(COLORREF);
};

// The objects in the order of the dialog's rows.
[[nodiscard]] const std::array<SPlotColourRow, kPlotColourCount>& PlotColourRows();

using PlotColourColumn = std::array<COLORREF, kPlotColourCount>;

struct SPlotColours {
    PlotColourColumn screen{};
    PlotColourColumn print{};
};

[[nodiscard]] SPlotColours ReadPlotColours(const ILayout& layout);
// All 22 colours.
void WritePlotColours(ILayout& layout, const SPlotColours& colours);

// Black and White are screen schemes, Print the print column's defaults.
enum class PlotColourScheme : int { Black = 0, White = 1, Print = 2 };
[[nodiscard]] PlotColourColumn DefaultPlotColours(PlotColourScheme scheme);

} // namespace dialogs
