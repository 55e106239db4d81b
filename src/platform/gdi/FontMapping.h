#pragma once
// LOGFONT descriptions to and from Qt fonts. Heights here are device pixels with the LOGFONT's
// sign rule (negative: character height, positive: cell height, 0: the default size).

#include "platform/gdi/GdiTypes.h"

#include <QFont>
#include <QString>

#include <string_view>

namespace gdi {

// The family a face name stands for: the old dialog faces ("MS Shell Dlg", "MS Shell Dlg 2",
// "MS Sans Serif", "System") and an empty name give the desktop's sans font; "LCD", the
// digital-display face, gives DejaVu Sans Mono (always drawn bold).
QString MapFaceName(std::string_view faceName);

// A font of the description at the given signed device height. Escapement is not applied here.
QFont MakeQFont(const LOGFONT& logFont, int deviceHeight);

// A description of a Qt font, its height as the negative character height in pixels at dpiY.
LOGFONT LogFontFromQFont(const QFont& font, int dpiY = 96);

} // namespace gdi
