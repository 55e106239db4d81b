#pragma once
// A font as the base library's services describe it: the program's one font record, which the
// drawing layer's CFont takes as it is.

#include "platform/FontRecord.h"

using SFontDescriptor = LOGFONT;

namespace base {

inline constexpr int32_t kFontWeightNormal = FW_NORMAL;
inline constexpr uint8_t kShiftJisCharset = SHIFTJIS_CHARSET;

} // namespace base
