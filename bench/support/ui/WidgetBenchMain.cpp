/*
 * Runs benchmarks that need widgets and reports their times, keeping one QApplication alive from
 * before the first run until after the fixture is released.
 */
#include "support/ui/WidgetBenchMain.h"

#include "support/BenchMain.h"

#include <QApplication>
#include <QtGlobal>

#include <cstdio>

namespace benchsupport {

int RunWidgetBenchmarks(int argc, char** argv, const std::vector<STimeTarget>& targets,
                        const std::function<void()>& releaseFixture) {
    // Must come before the QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CRecordingReporter reporter;
    const bool ran = RunBenchmarks(argc, argv, reporter);
    // Released before the check so that a failed run drops its widgets too.
    releaseFixture();
    if (!ran) {
        return 1;
    }
    std::printf("\n");
    ReportTimes(reporter, targets);
    return ExitStatus();
}

} // namespace benchsupport
