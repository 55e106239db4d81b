// Every ordered pair of analysis window kinds in the started program, as a user goes between
// them: A opened by its command, B opened, back to A by A's key, B closed, A closed by its key.
// Each step must settle (the expected frame active, no activation flipping) within 2 s, and the
// event loop must come back; a watchdog ends the run, naming the pair and the step, when it
// does not. The kinds come from the document's kind table and the registered view classes, so a
// kind whose view registers later joins by itself.

#include "AnalyzerAppFixture.h"

#include "app/CAnalyzerDoc.h"
#include "app/SWindowKindSlot.h"
#include "app/core/CommandIds.h"
#include "app/core/IDocumentView.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/MainMenus.h"
#include "app/ui/ProgramParts.h"
#include "channels/CVehicleTypeSetting.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CommandRouting.h"
#include "support/TrackMapFile.h"
#include "support/app/GpsTestFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace windowmatrixtest {

using testsupport::AnalyzerAppTest;

constexpr std::chrono::milliseconds kStepLimit{2000};
// The watchdog leaves the step's own check the first word.
constexpr std::chrono::milliseconds kWatchdogLimit{3000};
// A step has settled when its state held this long with no activation in between.
constexpr qint64 kQuietMs = 75;

// The step under way, for the watchdog and for a crash (an endless recursion ends in one).
char g_step[256] = "";

void WriteStep(const char* what) {
    const char* prefix = "window matrix: ";
    (void)!::write(STDERR_FILENO, prefix, std::strlen(prefix));
    (void)!::write(STDERR_FILENO, what, std::strlen(what));
    (void)!::write(STDERR_FILENO, g_step, std::strlen(g_step));
    (void)!::write(STDERR_FILENO, "\n", 1);
}

void OnCrash(int signal) {
    WriteStep("crashed in ");
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Ends the process, naming the step, when a step keeps the user-interface thread longer than
// the limit. The crash handler runs on a stack of its own, so a stack overflow still names it.
class StepWatchdog {
public:
    StepWatchdog() : m_altStack(SIGSTKSZ * 4) {
        stack_t stack{};
        stack.ss_sp = m_altStack.data();
        stack.ss_size = m_altStack.size();
        (void)::sigaltstack(&stack, &m_oldStack);
        struct sigaction action {};
        action.sa_handler = OnCrash;
        action.sa_flags = SA_ONSTACK;
        (void)::sigaction(SIGSEGV, &action, &m_oldSegv);
        (void)::sigaction(SIGBUS, &action, &m_oldBus);
        m_thread = std::thread([this] { Watch(); });
    }
    ~StepWatchdog() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
        (void)::sigaction(SIGSEGV, &m_oldSegv, nullptr);
        (void)::sigaction(SIGBUS, &m_oldBus, nullptr);
        (void)::sigaltstack(&m_oldStack, nullptr);
    }
    StepWatchdog(const StepWatchdog&) = delete;
    StepWatchdog& operator=(const StepWatchdog&) = delete;

    void Begin(const std::string& step) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::snprintf(g_step, sizeof g_step, "%s", step.c_str());
        m_deadline = std::chrono::steady_clock::now() + kWatchdogLimit;
        m_armed = true;
        m_wake.notify_all();
    }
    void End() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = false;
        m_wake.notify_all();
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (!m_armed) {
                m_wake.wait(lock);
                continue;
            }
            if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed &&
                std::chrono::steady_clock::now() >= m_deadline) {
                WriteStep("the event loop did not come back within the limit in ");
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    std::vector<char> m_altStack;
    stack_t m_oldStack{};
    struct sigaction m_oldSegv {};
    struct sigaction m_oldBus {};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_stop = false;
    std::thread m_thread;
};

struct SKind {
    SWindowKindCommand command;
    std::string name;
    // The menu's accelerator of the command; empty when it has none.
    QKeyCombination key;
};

