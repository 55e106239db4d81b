// A test program around the application object: runs the single-instance start-up against the
// program folder it is given and prints, one line each and at once, what happens: "started" or
// "not started", every message box ("message: <text>") and every request to come to the front
// ("activated"). A started probe runs for --run-ms milliseconds (default 20000).
//   xwinapp_probe --program-folder <dir> [--run-ms=<n>] [test file]

#include "app/AppConstants.h"
#include "app/ui/CXWinApp.h"
#include "platform/ProgramFolder.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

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

int RunTime(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--run-ms=", 9) == 0) {
            return std::atoi(argv[i] + 9);
        }
    }
    return 20000;
}

} // namespace

int main(int argc, char** argv) {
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
    frame.show();
    QTimer::singleShot(RunTime(argc, argv), &application, &QCoreApplication::quit);
    const int result = application.exec();
    platform::SetUiServices(nullptr);
    return result;
}
