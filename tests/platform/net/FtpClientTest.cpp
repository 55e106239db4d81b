/*
 * Drives net::FtpConnection against a local FTP server and checks both the NetError that comes
 * back and what reaches the disk. SetUp starts the server and puts one ten-byte file on it;
 * Settings yields a working login, which the failure tests copy and spoil in one field. Timeouts
 * and the abort flag are set before Connect, and Get then writes into a temporary folder. Failed
 * fetches are judged by that folder too: a file already there must keep its contents.
 */
#include "platform/net/FtpClient.h"

#include "platform/FileIo.h"
#include "support/TempDir.h"
#include "support/net/NetTestServers.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

namespace {

using testsupport::NetTestServers;

// A port on which nothing listens: bound, then closed.
int ClosedPort() {
    // The address is zeroed, so bind asks for port 0 and the kernel picks a free one; getsockname
    // then reads back which.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port comes back in network byte order, while FtpSettings takes a plain number.
    return ntohs(address.sin_port);
}

class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(m_servers.Start(error)) << error;
        // The length is given because the text holds a NUL: without it the string would end after
        // CR LF, at 8 bytes instead of 10.
        m_servers.WriteFtpFile("updates/commands.txt", std::string("HELP a\r\n\0\xff", 10));
    }

    net::FtpSettings Settings(bool passive = false) const {
        return {"127.0.0.1", NetTestServers::kUser, NetTestServers::kPassword, m_servers.FtpPort(),
                passive};
    }

    NetTestServers m_servers;
    testsupport::TempDir m_local;
};

TEST_F(FtpClientTest, ListsAndFetchesInActiveAndPassiveMode) {
    for (const bool passive : {false, true}) {
        // The trace names the mode in a failure message; the target name differs as well, so the
        // second pass cannot succeed on the file left by the first.
        SCOPED_TRACE(passive ? "passive" : "active");
        net::FtpConnection ftp;
        ASSERT_FALSE(ftp.Connect(Settings(passive)).Failed());
        std::vector<std::string> names;
        ASSERT_FALSE(ftp.ListCurrentFolder(names).Failed());
        EXPECT_EQ(names, std::vector<std::string>{"updates"});
        const std::string target = m_local.File(passive ? "p.txt" : "a.txt");
        const net::NetError error = ftp.Get("/updates/commands.txt", target);
        ASSERT_FALSE(error.Failed()) << error.text;
        // Binary mode: the bytes as served, CR LF, NUL and 0xFF included.
        EXPECT_EQ(testsupport::ReadBytes(target), std::string("HELP a\r\n\0\xff", 10));
    }
}

TEST_F(FtpClientTest, ConnectFailuresCarryLibcurlsCode) {
    struct Case {
        const char* name;
        net::FtpSettings settings;
        // libcurl's numbers: 7 is a connection that could not be made, 3 a malformed URL.
        int code;
    };
    net::FtpSettings wrongPassword = Settings();
    wrongPassword.password = "wrong";
    net::FtpSettings refused = Settings();
    refused.port = ClosedPort();
    net::FtpSettings noHost = Settings();
    noHost.host.clear();
    net::FtpSettings badPort = Settings();
    // 70000 is above 65535, the highest TCP port, and must come back as an error rather than wrap
    // to 70000 - 65536 = 4464.
    badPort.port = 70000;
    const Case cases[] = {
        {"wrong password", wrongPassword, net::kCurlLoginDenied},
        {"refused", refused, 7},
        {"no host", noHost, 3},
        {"port out of range", badPort, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net::FtpConnection ftp;
        const net::NetError error = ftp.Connect(c.settings);
        EXPECT_EQ(error.code, c.code);
        EXPECT_FALSE(error.text.empty());
        // The refused, no-host and bad-port settings still hold the real password, and the failure
        // text must not repeat it.
        EXPECT_EQ(error.text.find(NetTestServers::kPassword), std::string::npos);
    }
}

TEST_F(FtpClientTest, MissingFileIsReply550AndLeavesTheLocalFile) {
    net::FtpConnection ftp;
    ASSERT_FALSE(ftp.Connect(Settings()).Failed());
    const std::string target = m_local.File("keep.txt");
    // The old contents show whether Get touches its target before the server has agreed to send
    // the file.
    testsupport::WriteBytes(target, "old");
    const net::NetError error = ftp.Get("/updates/missing.txt", target);
    EXPECT_EQ(error.code, net::kCurlRemoteFileNotFound);
    EXPECT_EQ(error.responseCode, 550);
    EXPECT_EQ(testsupport::ReadBytes(target), "old");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_local.Path()), {}), 1);
}

