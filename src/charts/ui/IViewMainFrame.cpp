/*
 * Climbs from a widget to its top-level window and casts that to the interface; null in gives null
 * out.
 */
#include "charts/ui/IViewMainFrame.h"

#include <QWidget>

namespace charts {

IViewMainFrame* FindViewMainFrame(const QWidget* window) {
    QWidget* top = window != nullptr ? window->window() : nullptr;
    return dynamic_cast<IViewMainFrame*>(top);
}

} // namespace charts
