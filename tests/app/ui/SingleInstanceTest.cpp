// One instance per user and program folder, with real processes: the second instance hands its
// test over and brings the first to the front, a killed instance's lock is taken over, an
// unknown answer gives the other-program message, and the logger-setup program is found by its
// socket.

#include "app/AppConstants.h"
#include "app/InstanceNames.h"
#include "app/ui/CXWinApp.h"
#include "platform/ui/InstanceLock.h"
#include "platform/ui/LocalMessageServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string TestProgram(const char* name) {
    return std::string(ANALYSIS_TEST_PROGRAM_DIR) + "/" + name;
}

// A child process whose output is read line by line while the test's own events run.
class Child {
public:
    Child(const std::string& program, const QStringList& arguments, const std::string& runtime,
          const std::string& workingFolder = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
        m_process.setProcessEnvironment(environment);
        if (!workingFolder.empty()) {
            m_process.setWorkingDirectory(QString::fromStdString(workingFolder));
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QString::fromStdString(program), arguments);
        if (!m_process.waitForStarted(10000)) {
            m_output = "cannot start " + program + ": " + m_process.errorString().toStdString();
        }
    }
    ~Child() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // True once the line was printed, within timeoutMs.
    bool WaitForLine(const std::string& line, int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        while (!HasLine(line)) {
            if (timer.elapsed() > timeoutMs) {
                return false;
            }
            QCoreApplication::processEvents();
            m_process.waitForReadyRead(10);
            m_output += m_process.readAllStandardOutput().toStdString();
        }
        return true;
    }
    // The exit code, or -1 when it did not end within timeoutMs.
    int WaitForExit(int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        while (m_process.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs) {
            QCoreApplication::processEvents();
            m_process.waitForFinished(10);
        }
        m_output += m_process.readAllStandardOutput().toStdString();
        return m_process.state() == QProcess::NotRunning ? m_process.exitCode() : -1;
    }
    void KillHard() {
        m_process.kill(); // SIGKILL: no destructor, no unlock
        // Reaped, so that its process id no longer counts as running.
        for (int i = 0; i < 100 && m_process.state() != QProcess::NotRunning; ++i) {
            m_process.waitForFinished(100);
        }
    }
    bool HasLine(const std::string& line) const {
        return ("\n" + m_output).find("\n" + line + "\n") != std::string::npos;
    }
    int CountLines(const std::string& line) const {
        int count = 0;
        const std::string all = "\n" + m_output;
        for (std::size_t at = all.find("\n" + line + "\n"); at != std::string::npos;
             at = all.find("\n" + line + "\n", at + 1)) {
            ++count;
        }
        return count;
    }
    std::string Output() const {
        return m_output + "[state " + std::to_string(m_process.state()) + ", exit " +
               std::to_string(m_process.exitCode()) + ", " + m_process.errorString().toStdString() +
               "]";
    }

private:
    QProcess m_process;
    std::string m_output;
};

std::vector<std::string> HandOverFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("tlxtopen_") && name.ends_with(".txt")) {
            names.push_back(name);
        }
    }
    return names;
}

class SingleInstance : public ::testing::Test {
protected:
    Child* StartProbe(std::vector<std::string> extra = {}) {
        QStringList arguments{"--program-folder", QString::fromStdString(folder.Path())};
        for (const std::string& argument : extra) {
            arguments << QString::fromStdString(argument);
        }
        children.push_back(
            std::make_unique<Child>(TestProgram("xwinapp_probe"), arguments, runtime.Path()));
        return children.back().get();
    }

    testsupport::TempDir folder;
    testsupport::TempDir runtime;
    std::vector<std::unique_ptr<Child>> children;
};

} // namespace

TEST_F(SingleInstance, SecondInstanceHandsOverItsTestAndActivatesTheFirst) {
    Child* first = StartProbe();
    ASSERT_TRUE(first->WaitForLine("started", 30000)) << first->Output();

    Child* second = StartProbe({"/x/u/r1.tlx"});
    EXPECT_EQ(second->WaitForExit(30000), 3);
    EXPECT_TRUE(second->HasLine("not started")) << second->Output();
    EXPECT_TRUE(first->WaitForLine("activated", 1000)) << first->Output();
    const std::vector<std::string> files = HandOverFilesIn(folder.Path());
    ASSERT_EQ(files, std::vector<std::string>{"tlxtopen__x_u_r1_tlx.txt"});
    EXPECT_EQ(testsupport::ReadBytes(folder.File(files.front())), "/x/u/r1.tlx");

    // Without an argument: activation alone, no file.
    std::filesystem::remove(folder.File(files.front()));
    Child* third = StartProbe();
    EXPECT_EQ(third->WaitForExit(30000), 3);
    EXPECT_TRUE(third->HasLine("not started"));
    QElapsedTimer timer;
    timer.start();
    while (first->CountLines("activated") < 2 && timer.elapsed() < 1000) {
        (void)first->WaitForLine("never printed", 20);
    }
    EXPECT_EQ(first->CountLines("activated"), 2) << first->Output();
    EXPECT_TRUE(HandOverFilesIn(folder.Path()).empty());
    EXPECT_EQ(second->Output().find("message:"), std::string::npos);
}

