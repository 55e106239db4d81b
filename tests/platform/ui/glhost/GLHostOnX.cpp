// The GL host widget on a real X server (run by its test inside an Xvfb of its own): a red lap
// drawn by the analysis GL view through the widget, the framebuffer read back, a pick at one of
// the lap's samples, and the context made again after the widget moved to another top-level
// window. Prints one "key=value" line per finding.

#include "gps/CGPSTrackRange.h"
#include "platform/ui/CGLHostWidget.h"
#include "view3d/CData3DCurve.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLTrajectory.h"
#include "view3d/CGLView_Analysis.h"

#include <QApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::vector<SGpsSample> samples;
    std::vector<std::uint32_t> colours;
    for (int i = 0; i <= 20; ++i) {
        SGpsSample s;
        s.timeMs = static_cast<std::uint32_t>(100 * i);
        s.posEast = 10.0 * i;
        s.posNorth = 5.0 * i;
        samples.push_back(s);
        colours.push_back(0xFFFFFFFF);
    }
    CGPSTrackRange range(samples, colours, 3);
    range.SetRangeWithEnds(0, 21);
    range.startSample = samples.front();
    range.endSample = samples.back();
    CGLDisplayContext display;
    CGLTrajectory trajectory(CData3DCurve(&range), 0.0, 1.0, false);
    const unsigned char r = 255;
    const unsigned char z = 0;
    trajectory.SetColor(&r, &z, &z);
    display.AddLapObject(&trajectory);
    display.AddTrackTrajectory(&trajectory);

    QWidget first;
    first.resize(320, 240);
    auto* host = new CGLHostWidget(&first);
    host->resize(320, 240);
    SGLViewSetup setup;
    setup.host = host;
    setup.displayContext = &display;
    CGLView_Analysis view(setup);
    host->SetInitializeCallback([&] { view.InitGLState(); });
    host->SetResizeCallback([&](int w, int h) { view.Resize(w, h); });
    view.SetRenderMode(3);
    first.show();
    if (!QTest::qWaitForWindowExposed(&first)) {
        std::printf("exposed=0\n");
        return 1;
    }
    QCoreApplication::processEvents();
    std::printf("valid=%d\n", host->isValid() ? 1 : 0);
    if (host->context() != nullptr) {
        const QSurfaceFormat f = host->context()->format();
        std::printf("version=%d.%d compatibility=%d\n", f.majorVersion(), f.minorVersion(),
                    f.profile() == QSurfaceFormat::CompatibilityProfile ? 1 : 0);
    }
    view.ResetZoom();
    view.Redraw();
    view.Redraw();
    std::printf("init1=%d\n", host->InitializeCount());
    const QImage image = host->grabFramebuffer();
    const SGpsSample& s = samples[10];
    int x = 0;
    int y = 0;
    view.ProjectPoint({s.posEast, s.posNorth, s.posUp}, x, y);
    const QColor c = image.pixelColor(x, image.height() - 1 - y);
    std::printf("pixel=%d,%d,%d\n", c.red(), c.green(), c.blue());
    CPoint3D point;
    const int name = view.PickObject(point, x, view.GetClientHeight() - y, 5);
    std::printf("pick=%d expected=%d\n", name,
                display.FindTrajectory(range.id) != nullptr
                    ? display.FindTrajectory(range.id)->GetPickName()
                    : -1);

    QWidget second;
    second.resize(320, 240);
    host->setParent(&second);
    host->show();
    second.show();
    (void)QTest::qWaitForWindowExposed(&second);
    QCoreApplication::processEvents();
    view.Redraw();
    std::printf("init2=%d\n", host->InitializeCount());
    return 0;
}
