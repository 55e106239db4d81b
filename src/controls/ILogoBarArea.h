#pragma once
// The top bar area the logo lives in, as the logo reads it: the dock bar window, its client
// rectangle and the window rectangles of the bars docked in it. The main frame gives it its real
// toolbars; tests give it rectangles.

#include "platform/Rect.h"

#include <vector>

class QWidget;

class ILogoBarArea {
public:
    virtual ~ILogoBarArea() = default;

    // The dock bar window (the logo's parent).
    virtual QWidget* GetDockBarWindow() = 0;
    // The dock bar's client rectangle, in its own client coordinates.
    virtual CRect GetDockBarClientRect() = 0;
    // The window rectangles of the bars docked there that are windows, in the dock bar's client
    // coordinates; the logo is not one of them.
    virtual std::vector<CRect> GetControlBarRects() = 0;
};
