/*
 * Ties eleven plot and map colours to a layout's accessors and to three built-in default schemes.
 * Reading and writing both walk one table of member function pointers, so index i means the same
 * object in that table, in both colour columns and in the default schemes. Reading copies a
 * layout's colours into a plain struct, writing sends such a struct back, and the defaults come as
 * a single column that the caller places itself. Apart from constant tables, nothing is kept
 * between calls.
 */
#include "dialogs/PlotColours.h"

#include "profile/ILayout.h"

#include <cstdint>

namespace dialogs {

namespace {

// Red first, as the schemes are written down.
constexpr COLORREF FromRgb(std::uint32_t rgb) {
    // RGB() stores red in the lowest byte, the reverse of the 0xRRGGBB literals, so a literal
    // cannot be used as a COLORREF directly. For example 0xFF0000 splits into 255, 0, 0 and
    // becomes the COLORREF 0x0000FF.
    return RGB(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
               static_cast<int>(rgb & 0xFF));
}

struct SScheme {
    std::uint32_t black;
    std::uint32_t white;
    std::uint32_t print;
};

// Row i belongs to row i of PlotColourRows(), so both tables must be reordered together. A row
// left out at the end would still compile and read as black. The white and print columns differ in
// one row, the map background: 0xC8C8C8 against 0xFFFFFF.
constexpr std::array<SScheme, kPlotColourCount> kSchemes = {{
    {0x000000, 0xFFFFFF, 0xFFFFFF},
    {0x363636, 0xF2F2F2, 0xF2F2F2},
    {0x5B5B5B, 0x969696, 0x969696},
    {0xFFFFFF, 0x000000, 0x000000},
    {0xFF0000, 0xFF0000, 0xFF0000},
    {0xC8C8C8, 0xC8C8C8, 0xC8C8C8},
    {0xC8C8C8, 0xC8C8C8, 0xFFFFFF},
    {0x00C800, 0x00C800, 0x00C800},
    {0xFF0000, 0xFF0000, 0xFF0000},
    {0x0000FF, 0x0000FF, 0x0000FF},
    {0x000000, 0x000000, 0x000000},
}};

} // namespace

const std::array<SPlotColourRow, kPlotColourCount>& PlotColourRows() {
    // Built once and returned by reference, valid for the rest of the program. Each entry needs
    // all four accessors, because ReadPlotColours and WritePlotColours call them without a null
    // check.
    static const std::array<SPlotColourRow, kPlotColourCount> rows = {{
        {"ID_MSGAPP_PLOTBACKGROUND", "Plot background", &ILayout::GetColoreSfondoV,
         &ILayout::SetColoreSfondoV, &ILayout::GetColoreSfondoP, &ILayout::SetColoreSfondoP},
        {"ID_MSGAPP_PLOTSPLITBACKGROUND", "Plot split background", &ILayout::GetColoreSfondoSplitV,
         &ILayout::SetColoreSfondoSplitV, &ILayout::GetColoreSfondoSplitP,
         &ILayout::SetColoreSfondoSplitP},
        {"ID_MSGAPP_PLOTGRID", "Plot grid", &ILayout::GetColoreGrigliaV,
         &ILayout::SetColoreGrigliaV, &ILayout::GetColoreGrigliaP, &ILayout::SetColoreGrigliaP},
        {"ID_MSGAPP_PLOTCURSOR", "Plot cursor", &ILayout::GetColoreCursoreV,
         &ILayout::SetColoreCursoreV, &ILayout::GetColoreCursoreP, &ILayout::SetColoreCursoreP},
        {"MSG_REFERENCE_COLOR", "Reference", &ILayout::GetColoreGiroRiferimentoV,
         &ILayout::SetColoreGiroRiferimentoV, &ILayout::GetColoreGiroRiferimentoP,
         &ILayout::SetColoreGiroRiferimentoP},
        {"MSG_SFONDODIS", "Background (disabled laps)", &ILayout::GetColoreSfondoGiriDisabV,
         &ILayout::SetColoreSfondoGiriDisabV, &ILayout::GetColoreSfondoGiriDisabP,
         &ILayout::SetColoreSfondoGiriDisabP},
        {"MSG_MAPPA_SFONDO", "Map background", &ILayout::GetColoreMappaSfondoV,
         &ILayout::SetColoreMappaSfondoV, &ILayout::GetColoreMappaSfondoP,
         &ILayout::SetColoreMappaSfondoP},
        {"MSG_MAPPA_DRITTO", "Map straight", &ILayout::GetColoreMappaDrittoV,
         &ILayout::SetColoreMappaDrittoV, &ILayout::GetColoreMappaDrittoP,
         &ILayout::SetColoreMappaDrittoP},
        {"MSG_MAPPA_CURVA1", "Map corner 1", &ILayout::GetColoreMappaCurva1V,
         &ILayout::SetColoreMappaCurva1V, &ILayout::GetColoreMappaCurva1P,
         &ILayout::SetColoreMappaCurva1P},
        {"MSG_MAPPA_CURVA2", "Map corner 2", &ILayout::GetColoreMappaCurva2V,
         &ILayout::SetColoreMappaCurva2V, &ILayout::GetColoreMappaCurva2P,
         &ILayout::SetColoreMappaCurva2P},
        {"MSG_MAPPA_BEACON", "Map beacon", &ILayout::GetColoreBeaconV, &ILayout::SetColoreBeaconV,
         &ILayout::GetColoreBeaconP, &ILayout::SetColoreBeaconP},
    }};
    return rows;
}

SPlotColours ReadPlotColours(const ILayout& layout) {
    SPlotColours colours;
    const auto& rows = PlotColourRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        colours.screen[i] = (layout.*rows[i].getScreen)();
        colours.print[i] = (layout.*rows[i].getPrint)();
    }
    return colours;
}

void WritePlotColours(ILayout& layout, const SPlotColours& colours) {
    const auto& rows = PlotColourRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        (layout.*rows[i].setScreen)(colours.screen[i]);
        (layout.*rows[i].setPrint)(colours.print[i]);
    }
}

PlotColourColumn DefaultPlotColours(PlotColourScheme scheme) {
    PlotColourColumn column{};
    for (std::size_t i = 0; i < kSchemes.size(); ++i) {
        const SScheme& s = kSchemes[i];
        // Any value other than Black or White ends up with the print colours.
        column[i] = FromRgb(scheme == PlotColourScheme::Black   ? s.black
                            : scheme == PlotColourScheme::White ? s.white
                                                                : s.print);
    }
    return column;
}

} // namespace dialogs
