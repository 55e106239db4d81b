/*
 * Supplies the factory that builds the test-laps panel for a frame and registers it under its
 * class name.
 */
#include "panels/TestLapsViewClass.h"

#include "panels/CViewFormStoriaProve.h"
#include "panels/ManagementViewClass.h"
#include "platform/ui/CCreateContext.h"

#include <QWidget>

namespace panels {

namespace {

QWidget* CreateTestLapsPanel(QWidget* frame, CCreateContext* /*context*/) {
    IPanelHost* host = PanelHostAbove(frame);
    // The panel takes its host by reference, so without one a plain child widget is returned
    // instead.
    if (host == nullptr) {
        return new QWidget(frame);
    }
    auto* panel = new CViewFormStoriaProve(*host, frame);
    panel->OnInitialUpdate();
    return panel;
}

const CRuntimeClass kTestLapsClass{"CViewFormStoriaProve", &CreateTestLapsPanel};

} // namespace

void RegisterTestLapsViewClass() {
    platform::RegisterRuntimeClass(&kTestLapsClass);
}

} // namespace panels
