// A test program for the progress window on a real X server: shows a main window, starts the
// progress window over it as the document's GPS step does (its four texts, hidden, shown) and
// then blocks the event loop for --work-ms milliseconds (default 3000) of work that reports its
// fraction done, repainting the window at most every 50 ms. It prints the window's rectangle on
// the screen ("window <x> <y> <width> <height>"), and from inside the work asks the test to read
// back what the X server shows there ("capture <name>", answered with a line on its input once
// read): "start" at the work's first report, before any repaint, and "early" and "late" right
// after the repaints once the work passed 30 % and 80 %. Then, one line each: how long the show
// took ("show <milliseconds>"), every capture with the fraction done it was asked at, in
// thousandths ("grab <name> <n>"), the rectangles within the window of the title ("field 1951"),
// the status ("field 1955"), the empty caption ("field 1950") and the bar ("bar"), and "done".
// --maximised shows the main window maximised, --at-start starts the progress window without
// waiting for the main window to be shown, as a test given on the command line does.
//   progress_window_on_x <folder> [--work-ms=<n>] [--maximised] [--at-start]

#include "platform/ProgressWindow.h"
#include "platform/ui/QtProgressWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr auto kRepaintPeriod = std::chrono::milliseconds(50);

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void SayRect(const std::string& name, const QRect& r) {
    Say(name + " " + std::to_string(r.x()) + " " + std::to_string(r.y()) + " " +
        std::to_string(r.width()) + " " + std::to_string(r.height()));
}

// The main window on the screen, painted, as it is long before any test is loaded; maximised
// as the program shows its main window, or at a place of its own.
void ShowMainWindow(QWidget& main, bool maximised, bool atOnce) {
    main.resize(800, 600);
    main.move(40, 40);
    if (maximised) {
        main.showMaximized();
    } else {
        main.show();
    }
    if (atOnce) {
        return;
    }
    QElapsedTimer timer;
    timer.start();
    while ((main.windowHandle() == nullptr || !main.windowHandle()->isExposed()) &&
           timer.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Busy for about a millisecond, as the track builder is between two reports.
void WorkAMoment() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    volatile unsigned sink = 0;
    while (std::chrono::steady_clock::now() < end) {
        for (unsigned i = 0; i < 1000; ++i) {
            sink = sink + i;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: progress_window_on_x <folder> [--work-ms=<n>] [--maximised] [--at-start]\n");
        return 2;
    }
    const std::string folder = argv[1];
    int workMs = 3000;
    bool maximised = false;
    bool atOnce = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strncmp(argv[i], "--work-ms=", 10) == 0) {
            workMs = std::atoi(argv[i] + 10);
        } else if (std::strcmp(argv[i], "--maximised") == 0) {
            maximised = true;
        } else if (std::strcmp(argv[i], "--at-start") == 0) {
            atOnce = true;
        }
    }

    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QFont font("DejaVu Sans");
    font.setPointSize(9);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);

    QWidget main;
    ShowMainWindow(main, maximised, atOnce);

    // The GPS step's calls, in its order.
    std::unique_ptr<platform::IProgressWindow> progress = platform::StartProgressWindow(&main);
    using platform::ProgressTextField;
    progress->ProgressSetText("", ProgressTextField::Caption);
    progress->ProgressSetText("Processing GPS data", ProgressTextField::Title);
    progress->ProgressSetText("", ProgressTextField::Detail);
    progress->ProgressSetText("Operation in progress...", ProgressTextField::Status);
    progress->Hide(0);
    QElapsedTimer showing;
    showing.start();
    progress->ProgressShow();
    const qint64 showMs = showing.elapsed();
    auto lastRepaint = std::chrono::steady_clock::now();

    QWidget* window = static_cast<platform::QtProgressWindow&>(*progress).Widget();
    const QRect onScreen(window->mapToGlobal(QPoint(0, 0)), window->size());
    SayRect("window", onScreen);
    std::vector<std::string> grabs;
    // The test grabs the screen over a connection of its own: a grab from here would hand this
    // program's queued drawing to the server first, and so hide drawing that never got there.
    auto grab = [&](const char* name, double fraction) {
        Say(std::string("capture ") + name);
        char ack[8];
        if (std::fgets(ack, sizeof ack, stdin) == nullptr) {
            std::fprintf(stderr, "no answer to the capture of %s\n", name);
        }
        grabs.push_back(std::string("grab ") + name + " " +
                        std::to_string(std::lround(fraction * 1000.0)));
    };

    bool started = false;
    bool early = false;
    bool late = false;
    const std::function<void(double)> report = [&](double fraction) {
        if (!started) {
            started = true;
            grab("start", fraction);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - lastRepaint < kRepaintPeriod) {
            return;
        }
        lastRepaint = now;
        progress->Repaint(fraction);
        if (!early && fraction >= 0.3) {
            early = true;
            grab("early", fraction);
        }
        if (!late && fraction >= 0.8) {
            late = true;
            grab("late", fraction);
        }
    };

    QElapsedTimer work;
    work.start();
    while (work.elapsed() < workMs) {
        WorkAMoment();
        report(static_cast<double>(work.elapsed()) / workMs);
    }
    report(1.0);

    Say("show " + std::to_string(showMs));
    for (const std::string& line : grabs) {
        Say(line);
    }
    for (const char* field : {"1951", "1955", "1950"}) {
        SayRect(std::string("field ") + field, window->findChild<QLabel*>(field)->geometry());
    }
    SayRect("bar", window->findChild<QProgressBar*>("progressBar")->geometry());
    progress->ProgressHide(0);
    Say("done");
    return 0;
}