// The kinds whose view class the program registered, from the document's kind table.
std::vector<SKind> KindsThatExist() {
    std::vector<SKind> kinds;
    for (const SWindowKindCommand& command : WindowKindCommands()) {
        if (*command.viewClass == '\0' ||
            platform::FindRuntimeClass(command.viewClass) == nullptr) {
            continue;
        }
        SKind kind{command, command.viewClass, QKeyCombination()};
        for (const platform::SCommandInfo& info : app::MainCommands()) {
            if (info.id == command.commandId && info.accelerator != nullptr &&
                *info.accelerator != '\0') {
                const QKeySequence sequence = QKeySequence::fromString(info.accelerator);
                if (!sequence.isEmpty()) {
                    kind.key = sequence[0];
                }
            }
        }
        kinds.push_back(kind);
    }
    return kinds;
}

class WindowMatrix : public AnalyzerAppTest {
protected:
    WindowMatrix() { app::RegisterViewClasses(); }
    ~WindowMatrix() override { platform::ClearRuntimeClassesForTests(); }

    void SetUp() override {
        application = Start();
        frame = application->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        doc = application->GetDocument();
        ASSERT_NE(doc, nullptr);
        mdi = frame->GetMdiArea();
        ASSERT_NE(mdi, nullptr);
        // Activations counted: a step has settled only when they stopped.
        QObject::connect(mdi, &QMdiArea::subWindowActivated, mdi,
                         [this](QMdiSubWindow*) { ++activations; });
        frame->showNormal();
        frame->resize(1200, 900);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        // A car: every kind is offered, the car's suspension and setup windows too.
        application->GetVehicleTypeSetting().SetType(CVehicleTypeSetting::kCar);
        // A test with GPS data: the 3D window is offered too.
        const std::string path =
            testsupport::WriteGpsSessionTestIn(folder.File("DATA"), "matrix.tlx");
        testsupport::WriteSideFile(path, "gpk", testsupport::GpsSessionGpk());
        ASSERT_GE(doc->LoadTest(path, Notify::Yes), 0);
        // With a map the track map's window is offered too.
        std::filesystem::create_directories(folder.File("TRACKS"));
        testsupport::WriteBytes(folder.File("TRACKS") + "/Square.mp",
                                testsupport::SquareMap().Bytes());
        ASSERT_EQ(doc->LoadTrackMap("Square.mp"), 1);
        QApplication::processEvents();
    }
    void TearDown() override {
        if (application) {
            doc->CloseAllAnalysisWindows();
            QApplication::processEvents();
            (void)application->ExitInstance();
        }
    }

    [[nodiscard]] const std::vector<IAnalysisFrame*>& FramesOf(const SKind& kind) {
        return doc->GetWindowKindSlot(kind.command.kind).openFrames;
    }
    [[nodiscard]] bool IsActiveKind(const SKind& kind) {
        const std::vector<IAnalysisFrame*>& open = FramesOf(kind);
        return open.size() == 1 && open.front()->IsActive();
    }

    // The key as the user types it: into the active window, which hands it to its focus widget.
    void TypeKey(const SKind& kind) {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) {
            target = frame;
        }
        QTest::keyClick(target, kind.key.key(), kind.key.keyboardModifiers());
    }

    // Runs the action, then the event loop until the state holds with no activation for a
    // while; false, with the step named, when that does not come within the limit.
    [[nodiscard]] bool RunStep(StepWatchdog& watchdog, const std::string& pair,
                               const std::string& step, const std::function<void()>& action,
                               const std::function<bool()>& expected) {
        const std::string what = pair + ", step \"" + step + "\"";
        watchdog.Begin(what);
        QElapsedTimer clock;
        clock.start();
        action();
        int seen = activations;
        qint64 quietSince = clock.elapsed();
        bool settled = false;
        while (clock.elapsed() < kStepLimit.count()) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            // The toolbar keeps its buttons: the hang left it empty.
            const bool toolbarShown = !frame->GetMainToolBar()->actions().isEmpty();
            if (activations != seen || !expected() || !toolbarShown) {
                seen = activations;
                quietSince = clock.elapsed();
                continue;
            }
            if (clock.elapsed() - quietSince >= kQuietMs) {
                settled = true;
                break;
            }
        }
        watchdog.End();
        if (!settled) {
            ADD_FAILURE() << what << " did not settle within " << kStepLimit.count()
                          << " ms (activations " << activations << ")";
        }
        return settled;
    }

    std::unique_ptr<CAnalyzerApp> application;
    CMainFrame* frame = nullptr;
    CAnalyzerDoc* doc = nullptr;
    QMdiArea* mdi = nullptr;
    int activations = 0;
};

