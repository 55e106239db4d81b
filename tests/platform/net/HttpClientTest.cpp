/*
 * Runs net::HttpGet against a local HTTP server whose first path segment selects a behaviour, such
 * as a redirect, a login or a cut body. Fetch hooks recorders into a request and returns an
 * Outcome holding the result and what the callbacks saw, which the tests compare with the served
 * file. A reply such as 404 counts as a completed transfer with a status; result.error is kept for
 * transfers that broke off or were refused. The abort test sets its own callbacks and calls
 * HttpGet directly.
 */
#include "platform/net/HttpClient.h"

#include "support/net/NetTestServers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::NetTestServers;

// What one transfer produced: the returned result beside the callback data in the order it
// arrived.
struct Outcome {
    net::HttpResult result;
    std::string body;
    std::vector<std::pair<net::HttpPhase, std::string>> phases;
    std::vector<long> responses;
};

// The request is taken by value, so the callbacks, which refer to the local out, never end up in
// the caller's copy and the caller can use its request again. Handlers the caller set for body,
// phase or response are replaced.
Outcome Fetch(net::HttpRequest request) {
    Outcome out;
    request.onBody = [&out](const char* data, std::size_t size) {
        // Pieces are appended by size, not as C strings, because the file contains a NUL.
        out.body.append(data, size);
        return true;
    };
    request.onPhase = [&out](net::HttpPhase phase, const std::string& info) {
        out.phases.emplace_back(phase, info);
    };
    request.onResponse = [&out](long status, std::int64_t) { out.responses.push_back(status); };
    out.result = net::HttpGet(request);
    return out;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_servers.Start(error)) << error;
        m_servers.WriteHttpFile("doc/m.pdf", m_file);
    }
    std::string Address(const std::string& path) const { return m_servers.HttpBase() + path; }

    NetTestServers m_servers;
    // 5004 bytes: 5000 letters, then NUL, CR, LF and 0xFF, with the length given so that the NUL
    // does not end the literal. Members are built before SetUp runs, so the file is ready when it
    // is served.
    const std::string m_file = std::string(5000, 'x') + std::string("\0\r\n\xff", 4);
};

TEST_F(HttpClientTest, StatusLengthAndBodyByRoute) {
    struct Case {
        const char* path;
        long status;
        // -1 stands for a reply that gave no length. The value is compared only for status 200, so
        // the -1 in the 404 and 401 rows is not checked.
        std::int64_t length;
        bool body;
    };
    const std::int64_t size = static_cast<std::int64_t>(m_file.size());
    const Case cases[] = {
        {"/doc/m.pdf", 200, size, true},          {"/nolength/doc/m.pdf", 200, -1, true},
        {"/redirect/doc/m.pdf", 200, size, true}, {"/doc/none.pdf", 404, -1, false},
        {"/auth/doc/m.pdf", 401, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        net::HttpRequest request;
        request.address = Address(c.path);
        const Outcome out = Fetch(request);
        // Holds for the 404 and 401 rows too: an HTTP refusal is reported through status, not as
        // an error.
        EXPECT_FALSE(out.result.error.Failed()) << out.result.error.text;
        EXPECT_EQ(out.result.status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(out.result.contentLength, c.length);
        }
        // Only a 200 body is handed on; others are read and dropped.
        EXPECT_EQ(out.body, c.body ? m_file : std::string());
        ASSERT_FALSE(out.responses.empty());
        // Only the last reported response is compared, which leaves room for an earlier one from a
        // redirect.
        EXPECT_EQ(out.responses.back(), c.status);
    }
}

TEST_F(HttpClientTest, PhasesNameTheHostAndAddress) {
    net::HttpRequest request;
    request.address = Address("/redirect/doc/m.pdf");
    const Outcome out = Fetch(request);
    using P = net::HttpPhase;
    // Fatal, because the lines below index the first five entries; the phases of the second
    // request may follow them.
    ASSERT_GE(out.phases.size(), 5u);
    EXPECT_EQ(out.phases[0], std::make_pair(P::Resolving, std::string("127.0.0.1")));
    EXPECT_EQ(out.phases[1], std::make_pair(P::Resolved, std::string("127.0.0.1")));
    EXPECT_EQ(out.phases[2], std::make_pair(P::Connecting, std::string("127.0.0.1")));
    EXPECT_EQ(out.phases[3], std::make_pair(P::Connected, std::string("127.0.0.1")));
    // Here the info is the whole new address, whereas the four phases before it carry the host or
    // its IP, which are the same text for 127.0.0.1.
    EXPECT_EQ(out.phases[4], std::make_pair(P::Redirecting, Address("/doc/m.pdf")));
}

TEST_F(HttpClientTest, CredentialsAnswerAChallenge) {
    net::HttpRequest request;
    request.address = Address("/auth/doc/m.pdf");
    request.serverCredentials = net::HttpCredentials{NetTestServers::kUser, "wrong"};
    EXPECT_EQ(Fetch(request).result.status, 401);
    // Only the password changes between the two fetches, so the step from 401 to 200 is due to it
    // alone.
    request.serverCredentials->password = NetTestServers::kPassword;
    const Outcome out = Fetch(request);
    EXPECT_EQ(out.result.status, 200);
    EXPECT_EQ(out.body, m_file);
}

TEST_F(HttpClientTest, FailuresCarryLibcurlsCode) {
    struct Case {
        const char* name;
        std::string address;
        int code;
    };
    // The scheme limit must hold for redirect targets as well as for the address asked for;
    // otherwise a server could send the client on to a local file.
    const Case cases[] = {
        {"body cut midway", Address("/cut/doc/m.pdf"), 18}, // CURLE_PARTIAL_FILE
        {"ftp is not http", "ftp://127.0.0.1/x", net::kCurlUnsupportedProtocol},
        {"file scheme", "file:///etc/passwd", net::kCurlUnsupportedProtocol},
        {"redirect to ftp", Address("/goto?to=ftp://127.0.0.1/x"), net::kCurlUnsupportedProtocol},
        {"redirect to a file", Address("/goto?to=file:///etc/passwd"),
         net::kCurlUnsupportedProtocol},
        {"endless redirects", Address("/loop"), 47}, // CURLE_TOO_MANY_REDIRECTS
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net::HttpRequest request;
        request.address = c.address;
        const Outcome out = Fetch(request);
        EXPECT_EQ(out.result.error.code, c.code);
        EXPECT_FALSE(out.result.error.text.empty());
    }
}

TEST_F(HttpClientTest, AbortAndRefusedBodyStopTheTransfer) {
    net::HttpRequest request;
    request.address = Address("/slow/doc/m.pdf?ms=20");
    int pieces = 0;
    // False until the first body piece has arrived: pieces goes from 0 to 1 in onBody, and the
    // next poll then stops the transfer. onBody itself returns true, so the abort code can only
    // come from here.
    request.shouldAbort = [&pieces] { return pieces >= 1; };
    request.onBody = [&pieces](const char*, std::size_t) {
        ++pieces;
        return true;
    };
    EXPECT_EQ(net::HttpGet(request).error.code, net::kCurlAborted);

    // The abort check has to go first, since pieces is already 1 and would end the second transfer
    // before its body is refused.
    request.shouldAbort = nullptr;
    request.onBody = [](const char*, std::size_t) { return false; };
    EXPECT_EQ(net::HttpGet(request).error.code, net::kCurlWriteError);
}

} // namespace
