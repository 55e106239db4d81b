// A test program for the progress window on a real X server: shows a main window, starts the
// progress window over it as the document's GPS step does (its four texts, hidden, shown) and
// then blocks the event loop for --work-ms milliseconds (default 3000) of work that reports its
// fraction done, repainting the window at most every 50 ms. From inside the work it reads back
// what the X server shows in the window's rectangle (QScreen::grabWindow of the root window)
// and saves it into <folder>: "start.png" at the work's first report, before any repaint, and
// "early.png" and "late.png" right after the repaints once the work passed 30 % and 80 %. It
// prints, one line each, how long the show took ("show <milliseconds>"), every grab with the
// fraction done it was taken at, in thousandths ("grab <name> <n>"), the window's rectangle on the screen and, within it, the rectangles of
// the title ("field 1951"), the status ("field 1955"), the empty caption ("field 1950") and the
// bar ("bar"), as "<name> <x> <y> <width> <height>", then "done".
//   progress_window_on_x <folder> [--work-ms=<n>] [--maximised]

#include "platform/ProgressWindow.h"
#include "platform/ui/QtProgressWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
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
void ShowMainWindow(QWidget& main, bool maximised) {
    main.resize(800, 600);
    main.move(40, 40);
    if (maximised) {
        main.showMaximized();
    } else {
        main.show();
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
        std::fprintf(stderr, "usage: progress_window_on_x <folder> [--work-ms=<n>] [--maximised]\n");
        return 2;
    }
    const std::string folder = argv[1];
    int workMs = 3000;
    bool maximised = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strncmp(argv[i], "--work-ms=", 10) == 0) {
            workMs = std::atoi(argv[i] + 10);
        } else if (std::strcmp(argv[i], "--maximised") == 0) {
            maximised = true;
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
    ShowMainWindow(main, maximised);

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
    std::vector<std::string> grabs;
    auto grab = [&](const char* name, double fraction) {
        // The root window: what the X server shows there, whichever window it belongs to.
        const QPixmap shown = QGuiApplication::primaryScreen()->grabWindow(
            0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height());
        shown.save(QString::fromStdString(folder + "/" + name + ".png"), "PNG");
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
    SayRect("window", onScreen);
    for (const char* field : {"1951", "1955", "1950"}) {
        SayRect(std::string("field ") + field, window->findChild<QLabel*>(field)->geometry());
    }
    SayRect("bar", window->findChild<QProgressBar*>("progressBar")->geometry());
    progress->ProgressHide(0);
    Say("done");
    return 0;
}
