#pragma once
// The twelve statistics flags of the measures list, one per column from 9 to 20: the symbol of
// the flag cell, its colours off and on, the measure's getter for a window and the document's
// setter.

#include "app/core/IPanelDocument.h"
#include "platform/ColorRef.h"
#include "profile/IMisura.h"

#include <array>

namespace panels {

// The shapes drawn inside a flag cell.
enum class FlagSymbol : int {
    Disc = 0,
    TriangleUp = 1,
    TriangleDown = 2,
    WedgeDownLeft = 5,
    WedgeDownRight = 6,
    WedgeUpLeft = 7,
    WedgeUpRight = 8,
};

struct SMeasureFlag {
    int column;
    FlagSymbol symbol;
    COLORREF off;
    COLORREF on;
    bool (IMisura::*get)(const IFinestra*) const;
    void (IPanelDocument::*set)(IFinestra*, bool, IMisura*);
};

inline constexpr int kFirstFlagColumn = 9;
inline constexpr int kStateChangesColumn = 19;

inline constexpr std::array<SMeasureFlag, 12> kMeasureFlags{{
    {9, FlagSymbol::TriangleDown, RGB(207, 255, 255), RGB(0, 0, 255), &IMisura::GetWantMin,
     &IPanelDocument::SetShowMin},
    {10, FlagSymbol::WedgeUpLeft, RGB(0, 0, 255), RGB(0, 0, 255), &IMisura::GetWantTimeMin,
     &IPanelDocument::SetShowTimeOfMin},
    {11, FlagSymbol::WedgeUpRight, RGB(0, 0, 255), RGB(0, 0, 255), &IMisura::GetWantDistMin,
     &IPanelDocument::SetShowDistOfMin},
    {12, FlagSymbol::Disc, RGB(0, 255, 0), RGB(0, 255, 0), &IMisura::GetWantMed,
     &IPanelDocument::SetShowAvg},
    {13, FlagSymbol::TriangleUp, RGB(200, 0, 0), RGB(255, 0, 0), &IMisura::GetWantMax,
     &IPanelDocument::SetShowMax},
    {14, FlagSymbol::WedgeDownRight, RGB(255, 0, 0), RGB(255, 0, 0), &IMisura::GetWantTimeMax,
     &IPanelDocument::SetShowTimeOfMax},
    {15, FlagSymbol::WedgeDownLeft, RGB(255, 0, 0), RGB(255, 0, 0), &IMisura::GetWantDistMax,
     &IPanelDocument::SetShowDistOfMax},
    {16, FlagSymbol::Disc, RGB(255, 0, 255), RGB(255, 0, 255), &IMisura::GetWantIntegral,
     &IPanelDocument::SetShowIntegral},
    {17, FlagSymbol::Disc, RGB(255, 255, 0), RGB(255, 255, 0), &IMisura::GetWantModuleIntegral,
     &IPanelDocument::SetShowModuleIntegral},
    {18, FlagSymbol::Disc, RGB(0, 255, 255), RGB(0, 255, 255), &IMisura::GetWantRange,
     &IPanelDocument::SetShowRange},
    {19, FlagSymbol::Disc, RGB(227, 227, 227), RGB(0, 0, 0), &IMisura::GetWantCambioStato,
     &IPanelDocument::SetShowStateChanges},
    {20, FlagSymbol::WedgeUpLeft, RGB(207, 255, 207), RGB(0, 255, 0), &IMisura::GetMostraRif,
     &IPanelDocument::SetShowReference},
}};

// The flag of a column, null outside 9 to 20.
[[nodiscard]] inline const SMeasureFlag* MeasureFlagOf(int column) {
    if (column < kFirstFlagColumn ||
        column >= kFirstFlagColumn + static_cast<int>(kMeasureFlags.size())) {
        return nullptr;
    }
    return &kMeasureFlags[static_cast<std::size_t>(column - kFirstFlagColumn)];
}

} // namespace panels
