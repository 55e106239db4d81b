#pragma once
// The local FTP and HTTP servers of the network tests (tests/support/net_test_servers.py, run
// with the system's python3): both on free loopback ports, serving folders the test fills.
// The proxy variables are cleared while the object lives; the servers stop with it.

#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

class QProcess;

namespace testsupport {

class NetTestServers {
public:
    static constexpr const char* kUser = "analysis";
    static constexpr const char* kPassword = "Pw4Tests";

    NetTestServers();
    ~NetTestServers();
    NetTestServers(const NetTestServers&) = delete;
    NetTestServers& operator=(const NetTestServers&) = delete;

    // Starts the script and reads its ports line (at most 5 s). False with error when not.
    [[nodiscard]] bool Start(std::string& error);

    [[nodiscard]] int FtpPort() const { return m_ftpPort; }
    [[nodiscard]] int HttpPort() const { return m_httpPort; }
    // "http://127.0.0.1:<port>" without a trailing "/".
    [[nodiscard]] std::string HttpBase() const;

    // Files served: name relative to the FTP login folder or the HTTP root.
    void WriteFtpFile(const std::string& name, const std::string& bytes) const;
    void WriteHttpFile(const std::string& name, const std::string& bytes) const;

private:
    TempDir m_root;
    ScopedEnvironment m_environment;
    std::unique_ptr<QProcess> m_process;
    int m_ftpPort = 0;
    int m_httpPort = 0;
};

} // namespace testsupport
