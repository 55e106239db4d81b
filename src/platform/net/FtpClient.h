#pragma once
// An FTP client over libcurl for the update check: log in, list the current folder, fetch a
// file in binary mode. One connection is kept between the calls. A fetched file goes to a
// temporary file beside the target and replaces it only when complete.
//
// Thread: any, one thread at a time per connection.

#include "platform/net/NetError.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace net {

namespace detail {
class CurlEasy;
}

struct FtpSettings {
    std::string host;
    std::string user;
    // Never logged or put in a message.
    std::string password;
    int port = 21;
    // Passive mode (PASV/EPSV); active mode (PORT/EPRT) otherwise.
    bool passive = false;
};

class FtpConnection {
public:
    FtpConnection();
    ~FtpConnection();
    FtpConnection(const FtpConnection&) = delete;
    FtpConnection& operator=(const FtpConnection&) = delete;

    void SetTimeouts(const Timeouts& timeouts) { m_timeouts = timeouts; }
    // When set, a transfer stops soon after the flag turns true (error kCurlAborted).
    void SetAbortFlag(const std::atomic<bool>* abort) { m_abort = abort; }

    // Connects and logs in. An empty host or a port outside 1..65535 fails without a try.
    [[nodiscard]] NetError Connect(const FtpSettings& settings);
    // The names of the login folder, fresh from the server.
    [[nodiscard]] NetError ListCurrentFolder(std::vector<std::string>& names);
    // Fetches remotePath (relative to the login folder; leading "/" ignored) into localPath.
    // A missing file gives kCurlRemoteFileNotFound (reply 550); on any failure localPath is
    // left as it was.
    [[nodiscard]] NetError Get(const std::string& remotePath, const std::string& localPath);

private:
    [[nodiscard]] std::string BaseAddress() const;
    void Prepare(const std::string& address);

    std::unique_ptr<detail::CurlEasy> m_curl;
    FtpSettings m_settings;
    Timeouts m_timeouts;
    const std::atomic<bool>* m_abort = nullptr;
    bool m_connected = false;
};

} // namespace net
