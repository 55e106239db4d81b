#pragma once
// The font a window was given (the framework's WM_SETFONT): kept as a description with the
// window, so that its contexts start with it and controls can copy it (character set included);
// the window's Qt font follows it.

#include "platform/gdi/CFont.h"

class QWidget;

namespace platform {

// A copy of the font's description is kept; the window's Qt font is set to match.
void SetWindowFont(QWidget* window, const CFont* font, bool redraw = true);
// The font given with SetWindowFont, else null.
const CFont* GetWindowFont(const QWidget* window);
// The window's font as contexts start with it: the given font, else its Qt font.
CFont WindowFontOrDefault(const QWidget* window);

} // namespace platform