TEST_F(FtpClientTest, SilentServerFailsWithinTheStallTime) {
    // Accepts connections (the kernel's backlog) and never says a word.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing calls accept: the kernel completes the TCP handshake by itself, so the client is
    // connected and then waits for a greeting that never arrives.
    ASSERT_EQ(::listen(fd, 4), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    net::FtpSettings silent = Settings();
    silent.port = ntohs(address.sin_port);
    net::FtpConnection ftp;
    // The limits must be set before Connect, since that is the call that waits here.
    ftp.SetTimeouts({1000, 1});
    const auto start = std::chrono::steady_clock::now();
    const net::NetError error = ftp.Connect(silent);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ::close(fd);
    EXPECT_EQ(error.code, 28); // CURLE_OPERATION_TIMEDOUT
    // The bound is well above the configured limits, so a slow machine passes, while a wait
    // without a limit does not.
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST_F(FtpClientTest, AbortFlagStopsATransfer) {
    net::FtpConnection ftp;
    std::atomic<bool> abort{false};
    ftp.SetAbortFlag(&abort);
    ASSERT_FALSE(ftp.Connect(Settings()).Failed());
    // The connection was given the flag's address, so setting it now, after a successful Connect,
    // is enough for the following Get to see it.
    abort = true;
    const std::string target = m_local.File("aborted.txt");
    EXPECT_EQ(ftp.Get("/updates/commands.txt", target).code, net::kCurlAborted);
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace

TEST_F(FtpClientTest, ALocalFileThatCannotBeWrittenIsNamedWithItsReason) {
    testsupport::WriteBytes(m_local.File("plain"), "x");
    const std::string target = m_local.File("keep.txt");
    testsupport::WriteBytes(target, "old");
    struct Case {
        const char* what;
        std::string path;
        // nullopt injects nothing: that case fails for real, because a regular file stands where
        // the folder should be.
        std::optional<platform::WriteStage> stage;
        std::string line; // the failure's line under the text
    };
    const Case cases[] = {
        {"folder is a file", m_local.File("plain/new.txt"), std::nullopt,
         m_local.File("plain/new.txt") + ": Not a directory"},
        {"disk full during the transfer", target, platform::WriteStage::Write,
         target + ": No space left on device"},
        {"rename", target, platform::WriteStage::Rename, target + ": Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net::FtpConnection ftp;
        ASSERT_FALSE(ftp.Connect(Settings()).Failed());
        // The hook fires only for the final path and the chosen stage, so Get must report the
        // target's own name at both stages. It lasts for one pass of the loop.
        platform::ScopedWriteStageFault fault([&](const std::string& p, platform::WriteStage s) {
            return c.stage && p == c.path && s == *c.stage;
        });
        const net::NetError error = ftp.Get("/updates/commands.txt", c.path);
        EXPECT_EQ(error.code, 23); // CURLE_WRITE_ERROR
        // The text has two lines, a fixed sentence and then the path with the system's reason, so
        // the rename case ends in "keep.txt: Input/output error".
        EXPECT_EQ(error.text, "The local file cannot be written\n" + c.line);
        EXPECT_EQ(testsupport::ReadBytes(target), "old");
    }
}
