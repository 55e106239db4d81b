#pragma once
// Lighter and darker shades of a colour: the luminance on the 0..240 scale moves by delta
// (limited to 0..240) with hue and saturation kept.

#include "platform/ColorRef.h"

COLORREF AdjustLuminance(COLORREF colour, int delta);