TEST_F(SingleInstance, KilledInstanceLeavesTheNextOneRunning) {
    Child* first = StartProbe();
    ASSERT_TRUE(first->WaitForLine("started", 30000)) << first->Output();
    first->KillHard();
    Child* next = StartProbe({"--run-ms=100"});
    EXPECT_TRUE(next->WaitForLine("started", 30000)) << next->Output();
    EXPECT_EQ(next->WaitForExit(30000), 0);
}

TEST_F(SingleInstance, OtherProgramsOwnProgramFolderStartsAnInstanceOfItsOwn) {
    Child* first = StartProbe();
    ASSERT_TRUE(first->WaitForLine("started", 30000)) << first->Output();
    testsupport::TempDir otherFolder;
    Child other(TestProgram("xwinapp_probe"),
                {"--program-folder", QString::fromStdString(otherFolder.Path()), "--run-ms=100"},
                runtime.Path());
    EXPECT_TRUE(other.WaitForLine("started", 30000)) << other.Output();
    EXPECT_EQ(other.WaitForExit(30000), 0);
}

TEST_F(SingleInstance, UnknownOrMissingAnswerShowsTheOtherProgramMessage) {
    // This process holds the lock, as a running instance would, and answers as the test says.
    const std::string name =
        app::PerUserInstanceName(app::kSingleInstanceMutexBase, app::CurrentHostName(),
                                 app::CurrentLoginName(), folder.Path());
    platform::InstanceLock lock;
    ASSERT_EQ(lock.TryLock(runtime.Path() + "/" + name + ".lock"), platform::LockResult::Acquired);
    const char* unknown = "ALTRA_ISTANZA-{00000000-0000-0000-0000-000000000000}";
    for (const char* answer : {unknown, ""}) {
        SCOPED_TRACE(answer);
        std::vector<std::string> requests;
        platform::LocalMessageServer server([&](const std::string& request) {
            requests.push_back(request);
            return std::string(answer);
        });
        std::string error;
        ASSERT_TRUE(server.Listen(app::LocalSocketPath(runtime.Path(), name), error)) << error;
        Child* second = StartProbe();
        EXPECT_EQ(second->WaitForExit(30000), 3);
        EXPECT_TRUE(second->HasLine("message: Sorry, another VEK-application is running. (icon 1)"))
            << second->Output();
        // Nothing known answered, so nobody is asked to come to the front.
        EXPECT_EQ(requests, std::vector<std::string>{std::string(app::kInstanceQueryName)});
    }
}

TEST_F(SingleInstance, LoggerSetupProgramIsFoundAndAskedToTheFront) {
    testsupport::ScopedEnvironment environment;
    environment.Set("XDG_RUNTIME_DIR", runtime.Path());
    EXPECT_FALSE(CXWinApp::ActivateLoggerSetupProgram());

    testsupport::TempDir work;
    const std::string record = work.File("record.txt");
    environment.Set("QZ2_STANDIN_RECORD", record);
    {
        Child standIn(TestProgram("logger_setup_stand_in"), {"--kart", "file one.tlx"},
                      runtime.Path(), work.Path());
        ASSERT_TRUE(standIn.WaitForLine("serving", 10000)) << standIn.Output();
        EXPECT_TRUE(CXWinApp::ActivateLoggerSetupProgram());
        QElapsedTimer timer;
        timer.start();
        while (testsupport::ReadBytes(record).find("request: ACTIVATE") == std::string::npos &&
               timer.elapsed() < 2000) {
            (void)standIn.WaitForLine("never printed", 20);
        }
    }
    const std::string recorded = testsupport::ReadBytes(record);
    EXPECT_NE(recorded.find("argument: --kart\nargument: file one.tlx\n"), std::string::npos)
        << recorded;
    EXPECT_NE(recorded.find("folder: " + std::filesystem::canonical(work.Path()).string() + "\n"),
              std::string::npos)
        << recorded;
    EXPECT_NE(
        recorded.find("request: " + std::string(app::kInstanceQueryName) + "\nrequest: ACTIVATE\n"),
        std::string::npos)
        << recorded;
    EXPECT_FALSE(CXWinApp::ActivateLoggerSetupProgram());
}
