#pragma once
// The colours and the cell text format that the panels' lists draw with alike.

#include "platform/ColorRef.h"
#include "platform/gdi/GdiTypes.h"

namespace panels {

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
// The caption rows of the measures list and the segments list.
inline constexpr COLORREF kCaptionBand = RGB(0, 0, 150);
// A cell's text: one line centred both ways, "&" shown as it stands.
inline constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

} // namespace panels
