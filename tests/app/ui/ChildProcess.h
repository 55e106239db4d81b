#pragma once
// A test program run as a child process, its output read line by line while the test's own
// events run.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <string>

namespace apptest {

// The test programs are built beside the test binaries.
inline std::string TestProgram(const char* name) {
    return QCoreApplication::applicationDirPath().toStdString() + "/" + name;
}

// A child process whose output is read line by line while the test's own events run.
class Child {
public:
    Child(const std::string& program, const QStringList& arguments, const std::string& runtime,
          const std::string& workingFolder = {}, bool withErrors = false) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
        m_process.setProcessEnvironment(environment);
        if (!workingFolder.empty()) {
            m_process.setWorkingDirectory(QString::fromStdString(workingFolder));
        }
        m_process.setProcessChannelMode(withErrors ? QProcess::MergedChannels
                                                   : QProcess::ForwardedErrorChannel);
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
    // True when it was ended by a signal.
    bool Crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }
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

} // namespace apptest
