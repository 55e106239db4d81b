// The application object catches what an event handler throws: the event is dropped with a
// report (standard error and the soft-assert count) and the program goes on, in direct sends, in
// posted events and in the running event loop.
//
// This binary has its own main: the application object under test must be the only one.

#include "platform/ui/CXApplication.h"

#include "platform/SoftAssert.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const auto kThrowEvent = static_cast<QEvent::Type>(QEvent::User + 1);
const auto kCountEvent = static_cast<QEvent::Type>(QEvent::User + 2);

// Throws what it was given for kThrowEvent and show events; counts kCountEvent.
class CThrowingWidget : public QWidget {
public:
    std::function<void()> thrower;
    int counted = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == kThrowEvent || e->type() == QEvent::Show) {
            thrower();
            return true;
        }
        if (e->type() == kCountEvent) {
            ++counted;
            return true;
        }
        return QWidget::event(e);
    }
};

// Records the soft-assert reports while it lives.
struct SReports {
    std::vector<std::string> files;
    platform::ScopedSoftAssertHandler handler{
        [this](const char*, const char* file, int) { files.emplace_back(file); }};
};

} // namespace

TEST(CXApplication, ReportsWhatAHandlerThrowsAndDropsTheEvent) {
    struct SCase {
        const char* what;
        std::function<void()> thrower;
        const char* said; // in the report
    };
    const SCase cases[] = {
        {"a standard exception", [] { throw std::out_of_range("lap index 7 of 3"); },
         "lap index 7 of 3"},
        {"a derived standard exception", [] { throw std::bad_alloc(); }, "bad_alloc"},
        {"anything else", [] { throw 42; }, "unknown type"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CThrowingWidget widget;
        widget.setObjectName(QStringLiteral("lapTable"));
        widget.thrower = c.thrower;
        SReports reports;
        const std::uint64_t before = platform::SoftAssertCount();
        testing::internal::CaptureStderr();
        QEvent thrown(kThrowEvent);
        const bool handled = QCoreApplication::sendEvent(&widget, &thrown);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(handled);
        EXPECT_EQ(platform::SoftAssertCount(), before + 1);
        ASSERT_EQ(reports.files.size(), 1u);
        EXPECT_NE(reports.files[0].find("CXApplication.cpp"), std::string::npos);
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        EXPECT_NE(log.find("(1001)"), std::string::npos) << log;
        EXPECT_NE(log.find("QWidget \"lapTable\""), std::string::npos) << log;

        // The receiver and the program go on.
        QEvent counted(kCountEvent);
        EXPECT_TRUE(QCoreApplication::sendEvent(&widget, &counted));
        EXPECT_EQ(widget.counted, 1);
        EXPECT_EQ(reports.files.size(), 1u);
    }
}

TEST(CXApplication, NamesTheEventType) {
    CThrowingWidget widget;
    widget.thrower = [] { throw std::runtime_error("no channel"); };
    SReports reports;
    testing::internal::CaptureStderr();
    // A show event rather than a mouse or key press: Qt is built without unwinding tables, so
    // what its input delivery holds leaks when an exception passes through it, and the leak
    // checker of the sanitizer run would report that.
    QShowEvent show;
    EXPECT_FALSE(QCoreApplication::sendEvent(&widget, &show));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Show (17)"), std::string::npos) << log;
    EXPECT_EQ(reports.files.size(), 1u);
}

TEST(CXApplication, PostedEventsAfterAThrowStillArrive) {
    CThrowingWidget widget;
    widget.thrower = [] { throw std::runtime_error("bad sector"); };
    SReports reports;
    testing::internal::CaptureStderr();
    QCoreApplication::postEvent(&widget, new QEvent(kCountEvent));
    QCoreApplication::postEvent(&widget, new QEvent(kThrowEvent));
    QCoreApplication::postEvent(&widget, new QEvent(kCountEvent));
    QCoreApplication::sendPostedEvents(&widget);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(widget.counted, 2);
    EXPECT_EQ(reports.files.size(), 1u);
}

TEST(CXApplication, TheEventLoopRunsOnAfterAThrow) {
    SReports reports;
    int afterwards = 0;
    testing::internal::CaptureStderr();
    QTimer::singleShot(0, qApp, [] { throw std::runtime_error("thrown from a timer"); });
    QTimer::singleShot(10, qApp, [&] {
        ++afterwards;
        QCoreApplication::exit(3);
    });
    const int result = QCoreApplication::exec();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 3);
    EXPECT_EQ(afterwards, 1);
    EXPECT_EQ(reports.files.size(), 1u);
    EXPECT_NE(log.find("thrown from a timer"), std::string::npos) << log;
}

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    platform::CXApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
