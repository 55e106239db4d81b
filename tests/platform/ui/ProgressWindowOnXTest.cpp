// The progress window on a real X server: a virtual one (Xvfb) of the test's own, with no window
// manager, with one that maps windows late, as a real one does after framing them, or with
// openbox itself. The
// window runs in a program of its own (progress_window_on_x), whose work blocks its event loop
// as the GPS track's build does; what the server shows in the window's rectangle is read back
// from inside the work and has to hold the texts from the first moment and the bar as it grows.

#include "support/TempDir.h"
#include "support/VirtualXServer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPalette>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using testsupport::VirtualXServer;

// A window manager that maps a window kept over another one (a dialog, a progress window) only
// a while after the program asked for it; it maps the other windows, places and stacks them as
// asked at once.
class LateMappingWindowManager {
public:
    LateMappingWindowManager(const QString& display, std::chrono::milliseconds delay)
        : m_delay(delay) {
        m_connection = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_connection) != 0) {
            return;
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t events =
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        const xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(m_connection, root, XCB_CW_EVENT_MASK, &events);
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            std::free(error); // xcb's replies and events come from malloc
            return;
        }
        m_running = true;
        m_thread = std::thread([this] { Run(); });
    }
    ~LateMappingWindowManager() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        xcb_disconnect(m_connection);
    }
    LateMappingWindowManager(const LateMappingWindowManager&) = delete;
    LateMappingWindowManager& operator=(const LateMappingWindowManager&) = delete;

    [[nodiscard]] bool Running() const { return m_running; }

private:
    void Run() {
        std::map<xcb_window_t, Clock::time_point> pending;
        pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        while (!m_stop) {
            ::poll(&socket, 1, 5);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                Handle(*event, pending);
                std::free(event);
            }
            for (auto it = pending.begin(); it != pending.end();) {
                if (Clock::now() >= it->second) {
                    xcb_map_window(m_connection, it->first);
                    it = pending.erase(it);
                } else {
                    ++it;
                }
            }
            xcb_flush(m_connection);
        }
    }

    void Handle(const xcb_generic_event_t& event,
                std::map<xcb_window_t, Clock::time_point>& pending) {
        switch (event.response_type & 0x7F) {
        case XCB_MAP_REQUEST: {
            const auto& request = reinterpret_cast<const xcb_map_request_event_t&>(event);
            if (IsTransient(request.window)) {
                pending.emplace(request.window, Clock::now() + m_delay);
            } else {
                xcb_map_window(m_connection, request.window);
            }
            break;
        }
        case XCB_CONFIGURE_REQUEST: {
            const auto& request = reinterpret_cast<const xcb_configure_request_event_t&>(event);
            // The values in the order of their mask bits, as the request carries them.
            const std::pair<std::uint16_t, std::uint32_t> fields[] = {
                {XCB_CONFIG_WINDOW_X, static_cast<std::uint32_t>(request.x)},
                {XCB_CONFIG_WINDOW_Y, static_cast<std::uint32_t>(request.y)},
                {XCB_CONFIG_WINDOW_WIDTH, request.width},
                {XCB_CONFIG_WINDOW_HEIGHT, request.height},
                {XCB_CONFIG_WINDOW_BORDER_WIDTH, request.border_width},
                {XCB_CONFIG_WINDOW_SIBLING, request.sibling},
                {XCB_CONFIG_WINDOW_STACK_MODE, request.stack_mode},
            };
            std::vector<std::uint32_t> values;
            for (const auto& [bit, value] : fields) {
                if ((request.value_mask & bit) != 0) {
                    values.push_back(value);
                }
            }
            xcb_configure_window(m_connection, request.window, request.value_mask, values.data());
            break;
        }
        default:
            break;
        }
    }

    [[nodiscard]] bool IsTransient(xcb_window_t window) {
        const xcb_get_property_cookie_t cookie = xcb_get_property(
            m_connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, nullptr);
        const bool transient = reply != nullptr && xcb_get_property_value_length(reply) > 0;
        std::free(reply);
        return transient;
    }

    std::chrono::milliseconds m_delay;
    xcb_connection_t* m_connection = nullptr;
    std::atomic<bool> m_stop{false};
    bool m_running = false;
    std::thread m_thread;
};

