#pragma once
// Xvfb on a free display of its own (-displayfd), without TCP, ended with the object: the X
// server of the tests that need a display.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <string>

namespace testsupport {

class VirtualXServer {
public:
    explicit VirtualXServer(const QString& program) {
        // -displayfd: the server picks a free display and writes its number once it listens.
        m_process.start(program,
                        {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        QByteArray number;
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (!number.contains('\n') && Clock::now() < end &&
               m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
            number += m_process.readAllStandardOutput();
        }
        if (const qsizetype line = number.indexOf('\n'); line >= 0) {
            m_display = QStringLiteral(":") + QString::fromLatin1(number.left(line));
        }
    }
    ~VirtualXServer() {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    VirtualXServer(const VirtualXServer&) = delete;
    VirtualXServer& operator=(const VirtualXServer&) = delete;

    // ":<n>", empty when the server did not start.
    [[nodiscard]] const QString& Display() const { return m_display; }
    [[nodiscard]] std::string Errors() { return m_process.readAllStandardError().toStdString(); }

private:
    QProcess m_process;
    QString m_display;
};

} // namespace testsupport
