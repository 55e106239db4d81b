/*
 * Runs a helper script as a child process, handing it two folders of a temporary directory and a
 * login, and learns from its first output line on which ports the FTP and HTTP servers listen. The
 * constructor clears the proxy variables and makes the folders, so both are settled before Start
 * launches the script. The ports are 0 until Start has read them, so HttpBase is of use only after
 * Start returned true.
 */
#include "support/net/NetTestServers.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <sstream>

namespace testsupport {

namespace {

void WriteInto(const std::string& folder, const std::string& name, const std::string& bytes) {
    // The name must be relative, as an absolute one would replace the folder. Subfolders in it, as
    // in "a/b.txt", are made on the way.
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::filesystem::create_directories(path.parent_path());
    WriteBytes(path.string(), bytes);
}

} // namespace

NetTestServers::NetTestServers() {
    for (const char* name : {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "HTTP_PROXY",
                             "HTTPS_PROXY", "FTP_PROXY", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
        m_environment.Unset(name);
    }
    std::filesystem::create_directories(m_root.File("ftp"));
    std::filesystem::create_directories(m_root.File("http"));
}

NetTestServers::~NetTestServers() {
    // Null when Start was never called. The script is stopped here, before the members go, while
    // its folders still exist.
    if (m_process) {
        // The script ends when its input closes; kill it only when it does not.
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(1000);
        }
    }
}

bool NetTestServers::Start(std::string& error) {
    m_process = std::make_unique<QProcess>();
    // Standard error is kept apart so that it cannot mix with the ports line; Start puts it into
    // the error text instead.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    const QStringList arguments{QStringLiteral(ANALYSIS_NET_SERVERS_SCRIPT),
                                QString::fromStdString(m_root.File("ftp")),
                                QString::fromStdString(m_root.File("http")),
                                QString::fromLatin1(kUser), QString::fromLatin1(kPassword)};
    // Debian's own interpreter: it has python3-pyftpdlib, an interpreter of a user's may not.
    m_process->start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process->waitForStarted(5000)) {
        error = "the test servers did not start: " + m_process->errorString().toStdString();
        return false;
    }
    // Output may arrive in pieces, so this waits for a whole line; each round has its own 5 s.
    while (!m_process->canReadLine()) {
        if (!m_process->waitForReadyRead(5000)) {
            error = "no ports line from the test servers: " +
                    m_process->readAllStandardError().toStdString();
            return false;
        }
    }
    std::istringstream line(m_process->readLine().toStdString());
    std::string ftpWord;
    std::string httpWord;
    line >> ftpWord >> m_ftpPort >> httpWord >> m_httpPort;
    // A good line looks like "ftp 40001 http 40002". A number that does not parse leaves its port
    // at 0.
    if (ftpWord != "ftp" || httpWord != "http" || m_ftpPort <= 0 || m_httpPort <= 0) {
        error = "unexpected ports line from the test servers";
        return false;
    }
    return true;
}

std::string NetTestServers::HttpBase() const {
    return "http://127.0.0.1:" + std::to_string(m_httpPort);
}

void NetTestServers::WriteFtpFile(const std::string& name, const std::string& bytes) const {
    WriteInto(m_root.File("ftp"), name, bytes);
}

void NetTestServers::WriteHttpFile(const std::string& name, const std::string& bytes) const {
    WriteInto(m_root.File("http"), name, bytes);
}

} // namespace testsupport
