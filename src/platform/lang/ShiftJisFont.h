#pragma once
// The font the language layer chooses for Japanese texts, as a plain record that core code can
// fill and the drawing layer turns into a font.

#include "platform/FontRecord.h"

namespace lang {

// An "Arial" font of that height in the Shift-JIS character set: normal weight, defaults
// elsewhere.
[[nodiscard]] LOGFONT ShiftJisFontRecord(int height);

} // namespace lang