// A window manager program (openbox, as a user's desktop runs one) on the server, ended with the
// object; it reparents each window into a frame of its own and maps it when it is ready.
class WindowManagerProcess {
public:
    WindowManagerProcess(const QString& program, const QString& display) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        m_process.setProcessEnvironment(environment);
        m_process.start(program, {});
        m_process.waitForStarted(5000);
        // It owns the screen once it selected the root's redirection: a client shown before
        // that would be mapped without it.
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < end && m_process.state() == QProcess::Running &&
               !ManagesScreen(display)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~WindowManagerProcess() {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    WindowManagerProcess(const WindowManagerProcess&) = delete;
    WindowManagerProcess& operator=(const WindowManagerProcess&) = delete;

    [[nodiscard]] bool Running() const { return m_process.state() == QProcess::Running; }

private:
    // Whether some client holds the root window's substructure redirection.
    static bool ManagesScreen(const QString& display) {
        xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), nullptr);
        bool managed = false;
        if (xcb_connection_has_error(c) == 0) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
            const xcb_void_cookie_t cookie =
                xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &events);
            if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
                managed = true; // refused: another client holds it
                std::free(error);
            }
        }
        xcb_disconnect(c);
        return managed;
    }

    QProcess m_process;
};

// What the server shows in rect of the screen, read over a connection of the test's own; a null
// image when it cannot be read.
QImage GrabScreen(const QString& display, const QRect& rect) {
    xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), nullptr);
    QImage image;
    if (xcb_connection_has_error(c) == 0 && !rect.isEmpty()) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_get_image_cookie_t cookie = xcb_get_image(
            c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(rect.x()),
            static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(rect.width()),
            static_cast<std::uint16_t>(rect.height()), ~0U);
        if (xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr)) {
            // A 24-bit screen: 32 bits a pixel, blue first.
            const int length = xcb_get_image_data_length(reply);
            if (length == rect.width() * rect.height() * 4) {
                image = QImage(xcb_get_image_data(reply), rect.width(), rect.height(),
                               rect.width() * 4, QImage::Format_RGB32)
                            .copy();
            }
            std::free(reply);
        }
    }
    xcb_disconnect(c);
    return image;
}

// What the program printed: its grabs (the fraction done in thousandths) and rectangles.
struct ChildReport {
    int showMs = -1;
    std::map<std::string, int> grabs;
    std::map<std::string, QRect> rects;
    bool done = false;
};

ChildReport ParseReport(const std::string& output) {
    ChildReport report;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "done") {
            report.done = true;
        } else if (kind == "show") {
            words >> report.showMs;
        } else if (kind == "grab") {
            std::string name;
            int thousandths = -1;
            words >> name >> thousandths;
            report.grabs[name] = thousandths;
        } else {
            if (kind == "field") {
                std::string id;
                words >> id;
                kind += " " + id;
            }
            int x = 0;
            int y = 0;
            int w = 0;
            int h = 0;
            words >> x >> y >> w >> h;
            report.rects[kind] = QRect(x, y, w, h);
        }
    }
    return report;
}

bool IsDark(QColor c) {
    return std::max({c.red(), c.green(), c.blue()}) < 100;
}

bool IsLight(QColor c) {
    return std::min({c.red(), c.green(), c.blue()}) > 180;
}

