/*
 * Supplies the management panel through a run-time class record whose create function finds a host
 * among the frame's parents and builds the panel on it.
 */
#include "panels/ManagementViewClass.h"

#include "panels/CViewDocManagement.h"
#include "panels/IPanelHost.h"
#include "platform/ui/CCreateContext.h"

#include <QWidget>

namespace panels {

IPanelHost* PanelHostAbove(QWidget* window) {
    for (QWidget* w = window; w != nullptr; w = w->parentWidget()) {
        // The cast goes sideways from QWidget to an unrelated interface, so it needs the run-time
        // type.
        if (auto* host = dynamic_cast<IPanelHost*>(w)) {
            return host;
        }
    }
    return nullptr;
}

namespace {

QWidget* CreateManagementPanel(QWidget* frame, CCreateContext* /*context*/) {
    IPanelHost* host = PanelHostAbove(frame);
    if (host == nullptr) {
        return new QWidget(frame);
    }
    auto* panel = new CViewDocManagement(*host, frame);
    panel->OnInitialUpdate();
    return panel;
}

// Registration passes this object's address, hence the static storage.
const CRuntimeClass kManagementClass{"CViewDocManagement", &CreateManagementPanel};

} // namespace

void RegisterManagementViewClass() {
    platform::RegisterRuntimeClass(&kManagementClass);
}

} // namespace panels