// The pairs by their first window, one test each, so that ctest's shards run them side by side:
// every step waits for its state to hold a while, and the pairs grow with the square of the
// kinds.
constexpr int kMostKinds = 32;

class WindowMatrixByFirst : public WindowMatrix, public ::testing::WithParamInterface<int> {};

TEST_P(WindowMatrixByFirst, EveryPairOpensSwitchesAndClosesWithoutHanging) {
    const std::vector<SKind> kinds = KindsThatExist();
    // The four chart windows at least; later kinds join the list by themselves, up to the
    // tests instantiated below.
    ASSERT_GE(kinds.size(), 4U);
    ASSERT_LE(kinds.size(), static_cast<std::size_t>(kMostKinds));
    const auto first = static_cast<std::size_t>(GetParam());
    if (first >= kinds.size()) {
        GTEST_SKIP() << "no window kind " << first;
    }
    platform::CCommandRouter& router = frame->GetRouter();
    StepWatchdog watchdog;
    {
        const SKind& a = kinds[first];
        for (const SKind& b : kinds) {
            if (a.command.kind == b.command.kind) {
                continue;
            }
            const std::string pair = "(" + a.name + ", " + b.name + ")";
            SCOPED_TRACE(pair);
            doc->CloseAllAnalysisWindows();
            QApplication::processEvents();
            ASSERT_TRUE(router.Update(a.command.commandId).enabled) << a.name;
            ASSERT_TRUE(router.Update(b.command.commandId).enabled) << b.name;
            const auto byKey = [&](const SKind& kind) {
                return [&] {
                    if (kind.key.key() != Qt::Key_unknown) {
                        TypeKey(kind);
                    } else {
                        (void)router.Execute(kind.command.commandId);
                    }
                };
            };
            // The track map's window is a window of its own beside the main one: its command
            // shows or hides it and never activates it, so the user goes back to it by its
            // window; and closing the main window's (maximised) child activates the main window,
            // which leaves the map open in front of it.
            const bool aIsMap = a.command.kind == WindowKind::TrackMap;
            const auto backToA = [&]() -> std::function<void()> {
                if (aIsMap) {
                    return [&] { FramesOf(a).front()->Activate(); };
                }
                return byKey(a);
            };
            const auto aAfterClosingB = [&] {
                return aIsMap ? FramesOf(a).size() == 1 : IsActiveKind(a);
            };
            bool ok = RunStep(
                          watchdog, pair, "open A by its command",
                          [&] { (void)router.Execute(a.command.commandId); },
                          [&] { return IsActiveKind(a); }) &&
                      RunStep(
                          watchdog, pair, "open B by its command",
                          [&] { (void)router.Execute(b.command.commandId); },
                          [&] { return IsActiveKind(b) && FramesOf(a).size() == 1; }) &&
                      RunStep(watchdog, pair, "back to A by its key", backToA(),
                              [&] { return IsActiveKind(a) && FramesOf(b).size() == 1; }) &&
                      RunStep(
                          watchdog, pair, "close B", [&] { FramesOf(b).front()->Close(); },
                          [&] { return FramesOf(b).empty() && aAfterClosingB(); }) &&
                      RunStep(watchdog, pair, "close A by its key", byKey(a),
                              [&] { return FramesOf(a).empty(); });
            if (!ok) {
                return; // the first pair that fails is the one to look at
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFirstWindow, WindowMatrixByFirst, ::testing::Range(0, kMostKinds));

} // namespace windowmatrixtest
