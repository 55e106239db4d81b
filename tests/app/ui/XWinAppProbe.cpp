// A test program around the application object: runs the single-instance start-up against the
// program folder it is given and prints, one line each and at once, what happens: "started" or
// "not started", every message box ("message: <text>") and every request to come to the front
// ("activated"). A started probe runs for --run-ms milliseconds (default 20000), or faults at
// once with --fault=write (to address 0x10) or --fault=divide (an integer division by zero).
//   xwinapp_probe --program-folder <dir> [--run-ms=<n>] [--fault=<kind>] [test file]

#include "app/AppConstants.h"
#include "app/CrashReport.h"
#include "app/ui/CXWinApp.h"
#include "platform/ProgramFolder.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Prints each message box instead of showing it.
class PrintingUiServices : public platform::HeadlessUiServices {
public:
    platform::MessageAnswer ShowMessage(QWidget*, const std::string& text, const std::string&,
                                        platform::MessageIcon icon,
                                        platform::MessageButtons) override {
        Say("message: " + text + " (icon " + std::to_string(static_cast<int>(icon)) + ")");
        return platform::MessageAnswer::Ok;
    }
};

const char* OptionValue(int argc, char** argv, const char* option) {
    const std::size_t length = std::strlen(option);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], option, length) == 0) {
            return argv[i] + length;
        }
    }
    return nullptr;
}

int RunTime(int argc, char** argv) {
    const char* value = OptionValue(argc, argv, "--run-ms=");
    return value != nullptr ? std::atoi(value) : 20000;
}

void Fault(const std::string& kind) {
    if (kind == "write") {
        // Through a volatile address, so that the compiler cannot see the write coming.
        volatile std::uintptr_t address = 0x10;
        *reinterpret_cast<volatile int*>(address) = 1;
    }
    if (kind == "divide") {
        volatile int divisor = 0;
        volatile int quotient = 7 / divisor;
        (void)quotient;
    }
}

} // namespace

int main(int argc, char** argv) {
    const int report = app::CrashReportMain(
        argc, argv, {"QZ2Analysis", "  -  3.41.00", "_Error.loe", "QZ2Analysis.ini"}, nullptr);
    if (report >= 0) {
        return report;
    }
    std::string error;
    if (!platform::ResolveProgramFolder(argc, argv, error)) {
        Say("error: " + error);
        return 2;
    }
    QApplication application(argc, argv);
    PrintingUiServices ui;
    platform::SetUiServices(&ui);
    QMainWindow frame;
    platform::SetMainWindow(&frame);

    CXWinApp app("QZ2Analysis", "  -  3.41.00", "  -  build 000000", "QZ2Analysis.ini",
                 "_Error.loe", "_Error.dmp", 1, "https://www.example.com/", "logo_600_dpi.jpg",
                 "support@example.com");
    app.SetActivationListener([] { Say("activated"); });
    const bool started = app.StartUp({std::string(app::kSingleInstanceMutexBase)},
                                     ::RegisterWindowMessage(gdi::kMsgIdentitySlot0));
    Say(started ? "started" : "not started");
    if (!started) {
        platform::SetUiServices(nullptr);
        return 3;
    }
    if (const char* kind = OptionValue(argc, argv, "--fault=")) {
        Fault(kind);
    }
    frame.show();
    QTimer::singleShot(RunTime(argc, argv), &application, &QCoreApplication::quit);
    const int result = application.exec();
    platform::SetUiServices(nullptr);
    return result;
}