double Share(const QImage& image, const QRect& r, bool (*test)(QColor)) {
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            count += test(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return static_cast<double>(count) / (r.width() * r.height());
}

// The share of the bar's middle row painted in the highlight colour.
double FilledShare(const QImage& image, const QRect& bar) {
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    int filled = 0;
    for (int x = bar.left(); x <= bar.right(); ++x) {
        const QColor c = image.pixelColor(x, bar.center().y());
        const int distance = std::abs(c.red() - highlight.red()) +
                             std::abs(c.green() - highlight.green()) +
                             std::abs(c.blue() - highlight.blue());
        filled += distance < 90 ? 1 : 0;
    }
    return static_cast<double>(filled) / bar.width();
}

// The window as the server showed it: light, its two texts dark on light, the caption empty.
void ExpectTheTexts(const QImage& shown, const ChildReport& report) {
    EXPECT_LT(Share(shown, shown.rect(), IsDark), 0.1) << "not a black box";
    for (const char* field : {"field 1951", "field 1955"}) {
        SCOPED_TRACE(field);
        const QRect r = report.rects.at(field);
        EXPECT_GT(Share(shown, r, IsDark), 0.02) << "the text's pixels";
        EXPECT_GT(Share(shown, r, IsLight), 0.6) << "on the window's background";
    }
    EXPECT_EQ(Share(shown, report.rects.at("field 1950"), IsDark), 0.0);
    EXPECT_GT(Share(shown, report.rects.at("field 1950"), IsLight), 0.9);
}

class QtProgressOnX : public ::testing::Test {
protected:
    static constexpr int kOpenbox = -1;
    void SetUp() override {
        m_xvfb = QStandardPaths::findExecutable("Xvfb");
        if (m_xvfb.isEmpty()) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
    }

    // Runs the program on a server of its own, under a window manager that maps the progress
    // window mapDelayMs after it was shown (none for 0; kOpenbox: the openbox program); its
    // grabs land in folder.
    void Run(int mapDelayMs, int workMs, const testsupport::TempDir& folder, ChildReport& report,
             bool maximised = false, bool atStart = false) {
        VirtualXServer server(m_xvfb);
        ASSERT_FALSE(server.Display().isEmpty()) << server.Errors();
        std::unique_ptr<LateMappingWindowManager> manager;
        std::unique_ptr<WindowManagerProcess> openbox;
        if (mapDelayMs == kOpenbox) {
            const QString program = QStandardPaths::findExecutable("openbox");
            ASSERT_FALSE(program.isEmpty()) << "openbox is not installed (scripts/bootstrap)";
            openbox = std::make_unique<WindowManagerProcess>(program, server.Display());
            ASSERT_TRUE(openbox->Running());
        } else if (mapDelayMs > 0) {
            manager = std::make_unique<LateMappingWindowManager>(
                server.Display(), std::chrono::milliseconds(mapDelayMs));
            ASSERT_TRUE(manager->Running());
        }
        testsupport::TempDir runtime; // private to its user, as Qt wants it
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", server.Display());
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path()));
        child.setProcessEnvironment(environment);
        QStringList arguments{QString::fromStdString(folder.Path()),
                              QStringLiteral("--work-ms=%1").arg(workMs)};
        if (maximised) {
            arguments << QStringLiteral("--maximised"); // as the program shows its main window
        }
        if (atStart) {
            arguments << QStringLiteral("--at-start"); // a test given on the command line
        }
        child.start(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/progress_window_on_x"),
                    arguments);
        // Each capture it asks for is read from the server while its work goes on.
        std::string output;
        QRect window;
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (child.state() != QProcess::NotRunning && Clock::now() < end) {
            child.waitForReadyRead(50);
            while (child.canReadLine()) {
                const std::string line = child.readLine().toStdString();
                output += line;
                std::istringstream words(line);
                std::string kind;
                std::string name;
                words >> kind >> name;
                if (kind == "window") {
                    window = ParseReport(line).rects["window"];
                } else if (kind == "capture") {
                    GrabScreen(server.Display(), window)
                        .save(QString::fromStdString(folder.File(name + ".png")), "PNG");
                    child.write("\n");
                    child.waitForBytesWritten(1000);
                }
            }
        }
        ASSERT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(5000))
            << "still running after 20 s";
        output += child.readAllStandardOutput().toStdString();
        report = ParseReport(output);
        ASSERT_TRUE(report.done) << output << child.readAllStandardError().toStdString();
    }

private:
    QString m_xvfb;
};

TEST_F(QtProgressOnX, ShowsItsTextsFromItsShowAndItsBarAsTheBlockingWorkGoesOn) {
    struct Case {
        const char* name;
        int mapDelayMs; // 0: no window manager
        bool maximised;
        bool atStart; // before the main window is on the screen
    };
    const Case cases[] = {
        {"no window manager", 0, false, false},
        {"a window manager that maps the window late", 150, false, false},
        // A desktop's window manager, which frames the windows.
        {"openbox", kOpenbox, false, false},
        {"openbox, the main window maximised", kOpenbox, true, false},
        {"openbox, at the start of the program", kOpenbox, true, true},
        {"no window manager, at the start of the program", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir folder;
        ChildReport report;
        ASSERT_NO_FATAL_FAILURE(Run(c.mapDelayMs, 2000, folder, report, c.maximised, c.atStart));

        const QSize size = report.rects.at("window").size();
        std::map<std::string, QImage> shown;
        for (const char* name : {"start", "early", "late"}) {
            shown[name] = QImage(QString::fromStdString(folder.File(std::string(name) + ".png")))
                              .convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(shown[name].size(), size) << name;
        }
        {
            SCOPED_TRACE("at the work's first report, before any repaint");
            ExpectTheTexts(shown["start"], report);
        }
        const QRect bar = report.rects.at("bar");
        for (const char* name : {"early", "late"}) {
            SCOPED_TRACE(name);
            ExpectTheTexts(shown[name], report);
            EXPECT_NEAR(FilledShare(shown[name], bar), report.grabs.at(name) / 1000.0, 0.08);
        }
        EXPECT_GT(FilledShare(shown["late"], bar), FilledShare(shown["early"], bar) + 0.3)
            << "the bar grows with the work";
    }
}

// The work must not wait on a window manager that keeps the window back.
TEST_F(QtProgressOnX, ShowWaitsABoundedTimeForAWindowThatIsNotMapped) {
    testsupport::TempDir folder;
    ChildReport report;
    ASSERT_NO_FATAL_FAILURE(Run(10000, 200, folder, report));
    EXPECT_GE(report.showMs, 0);
    EXPECT_LT(report.showMs, 1500);
}

} // namespace
