#pragma once
// The 75 default colours of measures and segments.

#include "platform/ColorRef.h"

// Entry index modulo 75, the index taken as unsigned.
[[nodiscard]] COLORREF GetDefaultColour(int index);
