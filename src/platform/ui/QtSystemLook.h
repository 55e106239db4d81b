#pragma once
// System colours and metrics that follow the desktop: the application's palette and style.
// Installed by the program at start-up (tests keep the fixed classic look); palette and style
// changes are announced to the layer's subscribers.

#include "platform/gdi/SystemLook.h"

namespace platform {

class CQtSystemLook : public ISystemLook {
public:
    COLORREF SysColor(int index) const override;
    int SystemMetric(int index) const override;
};

// Makes CQtSystemLook the look and watches the application for palette and style changes.
void InstallQtSystemLook();

} // namespace platform
