/*
 * Prepares the data folder and opens a written test with the services of the harness application.
 * A benchmark gets the folder first, writes its file there and then passes the path to
 * OpenBenchTest.
 */
#include "support/ui/BenchTest.h"

#include "data/CTLX.h"
#include "support/app/DocumentHarness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace benchsupport {

std::string BenchDataFolder(testsupport::DocumentHarness& harness) {
    const std::string folder = harness.folder.Path() + "/DATA";
    // An existing folder is no error, so repeated calls are fine; a real failure throws.
    std::filesystem::create_directories(folder);
    return folder;
}

std::unique_ptr<CTLX> OpenBenchTest(testsupport::DocumentHarness& harness,
                                    const std::string& path) {
    testsupport::HarnessApp& app = harness.app;
    auto made = std::make_unique<CTLX>(app.GetVehicleTypeSetting(), app.GetProfile(),
                                       app.GetUnitsManager(), app.GetMathEngine(), 0);
    int error = 0;
    // Zero means failure, with the reason left in error for the message.
    if (made->Open(path, 1, 0, 0, error, app.GetVehicleTypeSetting()) == 0) {
        std::fprintf(stderr, "the test did not open: %d\n", error);
        std::exit(2);
    }
    return made;
}

} // namespace benchsupport
