// A test program around the application object: runs the single-instance start-up against the
// program folder it is given and prints, one line each and at once, what happens: "started" or
// "not started", every message box ("message: <text>") and every request to come to the front
// ("activated"). A started probe runs for --run-ms milliseconds (default 20000), or faults at
// once with --fault=write (to address 0x10), --fault=divide (an integer division by zero) or
// --fault=stack (endless recursion).
// With --throw-in-button, a button whose first click throws std::runtime_error("x") is clicked
// twice; the second click prints "clicked again" and ends the probe. With --throw-fault, the
// button's first click throws a processor fault object (a write to 0x10).
// In report mode the closing message is printed; with XWINAPP_PROBE_FAULT_IN_REPORT set, the
// probe faults while it is printed, as a report program that breaks would.
//   xwinapp_probe --program-folder <dir> [--run-ms=<n>] [--fault=<kind>] [--throw-in-button]
//                 [--throw-fault] [test file]

#include "app/core/AppConstants.h"
#include "app/CXExceptionHandler.h"
#include "app/CrashReport.h"
#include "app/ui/CXWinApp.h"
#include "platform/ProgramFolder.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/CXApplication.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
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

// Each call keeps a frame the compiler cannot drop, until the stack runs out; the volatile
// limit is never reached, so the recursion only looks finite.
volatile int s_depthLimit = 1 << 30;

int Recurse(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (depth >= s_depthLimit) {
        return 0;
    }
    return Recurse(depth + 1) + frame[0];
}

void Fault(const std::string& kind) {
    if (kind == "stack") {
        (void)Recurse(0);
    }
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

// Clicks through the event loop, so that the exception passes the application's delivery.
void PostClick(QWidget& button) {
    const QPointF at(5, 5);
    QCoreApplication::postEvent(&button,
                                new QMouseEvent(QEvent::MouseButtonPress, at, at, at,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&button,
                                new QMouseEvent(QEvent::MouseButtonRelease, at, at, at,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The report program's closing message, or its fault.
void TellUserInReportMode(const std::string& message) {
    if (std::getenv("XWINAPP_PROBE_FAULT_IN_REPORT") != nullptr) {
        const struct rlimit noCore { 0, 0 };
        ::setrlimit(RLIMIT_CORE, &noCore);
        Fault("write");
    }
    Say("message: " + message);
}

void ThrowInButton(QMainWindow& frame, bool fault) {
    auto* button = new QPushButton("Go", &frame);
    button->setGeometry(0, 0, 80, 30);
    auto clicks = std::make_shared<int>(0);
    QObject::connect(button, &QPushButton::clicked, [clicks, fault] {
        if (++*clicks == 1 && fault) {
            throw CXExceptionHandler(CXExceptionHandler::kAccessViolation, 0x401000, 0x10, true);
        }
        if (*clicks == 1) {
            throw std::runtime_error("x");
        }
        Say("clicked again");
        QCoreApplication::quit();
    });
    PostClick(*button);
    PostClick(*button);
}

} // namespace

int main(int argc, char** argv) {
    const int report = app::CrashReportMain(
        argc, argv, {"QZ2Analysis", "  -  3.41.00", "_Error.loe", "QZ2Analysis.ini"},
        TellUserInReportMode);
    if (report >= 0) {
        return report;
    }
    std::string error;
    if (!platform::ResolveProgramFolder(argc, argv, error)) {
        Say("error: " + error);
        return 2;
    }
    platform::CXApplication application(argc, argv);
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
    const bool throwFault = OptionValue(argc, argv, "--throw-fault") != nullptr;
    if (throwFault || OptionValue(argc, argv, "--throw-in-button") != nullptr) {
        ThrowInButton(frame, throwFault);
    }
    QTimer::singleShot(RunTime(argc, argv), &application, &QCoreApplication::quit);
    const int result = application.exec();
    platform::SetUiServices(nullptr);
    return result;
}
